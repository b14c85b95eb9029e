// The About page: the application's name and version, a copyright line whose "CURRENT_YEAR"
// becomes the current year, and four links to the maker's pages.
#pragma once

#include "kit/controllers/TRModuleViewController.h"

#include <QLabel>

class QMAboutModule : public TRModuleViewController {
    Q_OBJECT
    Q_PROPERTY(QLabel *appNameLabel MEMBER m_appNameLabel)
    Q_PROPERTY(QLabel *appVersionLabel MEMBER m_appVersionLabel)
    Q_PROPERTY(QLabel *copyrightLabel MEMBER m_copyrightLabel)

public:
    QString moduleTitle() const override { return QStringLiteral("About"); }
    bool moduleIsResizable() const override { return false; }

    void awakeFromNib() override;
    void setAppNameAndVersion();
    void setCopyright();
    // The current year in the Gregorian calendar, in the system's time zone, by platform::Clock.
    static int year();
    void openURL(const QString &address);

public slots:
    void faqButtonPressed(QObject *sender);
    void fanButtonPressed(QObject *sender);
    void twitterButtonPressed(QObject *sender);
    void tolvarButtonPressed(QObject *sender);

private:
    QLabel *m_appNameLabel = nullptr;
    QLabel *m_appVersionLabel = nullptr;
    QLabel *m_copyrightLabel = nullptr;
};
