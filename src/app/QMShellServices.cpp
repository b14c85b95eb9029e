// The shell's services, process-wide unless replaced.
#include "app/QMShellServices.h"

#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/TRWindowIsolator.h"
#include "platform/workspace/UrlOpener.h"
#include "platform/x11/X11Beep.h"
#include "platform/x11/X11RunningApplications.h"

#include <QApplication>
#include <QWidget>

// The shell's resources live in this static library; every page reaches this file, so the
// registration runs in any program that shows one.
static int registerAppResources()
{
    Q_INIT_RESOURCE(app);
    return 1;
}
static const int appResourcesRegistered = registerAppResources();

QMShellServices &QMShellServices::current()
{
    static QMShellServices services;
    return services;
}

QMUserDefaults &QMShellServices::defaults() const
{
    return defaultsOverride ? *defaultsOverride : QMUserDefaults::standardUserDefaults();
}

platform::UserDefaults &QMShellServices::store() const
{
    return defaults().store();
}

RHAppExceptionManager &QMShellServices::exceptions() const
{
    return exceptionsOverride ? *exceptionsOverride : RHAppExceptionManager::sharedManager();
}

TRWindowIsolator &QMShellServices::isolator() const
{
    return isolatorOverride ? *isolatorOverride : TRWindowIsolator::sharedInstance();
}

platform::RunningApplications &QMShellServices::runningApplications() const
{
    if (runningApplicationsOverride)
        return *runningApplicationsOverride;
    return platform::x11::X11RunningApplications::shared();
}

platform::Beep &QMShellServices::beep() const
{
    return beepOverride ? *beepOverride : platform::x11::X11Beep::shared();
}

void QMShellServices::openURL(const QUrl &url) const
{
    platform::UrlOpener::current().openUrl(url);
}

void QMShellServices::hideApplication() const
{
    if (applicationHider) {
        applicationHider();
        return;
    }
    // Every window the window manager holds: the main window and its sheet, the welcome window,
    // an update dialog, the colour dialog. The tray icon is a top-level widget too, one that
    // bypasses the window manager (an XEmbed icon), and it must stay; so must menus.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        const bool managed =
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) &&
            !(window->windowFlags() & Qt::BypassWindowManagerHint);
        if (managed && window->isVisible())
            window->hide();
    }
}
