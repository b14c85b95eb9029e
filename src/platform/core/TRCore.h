// The program's core: takes the launch configuration, shows the welcome window on the first
// launch (and whenever asked), answers whether the main window may show, and brings its own
// visible windows forward. It posts TRCWelcomeNotifications() on the notification centre
// (any sender). Main thread only; tests replace it with a subclass.
#pragma once

#include "platform/core/TRCConfig.h"
#include "platform/core/TRCWelcomeWindow.h"

#include <QObject>
#include <QPointer>

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

class TRCore : public QObject {
    Q_OBJECT
public:
    // The stored flag that the welcome window has been shown once, in the user-defaults store.
    static constexpr char kWelcomeShownKey[] = "TRCWelcomeWindowShown";

    // The process-wide core over the default notification centre and the standard store.
    static TRCore &sharedInstance();

    TRCore(platform::NotificationCenter &center, platform::UserDefaults &store, QObject *parent = nullptr);
    ~TRCore() override;

    // Keeps the configuration; on the first launch (the store has no kWelcomeShownKey yet) it
    // shows the welcome window before it returns.
    virtual void applicationDidLaunchWithConfig(const TRCConfig &config);
    // False while the welcome window is open: it stands in for the main window then.
    virtual bool canShowMainWindow();
    // Shows the welcome window (or brings it forward when it is open).
    virtual void showWindow();
    // Raises and activates the core's own visible windows.
    virtual void showAnyVisibleWindows();

    const TRCConfig &config() const { return m_config; }
    // The welcome window once made; nothing before the first showWindow().
    TRCWelcomeWindow *welcomeWindow() const { return m_welcomeWindow; }

private:
    TRCWelcomeWindow *ensureWelcomeWindow();

    platform::NotificationCenter &m_center;
    platform::UserDefaults &m_store;
    TRCConfig m_config;
    QPointer<TRCWelcomeWindow> m_welcomeWindow;
};
