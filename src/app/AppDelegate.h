// The application delegate: runs the launch steps, answers activation and re-open, follows the
// Dock-icon and enabled settings and the core's welcome-window notifications, and holds the
// status menu's actions. One instance, made with the status menu by buildStatusMenu(); it lives
// until the process ends. Main thread only.
#pragma once

#include "kit/statusitem/OXStatusItemDelegate.h"
#include "platform/notifications/NotificationCenter.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QMUserDefaults;
class QWidget;
class TRCore;
class TRStoreHelper;
class TRWindowIsolator;
namespace platform {
class ApplicationMover;
class ProcessType;
} // namespace platform

class AppDelegate : public QObject, public OXStatusItemDelegate {
    Q_OBJECT
    // The three outlets the status menu fills.
    Q_PROPERTY(QAction *toggleEnabledMenuItem READ toggleEnabledMenuItem WRITE setToggleEnabledMenuItem)
    Q_PROPERTY(QAction *rateMenuItem READ rateMenuItem WRITE setRateMenuItem)
    Q_PROPERTY(QMenu *statusItemMenu READ statusItemMenu WRITE setStatusItemMenu)
public:
    // The main window controller as the delegate uses it.
    class MainWindow {
    public:
        virtual ~MainWindow() = default;
        // The window, loaded on first use.
        virtual QWidget *window() = 0;
        virtual void actuallyShowWindow() = 0;
        virtual void selectModuleAtRow(int row) = 0;
    };

    // The status-bar item (OXStatusItem) as the delegate uses it.
    class StatusItem {
    public:
        virtual ~StatusItem() = default;
        virtual void setDelegate(AppDelegate *delegate) = 0;
        virtual void setContextMenu(QMenu *menu) = 0;
    };

    // Everything the delegate reaches outside itself. The real set is made by
    // standardAppServices() (ApplicationMain.h); tests pass fakes. Functions that answer a reference are
    // called where the program first uses the object.
    struct Services {
        platform::ApplicationMover *mover = nullptr;
        platform::NotificationCenter *center = nullptr;
        std::function<QMUserDefaults &()> settings;
        platform::ProcessType *processType = nullptr;
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        std::function<std::unique_ptr<MainWindow>()> makeMainWindowController;
        std::function<TRCore &()> core;
        std::function<TRStoreHelper &()> storeHelper;
        std::function<TRWindowIsolator &()> engine;
        std::function<void(const QUrl &)> openURL;
        std::function<void()> terminate;
    };

    static constexpr char kDisableTitle[] = "Disable Umbrato";
    static constexpr char kEnableTitle[] = "Enable Umbrato";
    static constexpr char kCheckForUpdatesTitle[] = "Check for Updates";
    // The wait between hiding the Dock icon and activating the application.
    static constexpr int kActivateAfterHideMs = 100;

    explicit AppDelegate(Services services, QObject *parent = nullptr);
    ~AppDelegate() override;

    bool hasLaunched() const { return m_hasLaunched; }
    QAction *toggleEnabledMenuItem() const { return m_toggleEnabledMenuItem; }
    QAction *rateMenuItem() const { return m_rateMenuItem; }
    QMenu *statusItemMenu() const { return m_statusItemMenu; }
    void setToggleEnabledMenuItem(QAction *item) { m_toggleEnabledMenuItem = item; }
    void setRateMenuItem(QAction *item) { m_rateMenuItem = item; }
    void setStatusItemMenu(QMenu *menu) { m_statusItemMenu = menu; }
    MainWindow *mainWindowController() const { return m_mainWindowController.get(); }
    StatusItem *statusItem() const { return m_statusItem.get(); }

    // What the application's main loop calls.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // A second start of the program, or a click on its taskbar entry. Always answers false.
    bool applicationShouldHandleReopen_hasVisibleWindows(bool hasVisibleWindows);

    // The status-bar item's question before its menu pops up: always yes.
    bool menuShouldShow() override;
    void updateEnabledMenuItem();

    // Steps of its own.
    void addTRCNotificationObservers();
    void showHideDockIcon();
    void welcomeFlowDidFinish();

    // The settings change callback of the delegate's two registrations.
    void observeValueForKeyPath(const QString &keyPath, quintptr context);

    // Core notification handlers.
    void welcomeWindowDidOpen(const platform::Notification &notification);
    void welcomeWindowDidClose(const platform::Notification &notification);
    void didToggleRunAtLogin(const platform::Notification &notification);

public slots:
    // The status menu's actions.
    void toggleEnabled(QObject *sender);
    void openSettings(QObject *sender);
    void openAbout(QObject *sender);
    void openWelcomeWindow(QObject *sender);
    void openCustomerSupport(QObject *sender);
    void rateApp(QObject *sender);
    void quitApp(QObject *sender);

private:
    void openModuleAtRow(int row);

    Services m_services;
    bool m_hasLaunched = false;
    QPointer<QAction> m_toggleEnabledMenuItem;
    QPointer<QAction> m_rateMenuItem;
    QPointer<QMenu> m_statusItemMenu;
    std::unique_ptr<MainWindow> m_mainWindowController;
    std::unique_ptr<StatusItem> m_statusItem;
};
