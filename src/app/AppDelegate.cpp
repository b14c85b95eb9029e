// Launch steps, activation, the two settings observers, the core's notifications and the
// status menu's actions.
#include "app/AppDelegate.h"

#include "BuildSettings.h"
#include "app/TRStoreHelper.h"
#include "engine/QMUserDefaults.h"
#include "engine/TRWindowIsolator.h"
#include "platform/core/TRCConfig.h"
#include "platform/core/TRCWelcomeNotifications.h"
#include "platform/core/TRCore.h"
#include "platform/mover/ApplicationMover.h"
#include "platform/workspace/ProcessType.h"

#include <QTimer>
#include <QWidget>

namespace {
// Each registration's own token, so that a callback can tell whose change it carries.
char kDockIconToken;
char kEnabledToken;

quintptr token(char &marker)
{
    return reinterpret_cast<quintptr>(&marker);
}
} // namespace

AppDelegate::AppDelegate(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    m_services.mover->moveToApplicationsFolderIfNecessary();
    addTRCNotificationObservers();
    // The first use of the settings object: it registers its defaults and loads the start-at-
    // login flag and the tint colour as it is made. The registrations are never removed.
    QMUserDefaults &settings = m_services.settings();
    settings.addObserver(QStringLiteral("showIconInDock"), [this](const QString &key, const QVariant &) {
        observeValueForKeyPath(key, token(kDockIconToken));
    });
    settings.addObserver(QStringLiteral("isEnabled"), [this](const QString &key, const QVariant &) {
        observeValueForKeyPath(key, token(kEnabledToken));
    });
}

void AppDelegate::applicationDidFinishLaunching()
{
    showHideDockIcon();
    updateEnabledMenuItem();

    m_statusItem = m_services.makeStatusItem();
    m_statusItem->setDelegate(this);
    m_statusItem->setContextMenu(m_statusItemMenu);
    m_mainWindowController = m_services.makeMainWindowController();

    QMUserDefaults &settings = m_services.settings();
    TRCConfig config;
    config.setAppStoreID(QString::fromLatin1(build::kStoreIdentifier));
    config.setShowsRunAtLoginButton(true);
    config.setAppRunsAtLogin(settings.startAtLogin());
    config.setIsAppStore(false);

    m_services.storeHelper().configureWithCrashReportingIdentifier(
        QString::fromLatin1(build::kCrashReportSecret));
    if (m_rateMenuItem)
        m_rateMenuItem->setText(QString::fromLatin1(kCheckForUpdatesTitle));

    m_services.core().applicationDidLaunchWithConfig(config);

    // hideWindowOnStartup is read only when the core allows the main window.
    if (m_services.core().canShowMainWindow() && !settings.hideWindowOnStartup())
        m_mainWindowController->actuallyShowWindow();

    // The engine is not started yet, so these setters only store their values.
    TRWindowIsolator &engine = m_services.engine();
    engine.setEnabled_silently(settings.isEnabled(), true);
    engine.setTintColor(settings.tintColor());
    engine.setAlphaValue(settings.alphaValue());
    engine.setHighlightMode(static_cast<TRHighlightMode>(settings.windowMode()));
    engine.setScreenMode(static_cast<TRScreenMode>(settings.screenMode()));

    if (settings.isEnabled())
        engine.start();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (!m_hasLaunched) {
        m_hasLaunched = true;
        return;
    }
    TRCore &core = m_services.core();
    if (core.canShowMainWindow()) {
        if (m_mainWindowController)
            m_mainWindowController->actuallyShowWindow();
    } else {
        core.showWindow();
    }
    core.showAnyVisibleWindows();
}

bool AppDelegate::applicationShouldHandleReopen_hasVisibleWindows(bool /*hasVisibleWindows*/)
{
    TRCore &core = m_services.core();
    if (core.canShowMainWindow()) {
        if (m_mainWindowController)
            m_mainWindowController->actuallyShowWindow();
    } else {
        core.showAnyVisibleWindows();
    }
    return false;
}

bool AppDelegate::menuShouldShow()
{
    return true;
}

void AppDelegate::updateEnabledMenuItem()
{
    if (!m_toggleEnabledMenuItem)
        return;
    const bool enabled = m_services.settings().isEnabled();
    m_toggleEnabledMenuItem->setText(QString::fromLatin1(enabled ? kDisableTitle : kEnableTitle));
}

void AppDelegate::addTRCNotificationObservers()
{
    platform::NotificationCenter &center = *m_services.center;
    const QStringList names = TRCWelcomeNotifications();
    center.addObserver(names.value(0), nullptr,
                       [this](const platform::Notification &n) { welcomeWindowDidOpen(n); });
    center.addObserver(names.value(1), nullptr,
                       [this](const platform::Notification &n) { welcomeWindowDidClose(n); });
    center.addObserver(names.value(3), nullptr,
                       [this](const platform::Notification &n) { didToggleRunAtLogin(n); });
}

void AppDelegate::showHideDockIcon()
{
    const bool show = m_services.settings().showIconInDock();
    // The result is ignored: a failed switch leaves the old type, and the activation below runs.
    m_services.processType->transformProcessType(show ? platform::ProcessType::ForegroundApplication
                                                      : platform::ProcessType::UIElementApplication);
    if (!show) {
        // Leaving the taskbar can take the focus away; take it back once the desktop has seen it.
        QTimer::singleShot(kActivateAfterHideMs, this,
                           [this] { m_services.processType->activateIgnoringOtherApps(); });
    }
}

void AppDelegate::welcomeFlowDidFinish()
{
    if (m_mainWindowController)
        m_mainWindowController->actuallyShowWindow();
}

void AppDelegate::observeValueForKeyPath(const QString & /*keyPath*/, quintptr context)
{
    if (context == token(kDockIconToken))
        showHideDockIcon();
    else if (context == token(kEnabledToken))
        updateEnabledMenuItem();
}

void AppDelegate::welcomeWindowDidOpen(const platform::Notification &)
{
    // Before did-finish-launching made the controller there is no main window to order out.
    if (!m_mainWindowController)
        return;
    if (QWidget *window = m_mainWindowController->window())
        window->hide();
}

void AppDelegate::welcomeWindowDidClose(const platform::Notification &)
{
    welcomeFlowDidFinish();
}

void AppDelegate::didToggleRunAtLogin(const platform::Notification &notification)
{
    const bool enabled = notification.userInfo.value(QString::fromLatin1(kTRCRunAtLoginEnabledKey)).toBool();
    m_services.settings().setStartAtLogin(enabled);
}

void AppDelegate::toggleEnabled(QObject *)
{
    QMUserDefaults &settings = m_services.settings();
    const bool enabled = !settings.isEnabled();
    // The observers of "isEnabled" (the menu title, the Preferences page) run inside this write.
    settings.setIsEnabled(enabled);
    m_services.engine().setEnabled(enabled);
    updateEnabledMenuItem();
}

void AppDelegate::openSettings(QObject *)
{
    openModuleAtRow(1);
}

void AppDelegate::openAbout(QObject *)
{
    openModuleAtRow(3);
}

void AppDelegate::openModuleAtRow(int row)
{
    if (!m_mainWindowController)
        return;
    // Loading the window selects its first page; the chosen one follows before it shows.
    m_mainWindowController->window();
    m_mainWindowController->selectModuleAtRow(row);
    m_mainWindowController->actuallyShowWindow();
    m_services.processType->activateIgnoringOtherApps();
}

void AppDelegate::openWelcomeWindow(QObject *)
{
    m_services.core().showWindow();
}

void AppDelegate::openCustomerSupport(QObject *)
{
    m_services.openURL(QUrl(QString::fromLatin1(build::kSupportUrl)));
}

void AppDelegate::rateApp(QObject *)
{
    m_services.storeHelper().checkForUpdates();
}

void AppDelegate::quitApp(QObject *)
{
    m_services.terminate();
}
