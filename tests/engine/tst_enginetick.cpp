// The engine's tick on the fake window server: the exception gate, which windows count and which
// one is the target, the full-screen and screen-of-window geometry, the placement's operations in
// order, and when an unforced tick does nothing.
#include <QtTest>

#include <cmath>

#include "EngineFixture.h"

using namespace fixture;
using platform::WindowNumber;

// Ticks a real TRWindowIsolator against the fake window server and checks three outputs: the
// server's operation log, the engine's panel array and its stored list of window numbers. Each
// test function builds its own EngineFixture, so rows share no state and panel numbers start again
// at 1. The usual path is to set screens, front application and windows, drain the log with
// takeLog(), run update() or updateShouldForce(), then compare the log entry by entry. Draining
// matters because whatever setup or earlier ticks logged would otherwise count towards the tick
// under test.
class TestEngineTick : public QObject {
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
    void gateClosedDropsPanelsAndReopens();

    void target_data();
    void target();

    void geometry_data();
    void geometry();

    void placement_data();
    void placement();

    void unchangedListTicksOnlyOnceMoreAfterPlacement();
    void unchangedServerStateIsNotReadAgain();
    void forcedTickPlacesAgainOnUnchangedList();
    void unforcedTickWithoutFrontWindowKeepsReading();
    void frontChangeWithoutRestackIsPlaced_data();
    void frontChangeWithoutRestackIsPlaced();

    void noFrontApplicationOwnsNoWindow_data();
    void noFrontApplicationOwnsNoWindow();
    void noScreenPlacesOnceThenRests_data();
    void noScreenPlacesOnceThenRests();
    void brokenConnectionEndsTheTickCleanly_data();
    void brokenConnectionEndsTheTickCleanly();
};

// ---- the exception gate ----------------------------------------------------------------------

void TestEngineTick::gate_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("hasFront");
    QTest::addColumn<QString>("frontBundle");
    // 0 shows panels except over listed applications and 1 shows them just over listed ones; the
    // rows with 2 and -1 require those values to act as 0.
    QTest::addColumn<qint64>("behaviour");
    QTest::addColumn<bool>("shows");

    const QStringList none;
    const QStringList list{QStringLiteral("org.example.listed"), QStringLiteral("org.example.other")};
    const QString listed = QStringLiteral("org.example.listed");
    const QString unlisted = QStringLiteral("org.example.free");
    // An empty list opens the gate under both behaviours. Under behaviour 1 this is a special
    // case: with a filled list, an application that is not on it gets no panels.
    QTest::newRow("empty list, except listed") << none << true << listed << qint64(0) << true;
    QTest::newRow("empty list, only listed") << none << true << listed << qint64(1) << true;
    QTest::newRow("listed, except listed") << list << true << listed << qint64(0) << false;
    QTest::newRow("listed, only listed") << list << true << listed << qint64(1) << true;
    QTest::newRow("unlisted, except listed") << list << true << unlisted << qint64(0) << true;
    QTest::newRow("unlisted, only listed") << list << true << unlisted << qint64(1) << false;
    QTest::newRow("listed, behaviour 2 acts as 0") << list << true << listed << qint64(2) << false;
    QTest::newRow("unlisted, behaviour -1 acts as 0") << list << true << unlisted << qint64(-1) << true;
    // With no front application there is no identifier to look up, so it is treated as unlisted:
    // open under behaviour 0, closed under behaviour 1.
    QTest::newRow("no front app, except listed") << list << false << QString() << qint64(0) << true;
    QTest::newRow("no front app, only listed") << list << false << QString() << qint64(1) << false;
    // The front application exists here but its identifier is a null string, which must match no
    // entry of the list.
    QTest::newRow("front without identifier, only listed") << list << true << QString() << qint64(1) << false;
}

void TestEngineTick::gate()
{
    QFETCH(QStringList, listed);
    QFETCH(bool, hasFront);
    QFETCH(QString, frontBundle);
    QFETCH(qint64, behaviour);
    QFETCH(bool, shows);

    EngineFixture f;
    for (const QString &bundle : listed)
        f.exempt(bundle);
    f.defaults.setWindowHidingBehavior(behaviour);
    if (hasFront)
        f.server.setFrontApplication(app(kFrontPid, frontBundle));
    else
        f.server.setFrontApplication(std::nullopt);
    // The gate is asked directly before any tick has run, so its answer comes from the settings,
    // the list and the front application alone.
    QCOMPARE(f.engine.shouldTriggerWindowShowForCurrentApp(), shows);

    // The gate's answer decides whether a tick builds panels at all.
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    // The tick is forced so that nothing but the gate can keep it from building panels.
    f.engine.updateShouldForce(true);
    // The fixture has two screens, so an open gate gives one panel for each; a closed gate leaves
    // the array empty.
    QCOMPARE(f.engine.windowArray().size(), shows ? std::size_t(2) : std::size_t(0));
}

void TestEngineTick::gateClosedDropsPanelsAndReopens()
{
    EngineFixture f;
    f.exempt(QStringLiteral("org.example.listed"));
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    // start() builds both panels by itself; no update() has run when the array is checked.
    f.engine.start();
    QCOMPARE(f.engine.windowArray().size(), std::size_t(2));
    // const auto makes a copy, so the later comparison is with the numbers as they were before the
    // gate closed.
    const auto storedBefore = f.engine.windowNumberArray();

    // A listed application comes to the front: the panels go out and are dropped, the stored
    // numbers stay.
    f.server.setFrontApplication(app(kOtherPid, QStringLiteral("org.example.listed")));
    // The list changes together with the front application, so a closed tick that stored what it
    // read would show up in the comparison with storedBefore.
    f.server.setWindows(
        {window(21, kOtherPid, QStringLiteral("Listed")), window(11, kFrontPid, QStringLiteral("Doc"))});
    f.server.takeLog();
    f.engine.update();
    // Every panel is ordered out before the first one is destroyed, and a single flush ends the
    // batch.
    QCOMPARE(f.server.takeLog(), QStringList({"panel 1 orderOut", "panel 2 orderOut", "panel 1 destroyed",
                                              "panel 2 destroyed", "flush"}));
    QVERIFY(f.engine.windowArray().empty());
    QCOMPARE(f.engine.windowNumberArray(), storedBefore);
    // With the panels already dropped, a further tick behind the closed gate sends nothing, not
    // even a flush.
    f.engine.update();
    QVERIFY(f.server.takeLog().isEmpty());

    // The gate opens again: the first tick builds new panels and places them.
    f.server.setFrontApplication(app(kFrontPid, QStringLiteral("org.example.front")));
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Listed"))});
    f.engine.update();
    const QStringList log = f.server.takeLog();
    // startsWith on a string list compares the whole first entry, so creating the left screen's
    // panel must be the very first operation. The number is 3 because the fake goes on counting
    // after the destroyed panels 1 and 2.
    QVERIFY2(log.startsWith("createPanel 3 0,0 1920x1080"), qPrintable(log.join('|')));
    QVERIFY(log.contains("panel 3 orderBelow 11"));
    QVERIFY(log.contains("panel 4 orderBelow 11"));
}

// ---- which windows count and which one is the target -----------------------------------------

void TestEngineTick::target_data()
{
    QTest::addColumn<qint64>("highlightMode");
    QTest::addColumn<qint64>("screenMode");
    QTest::addColumn<Windows>("windows");
    // false gives the front process a different identity in the server, so that its windows no
    // longer count as the front application's although the pid matches.
    QTest::addColumn<bool>("identityMatches");
    QTest::addColumn<qint64>("target"); // -1: the tick ends without placing
    QTest::addColumn<bool>("stores");   // the tick stores the number list

    const qint64 single = TRHighlightModeSingleWindow, active = TRHighlightModeActiveApp;
    const qint64 all = TRScreenModeAllScreens, mainOnly = TRScreenModeMainScreen;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    const std::nullopt_t unnamed = std::nullopt;
    const QRectF r(100, 100, 800, 600);

    // Lists run front to back. Single-window mode takes the front-most window as its first choice,
    // here 11.
    QTest::newRow("single: front-most named")
        << single << all << Windows{window(11, kFrontPid, a), window(12, kFrontPid, b)} << true << qint64(11)
        << true;
    // The first choice, 11, has no name, so the search goes on towards the back and settles on 12.
    QTest::newRow("single: first unnamed, search finds second")
        << single << all << Windows{window(11, kFrontPid, unnamed), window(12, kFrontPid, b)} << true
        << qint64(12) << true;
    // A name made of blanks, newlines and tabs is empty once trimmed, so this row must end like
    // the one with no name at all.
    QTest::newRow("single: blank name counts as none")
        << single << all << Windows{window(11, kFrontPid, QStringLiteral(" \n\t")), window(12, kFrontPid, b)}
        << true << qint64(12) << true;
    // Neither window qualifies, so nothing is placed, yet the list is stored. That differs from a
    // list without any front window, which is not stored.
    QTest::newRow("single: both unnamed, stored and ends")
        << single << all << Windows{window(11, kFrontPid, unnamed), window(12, kFrontPid, unnamed)} << true
        << qint64(-1) << true;
    // Active-application mode starts from the other end: the back-most window, 12, is the first
    // choice, so the panels go below all the application's windows.
    QTest::newRow("active: back-most named")
        << active << all << Windows{window(11, kFrontPid, a), window(12, kFrontPid, b)} << true << qint64(12)
        << true;
    // The search runs from the back in this mode: 12 is unnamed and skipped, then 11 is taken.
    QTest::newRow("active: back unnamed, search from back finds front")
        << active << all << Windows{window(11, kFrontPid, a), window(12, kFrontPid, unnamed)} << true
        << qint64(11) << true;
    // A single window is accepted without a name; two unnamed windows, as in the row "both
    // unnamed", are not.
    QTest::newRow("lone unnamed window is the target")
        << single << all << Windows{window(11, kFrontPid, unnamed)} << true << qint64(11) << true;
    // The name is compared after trimming, so the surrounding blank and newline do not hide it.
    // Being the lone window does not help here, unlike for an unnamed one.
    QTest::newRow("lone contextMenu ends the tick")
        << single << all << Windows{window(11, kFrontPid, QStringLiteral(" contextMenu\n"))} << true
        << qint64(-1) << true;
    QTest::newRow("contextMenu skipped by the search")
        << single << all
        << Windows{window(11, kFrontPid, QStringLiteral("contextMenu")), window(12, kFrontPid, b)} << true
        << qint64(12) << true;
    // Windows 11 and 12 are named and in front, so their level is the one thing that rules them
    // out. The floating level is acceptable, which makes 13 the target.
    QTest::newRow("pop-up and status levels skipped by the search")
        << single << all
        << Windows{window(11, kFrontPid, a, r, platform::kPopUpMenuWindowLevel),
                   window(12, kFrontPid, a, r, platform::kStatusWindowLevel),
                   window(13, kFrontPid, b, r, platform::kFloatingWindowLevel)}
        << true << qint64(13) << true;
    // The search finds nothing: 11 has the status level and 12 has no name. The engine then falls
    // back to its first choice, 11, which at least has a name.
    QTest::newRow("nothing usable: status-level first choice stays")
        << single << all
        << Windows{window(11, kFrontPid, a, r, platform::kStatusWindowLevel), window(12, kFrontPid, unnamed)}
        << true << qint64(11) << true;
    // The same two windows as in the row before, but the first choice is now the back one, 12. It
    // has no name, so the fallback ends the tick instead of placing.
    QTest::newRow("nothing usable, active: back first choice unnamed ends")
        << active << all
        << Windows{window(11, kFrontPid, a, r, platform::kStatusWindowLevel), window(12, kFrontPid, unnamed)}
        << true << qint64(-1) << true;
    // The window has the front pid, a name and full alpha, so it can be excluded by its owner's
    // name alone.
    QTest::newRow("SystemUIServer never counts")
        << single << all
        << Windows{window(11, kFrontPid, a, r, 0, 1.0f, QStringLiteral("SystemUIServer")),
                   window(12, kFrontPid, b)}
        << true << qint64(12) << true;
    QTest::newRow("alpha 0 never counts")
        << single << all << Windows{window(11, kFrontPid, a, r, 0, 0.0f), window(12, kFrontPid, b)} << true
        << qint64(12) << true;
    // NaN is not equal to zero, so it passes a test that excludes alpha 0. A condition written as
    // alpha > 0 would drop this window and break the row.
    QTest::newRow("alpha NaN counts")
        << single << all << Windows{window(11, kFrontPid, a, r, 0, std::nanf("")), window(12, kFrontPid, b)}
        << true << qint64(11) << true;
    QTest::newRow("other process never counts")
        << single << all << Windows{window(21, kOtherPid, a), window(12, kFrontPid, b)} << true << qint64(12)
        << true;
    // Without a front window an unforced tick ends before it stores anything, so the stored list
    // stays empty.
    QTest::newRow("other identity: no front window, nothing stored")
        << single << all << Windows{window(11, kFrontPid, a)} << false << qint64(-1) << false;
    QTest::newRow("no windows: nothing stored") << single << all << Windows{} << true << qint64(-1) << false;
    // The window spans x 2000 to 2800, inside the right screen (1920 to 3200). The main screen is
    // the left one, so the window is passed over.
    QTest::newRow("main screen: window on other screen skipped")
        << single << mainOnly
        << Windows{window(11, kFrontPid, a, {2000, 100, 800, 600}), window(12, kFrontPid, b)} << true
        << qint64(12) << true;
    // Starting at x -500 the window lies on neither screen, and being on no screen is not the same
    // as being on the main one.
    QTest::newRow("main screen: window on no screen skipped")
        << single << mainOnly
        << Windows{window(11, kFrontPid, a, {-500, 100, 800, 600}), window(12, kFrontPid, b)} << true
        << qint64(12) << true;
    // The screen filter acts before the check for a front window: with its one window filtered
    // out, the list is not stored, just as if the application had no window.
    QTest::newRow("main screen: only off-screen windows")
        << single << mainOnly << Windows{window(11, kFrontPid, a, {2000, 100, 800, 600})} << true
        << qint64(-1) << false;
    // The same off-main window as in the main-screen rows, now accepted because all screens are
    // covered.
    QTest::newRow("all screens: window on other screen counts")
        << single << all << Windows{window(11, kFrontPid, a, {2000, 100, 800, 600}), window(12, kFrontPid, b)}
        << true << qint64(11) << true;
}

void TestEngineTick::target()
{
    QFETCH(qint64, highlightMode);
    QFETCH(qint64, screenMode);
    QFETCH(Windows, windows);
    QFETCH(bool, identityMatches);
    QFETCH(qint64, target);
    QFETCH(bool, stores);

    EngineFixture f;
    f.engine.setHighlightMode(TRHighlightMode(highlightMode));
    f.engine.setScreenMode(TRScreenMode(screenMode));
    f.server.setWindows(windows);
    if (!identityMatches)
        f.server.setIdentity(kFrontPid, {kFrontPid, 99});
    // An unforced tick gets through here because a fresh engine has stored no numbers yet. Forcing
    // it would change the rows without a front window, since a forced tick then places behind
    // every window.
    f.engine.updateShouldForce(false);

    // Entries read like "panel 1 orderBelow 11"; split at blanks, field 3 is the number of the
    // window the panel goes below. Each panel must name the same target, hence one expected entry
    // per panel.
    QStringList placed;
    for (const QString &entry : f.server.log())
        if (entry.contains("orderBelow"))
            placed << entry.section(' ', 3);
    if (target < 0)
        QVERIFY2(placed.isEmpty(), qPrintable(placed.join(',')));
    else
        QCOMPARE(placed, QStringList(f.engine.windowArray().size(), QString::number(target)));
    // Activation goes with a placement in active-application mode. A tick that ends without a
    // target must not activate anything either.
    QCOMPARE(f.server.log().contains(QStringLiteral("activate %1").arg(kFrontPid)),
             target >= 0 && highlightMode == TRHighlightModeActiveApp);

    TRWindowIsolator::NumberList numbers;
    for (const auto &w : windows)
        numbers.push_back(w.number);
    // The stored list holds every window of the row, including those that cannot be a target, and
    // not the panels: it is the list as read before the placement put them in.
    QCOMPARE(f.engine.windowNumberArray(), stores ? numbers : TRWindowIsolator::NumberList{});
}

// ---- geometry --------------------------------------------------------------------------------

void TestEngineTick::geometry_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRectF>("frame");
    // The two answers are checked independently, since a frame can be screen-sized and yet lie on
    // no screen.
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<qint64>("screenId"); // 0: on no screen

    const Screens one{screen(1, 0, 0, 1920, 1080)};
    const Screens sideBySide{kLeft, kRight};
    // Monitors stacked vertically, and one standing above the primary at negative y.
    const Screens stacked{screen(3, 0, 0, 1920, 1200), screen(4, 0, 1200, 1920, 1080)};
    const Screens above{screen(5, 0, 0, 1920, 1080), screen(6, 0, -1080, 1920, 1080)};

    QTest::newRow("fills the screen") << one << QRectF(0, 0, 1920, 1080) << true << qint64(1);
    // A full-width frame that starts lower still counts if it reaches the bottom: 25 + 1055 =
    // 1080.
    QTest::newRow("fills it below a top bar") << one << QRectF(0, 25, 1920, 1055) << true << qint64(1);
    QTest::newRow("one point narrower") << one << QRectF(0, 0, 1919, 1080) << false << qint64(1);
    // Full width is not enough: the frame ends at 1079, one point above the screen's bottom edge
    // at 1080.
    QTest::newRow("one point short of the bottom") << one << QRectF(0, 0, 1920, 1079) << false << qint64(1);
    QTest::newRow("ordinary window") << one << QRectF(100, 100, 800, 600) << false << qint64(1);
    // An empty rectangle sits at 0,0, which belongs to the primary screen, so a screen is still
    // found.
    QTest::newRow("zero rectangle") << one << QRectF() << false << qint64(1);
    // The frame ends exactly on both edges, 1820 + 100 = 1920 and 980 + 100 = 1080, and is still
    // on the screen.
    QTest::newRow("edges included") << one << QRectF(1820, 980, 100, 100) << false << qint64(1);
    // One point further, 1821 + 100 = 1921, and the frame is on no screen.
    QTest::newRow("past the right edge") << one << QRectF(1821, 100, 100, 100) << false << qint64(0);
    QTest::newRow("past the bottom edge") << one << QRectF(100, 1000, 100, 100) << false << qint64(0);
    QTest::newRow("right screen filled") << sideBySide << QRectF(1920, 0, 1280, 1024) << true << qint64(2);
    // The frame runs from x 1800 to 2200 across the border at 1920, so it fits neither screen's
    // width.
    QTest::newRow("straddling two screens")
        << sideBySide << QRectF(1800, 100, 400, 300) << false << qint64(0);
    // The size equals the left screen's, so the frame counts as full screen even though no screen
    // holds it. The placement rows have a case that depends on this pair of answers.
    QTest::newRow("screen-sized but on no screen")
        << sideBySide << QRectF(5000, 0, 1920, 1080) << true << qint64(0);
    QTest::newRow("stacked: lower screen filled")
        << stacked << QRectF(0, 1200, 1920, 1080) << true << qint64(4);
    // The bottom edge must be measured from the screen's own origin: 1225 + 1055 = 2280, which is
    // 1200 + 1080.
    QTest::newRow("stacked: lower screen below a top bar")
        << stacked << QRectF(0, 1225, 1920, 1055) << true << qint64(4);
    QTest::newRow("stacked: window on the lower screen")
        << stacked << QRectF(100, 1300, 800, 600) << false << qint64(4);
    QTest::newRow("stacked: upper screen filled") << stacked << QRectF(0, 0, 1920, 1200) << true << qint64(3);
    // The frame ends at 1300 + 900 = 2200, 80 points above the lower screen's bottom at 2280.
    // Comparing with a height alone, without the screen's offset, would wrongly accept it.
    QTest::newRow("stacked: short of the lower screen's bottom")
        << stacked << QRectF(0, 1300, 1920, 900) << false << qint64(4);
    // 1000 + 200 = 1200 touches the seam exactly and still belongs to the upper screen, because
    // edges are included.
    QTest::newRow("stacked: ending on the seam")
        << stacked << QRectF(100, 1000, 800, 200) << false << qint64(3);
    // Crossing a horizontal seam does find a screen, unlike crossing sideways. The frame ends at
    // 1000 + 600 = 1600, within the lower screen, and that one is the answer.
    QTest::newRow("stacked: crossing the seam")
        << stacked << QRectF(100, 1000, 800, 600) << false << qint64(4);
    // With a negative origin the frame ends at -1080 + 1080 = 0, which is also where the primary
    // begins; the upper screen must win.
    QTest::newRow("above: upper screen filled") << above << QRectF(0, -1080, 1920, 1080) << true << qint64(6);
    QTest::newRow("above: window on the upper screen")
        << above << QRectF(50, -900, 400, 300) << false << qint64(6);
}

void TestEngineTick::geometry()
{
    QFETCH(Screens, screens);
    QFETCH(QRectF, frame);
    QFETCH(bool, fullScreen);
    QFETCH(qint64, screenId);

    EngineFixture f;
    // The engine already exists and no change notification is posted, so both answers have to come
    // from the screens the server reports at the time of the call.
    f.server.setScreens(screens);
    QCOMPARE(f.engine.windowFrameIsFullScreen(frame), fullScreen);
    const auto found = f.engine.screenForWindowFrame(frame);
    // 0 stands for no screen, so no screen in the rows may have the id 0.
    QCOMPARE(found ? qint64(found->id) : qint64(0), screenId);
}

// ---- the placement, operation by operation ---------------------------------------------------

void TestEngineTick::placement_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<qint64>("screenMode");
    QTest::addColumn<qint64>("highlightMode");
    QTest::addColumn<Windows>("windows");
    QTest::addColumn<QStringList>("log");

    const Screens two{kLeft, kRight};
    const Screens one{kLeft};
    const Windows doc{window(11, kFrontPid, QStringLiteral("Doc")),
                      window(21, kOtherPid, QStringLiteral("Other"))};
    const Windows fullRight{window(11, kFrontPid, QStringLiteral("Film"), {1920, 0, 1280, 1024})};
    const Windows fullNowhere{window(11, kFrontPid, QStringLiteral("Film"), {5000, 0, 1920, 1080})};
    const Windows none{window(21, kOtherPid, QStringLiteral("Other"))};
    const qint64 all = TRScreenModeAllScreens, mainOnly = TRScreenModeMainScreen;
    const qint64 single = TRHighlightModeSingleWindow, active = TRHighlightModeActiveApp;
    const QString f1 = "panel 1 frame 0,0 1920x1080", f2 = "panel 2 frame 1920,0 1280x1024";

    // Each panel is fitted and ordered before the next is touched, and one flush closes the whole
    // batch.
    QTest::newRow("two screens: each fitted, below the target")
        << two << all << single << doc
        << QStringList{f1, "panel 1 orderBelow 11", f2, "panel 2 orderBelow 11", "flush"};
    // The activation has to come before the first panel operation.
    QTest::newRow("active app: activated first")
        << two << all << active << doc
        << QStringList{"activate 100", f1, "panel 1 orderBelow 11", f2, "panel 2 orderBelow 11", "flush"};
    // The film covers the right screen exactly, so panel 2 would be in its way and goes out, while
    // panel 1 covers the left screen from the front. Neither is ordered below the film.
    QTest::newRow("full screen on the right: its panel out, the other in front")
        << two << all << single << fullRight
        << QStringList{f1, "panel 1 orderFront", f2, "panel 2 orderOut", "flush"};
    // The frame counts as full screen but belongs to no screen, so there is no panel to take out
    // and both go to the front.
    QTest::newRow("screen-sized on no screen: every panel in front")
        << two << all << single << fullNowhere
        << QStringList{f1, "panel 1 orderFront", f2, "panel 2 orderFront", "flush"};
    QTest::newRow("single screen: out and centred first")
        << one << all << single << doc
        << QStringList{"panel 1 orderOut", "panel 1 center", f1, "panel 1 orderBelow 11", "flush"};
    // Two screens are connected, but this mode has one panel, so the sequence is the same as with
    // a single screen.
    QTest::newRow("main screen mode: out and centred first")
        << two << mainOnly << single << doc
        << QStringList{"panel 1 orderOut", "panel 1 center", f1, "panel 1 orderBelow 11", "flush"};
    // Window 21 belongs to another process, so there is no target. A forced tick still places,
    // with 0 in the target's position, meaning behind every window.
    QTest::newRow("no front window: behind every window")
        << two << all << single << none
        << QStringList{f1, "panel 1 orderBelow 0", f2, "panel 2 orderBelow 0", "flush"};
    // Activation depends on there being a front application, not on its having a window.
    QTest::newRow("no front window, active app: still activated")
        << two << all << active << none
        << QStringList{"activate 100", f1, "panel 1 orderBelow 0", f2, "panel 2 orderBelow 0", "flush"};
}

void TestEngineTick::placement()
{
    QFETCH(Screens, screens);
    QFETCH(qint64, screenMode);
    QFETCH(qint64, highlightMode);
    QFETCH(Windows, windows);
    QFETCH(QStringList, log);

    EngineFixture f;
    f.server.setScreens(screens);
    f.engine.setScreenMode(TRScreenMode(screenMode));
    f.engine.setHighlightMode(TRHighlightMode(highlightMode));
    f.server.setWindows(windows);
    // Building the panels beforehand, after the modes are set, leaves their creation in the log
    // that is thrown away, so the rows list the tick's own operations alone.
    f.engine.setupWindows();
    f.server.takeLog();
    f.engine.updateShouldForce(true);
    QCOMPARE(f.server.takeLog(), log);
}

// ---- forced and unforced ticks ---------------------------------------------------------------

void TestEngineTick::unchangedListTicksOnlyOnceMoreAfterPlacement()
{
    EngineFixture f;
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Other"))});
    // Neither start() nor setupWindows() has run: the first tick builds the panels itself. The log
    // then holds their creation too, so the check looks for one entry instead of comparing it
    // whole.
    f.engine.update();
    QVERIFY(f.server.takeLog().contains("panel 1 orderBelow 11"));
    // The panels now stand in the list, so the list differs once more: one more placement.
    f.engine.update();
    QCOMPARE(f.server.takeLog(),
             QStringList({"panel 1 frame 0,0 1920x1080", "panel 1 orderBelow 11",
                          "panel 2 frame 1920,0 1280x1024", "panel 2 orderBelow 11", "flush"}));
    // The second placement leaves the order as it was, so the stored list matches the server's and
    // the ticks can come to rest. Had it changed the order, each tick would trigger the next one.
    QCOMPARE(f.engine.windowNumberArray(), f.currentNumbers());
    for (int i = 0; i < 3; ++i) {
        f.engine.update();
        QVERIFY(f.server.takeLog().isEmpty());
    }

    // Another window comes in front: the next tick follows it.
    f.server.setWindows({window(12, kFrontPid, QStringLiteral("Second")),
                         window(11, kFrontPid, QStringLiteral("Doc")),
                         window(21, kOtherPid, QStringLiteral("Other"))});
    f.engine.update();
    QVERIFY(f.server.takeLog().contains("panel 1 orderBelow 12"));
}

void TestEngineTick::unchangedServerStateIsNotReadAgain()
{
    EngineFixture f;
    // Set explicitly, because this test counts skipped reads and must do so in both passes of the
    // program, including the one whose fixtures start with tracking off.
    f.server.setTracksChanges(true);
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Other"))});
    // The first tick places, the second answers the panels' own appearance in the list, and the
    // third finds nothing left to do.
    f.engine.update();
    f.engine.update();
    f.engine.update();
    f.server.takeLog();

    // Nothing changed since the last tick: the list is not read, nothing moves.
    const int reads = f.server.windowListReads();
    for (int i = 0; i < 3; ++i)
        f.engine.update();
    QCOMPARE(f.server.windowListReads(), reads);
    QVERIFY(f.server.takeLog().isEmpty());

    // A forced tick reads and places whatever the serial says.
    f.engine.updateShouldForce(true);
    // A forced tick costs exactly one read of the list.
    QCOMPARE(f.server.windowListReads(), reads + 1);
    QVERIFY(f.server.takeLog().join(u'|').contains("orderBelow 11"));
    // The forced placement moves the panels, so one tick is spent on settling before the next
    // change is made.
    f.engine.update();
    f.server.takeLog();

    // Each kind of change is read at the next tick: the front application (no restack at all),
    // then the order.
    f.server.setFrontApplication(app(kOtherPid, QStringLiteral("org.example.other")));
    f.engine.update();
    QVERIFY(f.server.takeLog().join(u'|').contains("orderBelow 21"));
    f.engine.update();
    f.server.takeLog();
    f.server.setWindows({window(22, kOtherPid, QStringLiteral("New")),
                         window(11, kFrontPid, QStringLiteral("Doc")),
                         window(21, kOtherPid, QStringLiteral("Other"))});
    f.engine.update();
    QVERIFY(f.server.takeLog().join(u'|').contains("orderBelow 22"));

    // The exception list and the hiding behaviour are the user's, not the server's: a change of
    // either is followed at the next tick with the serial unchanged.
    f.engine.update();
    // The listed application is the one in front. Under the fresh settings' behaviour, listed
    // means no panels, so the next tick drops them.
    f.exempt(QStringLiteral("org.example.other"));
    f.engine.update();
    QVERIFY(f.engine.windowArray().empty());
    // The list stays as it is; reversing its meaning opens the gate again for the same front
    // application, and both panels are rebuilt.
    f.defaults.setWindowHidingBehavior(QMWindowHidingBehaviorOnlyListed);
    f.engine.update();
    QCOMPARE(f.engine.windowArray().size(), std::size_t(2));
}

void TestEngineTick::forcedTickPlacesAgainOnUnchangedList()
{
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    // Three unforced ticks bring the engine to rest, so what follows can come from the forced tick
    // alone.
    f.engine.update();
    f.engine.update();
    f.engine.update();
    f.server.takeLog();
    f.engine.updateShouldForce(true);
    QCOMPARE(f.server.takeLog(),
             QStringList({"panel 1 frame 0,0 1920x1080", "panel 1 orderBelow 11",
                          "panel 2 frame 1920,0 1280x1024", "panel 2 orderBelow 11", "flush"}));
}

void TestEngineTick::unforcedTickWithoutFrontWindowKeepsReading()
{
    EngineFixture f;
    f.server.setWindows({window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.update();
    f.engine.update();
    const auto stored = f.engine.windowNumberArray();
    f.server.takeLog();

    // A new list in which the front application shows no window: nothing moves, nothing is stored.
    f.server.setFrontApplication(app(300, QStringLiteral("org.example.windowless")));
    // The order differs from the stored one, so it is the lack of a front window, not an unchanged
    // list, that stops these ticks.
    f.server.setWindows(
        {window(21, kOtherPid, QStringLiteral("Other")), window(11, kFrontPid, QStringLiteral("Doc"))});
    f.engine.update();
    f.engine.update();
    QVERIFY(f.server.takeLog().isEmpty());
    // The list was read but not stored, so it still differs from the remembered one and later
    // unforced ticks keep looking at it.
    QCOMPARE(f.engine.windowNumberArray(), stored);

    // The same list, now with a front application that owns a window in it: placed at once.
    f.server.setFrontApplication(app(kOtherPid, QStringLiteral("org.example.other")));
    f.engine.update();
    QVERIFY(f.server.takeLog().contains("panel 1 orderBelow 21"));
}

void TestEngineTick::frontChangeWithoutRestackIsPlaced_data()
{
    QTest::addColumn<qint64>("highlightMode");
    // With four ticks the raised order has had time to settle, so the change of front application
    // alone has to set off the placement.
    QTest::addColumn<int>("ticksBeforeFocus"); // ticks that see the raised window still inactive

    const qint64 single = TRHighlightModeSingleWindow, active = TRHighlightModeActiveApp;
    // The window manager raises the window, a tick falls in the gap, then the window is named active.
    QTest::newRow("tick between raise and focus") << single << 1;
    QTest::newRow("tick between raise and focus, active app") << active << 1;
    // A window raised without focus and focused later, when it already stands on top.
    QTest::newRow("raise, then focus later") << single << 4;
    QTest::newRow("raise, then focus later, active app") << active << 4;
}

void TestEngineTick::frontChangeWithoutRestackIsPlaced()
{
    QFETCH(qint64, highlightMode);
    QFETCH(int, ticksBeforeFocus);

    // Of two panels ordered below one window, the later one ends nearer to it.
    const WindowNumber p1 = FakeWindowServer::kFirstPanelNumber + 1,
                       p2 = FakeWindowServer::kFirstPanelNumber + 2;
    EngineFixture f;
    f.engine.setHighlightMode(TRHighlightMode(highlightMode));
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Other"))});
    f.engine.update();
    f.engine.update();
    // Panel 1 goes directly below 11, giving 11, p1, 21; panel 2 then goes directly below 11 as
    // well, giving 11, p2, p1, 21.
    QCOMPARE(f.currentNumbers(), (TRWindowIsolator::NumberList{11, p2, p1, 21}));

    // The other application's window comes on top while the first application stays in front:
    // the panels already stand below the first one's window, so nothing moves.
    f.server.setWindows(
        {window(21, kOtherPid, QStringLiteral("Other")), window(11, kFrontPid, QStringLiteral("Doc"))});
    for (int i = 0; i < ticksBeforeFocus; ++i)
        f.engine.update();
    // The panels keep to window 11 although 21 is now on top, because the target follows the front
    // application and not the top of the list.
    QCOMPARE(f.currentNumbers(), (TRWindowIsolator::NumberList{21, 11, p2, p1}));
    f.server.takeLog();

    // Now it becomes the front application, with the same window order: the next tick places.
    f.server.setFrontApplication(app(kOtherPid, QStringLiteral("org.example.other")));
    f.engine.update();
    const QStringList log = f.server.takeLog();
    QVERIFY2(log.contains("panel 1 orderBelow 21") && log.contains("panel 2 orderBelow 21"),
             qPrintable(log.join('|')));
    // The application activated is the new front one, and this happens in active-application mode
    // alone.
    QCOMPARE(log.contains(QStringLiteral("activate %1").arg(kOtherPid)),
             highlightMode == TRHighlightModeActiveApp);
    // Both panels have moved from below 11 to below 21, so the window that lost the front is now
    // behind them.
    QCOMPARE(f.currentNumbers(), (TRWindowIsolator::NumberList{21, p2, p1, 11}));

    // After the one more placement that the moved panels cause, unchanged ticks end early again.
    f.engine.update();
    f.server.takeLog();
    f.engine.update();
    QVERIFY(f.server.takeLog().isEmpty());
}

// ---- edges: no front application, no screen, a connection that breaks during the tick --------

void TestEngineTick::noFrontApplicationOwnsNoWindow_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<qint64>("highlightMode");
    QTest::addColumn<QStringList>("log");

    const QStringList behindEverything{"panel 1 frame 0,0 1920x1080", "panel 1 orderBelow 0",
                                       "panel 2 frame 1920,0 1280x1024", "panel 2 orderBelow 0", "flush"};
    QTest::newRow("forced: behind every window")
        << true << qint64(TRHighlightModeSingleWindow) << behindEverything;
    // There is no application to activate here, unlike in the placement row where one is in front
    // but owns no window.
    QTest::newRow("forced, active app: behind every window, nothing activated")
        << true << qint64(TRHighlightModeActiveApp) << behindEverything;
    // Without a target an unforced tick leaves the panels where they are and sends no flush.
    QTest::newRow("unforced: nothing moves") << false << qint64(TRHighlightModeSingleWindow) << QStringList();
}

void TestEngineTick::noFrontApplicationOwnsNoWindow()
{
    QFETCH(bool, force);
    QFETCH(qint64, highlightMode);
    QFETCH(QStringList, log);

    EngineFixture f;
    f.server.setFrontApplication(std::nullopt);
    f.engine.setHighlightMode(TRHighlightMode(highlightMode));
    // A window whose owner is unknown reads pid 0, as the missing front application does.
    f.server.setWindows(
        {window(11, 0, QStringLiteral("Unknown owner")), window(21, kOtherPid, QStringLiteral("Other"))});
    // The panels exist before the tick, so an empty log in the unforced row means they were left
    // alone, not that there were none.
    f.engine.setupWindows();
    f.server.takeLog();
    f.engine.updateShouldForce(force);
    QCOMPARE(f.server.takeLog(), log);
}

void TestEngineTick::noScreenPlacesOnceThenRests_data()
{
    QTest::addColumn<qint64>("screenMode");
    QTest::addColumn<qint64>("highlightMode");
    QTest::newRow("all screens") << qint64(TRScreenModeAllScreens) << qint64(TRHighlightModeSingleWindow);
    QTest::newRow("all screens, active app")
        << qint64(TRScreenModeAllScreens) << qint64(TRHighlightModeActiveApp);
}

void TestEngineTick::noScreenPlacesOnceThenRests()
{
    QFETCH(qint64, screenMode);
    QFETCH(qint64, highlightMode);

    EngineFixture f;
    f.server.setScreens({});
    // The list of screens and the main screen are set separately in the fake, so both have to be
    // cleared.
    f.server.setMainScreen(std::nullopt);
    f.engine.setScreenMode(TRScreenMode(screenMode));
    f.engine.setHighlightMode(TRHighlightMode(highlightMode));
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Other"))});
    f.engine.start();
    QVERIFY(f.engine.windowArray().empty());
    f.server.takeLog();

    // Nothing changes: no tick builds, places or activates anything.
    for (int i = 0; i < 5; ++i)
        f.engine.update();
    // An engine without panels must not take that for a reason to rebuild or activate on every
    // tick; even a lone flush would fail this.
    QCOMPARE(f.server.takeLog(), QStringList());

    // A screen comes back: its change rebuilds, and the next tick places.
    f.server.setScreens({kLeft});
    f.server.setMainScreen(kLeft);
    f.center.post(QString::fromLatin1(platform::kScreenParametersDidChangeNotification));
    // The notification itself rebuilds the panels: one screen gives one panel before any tick has
    // run.
    QCOMPARE(f.engine.windowArray().size(), std::size_t(1));
    f.engine.update();
    // The returned screen's panel has the number 1, which shows that none was created while there
    // was no screen.
    QVERIFY(f.server.takeLog().contains("panel 1 orderBelow 11"));
}

void TestEngineTick::brokenConnectionEndsTheTickCleanly_data()
{
    // The name of the server call during which the connection breaks; it decides whether the
    // window list was read before or after the break.
    QTest::addColumn<QString>("breakDuring");
    QTest::addColumn<qint64>("screenMode");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("log");

    const QString f1 = "panel 1 frame 0,0 1920x1080", f2 = "panel 2 frame 1920,0 1280x1024";
    // The target was copied before the list went away.
    QTest::newRow("screens, after the list was read")
        << "screens" << qint64(TRScreenModeAllScreens) << false
        << QStringList{"connection broken",     f1,     "panel 1 orderBelow 11", f2,
                       "panel 2 orderBelow 11", "flush"};
    // The list read afterwards is empty: nothing to place, or, forced, behind every window.
    QTest::newRow("front application, before the list was read")
        << "frontmostApplication" << qint64(TRScreenModeAllScreens) << false
        << QStringList{"connection broken"};
    // The main screen is asked for before the list is read, so the list comes back empty and the
    // forced tick places behind every window. Main-screen mode has one panel, which goes out and
    // is centred first.
    QTest::newRow("main screen, forced") << "mainScreen" << qint64(TRScreenModeMainScreen) << true
                                         << QStringList{"connection broken",    "panel 1 orderOut",
                                                        "panel 1 center",       f1,
                                                        "panel 1 orderBelow 0", "flush"};
}

void TestEngineTick::brokenConnectionEndsTheTickCleanly()
{
    QFETCH(QString, breakDuring);
    QFETCH(qint64, screenMode);
    QFETCH(bool, force);
    QFETCH(QStringList, log);

    EngineFixture f;
    f.engine.setScreenMode(TRScreenMode(screenMode));
    f.server.setWindows(
        {window(11, kFrontPid, QStringLiteral("Doc")), window(21, kOtherPid, QStringLiteral("Other"))});
    f.engine.setupWindows();
    f.server.takeLog();
    // Armed after the setup, so that the setup's own calls to the server cannot set off the break.
    f.server.breakConnectionDuring(breakDuring);
    f.engine.updateShouldForce(force);
    // Shows that the tick really made the named call; without this, a row could compare a log in
    // which nothing broke.
    QVERIFY(f.server.isBroken());
    QCOMPARE(f.server.takeLog(), log);
}

// The exit code is the sum of the failures from both passes. The moc include has to follow because
// the Q_OBJECT class is declared in this source file and not in a header.
ENGINE_TEST_MAIN(TestEngineTick)
#include "tst_enginetick.moc"
