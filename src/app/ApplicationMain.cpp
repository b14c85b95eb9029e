// The main loop and the real services of the application delegate.
#include "app/ApplicationMain.h"

#include "BuildSettings.h"
#include "app/ApplicationIcon.h"
#include "app/QMMainWindowController.h"
#include "app/StatusMenu.h"
#include "app/TRStoreHelper.h"
#include "engine/QMUserDefaults.h"
#include "engine/TRWindowIsolator.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/statusitem/OXStatusItem.h"
#include "platform/AppPaths.h"
#include "platform/core/TRCore.h"
#include "platform/crashreport/FileCrashReporter.h"
#include "platform/mover/ExecutableLocationMover.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/SingleInstance.h"
#include "platform/workspace/UrlOpener.h"
#include "platform/x11/CreateWindowServer.h"
#include "platform/x11/DisplayProbe.h"
#include "platform/x11/X11ProcessType.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace app {
namespace {

class MainWindowControllerHandle final : public AppDelegate::MainWindow {
public:
    MainWindowControllerHandle() : m_controller(TRWindowController::controller<QMMainWindowController>()) {}
    QWidget *window() override { return m_controller->window(); }
    void actuallyShowWindow() override { m_controller->actuallyShowWindow(); }
    void selectModuleAtRow(int row) override { m_controller->selectModuleAtRow(row); }

private:
    std::unique_ptr<QMMainWindowController> m_controller;
};

class StatusItemHandle final : public AppDelegate::StatusItem {
public:
    void setDelegate(AppDelegate *delegate) override { m_item.setDelegate(delegate); }
    void setContextMenu(QMenu *menu) override { m_item.setContextMenu(menu); }

private:
    OXStatusItem m_item;
};

// One line on standard error; the status to end with.
int reportNoDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString where =
        display.isEmpty() ? QStringLiteral(" (DISPLAY is not set)") : QStringLiteral(" at ") + display;
    std::fprintf(stderr, "umbrato: no X display answers%s\n", where.toLocal8Bit().constData());
    return 1;
}

int reportSilentOwner(const platform::SingleInstance &instance)
{
    std::fprintf(stderr, "umbrato: another instance (pid %lld) runs on display %s but does not answer\n",
                 static_cast<long long>(instance.ownerPid()),
                 platform::x11::displayKey().toLocal8Bit().constData());
    return 1;
}

bool hasVisibleWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !(widget->windowType() == Qt::Popup))
            return true;
    }
    return false;
}

} // namespace

AppDelegate::Services standardAppServices()
{
    static platform::ExecutableLocationMover mover;
    static platform::x11::X11ProcessType processType;
    AppDelegate::Services services;
    services.mover = &mover;
    services.center = &platform::NotificationCenter::defaultCenter();
    services.settings = []() -> QMUserDefaults & { return QMUserDefaults::standardUserDefaults(); };
    services.processType = &processType;
    services.makeStatusItem = [] { return std::make_unique<StatusItemHandle>(); };
    services.makeMainWindowController = [] { return std::make_unique<MainWindowControllerHandle>(); };
    services.core = []() -> TRCore & { return TRCore::sharedInstance(); };
    services.storeHelper = []() -> TRStoreHelper & { return TRStoreHelper::sharedHelper(); };
    services.engine = []() -> TRWindowIsolator & { return TRWindowIsolator::sharedInstance(); };
    // The result is not looked at: an address the desktop cannot open is ignored.
    services.openURL = [](const QUrl &url) { platform::UrlOpener::current().openUrl(url); };
    // exit(), not quit(): quitting would first ask each window to close, and the main window
    // answers a close with its keeps-running alert; the menu's Quit ends at once.
    services.terminate = [] { QCoreApplication::exit(0); };
    return services;
}

int applicationMain(int argc, char **argv)
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if ((platformName.isEmpty() || platformName.startsWith("xcb")) && !platform::x11::displayAnswers())
        return reportNoDisplay();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(build::kBundleName));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kShortVersionString));
    QApplication::setDesktopFileName(QString::fromLatin1(build::kBundleIdentifier));
    // Every window without an icon of its own takes this one; the taskbar shows it.
    QApplication::setWindowIcon(applicationIcon());
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything reads the settings: a crash while they load must leave a report too.
    // Sending one still waits for the user's consent, asked once crash reporting starts.
    platform::FileCrashReporter::armCrashHandler(platform::AppPaths::crashReportFolder());

    // One instance per user and display: a later start hands over to the running one and ends.
    platform::SingleInstance instance(QString::fromLatin1(build::kBundleIdentifier),
                                      platform::x11::displayKey());
    switch (instance.claim()) {
    case platform::SingleInstance::HandedOver:
        return 0;
    case platform::SingleInstance::OwnerSilent:
        return reportSilentOwner(instance);
    case platform::SingleInstance::Owner:
        break;
    }

    std::unique_ptr<platform::WindowServer> windowServer = platform::x11::createWindowServer();
    if (!windowServer)
        return reportNoDisplay();
    TRWindowIsolator::installWindowServer(*windowServer);

    // The main interface: the delegate and its status menu.
    AppDelegate delegate(standardAppServices());
    std::unique_ptr<QMenu> statusMenu(buildStatusMenu(delegate));
    kit::setApplicationDelegate(&delegate);

    QObject::connect(&instance, &platform::SingleInstance::reopenRequested, &delegate, [&delegate] {
        delegate.applicationShouldHandleReopen_hasVisibleWindows(hasVisibleWindows());
    });

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    // The launch's own activation comes first; later ones follow the desktop's focus.
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidBecomeActive(); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, wasActive = false](Qt::ApplicationState state) mutable {
                         const bool active = state == Qt::ApplicationActive;
                         // A pop-up (the status menu itself) taking the focus is no activation.
                         const QWindow *focus = QGuiApplication::focusWindow();
                         if (active && focus && focus->type() == Qt::Popup)
                             return;
                         if (active && !wasActive)
                             delegate.applicationDidBecomeActive();
                         wasActive = active;
                     });

    const int status = QApplication::exec();
    kit::setApplicationDelegate(nullptr);
    // The engine outlives this function; its panels must go while their server is still here.
    TRWindowIsolator &engine = TRWindowIsolator::sharedInstance();
    if (engine.isStarted())
        engine.pause();
    return status;
}

} // namespace app
