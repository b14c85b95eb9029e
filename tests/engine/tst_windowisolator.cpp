// The engine's life on the fake window server: a new engine's values, start and pause, the
// setters before and after start, the panels per screen mode and their rebuilding when the
// screens change, and the real timer driving the tick.
#include <QtTest>

#include "EngineFixture.h"

using namespace fixture;

// Each slot builds its own EngineFixture, so engines share nothing between tests. The engine is
// judged mostly by the text log of the fake server: takeLog() returns the entries and empties the
// log, while log() leaves them in place. Panel numbers grow with each creation and are not reused,
// so they show which build a panel came from.
class TestWindowIsolator : public QObject {
    Q_OBJECT
private slots:
    void newEngine();
    void startBuildsPaintsPlacesAndOrdersFront();
    void pauseDropsPanelsAndStopsTimer();
    void secondStartKeepsOneTimer();
    void setters_data();
    void setters();
    void setEnabled_data();
    void setEnabled();
    void panelsPerScreenMode_data();
    void panelsPerScreenMode();
    void screenChangeRebuildsOnlyWhileStarted();
    void rebuiltPanelsArePlacedByTheNextTick_data();
    void rebuiltPanelsArePlacedByTheNextTick();
    void timerDrivesTheTick();
    void destroyedEngineStopsObserving();
    void sharedInstanceIsMadeOnceOverTheInstalledServer();
};

// Pins the values an engine has before anyone configures it: fully transparent, no valid tint and
// nothing started. The empty log shows that construction alone sends nothing to the window server.
void TestWindowIsolator::newEngine()
{
    EngineFixture f;
    QCOMPARE(f.engine.alphaValue(), 0.0);
    QVERIFY(!f.engine.tintColor().isValid());
    QCOMPARE(f.engine.highlightMode(), TRHighlightModeSingleWindow);
    QCOMPARE(f.engine.screenMode(), TRScreenModeAllScreens);
    QVERIFY(!f.engine.isEnabled());
    QVERIFY(!f.engine.isStarted());
    QVERIFY(f.engine.windowArray().empty());
    QVERIFY(f.engine.windowNumberArray().empty());
    QVERIFY(!f.engine.refreshTimer());
    QVERIFY(f.server.log().isEmpty());
}

void TestWindowIsolator::startBuildsPaintsPlacesAndOrdersFront()
{
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.setTintColor(QColor(255, 0, 0));
    f.engine.setAlphaValue(0.25);
    // Setters on an engine that is not started only store their values, so the colour and opacity
    // first reach the server in the log of start() below.
    QVERIFY(f.server.log().isEmpty());

    f.engine.start();
    const QString c1 = "panel 1 color #ffff0000", a1 = "panel 1 alpha 0.25";
    const QString c2 = "panel 2 color #ffff0000", a2 = "panel 2 alpha 0.25";
    // The order matters here. Each panel gets its colour and opacity once when built and once more
    // in the painting pass; then a forced tick puts it below window 11 and flushes, and finally
    // both panels are brought to the front with a second flush.
    QCOMPARE(
        f.server.takeLog(),
        QStringList({"createPanel 1 0,0 1920x1080", "createPanel 2 1920,0 1280x1024", c1, a1, c2, a2, // built
                     c1, a1, c2, a2,                                         // painted
                     "panel 1 frame 0,0 1920x1080", "panel 1 orderBelow 11", // forced tick
                     "panel 2 frame 1920,0 1280x1024", "panel 2 orderBelow 11", "flush", "panel 1 orderFront",
                     "panel 2 orderFront", "flush"}));
    QVERIFY(f.engine.isStarted());
    // The tick stored the list it read before the panels came on screen, so it holds 11 alone and
    // no panel numbers.
    QCOMPARE(f.engine.windowNumberArray(), TRWindowIsolator::NumberList({11}));
    QVERIFY(f.engine.refreshTimer());
    QVERIFY(f.engine.refreshTimer()->isActive());
    // The timer repeats every 150 ms. With a single shot the panels would be placed once and would
    // then stop following the windows.
    QCOMPARE(f.engine.refreshTimer()->interval(), 150);
    QCOMPARE(f.engine.refreshTimer()->timerType(), Qt::PreciseTimer);
    QVERIFY(!f.engine.refreshTimer()->isSingleShot());

    // In front of everything now, so the next tick places the panels behind the target again.
    f.engine.update();
    QVERIFY(f.server.takeLog().contains("panel 2 orderBelow 11"));
}

void TestWindowIsolator::pauseDropsPanelsAndStopsTimer()
{
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.start();
    f.server.takeLog();
    f.engine.pause();
    // Both panels leave the screen before either is destroyed, and one flush ends the whole
    // sequence. The exact comparison also shows that no further placement is attempted.
    QCOMPARE(f.server.takeLog(), QStringList({"panel 1 orderOut", "panel 2 orderOut", "panel 1 destroyed",
                                              "panel 2 destroyed", "flush"}));
    QVERIFY(!f.engine.isStarted());
    QVERIFY(!f.engine.refreshTimer());
    QVERIFY(f.engine.windowArray().empty());
    QVERIFY(f.server.panels().empty());
    // The stored numbers survive a pause.
    QCOMPARE(f.engine.windowNumberArray(), TRWindowIsolator::NumberList({11}));

    f.engine.start();
    // The server's count covers its whole life: two panels from the first start and two from the
    // second make 4, while the engine itself holds only the new pair.
    QCOMPARE(f.server.createdPanelCount(), 4);
    QCOMPARE(f.engine.windowArray().size(), std::size_t(2));
}

// Starting twice must be harmless: the same timer object stays, no new panels are made, and a
// single pause() is enough to stop it. A second timer would go on ticking after the pause.
void TestWindowIsolator::secondStartKeepsOneTimer()
{
    EngineFixture f;
    f.engine.start();
    const QTimer *timer = f.engine.refreshTimer();
    f.engine.start();
    QCOMPARE(f.engine.refreshTimer(), timer);
    QCOMPARE(f.server.createdPanelCount(), 2);
    f.engine.pause();
    QVERIFY(!f.engine.refreshTimer());
}

// Each row lists the complete server log of one setter on a running engine that shows windows 11
// and 12 with a green tint at 0.5. The same setter on an idle engine must log nothing.
void TestWindowIsolator::setters_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QStringList>("whileStarted");

    const QString f1 = "panel 1 frame 0,0 1920x1080", f2 = "panel 2 frame 1920,0 1280x1024";
    // A repaint sends colour and opacity together to every panel, even if only one of them
    // changed; here the opacity stays at 0.5. No panel is moved or rebuilt.
    QTest::newRow("tint colour repaints")
        << "tintColor"
        << QStringList{"panel 1 color #ff0000ff", "panel 1 alpha 0.5", "panel 2 color #ff0000ff",
                       "panel 2 alpha 0.5", "flush"};
    QTest::newRow("opacity repaints")
        << "alphaValue"
        << QStringList{"panel 1 color #ff00ff00", "panel 1 alpha 0.75", "panel 2 color #ff00ff00",
                       "panel 2 alpha 0.75", "flush"};
    // Both windows have the same process, so in this mode the panels go below 12, the last in the
    // list, so that both stay in front. The new mode takes effect at once, without waiting for the
    // timer.
    QTest::newRow("highlight mode runs a forced tick")
        << "highlightMode"
        << QStringList{"activate 100", f1, "panel 1 orderBelow 12", f2, "panel 2 orderBelow 12", "flush"};
    // There is no shortcut for an unchanged value: panels 1 and 2 are dropped, and 3 and 4 are
    // built and painted. The log has no frame or orderBelow entry because no tick runs here, so
    // the new panels stay off screen until the next one.
    QTest::newRow("same screen mode still rebuilds, panels off screen")
        << "screenMode"
        << QStringList{"panel 1 orderOut",
                       "panel 2 orderOut",
                       "panel 1 destroyed",
                       "panel 2 destroyed",
                       "createPanel 3 0,0 1920x1080",
                       "createPanel 4 1920,0 1280x1024",
                       "panel 3 color #ff00ff00",
                       "panel 3 alpha 0.5",
                       "panel 4 color #ff00ff00",
                       "panel 4 alpha 0.5",
                       "flush"};
}

void TestWindowIsolator::setters()
{
    QFETCH(QString, setter);
    QFETCH(QStringList, whileStarted);

    // One lambda serves both the idle and the running engine, so the two halves of the test cannot
    // drift apart. Its last branch sets the screen mode that a new engine already has.
    const auto apply = [&](TRWindowIsolator &engine) {
        if (setter == "tintColor")
            engine.setTintColor(Qt::blue);
        else if (setter == "alphaValue")
            engine.setAlphaValue(0.75);
        else if (setter == "highlightMode")
            engine.setHighlightMode(TRHighlightModeActiveApp);
        else
            engine.setScreenMode(TRScreenModeAllScreens);
    };
    {
        // Not started: the value is only stored.
        EngineFixture idle;
        apply(idle.engine);
        QVERIFY(idle.server.log().isEmpty());
    }

    EngineFixture f;
    // Two windows of one process are needed so that the highlight row can tell the active-app mode
    // from the single-window mode; with one window both would use the same target.
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("A")), window(12, kFrontPid, QStringLiteral("B"))});
    f.engine.setTintColor(Qt::green);
    f.engine.setAlphaValue(0.5);
    f.engine.start();
    f.server.takeLog();
    apply(f.engine);
    QCOMPARE(f.server.takeLog(), whileStarted);
    if (setter == "screenMode")
        for (const FakePanel *panel : f.server.panels())
            QVERIFY(!panel->isVisible());
}

// The silent form changes the flag alone, so flag and running state can disagree: the first row
// ends enabled but not started, the second disabled but still running.
void TestWindowIsolator::setEnabled_data()
{
    QTest::addColumn<bool>("startedBefore");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("silently");
    QTest::addColumn<bool>("startedAfter");

    QTest::newRow("silently yes: stores only") << false << true << true << false;
    QTest::newRow("silently no while started: stores only") << true << false << true << true;
    QTest::newRow("yes starts") << false << true << false << true;
    QTest::newRow("no pauses") << true << false << false << false;
}

void TestWindowIsolator::setEnabled()
{
    QFETCH(bool, startedBefore);
    QFETCH(bool, flag);
    QFETCH(bool, silently);
    QFETCH(bool, startedAfter);

    EngineFixture f;
    if (startedBefore)
        f.engine.start();
    f.engine.setEnabled_silently(flag, silently);
    QCOMPARE(f.engine.isEnabled(), flag);
    QCOMPARE(f.engine.isStarted(), startedAfter);
    // The timer and the panels exist exactly while the engine is started, whatever the enabled
    // flag says.
    QCOMPARE(f.engine.refreshTimer() != nullptr, startedAfter);
    QCOMPARE(f.engine.windowArray().empty(), !startedAfter);

    // The plain setter must bring flag and state back together from wherever the row left them.
    // After the second row the flag is false but the engine still runs, so setEnabled(true) acts
    // on an engine that is already started.
    f.engine.setEnabled(!flag);
    QCOMPARE(f.engine.isEnabled(), !flag);
    QCOMPARE(f.engine.isStarted(), !flag);
}

// In these rows singleScreen is true exactly where one panel is built. It follows the panels, not
// the monitors: main-screen mode with two monitors counts as single, and zero panels do not.
void TestWindowIsolator::panelsPerScreenMode_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<bool>("hasMain");
    QTest::addColumn<qint64>("screenMode");
    QTest::addColumn<QStringList>("built");
    QTest::addColumn<bool>("singleScreen");

    const Screens two{kLeft, kRight};
    const qint64 all = TRScreenModeAllScreens, mainOnly = TRScreenModeMainScreen;
    QTest::newRow("all screens: one panel each")
        << two << true << all << QStringList{"createPanel 1 0,0 1920x1080", "createPanel 2 1920,0 1280x1024"}
        << false;
    // The lone screen is the right one, so its panel keeps the origin 1920,0; frames use the
    // coordinates of the whole desktop and are not moved to 0,0.
    QTest::newRow("one screen") << Screens{kRight} << true << all
                                << QStringList{"createPanel 1 1920,0 1280x1024"} << true;
    QTest::newRow("main screen: one centred panel")
        << two << true << mainOnly << QStringList{"createPanel 1 0,0 1920x1080", "panel 1 center"} << true;
    // With no main screen reported, the engine builds nothing; it does not fall back to the first
    // screen in the list.
    QTest::newRow("main screen, none reported: no panel")
        << two << false << mainOnly << QStringList{} << false;
    QTest::newRow("no screens") << Screens{} << false << all << QStringList{} << false;
}

void TestWindowIsolator::panelsPerScreenMode()
{
    QFETCH(Screens, screens);
    QFETCH(bool, hasMain);
    QFETCH(qint64, screenMode);
    QFETCH(QStringList, built);
    QFETCH(bool, singleScreen);

    EngineFixture f;
    f.server.setScreens(screens);
    // first() is evaluated only if hasMain is true, which keeps the row with an empty screen list
    // from reading a missing element.
    f.server.setMainScreen(hasMain ? std::optional(screens.first()) : std::nullopt);
    f.engine.setScreenMode(TRScreenMode(screenMode));
    // Called directly, without start(), so the log holds only the building steps and no placement.
    // The mode set just before was merely stored, since the engine is idle.
    f.engine.setupWindows();
    QStringList log;
    // Painting entries are dropped because this table concerns only which panels are made and
    // where.
    for (const QString &entry : f.server.takeLog())
        if (!entry.contains(" color ") && !entry.contains(" alpha "))
            log << entry;
    QCOMPARE(log, built);
    // Counts only the creation entries: the centred main-screen row has two log lines but one
    // panel.
    QCOMPARE(f.engine.windowArray().size(),
             std::size_t(built.filter(QRegularExpression("^createPanel")).size()));
    QCOMPARE(f.engine.isSingleScreen(), singleScreen);
}

void TestWindowIsolator::screenChangeRebuildsOnlyWhileStarted()
{
    EngineFixture f;
    const QString changed = QString::fromLatin1(platform::kScreenParametersDidChangeNotification);
    // The engine already observes the centre while idle, but it must ignore the message until it
    // has been started.
    f.center.post(changed);
    QVERIFY(f.server.log().isEmpty());

    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.start();
    f.engine.update();
    f.server.takeLog();

    // A third monitor: three new panels, none on screen until the next placement.
    f.server.setScreens({kLeft, kRight, screen(3, 3200, 0, 800, 600)});
    f.center.post(changed);
    QCOMPARE(f.engine.windowArray().size(), std::size_t(3));
    // Three on the server as well as in the engine means the two old panels were destroyed and not
    // left behind.
    QCOMPARE(f.server.panels().size(), std::size_t(3));
    for (const FakePanel *panel : f.server.panels())
        QVERIFY(!panel->isVisible());
    // Only the first five entries are compared, enough to show that the old panels are fully
    // removed before the first new one is created.
    QCOMPARE(f.server.log().mid(0, 5),
             QStringList({"panel 1 orderOut", "panel 2 orderOut", "panel 1 destroyed", "panel 2 destroyed",
                          "createPanel 3 0,0 1920x1080"}));
    f.engine.update();
    for (const FakePanel *panel : f.server.panels())
        QVERIFY(panel->isVisible());

    // Back to one monitor.
    f.server.setScreens({kLeft});
    f.center.post(changed);
    QCOMPARE(f.engine.windowArray().size(), std::size_t(1));
    QVERIFY(f.engine.isSingleScreen());

    f.engine.pause();
    f.server.takeLog();
    // After a pause the message must not bring panels back; otherwise they would cover the screen
    // with no timer running to keep them placed.
    f.center.post(changed);
    QVERIFY(f.server.log().isEmpty());
    QVERIFY(f.engine.windowArray().empty());
}

void TestWindowIsolator::rebuiltPanelsArePlacedByTheNextTick_data()
{
    QTest::addColumn<bool>("byScreenChange"); // else by setScreenMode
    QTest::newRow("screen changes") << true;
    QTest::newRow("screen mode") << false;
}

// A tick right after a rebuild places the new panels and stores a list without them; when a
// second rebuild follows before the next tick, the list that tick reads equals the stored one.
void TestWindowIsolator::rebuiltPanelsArePlacedByTheNextTick()
{
    // Start makes panels 1 and 2, the first rebuild 3 and 4, the second 5 and 6. The tick between
    // them stores the list {11}, read before 3 and 4 were on screen; the last tick reads {11}
    // again because 5 and 6 are not visible yet. An engine that skipped ticks merely because the
    // list was equal would leave them hidden.
    QFETCH(bool, byScreenChange);
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.start();
    f.engine.update();
    const auto rebuild = [&] {
        if (byScreenChange)
            f.center.post(QString::fromLatin1(platform::kScreenParametersDidChangeNotification));
        else
            f.engine.setScreenMode(TRScreenModeAllScreens);
    };
    rebuild();
    f.engine.update();
    rebuild();
    f.server.takeLog();
    f.engine.update();
    QCOMPARE(f.server.takeLog(),
             QStringList({"panel 5 frame 0,0 1920x1080", "panel 5 orderBelow 11",
                          "panel 6 frame 1920,0 1280x1024", "panel 6 orderBelow 11", "flush"}));
}

void TestWindowIsolator::timerDrivesTheTick()
{
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.start();
    // Nothing here calls update(), so only the timer can bring the stored numbers up to date. The
    // limit of 2000 ms leaves room for about thirteen intervals of 150 ms.
    QTRY_VERIFY_WITH_TIMEOUT(f.engine.windowNumberArray() == f.currentNumbers(), 2000);

    f.server.setWindows(
        {window(12, kFrontPid, QStringLiteral("New")), window(11, kFrontPid, QStringLiteral("Doc"))});
    // No event loop runs between changing the windows and clearing the log, so no tick can slip in
    // and have its entries thrown away.
    f.server.takeLog();
    // Polls with log() rather than takeLog(), because the condition is evaluated repeatedly and
    // taking the entries would empty the log at each try.
    QTRY_VERIFY_WITH_TIMEOUT(f.server.log().contains("panel 1 orderBelow 12"), 2000);
}

// The fixture's own engine accounts for the first observer. An engine that stayed registered after
// its destruction would be called through a dangling reference at the next screen change.
void TestWindowIsolator::destroyedEngineStopsObserving()
{
    EngineFixture f;
    QCOMPARE(f.center.observerCount(), std::size_t(1));
    {
        TRWindowIsolator other(f.server, f.center, f.defaults, f.exceptions);
        QCOMPARE(f.center.observerCount(), std::size_t(2));
    }
    QCOMPARE(f.center.observerCount(), std::size_t(1));
}

void TestWindowIsolator::sharedInstanceIsMadeOnceOverTheInstalledServer()
{
    if (EngineFixture::tracksChanges)
        QSKIP("the shared instance is made once per process, in the first run");
    TempHome home;
    auto *server = new FakeWindowServer; // left alive: the shared engine lives until the process ends
    server->setScreens({kLeft, kRight});
    server->setMainScreen(kLeft);
    // The server has to be installed before the first call of sharedInstance(), which makes the
    // engine over it; later calls return that same object.
    TRWindowIsolator::installWindowServer(*server);
    TRWindowIsolator &engine = TRWindowIsolator::sharedInstance();
    QCOMPARE(&TRWindowIsolator::sharedInstance(), &engine);
    QVERIFY(!engine.isStarted());

    // It works on the installed server and follows the default centre's screen changes.
    engine.start();
    QCOMPARE(server->createdPanelCount(), 2);
    server->setScreens({kLeft});
    // The shared engine has no fixture centre, so the message goes through the process-wide one.
    // The drop from two panels to one shows that the engine received it.
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(platform::kScreenParametersDidChangeNotification));
    QCOMPARE(engine.windowArray().size(), std::size_t(1));
    // Pausing removes the timer and the panels, so the engine that stays alive until the process
    // ends does no more work after this slot.
    engine.pause();
    QVERIFY(server->panels().empty());
}

ENGINE_TEST_MAIN(TestWindowIsolator)
#include "tst_windowisolator.moc"
