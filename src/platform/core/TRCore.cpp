// The core: launch configuration, welcome window and its notifications.
#include "platform/core/TRCore.h"

#include "BuildSettings.h"
#include "platform/core/TRCWelcomeNotifications.h"
#include "platform/core/TRCWelcomeWindow.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCheckBox>

TRCore &TRCore::sharedInstance()
{
    // Made on the first call and never deleted, so its destructor does not run while other statics
    // are torn down at exit.
    static TRCore *instance = new TRCore(platform::NotificationCenter::defaultCenter(),
                                         platform::UserDefaults::standardUserDefaults());
    return *instance;
}

TRCore::TRCore(platform::NotificationCenter &center, platform::UserDefaults &store, QObject *parent)
    : QObject(parent), m_center(center), m_store(store)
{
}

TRCore::~TRCore()
{
    // The window has no parent, so it is deleted here. If it is already gone, the QPointer is null
    // and the delete does nothing.
    delete m_welcomeWindow.data();
}

void TRCore::applicationDidLaunchWithConfig(const TRCConfig &config)
{
    // Kept before the early return, because a later showWindow() reads it on every launch, not
    // just the first.
    m_config = config;
    if (m_store.boolForKey(QString::fromLatin1(kWelcomeShownKey)))
        return;
    m_store.setBool(true, QString::fromLatin1(kWelcomeShownKey));
    showWindow();
}

bool TRCore::canShowMainWindow()
{
    return !(m_welcomeWindow && m_welcomeWindow->isVisible());
}

void TRCore::showWindow()
{
    TRCWelcomeWindow *window = ensureWelcomeWindow();
    window->setShowsRunAtLoginButton(m_config.showsRunAtLoginButton());
    // The switch is set only while the window is hidden, so asking again for an open window leaves
    // its check box alone. Setting it emits no clicked signal, hence no toggle notification.
    if (!window->isVisible())
        window->setRunsAtLogin(m_config.appRunsAtLogin());
    window->show();
    window->raise();
    window->activateWindow();
}

void TRCore::showAnyVisibleWindows()
{
    if (m_welcomeWindow && m_welcomeWindow->isVisible()) {
        m_welcomeWindow->raise();
        m_welcomeWindow->activateWindow();
    }
}

TRCWelcomeWindow *TRCore::ensureWelcomeWindow()
{
    // Reusing the window keeps the connections below to one set, so each event posts once.
    if (m_welcomeWindow)
        return m_welcomeWindow;
    m_welcomeWindow = new TRCWelcomeWindow(QString::fromLatin1(build::kBundleName));
    const QStringList names = TRCWelcomeNotifications();
    connect(m_welcomeWindow, &TRCWelcomeWindow::didOpen, this, [this, names] { m_center.post(names[0]); });
    // Index 2 is posted before index 1 in a close: the list's order is not the order of events.
    connect(m_welcomeWindow, &TRCWelcomeWindow::willClose, this, [this, names] { m_center.post(names[2]); });
    connect(m_welcomeWindow, &TRCWelcomeWindow::didClose, this, [this, names] { m_center.post(names[1]); });
    connect(m_welcomeWindow, &TRCWelcomeWindow::runAtLoginToggled, this, [this, names](bool enabled) {
        // The next showing starts from the state the user chose.
        m_config.setAppRunsAtLogin(enabled);
        // Posted after the configuration is updated, so an observer reading config() finds the new
        // state.
        m_center.post(names[3], nullptr, {{QString::fromLatin1(kTRCRunAtLoginEnabledKey), enabled}});
    });
    return m_welcomeWindow;
}
