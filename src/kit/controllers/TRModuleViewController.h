// The base of the main window's pages: sidebar title and image, window title, whether the
// window may be resized while the page shows, and whether the page is the one on screen.
#pragma once

#include "kit/controllers/TRViewController.h"

#include <QImage>

class TRModuleViewController : public TRViewController {
    Q_OBJECT
public:
    using TRViewController::TRViewController;

    void awakeFromNib() override;
    void setModuleIsVisible(bool visible);
    // True in the base, whatever setModuleIsResizable() stored; pages override it.
    virtual bool moduleIsResizable() const;
    virtual void update() {}

    virtual QString moduleTitle() const { return m_moduleTitle; }
    void setModuleTitle(const QString &title) { m_moduleTitle = title; }
    virtual QString moduleSubTitle() const { return m_moduleSubTitle; }
    void setModuleSubTitle(const QString &subTitle) { m_moduleSubTitle = subTitle; }
    virtual QImage moduleImage() const { return m_moduleImage; }
    void setModuleImage(const QImage &image) { m_moduleImage = image; }
    virtual QString moduleWindowTitle() const { return m_moduleWindowTitle; }
    void setModuleWindowTitle(const QString &title) { m_moduleWindowTitle = title; }
    bool moduleIsVisible() const { return m_moduleIsVisible; }
    void setModuleIsResizable(bool resizable) { m_moduleIsResizable = resizable; }

private:
    QString m_moduleTitle;
    QString m_moduleSubTitle;
    QImage m_moduleImage;
    QString m_moduleWindowTitle;
    bool m_moduleIsVisible = false;
    bool m_moduleIsResizable = false;
};
