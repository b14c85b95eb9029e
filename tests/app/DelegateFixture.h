// An application delegate over fakes: a recorded core, process type, mover, crash-report client
// and update controller, a main window and status item that log, a real settings object in a
// fresh home and a real engine on the fake window server.
#pragma once

#include "app/AppDelegate.h"
#include "app/StatusMenu.h"
#include "app/TRStoreHelper.h"
#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/TRWindowIsolator.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/CallLog.h"
#include "support/FakeApplicationMover.h"
#include "support/FakeCrashReporter.h"
#include "support/FakeLoginItems.h"
#include "support/FakeProcessType.h"
#include "support/FakeTRCore.h"
#include "support/FakeUpdater.h"
#include "support/FakeWindowServer.h"
#include "support/TempHome.h"

#include <QMenu>
#include <QWidget>

#include <memory>

// Builds an AppDelegate whose collaborators write to one shared CallLog, so that a test can check
// both what the delegate asks for and in which order. The constructor fills AppDelegate::Services
// with getters and factories, then makes the delegate and its status menu; launch() runs the two
// launch steps. Settings and engine come into being on the first request, which the log records.
// The main window, status item and updater belong to whoever called their factory, while the
// fixture keeps plain pointers to them for the tests to look at.
class LoggingMainWindow : public AppDelegate::MainWindow {
public:
    explicit LoggingMainWindow(CallLog &log) : m_log(log) { m_log.add(QStringLiteral("main.create")); }
    QWidget *window() override
    {
        if (!m_window) {
            m_log.add(QStringLiteral("main.load"));
            m_window = std::make_unique<QWidget>();
            row = 0; // loading selects the first page
        }
        return m_window.get();
    }
    void actuallyShowWindow() override
    {
        // window() runs first and sets row to 0 when it has to load, so a selection made before
        // loading is lost: select 2, then show, logs "main.select 2", "main.load", "main.show 0".
        window()->show();
        m_log.add(QStringLiteral("main.show %1").arg(row));
    }
    void selectModuleAtRow(int newRow) override
    {
        row = newRow;
        m_log.add(QStringLiteral("main.select %1").arg(newRow));
    }
    // Looks at the pointer itself, since window() would load the window and add a log line just by
    // being asked.
    bool isLoaded() const { return bool(m_window); }
    bool isVisible() const { return m_window && m_window->isVisible(); }

    int row = -1;

private:
    CallLog &m_log;
    std::unique_ptr<QWidget> m_window;
};

class LoggingStatusItem : public AppDelegate::StatusItem {
public:
    explicit LoggingStatusItem(CallLog &log) : m_log(log) { m_log.add(QStringLiteral("statusItem.create")); }
    void setDelegate(AppDelegate *newDelegate) override
    {
        delegate = newDelegate;
        m_log.add(QStringLiteral("statusItem.delegate"));
    }
    void setContextMenu(QMenu *newMenu) override
    {
        menu = newMenu;
        m_log.add(QStringLiteral("statusItem.menu"));
    }
    AppDelegate *delegate = nullptr;
    QMenu *menu = nullptr;

private:
    CallLog &m_log;
};

struct ShellFixture {
    ShellFixture()
    {
        const platform::ScreenInfo screen{1, QStringLiteral("S1"), QRect(0, 0, 1920, 1080)};
        server.setScreens({screen});
        server.setMainScreen(screen);
        server.setFrontApplication(
            platform::RunningApplication{100, QStringLiteral("org.example.front"), QStringLiteral("Front")});
        // The helper gets a factory rather than an updater. The feed is read from the store when
        // the factory runs, so the log shows which one was in place by then.
        storeHelper = std::make_unique<TRStoreHelper>(
            crashReporter,
            [this]() -> std::unique_ptr<platform::Updater> {
                log.add(QStringLiteral("updater.create feed=%1")
                            .arg(store.stringForKey(QString::fromLatin1(platform::Updater::kFeedURLKey))));
                auto made = std::make_unique<FakeUpdater>(log);
                updater = made.get();
                return made;
            },
            store, center);

        AppDelegate::Services services;
        services.mover = &mover;
        services.center = &center;
        services.settings = [this]() -> QMUserDefaults & {
            if (!settings) {
                log.add(QStringLiteral("settings.create"));
                settings = std::make_unique<QMUserDefaults>(store, loginItems);
            }
            return *settings;
        };
        services.processType = &processType;
        services.makeStatusItem = [this] {
            auto item = std::make_unique<LoggingStatusItem>(log);
            statusItem = item.get();
            return item;
        };
        services.makeMainWindowController = [this] {
            auto made = std::make_unique<LoggingMainWindow>(log);
            mainWindow = made.get();
            return made;
        };
        services.core = [this]() -> TRCore & { return core; };
        services.storeHelper = [this]() -> TRStoreHelper & { return *storeHelper; };
        // Takes a copy of the settings getter, as `services` is local to the constructor, so that
        // getter has to be assigned above. On a first request that also makes the settings, the
        // log reads engine.create, then settings.create.
        services.engine = [this, getSettings = services.settings]() -> TRWindowIsolator & {
            if (!engine) {
                log.add(QStringLiteral("engine.create"));
                // The engine is given a reference to this manager, so it has to exist first.
                exceptions = std::make_unique<RHAppExceptionManager>(getSettings());
                engine = std::make_unique<TRWindowIsolator>(server, center, getSettings(), *exceptions);
            }
            return *engine;
        };
        services.openURL = [this](const QUrl &url) { opened.append(url); };
        services.terminate = [this] {
            ++terminations;
            log.add(QStringLiteral("terminate"));
        };
        delegate = std::make_unique<AppDelegate>(services);
        // The menu is built over the delegate, so the delegate must already exist.
        menu.reset(app::buildStatusMenu(*delegate));
    }

    // Not called by the constructor: a test can still change the store or the fakes before the
    // launch.
    void launch()
    {
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
    }

    // The menu item of that action.
    QAction *item(const QString &selector) const
    {
        for (QAction *action : menu->actions()) {
            if (action->property("action").toString() == selector)
                return action;
        }
        return nullptr;
    }

    // Members are made in this order and destroyed in reverse. The home comes before the store
    // whose path lies in it, the log before the fakes that write to it, and the delegate and menu
    // last, so that they go while the services still exist.
    TempHome home;
    CallLog log;
    platform::NotificationCenter center;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato/test.plist")};
    FakeLoginItems loginItems;
    std::unique_ptr<QMUserDefaults> settings;
    FakeProcessType processType{log};
    FakeApplicationMover mover{log};
    FakeTRCore core{log, center, store};
    FakeCrashReporter crashReporter{log};
    FakeUpdater *updater = nullptr;
    std::unique_ptr<TRStoreHelper> storeHelper;
    FakeWindowServer server;
    std::unique_ptr<RHAppExceptionManager> exceptions;
    std::unique_ptr<TRWindowIsolator> engine;
    // Null until the factory has run, so a test can tell whether the window was made at all.
    LoggingMainWindow *mainWindow = nullptr;
    LoggingStatusItem *statusItem = nullptr;
    QList<QUrl> opened;
    int terminations = 0;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QMenu> menu;
};
