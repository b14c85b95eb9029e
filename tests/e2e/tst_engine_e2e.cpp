// The overlay engine on a real X server: a private Xvfb with openbox (and picom where pixels are
// looked at) per test, test clients as separate processes, the real X11 window server, and the
// stacking read straight from the server to check where the panels stand.
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/RHBlacklistedApp.h"
#include "engine/TRWindowIsolator.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/x11/CreateWindowServer.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11WindowServer.h"
#include "support/FakeLoginItems.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

constexpr int kTimeoutMs = 10000;

// Counts the engine's ticks: the refresh timer runs each from its timer event and emits no
// timeout. Counted as the event arrives; the tick runs before the event loop checks anything
// again, so every count a test sees is a finished tick.
class TickCounter : public QObject {
public:
    explicit TickCounter(const QTimer *timer) { const_cast<QTimer *>(timer)->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Real settings in a temporary home, a session, the window server on it and an engine that
// paints black at half opacity. Members go in reverse: engine, server, session.
struct Live {
    explicit Live(XvfbSession::Options options = {}) : x(options)
    {
        if (!x.isRunning())
            return;
        server = platform::x11::createWindowServer(x.display());
        if (!server)
            return;
        engine = std::make_unique<TRWindowIsolator>(*server, platform::NotificationCenter::defaultCenter(),
                                                    defaults, exceptions);
        engine->setTintColor(Qt::black);
        engine->setAlphaValue(0.5);
    }

    bool ready() const { return engine != nullptr; }
    QString error() const
    {
        return x.isRunning() ? QStringLiteral("no window server on the session") : x.errorString();
    }

    QList<quint32> frontToBack()
    {
        QList<quint32> stack = x.viewableStackBottomToTop();
        std::reverse(stack.begin(), stack.end());
        return stack;
    }

    QList<quint32> panels() const
    {
        QList<quint32> numbers;
        for (const auto &panel : engine->windowArray())
            numbers << quint32(panel->windowNumber());
        return numbers;
    }

    // Every panel stands directly below `window` or below another panel that does, and so
    // above every other window that is below `window`.
    bool panelsDirectlyBelow(quint32 window)
    {
        const QList<quint32> stack = frontToBack();
        const QList<quint32> ours = panels();
        const int at = int(stack.indexOf(window));
        if (ours.isEmpty() || at < 0)
            return false;
        for (int i = 1; i <= ours.size(); ++i)
            if (!ours.contains(stack.value(at + i)))
                return false;
        return true;
    }

    QString describe(quint32 window)
    {
        QStringList stack;
        for (const quint32 n : frontToBack())
            stack << QString::number(n, 16) + (panels().contains(n) ? QStringLiteral("(panel)") : QString());
        return QStringLiteral("wanted below %1; front to back: %2").arg(window, 0, 16).arg(stack.join(' '));
    }

    bool waitUntilPanelsBelow(quint32 window)
    {
        if (QTest::qWaitFor([&] { return panelsDirectlyBelow(window); }, kTimeoutMs))
            return true;
        qWarning("%s", qPrintable(describe(window)));
        return false;
    }

    std::pair<XvfbSession::Client *, XvfbSession::Client *> twoClients()
    {
        return {x.startClient(), x.startClient()};
    }

    // Two applications with a window each, the first one's active, and the engine started with
    // its panels directly below that window.
    struct TwoApps {
        XvfbSession::Client *a = nullptr, *b = nullptr;
        std::optional<XvfbSession::Client::Window> a1, b1;
    };
    bool startOverTwoApps(TwoApps &apps, const QString &a1Options, const QString &b1Options)
    {
        std::tie(apps.a, apps.b) = twoClients();
        if (!apps.a || !apps.b || !(apps.b1 = apps.b->open("b1", b1Options)) ||
            !(apps.a1 = apps.a->open("a1", a1Options)) ||
            apps.a->command("activate a1") != QLatin1String("ok"))
            return false;
        engine->start();
        return waitUntilPanelsBelow(apps.a1->topLevel);
    }

    bool noPanelOnScreen(const QList<quint32> &seen)
    {
        const QList<quint32> stack = frontToBack();
        return engine->windowArray().empty() &&
               std::none_of(seen.begin(), seen.end(), [&](quint32 n) { return stack.contains(n); });
    }

    // The window's rectangle in root coordinates, as xwininfo reads it from the server.
    QRect geometry(quint32 window)
    {
        QByteArray out;
        if (!x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, &out))
            return {};
        const auto number = [&](const char *label) {
            const auto m = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
                               .match(QString::fromLocal8Bit(out));
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    }

    // 1280x1024 side by side, the left one primary; true once the window server sees both.
    bool addTwoMonitors()
    {
        return x.addMonitor(QStringLiteral("left"), QRect(0, 0, 1280, 1024)) &&
               x.addMonitor(QStringLiteral("right"), QRect(1280, 0, 1280, 1024)) &&
               QTest::qWaitFor([&] { return server->screens().size() == 2; }, kTimeoutMs);
    }

    // Exempts the process as the add-exception sheet would: from the running-applications list.
    void exemptAsTheSheetDoes(qint64 pid)
    {
        platform::x11::X11RunningApplications applications(x.display());
        const QList<platform::RunningApplicationRecord> running = applications.runningApplications();
        const auto it =
            std::find_if(running.begin(), running.end(), [&](const auto &r) { return r.pid == pid; });
        QVERIFY(it != running.end() && it->bundleIdentifier && it->localizedName);
        exceptions.addBlackListedApp(
            RHBlacklistedApp::appWithName_bundle_icon(*it->localizedName, *it->bundleIdentifier, it->icon));
    }

    TempHome home;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato.plist")};
    FakeLoginItems loginItems;
    QMUserDefaults defaults{store, loginItems};
    RHAppExceptionManager exceptions{defaults};
    XvfbSession x;
    std::unique_ptr<platform::WindowServer> server;
    std::unique_ptr<TRWindowIsolator> engine;
};

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString rgb(QRgb c)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

#define START_LIVE(live, ...)                                                                                \
    Live live{__VA_ARGS__};                                                                                  \
    QVERIFY2(live.ready(), qPrintable(live.error()))

class TestEngineEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void panelFollowsTheActiveApplication_data();
    void panelFollowsTheActiveApplication();
    void activeAppModeKeepsTheWholeApplicationAbove();
    void focusOfAWindowAlreadyOnTop();
    void activeAppModeKeepsAProcessThatDeclaresTheSamePidBelow();
    void exemptFrontApplication_data();
    void exemptFrontApplication();
    void onePanelPerMonitorAndRebuilds();
    void windowFillingAMonitorTakesItsPanelOut_data();
    void windowFillingAMonitorTakesItsPanelOut();
    void tintOutsideAndClicksThrough();
    void burstOfWindowsWhileTicking();
    void overlayComesBackWhenAnotherClientKillsItsConnection();
};

void TestEngineEndToEnd::panelFollowsTheActiveApplication_data()
{
    QTest::addColumn<bool>("twoMonitors");
    QTest::newRow("one screen") << false;
    QTest::newRow("two monitors") << true;
}

void TestEngineEndToEnd::panelFollowsTheActiveApplication()
{
    QFETCH(bool, twoMonitors);
    START_LIVE(live);
    if (twoMonitors)
        QVERIFY(live.addTwoMonitors());
    Live::TwoApps apps;
    QVERIFY(live.startOverTwoApps(apps, "title=Alpha class=alpha,Alpha x=100 y=100 w=600 h=400",
                                  "title=Beta class=beta,Beta x=400 y=300 w=600 h=400"));
    const auto &[a, b, a1, b1] = apps;
    QCOMPARE(live.panels().size(), twoMonitors ? 2 : 1);
    QVERIFY(live.frontToBack().indexOf(b1->topLevel) > live.frontToBack().indexOf(live.panels().last()));

    TickCounter ticks(live.engine->refreshTimer());
    QCOMPARE(b->command("activate b1"), QStringLiteral("ok"));
    const int before = ticks.count();
    QVERIFY(live.waitUntilPanelsBelow(b1->topLevel));
    const int took = ticks.count() - before;
    qInfo("panel below the new front window after %d ticks", took);
    QVERIFY2(took <= 2, qPrintable(QString::number(took)));
    QVERIFY(live.frontToBack().indexOf(a1->topLevel) > live.frontToBack().indexOf(live.panels().first()));
}

void TestEngineEndToEnd::activeAppModeKeepsTheWholeApplicationAbove()
{
    START_LIVE(live);
    const auto [a, b] = live.twoClients();
    QVERIFY(a && b);
    const auto a1 = a->open("a1", "title=One class=alpha,Alpha x=50 y=50 w=500 h=400");
    const auto a2 = a->open("a2", "title=Two class=alpha,Alpha x=700 y=50 w=500 h=400");
    const auto b1 = b->open("b1", "title=Other class=beta,Beta x=300 y=300 w=600 h=400");
    QVERIFY(a1 && a2 && b1);
    QCOMPARE(a->command("activate a1"), QStringLiteral("ok"));
    QCOMPARE(b->command("activate b1"), QStringLiteral("ok"));
    QCOMPARE(a->command("activate a2"), QStringLiteral("ok")); // b1 now stands between a2 and a1

    live.engine->setHighlightMode(TRHighlightModeActiveApp);
    live.engine->start();
    const auto aboveThePanel = [&] {
        const QList<quint32> stack = live.frontToBack();
        const int panel = int(stack.indexOf(live.panels().value(0)));
        return panel > 0 && stack.indexOf(a1->topLevel) < panel && stack.indexOf(a2->topLevel) < panel &&
               stack.indexOf(b1->topLevel) > panel;
    };
    QTRY_VERIFY_WITH_TIMEOUT(aboveThePanel(), kTimeoutMs);
    // Directly below the application's back-most window.
    const QList<quint32> stack = live.frontToBack();
    QVERIFY(live.panelsDirectlyBelow(
        stack.indexOf(a1->topLevel) > stack.indexOf(a2->topLevel) ? a1->topLevel : a2->topLevel));

    // The other application comes forward: the whole of it above, the first one below.
    QCOMPARE(b->command("activate b1"), QStringLiteral("ok"));
    QVERIFY(live.waitUntilPanelsBelow(b1->topLevel));
    const QList<quint32> after = live.frontToBack();
    QVERIFY(after.indexOf(a1->topLevel) > after.indexOf(live.panels().value(0)));
    QVERIFY(after.indexOf(a2->topLevel) > after.indexOf(live.panels().value(0)));
}

// A window raised without focus and focused afterwards: the focus changes no stacking, and the
// panels must still follow it. (In active-application mode the engine brings the front
// application forward again at once, so a raised window of another one does not stay on top.)
void TestEngineEndToEnd::focusOfAWindowAlreadyOnTop()
{
    START_LIVE(live);
    Live::TwoApps apps;
    QVERIFY(live.startOverTwoApps(apps, "title=Alpha class=alpha,Alpha x=100 y=100 w=600 h=400",
                                  "title=Beta class=beta,Beta x=400 y=300 w=600 h=400"));
    const auto &[a, b, a1, b1] = apps;

    // Raised by a stacking request, which openbox carries out without moving the focus.
    TickCounter ticks(live.engine->refreshTimer());
    QCOMPARE(b->command("raise b1"), QStringLiteral("ok"));
    const auto bOnTop = [&] {
        const QList<quint32> stack = live.frontToBack();
        return stack.indexOf(b1->topLevel) < stack.indexOf(a1->topLevel);
    };
    QTRY_VERIFY_WITH_TIMEOUT(bOnTop(), kTimeoutMs);
    QCOMPARE(live.server->frontmostApplication()->pid, a->pid());
    // Ticks that see the new order with the old front application.
    const int seen = ticks.count();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= seen + 3, kTimeoutMs);
    QVERIFY(live.panelsDirectlyBelow(a1->topLevel));

    const QList<quint32> before = live.frontToBack();
    QCOMPARE(b->command("activate b1"), QStringLiteral("ok"));
    QCOMPARE(live.frontToBack(), before);
    QVERIFY(live.waitUntilPanelsBelow(b1->topLevel));
}

void TestEngineEndToEnd::activeAppModeKeepsAProcessThatDeclaresTheSamePidBelow()
{
    START_LIVE(live);
    const auto [a, b] = live.twoClients();
    QVERIFY(a && b);
    // Both declare one _NET_WM_PID, as sandboxed applications in their own pid namespaces do.
    const auto b1 = b->open("b1", "title=Other class=beta,Beta pid=4000 x=300 y=300 w=600 h=400");
    const auto a1 = a->open("a1", "title=Front class=alpha,Alpha pid=4000 x=50 y=50 w=500 h=400");
    QVERIFY(a1 && b1);
    QCOMPARE(b->command("activate b1"), QStringLiteral("ok"));
    QCOMPARE(a->command("activate a1"), QStringLiteral("ok"));

    live.engine->setHighlightMode(TRHighlightModeActiveApp);
    live.engine->start();
    const auto otherBelow = [&] {
        const QList<quint32> stack = live.frontToBack();
        return live.panelsDirectlyBelow(a1->topLevel) &&
               stack.indexOf(b1->topLevel) > stack.indexOf(live.panels().value(0));
    };
    QTRY_VERIFY_WITH_TIMEOUT(otherBelow(), kTimeoutMs);
    // And it stays there, tick after tick.
    TickCounter ticks(live.engine->refreshTimer());
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 4, kTimeoutMs);
    QVERIFY2(otherBelow(), qPrintable(live.describe(a1->topLevel)));
}

void TestEngineEndToEnd::exemptFrontApplication_data()
{
    QTest::addColumn<qint64>("behaviour");
    QTest::newRow("except listed") << qint64(QMWindowHidingBehaviorExceptListed);
    QTest::newRow("only listed") << qint64(QMWindowHidingBehaviorOnlyListed);
}

void TestEngineEndToEnd::exemptFrontApplication()
{
    QFETCH(qint64, behaviour);
    START_LIVE(live);
    const auto [listed, unlisted] = live.twoClients();
    QVERIFY(listed && unlisted);
    // The listed application's windows carry different classes; the one in front is not the
    // one that names it.
    const auto l0 = listed->open("l0", "title=Palette class=palette,UmbratoPalette x=100 y=600 w=300 h=200");
    const auto l1 = listed->open("l1", "title=Listed class=listed,UmbratoListed x=100 y=100 w=500 h=400");
    const auto f1 = unlisted->open("f1", "title=Free class=free,UmbratoFree x=700 y=100 w=500 h=400");
    QVERIFY(l0 && l1 && f1);
    QCOMPARE(listed->command("activate l1"), QStringLiteral("ok"));
    live.exemptAsTheSheetDoes(listed->pid());
    live.defaults.setWindowHidingBehavior(behaviour);
    live.engine->start();

    QList<quint32> seen;
    for (int round = 0; round < 2; ++round) {
        for (const bool listedInFront : {false, true}) {
            auto *client = listedInFront ? listed : unlisted;
            const auto &window = listedInFront ? l1 : f1;
            QCOMPARE(client->command(listedInFront ? "activate l1" : "activate f1"), QStringLiteral("ok"));
            const bool shows = listedInFront == (behaviour == QMWindowHidingBehaviorOnlyListed);
            if (shows) {
                QVERIFY(live.waitUntilPanelsBelow(window->topLevel));
                seen << live.panels();
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(live.noPanelOnScreen(seen), kTimeoutMs);
            }
        }
    }
    QVERIFY(!seen.isEmpty());
}

void TestEngineEndToEnd::onePanelPerMonitorAndRebuilds()
{
    START_LIVE(live);
    Live::TwoApps apps;
    QVERIFY(live.startOverTwoApps(apps, "title=Front x=100 y=100 w=400 h=300",
                                  "title=Back x=200 y=200 w=400 h=300"));
    const auto &[a, b, a1, b1] = apps;
    QCOMPARE(live.panels().size(), 1);
    const quint32 wholeScreenPanel = live.panels().first();

    // Two monitors while started: one panel per monitor, each fitted to it.
    QVERIFY(live.addTwoMonitors());
    QTRY_COMPARE_WITH_TIMEOUT(live.panels().size(), 2, kTimeoutMs);
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));
    QVERIFY(!live.frontToBack().contains(wholeScreenPanel));
    QList<QRect> frames;
    for (const quint32 panel : live.panels())
        frames << live.geometry(panel);
    std::sort(frames.begin(), frames.end(), [](const QRect &l, const QRect &r) { return l.x() < r.x(); });
    QCOMPARE(frames, (QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)}));
    QVERIFY(live.frontToBack().indexOf(b1->topLevel) > live.frontToBack().indexOf(live.panels().last()));

    // Main-screen mode: one panel, on the primary monitor.
    live.engine->setScreenMode(TRScreenModeMainScreen);
    QCOMPARE(live.panels().size(), 1);
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));
    QCOMPARE(live.geometry(live.panels().first()), QRect(0, 0, 1280, 1024));

    // Back to every screen, then a monitor goes away: rebuilt to one panel.
    live.engine->setScreenMode(TRScreenModeAllScreens);
    QCOMPARE(live.panels().size(), 2);
    QVERIFY(live.x.removeMonitor("right"));
    QTRY_COMPARE_WITH_TIMEOUT(live.panels().size(), 1, kTimeoutMs);
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));
    QCOMPARE(live.geometry(live.panels().first()), QRect(0, 0, 1280, 1024));
}

void TestEngineEndToEnd::windowFillingAMonitorTakesItsPanelOut_data()
{
    QTest::addColumn<bool>("twoMonitors");
    QTest::addColumn<QString>("film"); // the front application's window that fills a monitor
    QTest::newRow("undecorated window on the right monitor")
        << true << "title=Film override type=normal x=1280 y=0 w=1280 h=1024";
    QTest::newRow("full-screen window on the only monitor") << false << "title=Film state=fullscreen";
}

void TestEngineEndToEnd::windowFillingAMonitorTakesItsPanelOut()
{
    QFETCH(bool, twoMonitors);
    QFETCH(QString, film);
    START_LIVE(live);
    if (twoMonitors)
        QVERIFY(live.addTwoMonitors());
    Live::TwoApps apps;
    QVERIFY(live.startOverTwoApps(apps, "title=Doc x=200 y=200 w=400 h=300",
                                  "title=Other x=100 y=100 w=400 h=300"));
    const auto &[a, b, a1, b1] = apps;

    const auto filling = a->open("film", film);
    QVERIFY(filling);
    if (!film.contains("override"))
        QCOMPARE(a->command("activate film"), QStringLiteral("ok"));
    const QRect monitor = twoMonitors ? QRect(1280, 0, 1280, 1024) : QRect(0, 0, 2560, 1024);
    QTRY_COMPARE_WITH_TIMEOUT(live.geometry(filling->topLevel), monitor, kTimeoutMs);

    // The filled monitor's panel goes out; the other panel comes in front of every window.
    const auto placed = [&] {
        const QList<quint32> stack = live.frontToBack();
        int out = 0, inFront = 0;
        for (const auto &panel : live.engine->windowArray()) {
            const int at = int(stack.indexOf(quint32(panel->windowNumber())));
            const bool onFilled = panel->frame() == monitor;
            if (onFilled && at < 0)
                ++out;
            if (!onFilled && at >= 0 && at < stack.indexOf(a1->topLevel))
                ++inFront;
        }
        return out == 1 && inFront == int(live.engine->windowArray().size()) - 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(placed(), kTimeoutMs);
}

void TestEngineEndToEnd::tintOutsideAndClicksThrough()
{
    START_LIVE(live, XvfbSession::Options{.compositor = true});
    const auto [a, b] = live.twoClients();
    QVERIFY(a && b);
    const auto below = b->open("below", "title=Below color=ffffff x=0 y=0 w=1200 h=900");
    const auto front = a->open("front", "title=Front color=00ff00 x=1500 y=150 w=600 h=400");
    QVERIFY(below && front);
    QCOMPARE(a->command("activate front"), QStringLiteral("ok"));
    live.engine->start();
    QVERIFY(live.waitUntilPanelsBelow(front->topLevel));

    const QRect inside = live.geometry(front->client);
    const QRect dimmed = live.geometry(below->client);
    QVERIFY(inside.isValid() && dimmed.isValid());
    const QPoint frontPoint = inside.center();
    const QPoint dimmedPoint = dimmed.center();
    // Half black over white outside; the front window's own pixels inside.
    QTRY_VERIFY_WITH_TIMEOUT(near(live.x.screenshot().pixel(dimmedPoint), qRgb(128, 128, 128), 6),
                             kTimeoutMs);
    const QImage shot = live.x.screenshot();
    QVERIFY2(near(shot.pixel(frontPoint), qRgb(0, 255, 0), 2), qPrintable(rgb(shot.pixel(frontPoint))));

    // A click on the dimmed window reaches it through the panel.
    QCOMPARE(b->command("clicks below"), QStringLiteral("0"));
    QVERIFY(live.x.run("xdotool", {"mousemove", QString::number(dimmedPoint.x()),
                                   QString::number(dimmedPoint.y()), "click", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(b->command("clicks below"), QStringLiteral("1"), kTimeoutMs);
}

void TestEngineEndToEnd::burstOfWindowsWhileTicking()
{
    START_LIVE(live);
    const auto [a, noisy] = live.twoClients();
    QVERIFY(a && noisy);
    const auto a1 = a->open("a1", "title=Steady x=100 y=100 w=400 h=300");
    QVERIFY(a1);
    QCOMPARE(a->command("activate a1"), QStringLiteral("ok"));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    live.engine->start();

    for (int round = 0; round < 3; ++round) {
        noisy->send(QStringLiteral("burst 200"));
        QTRY_VERIFY_WITH_TIMEOUT(noisy->hasReply(), 60000);
        QCOMPARE(noisy->reply(), QStringLiteral("ok"));
        QVERIFY(live.engine->isStarted());
    }
    // Still following: the panel ends up directly below the front window.
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));
}

void TestEngineEndToEnd::overlayComesBackWhenAnotherClientKillsItsConnection()
{
    START_LIVE(live);
    auto *a = live.x.startClient();
    QVERIFY(a);
    const auto a1 = a->open("a1", "title=Front x=100 y=100 w=400 h=300");
    QVERIFY(a1);
    QCOMPARE(a->command("activate a1"), QStringLiteral("ok"));
    live.engine->start();
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));

    // XKillClient on a panel closes the connection that made it, while the display goes on.
    const quint32 killed = live.panels().first();
    TickCounter ticks(live.engine->refreshTimer());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The X connection broke"));
    QVERIFY(live.x.run("xdotool", {"windowkill", QString::number(killed)}));
    const auto *x11 = dynamic_cast<const platform::x11::X11WindowServer *>(live.server.get());
    QVERIFY(x11);
    QTRY_COMPARE_WITH_TIMEOUT(x11->reconnectCount(), 1, kTimeoutMs);

    // A few ticks later the overlay stands below the front window again, on new panels (the
    // new connection hands out the old ids again).
    QVERIFY(live.waitUntilPanelsBelow(a1->topLevel));
    qInfo("overlay back after %d ticks", int(ticks.count()));
    QVERIFY2(ticks.count() <= 5, qPrintable(QString::number(ticks.count())));
    QVERIFY(live.engine->isStarted());
}

QTEST_GUILESS_MAIN(TestEngineEndToEnd)
#include "tst_engine_e2e.moc"
