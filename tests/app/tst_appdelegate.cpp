// The application delegate on fakes: the launch order, the enable/disable road, the Dock icon,
// activation and re-open, the core's welcome notifications and the status menu's actions.
#include <QtTest>

#include "BuildSettings.h"
#include "DelegateFixture.h"
#include "app/ApplicationMain.h"
#include "kit/controllers/ResponderChain.h"
#include "platform/core/TRCWelcomeNotifications.h"
#include "platform/defaults/ColorArchive.h"
#include "support/FakeUrlOpener.h"

namespace {
// Goes through the app's own helper, so the expected text has the same form as what the delegate
// passes on. The star requires the helper to have accepted the configured string. The crash
// reporter and the updater feed both use this value.
const QString kFormattedSecret =
    *TRStoreHelper::formattedUUIDWithString(QString::fromLatin1(build::kCrashReportSecret));

// Gives the complete log of a launch, in order, for comparison as a whole: a missing, extra or
// swapped step fails. The main window is created in every case, but its load and show steps appear
// just when it is to be shown.
QStringList launchSteps(bool mainWindowShown, bool engineCreated = true)
{
    // Process type 4 is the hidden Dock icon, which is the default setting. "core.canShow" stands
    // outside the condition below because the core is asked even when the settings keep the window
    // hidden.
    QStringList steps{
        // will finish launching
        QStringLiteral("mover.move"),
        QStringLiteral("settings.create"),
        // did finish launching
        QStringLiteral("process.type 4"),
        QStringLiteral("statusItem.create"),
        QStringLiteral("statusItem.delegate"),
        QStringLiteral("statusItem.menu"),
        QStringLiteral("main.create"),
        QStringLiteral("crash.start %1 Analytics,Crashes").arg(kFormattedSecret),
        QStringLiteral("crash.handler"),
        QStringLiteral("updater.create feed=%1/%2")
            .arg(QLatin1String(build::kUpdateFeedBase), kFormattedSecret),
        QStringLiteral("updater.delegate"),
        QStringLiteral("updater.autoCheck 1"),
        QStringLiteral("updater.autoDownload 1"),
        QStringLiteral("updater.profile 1"),
        QStringLiteral("core.launch"),
        QStringLiteral("core.canShow"),
    };
    // Loading comes before showing, and both come before the engine is created.
    if (mainWindowShown)
        steps << QStringLiteral("main.load") << QStringLiteral("main.show 0");
    if (engineCreated)
        steps << QStringLiteral("engine.create");
    return steps;
}

} // namespace

// Unlike a suite with init and cleanup, each test builds its own ShellFixture on the stack. Its
// fakes write their calls into one shared log, and take() returns that log and empties it, so
// tests call it once to discard the launch and again to see what a single action caused.
class TestAppDelegate : public QObject {
    Q_OBJECT
private slots:
    void launchRunsItsStepsInOrder_data();
    void launchRunsItsStepsInOrder();
    void launchConfiguresTheEngineFromTheSettings_data();
    void launchConfiguresTheEngineFromTheSettings();
    void willFinishLaunchingSubscribesToTheCoreAndTheSettings();
    void toggleRetitlesInsideTheWriteThenPausesTheEngine();
    void dockIconFollowsTheSetting_data();
    void dockIconFollowsTheSetting();
    void activationAndReopen_data();
    void activationAndReopen();
    void welcomeNotifications_data();
    void welcomeNotifications();
    void welcomeNotificationBeforeLaunchHasNoEffect();
    void statusMenuTable();
    void menuActions_data();
    void menuActions();
    void quitHandsOverToTerminate();
    void realServicesOpenLinksThroughTheOpenerInForce();
};

// The full truth table: the window is shown when the core allows it and the user has not asked for
// it to stay hidden, so in one row of four.
void TestAppDelegate::launchRunsItsStepsInOrder_data()
{
    QTest::addColumn<bool>("coreAllows");
    QTest::addColumn<bool>("hideWindowOnStartup");
    QTest::addColumn<bool>("mainWindowShown");
    QTest::newRow("allowed, shown") << true << false << true;
    QTest::newRow("allowed, hidden on startup") << true << true << false;
    QTest::newRow("not allowed") << false << false << false;
    QTest::newRow("not allowed, hidden on startup") << false << true << false;
}

void TestAppDelegate::launchRunsItsStepsInOrder()
{
    QFETCH(bool, coreAllows);
    QFETCH(bool, hideWindowOnStartup);
    QFETCH(bool, mainWindowShown);
    ShellFixture shell;
    // Has to be stored before launch(), which decides about the window while it runs.
    shell.store.setBool(hideWindowOnStartup, QStringLiteral("hideWindowOnStartup"));
    shell.core.allowsMainWindow = coreAllows;
    // What the menu says when the core gets the configuration: both titles are set by then.
    QString toggleTitle, rateTitle;
    // The hook runs in the middle of the launch, when the core receives its configuration. Reading
    // the titles after launch() would not show whether they were set in time.
    shell.core.onLaunch = [&] {
        toggleTitle = shell.delegate->toggleEnabledMenuItem()->text();
        rateTitle = shell.delegate->rateMenuItem()->text();
    };

    shell.launch();

    // take() empties the log, so the whole launch is compared in this one call.
    QCOMPARE(shell.log.take(), launchSteps(mainWindowShown));
    QCOMPARE(toggleTitle, QStringLiteral("Disable Umbrato"));
    // The item starts out as "Rate Umbrato", as the menu table test shows; the launch renames it
    // because this build is no store build.
    QCOMPARE(rateTitle, QStringLiteral("Check for Updates"));
    QCOMPARE(shell.mainWindow->isVisible(), mainWindowShown);
    // Creating the window does not load it. When it is not shown it must stay unloaded, which
    // later actions rely on to load it on first use.
    QCOMPARE(shell.mainWindow->isLoaded(), mainWindowShown);
    QCOMPARE(shell.statusItem->delegate, shell.delegate.get());
    QCOMPARE(shell.statusItem->menu, shell.menu.get());
    QVERIFY(shell.engine->isStarted());

    const TRCConfig &config = shell.core.launchedWith;
    QCOMPARE(config.appStoreID(), QString::fromLatin1(build::kStoreIdentifier));
    QVERIFY(config.showsRunAtLoginButton());
    // False because start at login is off by default; the next test covers the other value.
    QVERIFY(!config.appRunsAtLogin());
    QVERIFY(!config.isAppStore());
    QCOMPARE(shell.core.launches, 1);
}

// The second row differs from the first in every column, so a setting that is not handed on, or is
// mixed up with another, shows.
void TestAppDelegate::launchConfiguresTheEngineFromTheSettings_data()
{
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("startAtLogin");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<qint64>("windowMode");
    QTest::addColumn<qint64>("screenMode");
    // 0.8f widened to double is about 0.800000012, not 0.8. The row both stores and expects this
    // value, so the comparison is not upset by the float's rounding.
    QTest::newRow("enabled, defaults")
        << true << false << QColor(Qt::black) << double(0.8f) << qint64(0) << qint64(0);
    QTest::newRow("disabled, active app, main screen")
        << false << true << QColor(20, 40, 200) << 0.35 << qint64(1) << qint64(1);
}

void TestAppDelegate::launchConfiguresTheEngineFromTheSettings()
{
    QFETCH(bool, isEnabled);
    QFETCH(bool, startAtLogin);
    QFETCH(QColor, tint);
    QFETCH(double, alpha);
    QFETCH(qint64, windowMode);
    QFETCH(qint64, screenMode);
    ShellFixture shell;
    shell.store.setBool(isEnabled, QStringLiteral("isEnabled"));
    shell.store.setBool(startAtLogin, QStringLiteral("startAtLogin"));
    // The tint is kept as archived data rather than as a colour, so it has to be encoded before it
    // goes straight into the store.
    shell.store.setObject(platform::ColorArchive::archivedData(tint), QStringLiteral("tintColor"));
    shell.store.setDouble(alpha, QStringLiteral("alphaValue"));
    shell.store.setInteger(windowMode, QStringLiteral("windowMode"));
    shell.store.setInteger(screenMode, QStringLiteral("screenMode"));

    shell.launch();

    TRWindowIsolator &engine = *shell.engine;
    QCOMPARE(engine.isEnabled(), isEnabled);
    // A disabled engine is configured but not started. The checks below therefore hold for both
    // rows: tint, alpha and modes arrive either way, while windows are tracked only when enabled.
    QCOMPARE(engine.isStarted(), isEnabled);
    QCOMPARE(engine.tintColor(), tint);
    QCOMPARE(engine.alphaValue(), alpha);
    QCOMPARE(qint64(engine.highlightMode()), windowMode);
    QCOMPARE(qint64(engine.screenMode()), screenMode);
    QCOMPARE(engine.windowArray().empty(), !isEnabled);
    // The title names what a click will do, so it is the opposite of the present state.
    QCOMPARE(shell.delegate->toggleEnabledMenuItem()->text(),
             QString::fromLatin1(isEnabled ? "Disable Umbrato" : "Enable Umbrato"));
    QCOMPARE(shell.core.launchedWith.appRunsAtLogin(), startAtLogin);
}

void TestAppDelegate::willFinishLaunchingSubscribesToTheCoreAndTheSettings()
{
    ShellFixture shell;
    // Compared as a difference, since the fixture may bring observers of its own.
    const std::size_t before = shell.center.observerCount();
    shell.delegate->applicationWillFinishLaunching();
    // Three of the core's four names.
    QCOMPARE(shell.center.observerCount(), before + 3);
    QCOMPARE(shell.log.take(),
             (QStringList{QStringLiteral("mover.move"), QStringLiteral("settings.create")}));
    // The settings observers are in place before did-finish-launching: a Dock-icon change
    // already reaches the process type.
    shell.settings->setShowIconInDock(true);
    // Did-finish-launching has not run here, so this entry can only come from an observer that was
    // set up earlier.
    QCOMPARE(shell.log.take(), QStringList{QStringLiteral("process.type 1")});
}

// Follows one click through its order: the setting is written, the title changes inside that
// write, and the engine is paused or resumed afterwards.
void TestAppDelegate::toggleRetitlesInsideTheWriteThenPausesTheEngine()
{
    ShellFixture shell;
    shell.launch();
    QVERIFY(shell.engine->isStarted());
    // Makes sure there is something to lose. Without windows now, the empty list after the click
    // would prove nothing.
    QVERIFY(!shell.engine->windowArray().empty());
    QAction *toggle = shell.item(QStringLiteral("toggleEnabled:"));
    QCOMPARE(toggle, shell.delegate->toggleEnabledMenuItem());

    // A later observer of "isEnabled" (as the Preferences page is) sees the world mid-action.
    QStringList seen;
    // Registered after the launch, so it runs after the delegate's own observer and sees the title
    // that one has set. The engine is still in its old state at that point.
    shell.settings->addObserver(QStringLiteral("isEnabled"), [&](const QString &, const QVariant &value) {
        seen << QStringLiteral("%1 %2 started=%3")
                    .arg(value.toBool())
                    .arg(toggle->text())
                    .arg(shell.engine->isStarted());
    });
    QStringList titles;
    // QAction::changed is sent for more than the text, so a title is recorded just when it differs
    // from the last one. One entry per click then means no flicker through a wrong title.
    QObject::connect(toggle, &QAction::changed, [&] {
        if (titles.isEmpty() || titles.last() != toggle->text())
            titles << toggle->text();
    });

    toggle->trigger();
    // Read as: value 0, title already "Enable Umbrato", engine still started. Pausing before the
    // write would give started=0.
    QCOMPARE(seen, QStringList{QStringLiteral("0 Enable Umbrato started=1")});
    QCOMPARE(titles, QStringList{QStringLiteral("Enable Umbrato")});
    QVERIFY(!shell.settings->isEnabled());
    QVERIFY(!shell.engine->isStarted());
    QVERIFY(shell.engine->windowArray().empty());
    // A paused engine gives up its timer as well as its windows, so no refresh can bring the
    // windows back.
    QVERIFY(shell.engine->refreshTimer() == nullptr);

    toggle->trigger();
    // The mirror image: the new value and title are in place while the engine is still stopped,
    // and it starts after the write.
    QCOMPARE(seen.last(), QStringLiteral("1 Disable Umbrato started=0"));
    QCOMPARE(titles, (QStringList{QStringLiteral("Enable Umbrato"), QStringLiteral("Disable Umbrato")}));
    QVERIFY(shell.engine->isStarted());
    QVERIFY(shell.store.boolForKey(QStringLiteral("isEnabled")));

    // Another writer of the setting retitles the item as well.
    shell.settings->setIsEnabled(false);
    // The title hangs on the setting and not on the click, so a change from the Preferences page
    // keeps the menu right too.
    QCOMPARE(toggle->text(), QStringLiteral("Enable Umbrato"));

    // A change that carries another registration's token is not the delegate's.
    shell.store.setBool(true, QStringLiteral("isEnabled"));
    shell.log.take();
    shell.delegate->observeValueForKeyPath(QStringLiteral("isEnabled"), quintptr(1));
    shell.delegate->observeValueForKeyPath(QStringLiteral("showIconInDock"), quintptr(1));
    QCOMPARE(toggle->text(), QStringLiteral("Enable Umbrato"));
    QCOMPARE(shell.log.take(), QStringList{});
}

// Showing gives process type 1 and no activation; hiding gives type 4 and one activation later.
// The "hide" row writes the value the setting already has, and the write still takes effect.
void TestAppDelegate::dockIconFollowsTheSetting_data()
{
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("activations");
    QTest::newRow("show") << QList<bool>{true} << QStringList{QStringLiteral("process.type 1")} << 0;
    QTest::newRow("hide") << QList<bool>{false} << QStringList{QStringLiteral("process.type 4")} << 1;
    QTest::newRow("show then hide") << QList<bool>{true, false}
                                    << QStringList{QStringLiteral("process.type 1"),
                                                   QStringLiteral("process.type 4")}
                                    << 1;
}

void TestAppDelegate::dockIconFollowsTheSetting()
{
    QFETCH(QList<bool>, writes);
    QFETCH(QStringList, expected);
    QFETCH(int, activations);
    ShellFixture shell;
    shell.launch();
    // The launch hid the icon (default NO) and activates 0.1 s later.
    QTRY_COMPARE(shell.processType.activations, 1);
    shell.log.take();
    shell.processType.activations = 0;

    // Both writes of "show then hide" happen without returning to the event loop, so no timer can
    // fire between them.
    for (bool show : writes)
        shell.settings->setShowIconInDock(show);
    QCOMPARE(shell.log.take(), expected);
    QCOMPARE(shell.processType.activations, 0); // never inside the write
    // A marker of the same delay, started after the writes, fires after every timer they
    // started: once it has, the activations are all in.
    bool markerFired = false;
    QTimer::singleShot(AppDelegate::kActivateAfterHideMs, shell.delegate.get(), [&] { markerFired = true; });
    QTRY_VERIFY(markerFired);
    QCOMPARE(shell.processType.activations, activations);
}

// The two roads differ in their endings. A later activation always finishes with "core.showAny",
// and asks the core for its own window when the main one is not allowed. A re-open shows the main
// window or calls "core.showAny", never both.
void TestAppDelegate::activationAndReopen_data()
{
    QTest::addColumn<int>("activationsBefore");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<bool>("coreAllows");
    QTest::addColumn<QStringList>("expected");
    const QString show = QStringLiteral("main.show 0"), load = QStringLiteral("main.load");
    const QString canShow = QStringLiteral("core.canShow"), any = QStringLiteral("core.showAny");
    QTest::newRow("first activation does nothing") << 0 << false << true << QStringList{};
    QTest::newRow("later activation, allowed") << 1 << false << true << QStringList{canShow, load, show, any};
    QTest::newRow("later activation, not allowed")
        << 1 << false << false << QStringList{canShow, QStringLiteral("core.showWindow"), any};
    QTest::newRow("re-open, allowed") << 0 << true << true << QStringList{canShow, load, show};
    QTest::newRow("re-open, not allowed") << 0 << true << false << QStringList{canShow, any};
}

void TestAppDelegate::activationAndReopen()
{
    QFETCH(int, activationsBefore);
    QFETCH(bool, reopen);
    QFETCH(bool, coreAllows);
    QFETCH(QStringList, expected);
    ShellFixture shell;
    // Keeps the launch from loading the main window, so that "main.load" turns up in the part of
    // the log under test.
    shell.store.setBool(true, QStringLiteral("hideWindowOnStartup"));
    shell.launch();
    for (int i = 0; i < activationsBefore; ++i)
        shell.delegate->applicationDidBecomeActive();
    // Launching alone does not set this flag; the first activation does. That is how the delegate
    // tells the activation belonging to the launch from later ones.
    QVERIFY(shell.delegate->hasLaunched() == (activationsBefore > 0));
    shell.log.take();
    shell.core.allowsMainWindow = coreAllows;

    if (reopen) {
        // Asked once with visible windows and once without: the answer is false and the work the
        // same in both cases.
        QCOMPARE(shell.delegate->applicationShouldHandleReopen_hasVisibleWindows(true), false);
        QCOMPARE(shell.delegate->applicationShouldHandleReopen_hasVisibleWindows(false), false);
        // Two calls give the row's steps twice, but the window loads just once. For the allowed
        // row, canShow, load, show doubles to six entries, loses both loads, and gets one back at
        // index 1: canShow, load, show, canShow, show. The other row has no load to remove.
        expected += expected;
        expected.removeAll(QStringLiteral("main.load"));
        if (coreAllows)
            expected.insert(1, QStringLiteral("main.load"));
    } else {
        shell.delegate->applicationDidBecomeActive();
    }
    QCOMPARE(shell.log.take(), expected);
    // A re-open does not count as an activation, so the flag is demanded only on the other road.
    QVERIFY(shell.delegate->hasLaunched() || reopen);
}

// The entry column is an index into TRCWelcomeNotifications(), so the rows depend on the order of
// that list.
void TestAppDelegate::welcomeNotifications_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("mainVisible");
    QTest::addColumn<bool>("startAtLogin");
    // The window is loaded but stays out of sight while the welcome window is open; closing that
    // one, in the next row, shows it.
    QTest::newRow("opened: loads and orders out")
        << 0 << QVariantMap{} << QStringList{QStringLiteral("main.load")} << false << false;
    QTest::newRow("closed: shows the main window")
        << 1 << QVariantMap{} << QStringList{QStringLiteral("main.load"), QStringLiteral("main.show 0")}
        << true << false;
    QTest::newRow("entry 2 reaches nobody") << 2 << QVariantMap{} << QStringList{} << false << false;
    QTest::newRow("run at login on") << 3 << QVariantMap{{QStringLiteral("enabled"), true}} << QStringList{}
                                     << false << true;
    // A number is accepted like a boolean, so 1 switches the setting on.
    QTest::newRow("run at login as a number")
        << 3 << QVariantMap{{QStringLiteral("enabled"), 1}} << QStringList{} << false << true;
    // A missing value counts as false. The test stores true beforehand, so this row sees the
    // setting being switched off.
    QTest::newRow("run at login without a value") << 3 << QVariantMap{} << QStringList{} << false << false;
}

void TestAppDelegate::welcomeNotifications()
{
    QFETCH(int, entry);
    QFETCH(QVariantMap, userInfo);
    QFETCH(QStringList, expected);
    QFETCH(bool, mainVisible);
    QFETCH(bool, startAtLogin);
    ShellFixture shell;
    shell.store.setBool(true, QStringLiteral("hideWindowOnStartup"));
    // Stored as the opposite of the expected value, so entry 3 has a change to make. In the other
    // rows the column is false, true is stored, and it must still be true at the end.
    shell.store.setBool(!startAtLogin, QStringLiteral("startAtLogin"));
    shell.launch();
    shell.log.take();
    // Drops what the launch may have recorded, so that the single call counted below is the
    // notification's.
    shell.loginItems.calls.clear();

    shell.center.post(TRCWelcomeNotifications().at(entry), nullptr, userInfo);

    QCOMPARE(shell.log.take(), expected);
    QCOMPARE(shell.mainWindow->isVisible(), mainVisible);
    // In these rows whatever reaches the main window loads it first, so an empty list means it was
    // left unloaded.
    QCOMPARE(shell.mainWindow->isLoaded(), !expected.isEmpty());
    QCOMPARE(shell.settings->startAtLogin(), entry == 3 ? startAtLogin : !startAtLogin);
    // The choice has to arrive in two places: the stored setting and the system's login items, the
    // latter in exactly one call.
    if (entry == 3) {
        QCOMPARE(shell.store.boolForKey(QStringLiteral("startAtLogin")), startAtLogin);
        QCOMPARE(shell.loginItems.calls.size(), 1);
        QCOMPARE(shell.loginItems.calls.first().enabled, startAtLogin);
    }
}

// The subscriptions exist from will-finish-launching on, but the main window is created later.
// Notifications that fall in between must be ignored without reaching for a window that is null.
void TestAppDelegate::welcomeNotificationBeforeLaunchHasNoEffect()
{
    ShellFixture shell;
    shell.delegate->applicationWillFinishLaunching();
    shell.log.take();
    shell.center.post(TRCWelcomeNotifications().at(0));
    shell.center.post(TRCWelcomeNotifications().at(1));
    QCOMPARE(shell.log.take(), QStringList{});
    QVERIFY(shell.mainWindow == nullptr);
    // And once launched, the window opened from the welcome window starts on the Welcome page.
    shell.store.setBool(true, QStringLiteral("hideWindowOnStartup"));
    // The earlier posts are not kept for later: the window is loaded by the new one below, not by
    // the launch.
    shell.delegate->applicationDidFinishLaunching();
    shell.center.post(TRCWelcomeNotifications().at(0));
    QVERIFY(shell.mainWindow->isLoaded());
    QVERIFY(!shell.mainWindow->isVisible());
    QCOMPARE(shell.mainWindow->row, 0);
}

// Looks at the menu before any launch, so it shows the initial titles "Enable Umbrato" and "Rate
// Umbrato", which the launch then replaces.
void TestAppDelegate::statusMenuTable()
{
    ShellFixture shell;
    QStringList titles;
    QStringList shortcuts;
    for (QAction *action : shell.menu->actions()) {
        titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
        shortcuts << action->shortcut().toString(QKeySequence::PortableText);
        // An item carries the name of its action as a property, and the delegate is asked whether
        // it answers to it. A misspelt name fails here by title instead of giving a menu entry
        // that does nothing. Separators have no action.
        if (!action->isSeparator())
            QVERIFY2(
                kit::respondsToAction(shell.delegate.get(), action->property("action").toString(), action),
                qPrintable(action->text()));
    }
    QCOMPARE(titles,
             (QStringList{"Enable Umbrato", "---", "Preferences...", "About Umbrato", "Welcome Window", "---",
                          "Customer Support", "Rate Umbrato", "---", "Quit Umbrato"}));
    // One string per entry, separators included, so positions match the titles above. The portable
    // form keeps the text the same on every platform.
    QCOMPARE(shortcuts, (QStringList{"Ctrl+E", "", "Ctrl+,", "", "", "", "", "", "", "Ctrl+Q"}));
    QCOMPARE(shell.delegate->statusItemMenu(), shell.menu.get());
    QCOMPARE(shell.delegate->toggleEnabledMenuItem(), shell.item(QStringLiteral("toggleEnabled:")));
    QCOMPARE(shell.delegate->rateMenuItem(), shell.item(QStringLiteral("rateApp:")));
    QVERIFY(shell.delegate->menuShouldShow());
}

// In the two main-window rows the page is selected before the window is shown, and activating the
// app comes last. Row 1 of the window is Preferences, row 3 is About.
void TestAppDelegate::menuActions_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("windowLoadedBefore");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Preferences, never loaded")
        << "openSettings:" << false
        << QStringList{"main.load", "main.select 1", "main.show 1", "process.activate"};
    QTest::newRow("About, never loaded")
        << "openAbout:" << false
        << QStringList{"main.load", "main.select 3", "main.show 3", "process.activate"};
    // Closing the window keeps it loaded, so the steps are those of the first row without
    // "main.load".
    QTest::newRow("Preferences, after closing")
        << "openSettings:" << true << QStringList{"main.select 1", "main.show 1", "process.activate"};
    QTest::newRow("welcome window") << "openWelcomeWindow:" << false << QStringList{"core.showWindow"};
    QTest::newRow("check for updates") << "rateApp:" << false << QStringList{"updater.check"};
    // Opening a link leaves nothing in the log; the test compares the list of opened addresses
    // instead.
    QTest::newRow("customer support") << "openCustomerSupport:" << false << QStringList{};
}

void TestAppDelegate::menuActions()
{
    QFETCH(QString, selector);
    QFETCH(bool, windowLoadedBefore);
    QFETCH(QStringList, expected);
    ShellFixture shell;
    shell.store.setBool(true, QStringLiteral("hideWindowOnStartup"));
    shell.launch();
    // The launch hides the Dock icon and therefore activates the app a moment later. Waiting for
    // that first keeps it from mixing with the activation the menu action causes.
    QTRY_COMPARE(shell.processType.activations, 1);
    if (windowLoadedBefore) {
        // Shows and closes the window for real, which leaves it loaded but not visible.
        shell.mainWindow->actuallyShowWindow();
        shell.mainWindow->window()->close();
    }
    shell.log.take();

    shell.item(selector)->trigger();

    QCOMPARE(shell.log.take(), expected);
    // Leaves the Preferences and About actions, the two that must end with the main window on
    // screen.
    if (selector.startsWith(QStringLiteral("open")) && selector != QStringLiteral("openWelcomeWindow:") &&
        selector != QStringLiteral("openCustomerSupport:"))
        QVERIFY(shell.mainWindow->isVisible());
    // Compared for every row, so the other actions are also held to opening no link.
    QCOMPARE(shell.opened, selector == QStringLiteral("openCustomerSupport:")
                               ? QList<QUrl>{QUrl(QString::fromLatin1(build::kSupportUrl))}
                               : QList<QUrl>{});
}

// What the real terminate does with the real main window up (the loop ends, no close alert) is
// tst_mainwindow's quitEndsTheLoopAtOnceWithoutTheAlert.
void TestAppDelegate::quitHandsOverToTerminate()
{
    ShellFixture shell;
    shell.launch();
    shell.log.take();
    // The fixture's terminate just logs and counts, so the test program goes on and can see that
    // it was called exactly once.
    shell.item(QStringLiteral("quitApp:"))->trigger();
    QCOMPARE(shell.log.take(), QStringList{QStringLiteral("terminate")});
    QCOMPARE(shell.terminations, 1);
}

// Uses the services of the real application instead of the fixture's. The opener fake is created
// first so that the link lands in its list and not in a browser.
void TestAppDelegate::realServicesOpenLinksThroughTheOpenerInForce()
{
    FakeUrlOpener opener;
    const AppDelegate::Services services = app::standardAppServices();
    services.openURL(QUrl(QString::fromLatin1(build::kSupportUrl)));
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QString::fromLatin1(build::kSupportUrl))});
    // The remaining services are merely checked for presence. Calling terminate here would end the
    // test run.
    QVERIFY(services.mover && services.processType && services.center && services.terminate);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
