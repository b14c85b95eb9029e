// The kit's ready-made About page: the application's name and version, a copyright line whose
// "CURRENT_YEAR" becomes the current year, and four buttons that open the maker's support
// site, its Facebook and Twitter pages and its web site. A plain view controller, not a page
// of the main window: it answers none of the page questions. Its interface file is found as
// every view controller's is (TRAboutViewController.ui, or a subclass's own).
#pragma once

#include "kit/controllers/TRViewController.h"

#include <QLabel>
#include <QPointer>

class TRAboutViewController : public TRViewController {
    Q_OBJECT
    Q_PROPERTY(QLabel *appNameLabel READ appNameLabel WRITE setAppNameLabel)
    Q_PROPERTY(QLabel *appVersionLabel READ appVersionLabel WRITE setAppVersionLabel)
    Q_PROPERTY(QLabel *copyrightLabel READ copyrightLabel WRITE setCopyrightLabel)
public:
    // What the application says of itself.
    struct BundleInfo {
        QString name;
        QString shortVersion;
    };

    using TRViewController::TRViewController;

    // The base awake step (the load hook, once), then the name, version and copyright texts.
    void awakeFromNib() override;

    // Opens the address through the desktop's link opener; an address that is no URL is logged.
    void openURL(const QString &address);
    // The name as it is, the version as "Version %@"; a value the application lacks leaves
    // its label as the interface file has it.
    void setAppNameAndVersion();
    // Replaces every "CURRENT_YEAR" in the copyright label's text with year().
    void setCopyright();
    // The current year of the Gregorian calendar, in the system's time zone, by platform::Clock.
    virtual int year() const;

    QLabel *appNameLabel() const { return m_appNameLabel; }
    void setAppNameLabel(QLabel *label) { m_appNameLabel = label; }
    QLabel *appVersionLabel() const { return m_appVersionLabel; }
    void setAppVersionLabel(QLabel *label) { m_appVersionLabel = label; }
    QLabel *copyrightLabel() const { return m_copyrightLabel; }
    void setCopyrightLabel(QLabel *label) { m_copyrightLabel = label; }

public slots:
    // Each ignores its sender.
    void faqButtonPressed(QObject *sender);
    void fanButtonPressed(QObject *sender);
    void twitterButtonPressed(QObject *sender);
    void tolvarButtonPressed(QObject *sender);

protected:
    // The build's bundle name and short version string.
    virtual BundleInfo bundleInfo() const;

private:
    QPointer<QLabel> m_appNameLabel;
    QPointer<QLabel> m_appVersionLabel;
    QPointer<QLabel> m_copyrightLabel;
};
