// The X11 window server on a real X server: records, the mirror against fresh reads, the front
// application, activation, screens, and panels (ordering, click-through, tint, no shadow).
// A modal window attached to another (a sheet) is described as part of it, without a name.
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/ProcessTable.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11WindowServer.h"
#include "support/SyscallCounter.h"
#include "support/XvfbSession.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using platform::WindowDescription;
using platform::x11::X11WindowServer;

namespace {

// Keeps the list's order, front window first, and narrows the numbers to the 32 bits of an X
// window id so that they compare directly with what the session reports.
QList<quint32> numbers(const std::vector<WindowDescription> &list)
{
    QList<quint32> result;
    for (const WindowDescription &d : list)
        result << quint32(d.number);
    return result;
}

// The session reports the stack bottom first, as X does; the window list starts at the front.
// Reversing here lets the two be compared element by element.
QList<quint32> frontToBack(XvfbSession &x)
{
    QList<quint32> stack = x.viewableStackBottomToTop();
    std::reverse(stack.begin(), stack.end());
    return stack;
}

// Hexadecimal, as the X tools print window ids, so a failure message can be held against their
// output.
QString hex(const QList<quint32> &ids)
{
    QStringList s;
    for (const quint32 w : ids)
        s << QString::number(w, 16);
    return s.join(u' ');
}

// `stack` restricted to `ids`, in the stack's order.
QList<quint32> only(const QList<quint32> &stack, const QList<quint32> &ids)
{
    // Other windows may lie between the ones a test cares about. A stack of 7 5 9 3 restricted to
    // 3 and 5 gives 5 3, which shows their relative order and nothing else.
    QList<quint32> result;
    for (const quint32 w : stack)
        if (ids.contains(w))
            result << w;
    return result;
}

// Returns null when the window is not listed. Otherwise the pointer leads into `list` itself and
// is good only as long as that vector stays alive and unchanged, so look the record up again after
// the list may have moved on.
const WindowDescription *record(const std::vector<WindowDescription> &list, quint32 number)
{
    for (const WindowDescription &d : list)
        if (quint32(d.number) == number)
            return &d;
    return nullptr;
}

// One line with each property the comparisons between two servers rely on; a field left out here
// would go unchecked there. A missing name prints as (none) and an empty one as "", so the two
// stay different.
QString describe(const WindowDescription &d)
{
    return QStringLiteral("%1 pid=%2 owner=%3 alpha=%4 name=%5 level=%6 bounds=%7,%8 %9x%10")
        .arg(d.number)
        .arg(d.ownerPid)
        .arg(d.ownerName)
        .arg(d.alpha)
        .arg(d.name ? u'"' + *d.name + u'"' : QStringLiteral("(none)"))
        .arg(d.level)
        .arg(d.bounds.x())
        .arg(d.bounds.y())
        .arg(d.bounds.width())
        .arg(d.bounds.height());
}

// Order is part of the result: two lists with equal records stacked differently compare unequal.
QStringList describeAll(const std::vector<WindowDescription> &list)
{
    QStringList result;
    for (const WindowDescription &d : list)
        result << describe(d);
    return result;
}

// Waits up to five seconds for the window list to show the server's stacking; on failure
// `why` holds both.
bool mirrorCatchesUp(X11WindowServer &server, XvfbSession &x, QString *why)
{
    // Covers the time in which the window manager is still acting on a request and its events are
    // on their way.
    QDeadlineTimer deadline(5000);
    QList<quint32> mirror, real;
    int tries = 0;
    for (;;) {
        ++tries;
        // The two reads are not one moment in time. If the stack changes between them they differ
        // once, and the next try settles it.
        mirror = numbers(server.onScreenWindows());
        real = frontToBack(x);
        if (mirror == real || deadline.hasExpired())
            break;
        // Waiting has to run the event loop, since that is where the server under test learns of
        // new events; a plain sleep would leave the mirror as it was.
        QTest::qWait(10);
    }
    *why = QStringLiteral("after %1 tries: ").arg(tries);
    *why += QStringLiteral("mirror %1\nserver %2\nfull reads %3")
                .arg(hex(mirror), hex(real))
                .arg(server.resynchronisationCount());
    if (mirror == real)
        return true;
    // Only for the failure message: for each window that the mirror holds and X does not show,
    // xwininfo is asked what X knows of it, which separates a destroyed window from one that is
    // merely unmapped.
    for (const WindowDescription &d : server.onScreenWindows()) {
        if (!real.contains(quint32(d.number))) {
            QByteArray info;
            x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(d.number)}, &info);
            *why += QStringLiteral("\nextra: ") + describe(d) + u'\n' + QString::fromUtf8(info).simplified();
        }
    }
    return mirror == real;
}

// The window list shows the server's stacking (within five seconds), or the test fails saying how not.
#define VERIFY_MIRROR(server, x)                                                                             \
    do {                                                                                                     \
        QString why_;                                                                                        \
        QVERIFY2(mirrorCatchesUp((server), (x), &why_), qPrintable(why_));                                   \
    } while (false)

// Gives null, with a warning naming the display, when the connection fails; callers check the
// result before use. A second call on one session makes an independent server that has read
// everything anew, which is what the comparisons with `fresh` build on.
std::unique_ptr<X11WindowServer> connectTo(XvfbSession &x)
{
    auto server = X11WindowServer::open(x.display());
    if (!server)
        qWarning("no window server on %s", qPrintable(x.display()));
    return server;
}

} // namespace

// A private session and the window server on it, or the test fails.
#define START_SERVER(x, server)                                                                              \
    XvfbSession x;                                                                                           \
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));                                                    \
    auto server = connectTo(x);                                                                              \
    QVERIFY(server)

namespace {

// Compares red, green and blue separately and ignores alpha. The tolerance absorbs rounding in the
// compositor: half of 255 may come out as 127 or 128.
bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// Tests that need an X server start a private one, so windows and monitors never carry over from
// one test or data row to the next. Waiting macros are used where the window manager or the event
// loop still has work to do, plain ones where a sync has already fetched the answer.
class TestX11WindowServer : public QObject {
    Q_OBJECT
private slots:
    void windowRecord_data();
    void windowRecord();
    void attachedModalWindowHasNoName_data();
    void attachedModalWindowHasNoName();
    void mirrorAgreesWithFreshReads();
    void whatReadsCost();
    void propertyChangesThatChangeNothing();
    void stateSerialMovesWithEveryChange();
    void eventsReadWhileSendingMoveTheSerial();
    void frontApplication_data();
    void frontApplication();
    void frontApplicationIsNamedAsTheRunningApplicationsNameIt();
    void activationRaisesAllWindowsOfTheProcess();
    void screensFollowMonitors();
    void panelOrdering();
    void panelsDoNotSwapBelowOneWindow();
    void panelLetsClicksThrough();
    void panelTintShowsWithCompositor();
    void burstOfWindowsWhileReading();
    void noDisplayGivesNoServer();
    void sessionWithCompositorAndTray();
};

// In the options an underscore in a title stands for a space, and a window opened without a title
// or class gets its key "w" and the class "Testclient". Levels rise from 0 for ordinary windows
// over 3 and 25 to 101 for windows the window manager does not handle.
void TestX11WindowServer::windowRecord_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QVariant>("name"); // invalid: no name
    QTest::addColumn<QString>("ownerName");
    QTest::addColumn<qint64>("level");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("pid"); // -1: the client's own pid
    QTest::addColumn<bool>("exactBounds");

    const QString place = QStringLiteral(" x=210 y=130 w=320 h=240");
    // The owner's name is the second part of the class option, "Notes", not the instance "notes".
    // With no desktop entry involved, the class itself is the answer.
    QTest::newRow("managed window") << "title=Notes_app class=notes,Notes" + place << QVariant("Notes app")
                                    << "Notes" << qint64(0) << 1.0 << -1 << false;
    QTest::newRow("no title") << "notitle class=a,Alpha" + place << QVariant() << "Alpha" << qint64(0) << 1.0
                              << -1 << false;
    QTest::newRow("dialog") << "type=dialog" + place << QVariant("w") << "Testclient" << qint64(0) << 1.0
                            << -1 << false;
    QTest::newRow("keep above") << "state=above" + place << QVariant("w") << "Testclient" << qint64(3) << 1.0
                                << -1 << false;
    QTest::newRow("utility") << "type=utility" + place << QVariant("w") << "Testclient" << qint64(3) << 1.0
                             << -1 << false;
    QTest::newRow("dock") << "type=dock" + place << QVariant("w") << "Testclient" << qint64(25) << 1.0 << -1
                          << false;
    // An override-redirect window is neither placed nor framed by the window manager, so its
    // bounds must be precisely the requested ones.
    QTest::newRow("popup menu") << "override type=popup_menu" + place << QVariant("w") << "Testclient"
                                << qint64(101) << 1.0 << -1 << true;
    QTest::newRow("tooltip") << "override type=tooltip" + place << QVariant("w") << "Testclient"
                             << qint64(101) << 1.0 << -1 << true;
    QTest::newRow("override without type")
        << "override" + place << QVariant("w") << "Testclient" << qint64(101) << 1.0 << -1 << true;
    QTest::newRow("translucent") << "opacity=0.5" + place << QVariant("w") << "Testclient" << qint64(0) << 0.5
                                 << -1 << false;
    // Any client can declare any pid; the server knows the real one.
    QTest::newRow("the server's pid wins over _NET_WM_PID")
        << "pid=4242" + place << QVariant("w") << "Testclient" << qint64(0) << 1.0 << -1 << false;
    QTest::newRow("pid from X-Resource")
        << "nopid" + place << QVariant("w") << "Testclient" << qint64(0) << 1.0 << -1 << false;
    // Both parts of the class are empty here. The expected owner is 15 characters long, the most
    // Linux keeps of a process name, so it ends in the middle of a word.
    QTest::newRow("owner from /proc without WM_CLASS")
        << "class=, override" + place << QVariant("w") << "umbrato-testcli" << qint64(101) << 1.0 << -1
        << true;
}

void TestX11WindowServer::windowRecord()
{
    QFETCH(QString, options);
    QFETCH(QVariant, name);
    QFETCH(QString, ownerName);
    QFETCH(qint64, level);
    QFETCH(double, alpha);
    QFETCH(int, pid);
    QFETCH(bool, exactBounds);

    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    const auto w = client->open(QStringLiteral("w"), options);
    QVERIFY(w);

    const WindowDescription *d = nullptr;
    // The new window reaches the list through events, hence the retry. For a managed window the
    // listed number is `topLevel`, the frame around the client's own window.
    QTRY_VERIFY((d = record(server->onScreenWindows(), w->topLevel)));
    // -1 stands for a pid that is known only once the client runs. The row that declares 4242 uses
    // it as well, so the declared number must not show up.
    QCOMPARE(d->ownerPid, pid == -1 ? std::int32_t(client->pid()) : pid);
    QCOMPARE(d->ownerName, ownerName);
    QCOMPARE(d->level, level);
    // An opacity is stored as an integer fraction in a window property, so 0.5 may come back with
    // a tiny rounding error.
    QVERIFY(std::abs(d->alpha - alpha) < 1e-6);
    // Presence is compared first: a window without a title must have no name at all, and the value
    // may be read only when there is one.
    QCOMPARE(d->name.has_value(), name.isValid());
    if (name.isValid())
        QCOMPARE(*d->name, name.toString());
    if (exactBounds) {
        QCOMPARE(d->bounds, QRectF(210, 130, 320, 240));
    } else {
        // The frame holds the client and its decorations.
        QVERIFY2(d->bounds.width() >= 320 && d->bounds.height() >= 240, qPrintable(describe(*d)));
        // The upper limits allow less than 80 pixels for decorations in each direction, so bounds
        // taken from a much larger window do not pass.
        QVERIFY2(d->bounds.width() < 400 && d->bounds.height() < 320, qPrintable(describe(*d)));
    }
    // The front-most record is the newest window, as the stacking says.
    VERIFY_MIRROR(*server, x);
}

// The name disappears only when both conditions hold. The second and third rows drop one each, so
// neither being modal nor being attached is enough alone.
void TestX11WindowServer::attachedModalWindowHasNoName_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("named");
    QTest::newRow("modal, attached to its window") << "type=dialog state=modal transient=main" << false;
    QTest::newRow("attached, not modal") << "type=dialog transient=main" << true;
    QTest::newRow("modal, attached to none") << "type=dialog state=modal" << true;
}

void TestX11WindowServer::attachedModalWindowHasNoName()
{
    QFETCH(QString, options);
    QFETCH(bool, named);
    XvfbSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    auto server = connectTo(x);
    QVERIFY(server);
    auto *client = x.startClient();
    QVERIFY(client);
    const auto main =
        client->open(QStringLiteral("main"), QStringLiteral("title=Main x=100 y=100 w=500 h=400"));
    QVERIFY(main);
    const auto sheet = client->open(QStringLiteral("sheet"),
                                    QStringLiteral("title=Sheet x=150 y=120 w=300 h=200 ") + options);
    QVERIFY(sheet);

    // The records below are looked up once without retry, so the list must have caught up with
    // both windows first.
    VERIFY_MIRROR(*server, x);
    const WindowDescription *d = record(server->onScreenWindows(), sheet->topLevel);
    QVERIFY(d);
    QCOMPARE(d->name.has_value(), named);
    if (named)
        QCOMPARE(*d->name, QStringLiteral("Sheet"));
    // The window the sheet belongs to keeps its record and its own name, whatever happens to the
    // sheet's.
    const WindowDescription *owner = record(server->onScreenWindows(), main->topLevel);
    QVERIFY(owner && owner->name);
    QCOMPARE(*owner->name, QStringLiteral("Main"));

    // Attached later, by a property change, as a toolkit may do once the window is mapped.
    if (named && options.contains(QLatin1String("state=modal"))) {
        const auto late =
            client->open(QStringLiteral("late"), QStringLiteral("title=Late type=dialog state=modal"));
        QVERIFY(late);
        // The name has to be seen first. Otherwise its absence two steps later could just as well
        // mean that the title had not been read yet.
        QTRY_VERIFY((d = record(server->onScreenWindows(), late->topLevel)) && d->name);
        QCOMPARE(client->command(QStringLiteral("transient late main")), QStringLiteral("ok"));
        QTRY_VERIFY((d = record(server->onScreenWindows(), late->topLevel)) && !d->name);
    }
}

// Takes 80 random steps with windows of three processes and a panel, following the stacking after
// the client actions and comparing whole records with a new server at intervals. The sequence
// differs from run to run, so a failure message names the step and the action.
void TestX11WindowServer::mirrorAgreesWithFreshReads()
{
    START_SERVER(x, server);
    std::vector<XvfbSession::Client *> clients{x.startClient(), x.startClient(), x.startClient()};
    for (auto *c : clients)
        QVERIFY(c);
    auto panel = server->createPanel(QRect(0, 0, 600, 500));
    panel->setAlphaValue(0.4);

    struct Open {
        XvfbSession::Client *client;
        QString key;
        // The test's own view of the window, used to choose between map and unmap so that neither
        // is asked for twice in a row.
        bool mapped;
    };
    std::vector<Open> open;
    auto *random = QRandomGenerator::global();
    // Taken once the panel exists and before the first window opens, so the final check covers the
    // whole walk.
    const int startingResyncs = server->resynchronisationCount();
    // Counts up even when windows close, so a key is never used for two windows and a late answer
    // cannot be mistaken for another window's.
    int serial = 0;
    for (int step = 0; step < 80; ++step) {
        // With fewer than three windows a new one is forced, so that there is a stack to
        // rearrange. Otherwise 0 to 8 are equally likely, and 8 reaches the switch's default, the
        // panel.
        const int action = open.size() < 3 ? 0 : int(random->bounded(9));
        if (action == 0) {
            auto *c = clients[random->bounded(int(clients.size()))];
            const QString key = QStringLiteral("w%1").arg(serial++);
            QString options = QStringLiteral("x=%1 y=%2 w=%3 h=%4")
                                  .arg(random->bounded(1500))
                                  .arg(random->bounded(700))
                                  .arg(100 + random->bounded(400))
                                  .arg(100 + random->bounded(300));
            // About a quarter of the windows bypass the window manager: they get no frame and
            // restack at once, unlike managed ones, which change in a second step.
            if (random->bounded(4) == 0)
                options += QStringLiteral(" override");
            QVERIFY(c->open(key, options));
            open.push_back({c, key, true});
        } else {
            // A reference into the vector: it may be used up to the erase below and not after it.
            Open &o = open[random->bounded(int(open.size()))];
            QString command;
            switch (action) {
            case 1:
                command = QStringLiteral("raise");
                break;
            case 2:
                command = QStringLiteral("lower");
                break;
            case 3:
                command = o.mapped ? QStringLiteral("unmap") : QStringLiteral("map");
                o.mapped = !o.mapped;
                break;
            case 4:
                command = QStringLiteral("title");
                break;
            case 5:
                command = QStringLiteral("move");
                break;
            case 6:
                command = QStringLiteral("opacity");
                break;
            case 7:
                command = QStringLiteral("close");
                break;
            default:
                command = QStringLiteral("panel");
                break;
            }
            if (command == QLatin1String("panel")) {
                const auto list = server->onScreenWindows();
                // The nested draws make three equal chances: one third out, then half of the
                // remaining two thirds to the front, and the rest below a randomly chosen listed
                // window, or below 0 if the list is empty.
                if (random->bounded(3) == 0)
                    panel->orderOut();
                else if (random->bounded(2) == 0)
                    panel->orderFrontRegardless();
                else
                    panel->orderBelow(list.empty() ? 0 : list[random->bounded(int(list.size()))].number);
                // The panel only queues its requests; the flush sends them. The step ends here, so
                // the move is compared together with the next client action.
                server->flush();
                continue;
            }
            QString line = command + u' ' + o.key;
            if (command == QLatin1String("title"))
                line += QStringLiteral(" renamed %1").arg(step);
            else if (command == QLatin1String("move"))
                line += QStringLiteral(" %1 %2 %3 %4")
                            .arg(random->bounded(1500))
                            .arg(random->bounded(700))
                            .arg(150)
                            .arg(120);
            else if (command == QLatin1String("opacity"))
                line += QStringLiteral(" 0.%1").arg(random->bounded(1, 10));
            QCOMPARE(o.client->command(line), QStringLiteral("ok"));
            if (command == QLatin1String("close"))
                open.erase(open.begin() + (&o - open.data()));
        }
        // The window manager may still be acting on the request; the mirror must catch up.
        QString why;
        QVERIFY2(mirrorCatchesUp(*server, x, &why),
                 qPrintable(QStringLiteral("step %1 (%2): ").arg(step).arg(action) + why));
        // The check above sees only the order of the numbers. Here each tenth step also compares
        // names, opacities, levels and bounds, with a server that knows none of the earlier
        // events.
        if (step % 10 == 9) {
            auto fresh = connectTo(x);
            QVERIFY(fresh);
            QTRY_COMPARE(describeAll(server->onScreenWindows()), describeAll(fresh->onScreenWindows()));
        }
    }
    // Everything above was followed from events, without a full read.
    QCOMPARE(server->resynchronisationCount(), startingResyncs);
}

// Each part takes the counters first, acts, then compares the difference, so what connecting and
// opening the windows cost does not matter. The stacking is waited for beforehand, as a late event
// would be charged to the wrong part.
void TestX11WindowServer::whatReadsCost()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client && client->open(QStringLiteral("a")) && client->open(QStringLiteral("b")));
    QCOMPARE(client->command(QStringLiteral("activate a")), QStringLiteral("ok"));
    VERIFY_MIRROR(*server, x);
    // Taken before the reference list is built, so that this reading is included in the 51 that
    // may not ask the X server anything.
    const auto roundTrips = server->roundTripCount();
    const QStringList before = describeAll(server->onScreenWindows());
    for (int i = 0; i < 50; ++i)
        QCOMPARE(describeAll(server->onScreenWindows()), before);
    QCOMPARE(server->roundTripCount(), roundTrips);

    // What a tick asks while nothing changes costs no system call: the connection is read when
    // its notifier says there is data, and an ended process is told by its pidfd's notifier.
    QVERIFY(server->frontmostApplication());
    server->identityForPid(std::int32_t(client->pid()));
    SyscallCounts counts;
    {
        SyscallCounter counter;
        for (int i = 0; i < 50; ++i) {
            server->onScreenWindows();
            server->frontmostApplication();
            server->activeApplicationIdentity();
            server->identityForPid(std::int32_t(client->pid()));
        }
        counts = counter.counts();
    }
    QCOMPARE(counts.total, 0u);

    // A change costs one round of property reads for the window that changed, not a full read.
    QCOMPARE(client->command(QStringLiteral("title a changed")), QStringLiteral("ok"));
    const int resyncs = server->resynchronisationCount();
    // The new title arrives through the event loop, so this waits; the next check shows that it
    // came without starting over with a full read.
    QTRY_VERIFY(describeAll(server->onScreenWindows()) != before);
    QCOMPARE(server->resynchronisationCount(), resyncs);

    // An activation costs the read of _NET_ACTIVE_WINDOW and one rebuild for the new stacking.
    // openbox touches its own support window's WM_CLASS to learn the server's time at every
    // activation; the list must not pay for that.
    const int rebuilds = server->listRebuildCount();
    const auto beforeActivation = server->roundTripCount();
    QCOMPARE(client->command(QStringLiteral("activate b")), QStringLiteral("ok"));
    // A sync is one round trip, and on its return the events sent before the answer have been
    // read. Without it the list below could still be the old one and the counts would say nothing.
    server->sync();
    server->onScreenWindows();
    QVERIFY(server->frontmostApplication());
    QCOMPARE(server->roundTripCount() - beforeActivation, 2u); // with the sync's own
    // Exactly one: with none the list would miss the new stacking, and a second would mean that
    // the activation's several events were each paid for separately.
    QCOMPARE(server->listRebuildCount(), rebuilds + 1);
    VERIFY_MIRROR(*server, x);
}

// A property event says that something was written, not that it differs. This counts how far such
// an event gets: it may cause a read, but it may not rebuild the list.
void TestX11WindowServer::propertyChangesThatChangeNothing()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    const auto w = client->open(QStringLiteral("a"), QStringLiteral("title=Same"));
    const auto hidden = client->open(QStringLiteral("b"), QStringLiteral("title=Hidden"));
    QVERIFY(w && hidden);
    // Unmapped but not closed: the server still hears of its property changes although the window
    // is no longer listed.
    QCOMPARE(client->command(QStringLiteral("unmap b")), QStringLiteral("ok"));
    VERIFY_MIRROR(*server, x);
    const QStringList before = describeAll(server->onScreenWindows());

    // The same title again, and a new title on a window that is not mapped: one read of the
    // changed window, and the list stays as it is.
    const int rebuilds = server->listRebuildCount();
    const auto roundTrips = server->roundTripCount();
    QCOMPARE(client->command(QStringLiteral("title a Same")), QStringLiteral("ok"));
    QCOMPARE(client->command(QStringLiteral("title b Renamed")), QStringLiteral("ok"));
    // Makes sure that both events have really been read. Otherwise the unchanged list would only
    // show that nothing had arrived yet.
    server->sync();
    QCOMPARE(describeAll(server->onScreenWindows()), before);
    QCOMPARE(server->listRebuildCount(), rebuilds);
    QCOMPARE(server->roundTripCount() - roundTrips, 2u); // the sync and the one read

    // The hidden window comes back (in a new frame) with its new title.
    QCOMPARE(client->command(QStringLiteral("map b")), QStringLiteral("ok"));
    VERIFY_MIRROR(*server, x);
    // A new server reads the title directly from X, so equal lists show that the rename made while
    // hidden was not lost.
    auto fresh = connectTo(x);
    QVERIFY(fresh);
    QTRY_COMPARE(describeAll(server->onScreenWindows()), describeAll(fresh->onScreenWindows()));
    QVERIFY(describeAll(server->onScreenWindows()).join(u'\n').contains(QStringLiteral("name=\"Renamed\"")));
}

// The last two columns are what the lookup must make of the class: the entry's id and Name when an
// entry matches, the class twice when none does.
void TestX11WindowServer::frontApplication_data()
{
    QTest::addColumn<QString>("desktopFile"); // relative to applications/
    QTest::addColumn<QString>("desktopEntry");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("localizedName");

    QTest::newRow("StartupWMClass")
        << "org.example.Notes.desktop"
        << "[Desktop Entry]\nType=Application\nName=Example Notes\nStartupWMClass=Notes\n"
        << "notes,Notes"
        << "org.example.Notes"
        << "Example Notes";
    // An entry in a subfolder gets the folder into its id, joined by a dash: kitchen/timer.desktop
    // becomes kitchen-timer, which is the window's instance. No StartupWMClass is needed then.
    QTest::newRow("file named after the class") << "kitchen/timer.desktop"
                                                << "[Desktop Entry]\nType=Application\nName=Timer\n"
                                                << "kitchen-timer,Kitchen-Timer"
                                                << "kitchen-timer"
                                                << "Timer";
    // An entry is present but has nothing to do with the window, so the lookup must fall back to
    // the class and not take whatever it finds.
    QTest::newRow("no entry") << "other.desktop"
                              << "[Desktop Entry]\nType=Application\nName=Other\n"
                              << "spreadsheet,Spreadsheet"
                              << "Spreadsheet"
                              << "Spreadsheet";
    // The same file and class as in the first row; Hidden=true alone turns the match into a
    // fallback, because such an entry counts as deleted.
    QTest::newRow("hidden entry")
        << "org.example.Notes.desktop"
        << "[Desktop Entry]\nType=Application\nName=Notes\nStartupWMClass=Notes\nHidden=true\n"
        << "notes,Notes"
        << "Notes"
        << "Notes";
}

void TestX11WindowServer::frontApplication()
{
    QFETCH(QString, desktopFile);
    QFETCH(QString, desktopEntry);
    QFETCH(QString, windowClass);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, localizedName);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString path = data.filePath(QStringLiteral("applications/") + desktopFile);
    // The entry may lie below a further folder, kitchen/ for one row, so the path is made from the
    // file's own parent.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(desktopEntry.toUtf8());
    // Closing writes the buffered text out; the entry must be complete on disk before the server
    // looks for it.
    file.close();
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    // This folder is never created, which leaves the temporary entry as the only one to be found
    // in the XDG folders.
    qputenv("XDG_DATA_DIRS", data.filePath(QStringLiteral("none")).toLocal8Bit());
    // Runs on every way out, including the early return of a failed check, so later tests do not
    // look into a deleted folder. It is declared before the session and the server and therefore
    // runs after both are gone.
    const auto restore = qScopeGuard([] {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    });

    START_SERVER(x, server);
    auto *other = x.startClient();
    auto *client = x.startClient();
    QVERIFY(other && client);
    QVERIFY(other->open(QStringLiteral("o"), QStringLiteral("class=other,Other")));
    QVERIFY(client->open(QStringLiteral("w"), QStringLiteral("class=") + windowClass));
    // Asked for explicitly, so that the test does not depend on whether the window manager gives
    // new windows the focus.
    QCOMPARE(client->command(QStringLiteral("activate w")), QStringLiteral("ok"));

    std::optional<platform::RunningApplication> app;
    // `app` keeps the answer of the successful try; the checks below are about that one and not
    // about a later state.
    QTRY_VERIFY((app = server->frontmostApplication()) && app->pid == client->pid());
    QCOMPARE(app->bundleIdentifier, bundleIdentifier);
    QCOMPARE(app->localizedName, localizedName);
    const platform::ProcessIdentity identity = server->activeApplicationIdentity();
    QCOMPARE(identity.pid, client->pid());
    QCOMPARE(identity.startTime, platform::ProcessTable::readStartTime(std::int32_t(client->pid())));
    // If reading the start time failed on both sides the values could agree as zeros. This rules
    // that out.
    QVERIFY(identity.startTime != 0);

    // The identity has to follow the activation as well, and must not keep returning the process
    // it named before.
    QCOMPARE(other->command(QStringLiteral("activate o")), QStringLiteral("ok"));
    QTRY_COMPARE(server->activeApplicationIdentity().pid, other->pid());
}

// Two separate ways lead to an application's name: the active window here and the client list in
// X11RunningApplications. Both must give the same answer, or one program would go by two names.
void TestX11WindowServer::frontApplicationIsNamedAsTheRunningApplicationsNameIt()
{
    XvfbSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    auto server = connectTo(x);
    QVERIFY(server);
    auto *client = x.startClient();
    QVERIFY(client);
    // One application whose windows carry different classes; its first window names it.
    QVERIFY(client->open(QStringLiteral("first"), QStringLiteral("class=first,UmbratoFirst")));
    QVERIFY(client->open(QStringLiteral("second"), QStringLiteral("class=second,UmbratoSecond")));
    platform::x11::X11RunningApplications applications(x.display());
    QList<platform::RunningApplicationRecord> listed = applications.runningApplications();
    // Leaves only the client's own record, so any other window on the display does not matter. One
    // record for two windows also confirms that they were grouped.
    listed.removeIf([&](const auto &r) { return r.pid != client->pid(); });
    QCOMPARE(listed.size(), 1);
    // The class of the first window, with no desktop entry for it, is used as the identifier.
    QCOMPARE(listed.front().bundleIdentifier, std::optional<QString>(QStringLiteral("UmbratoFirst")));

    // Starts with the window whose class must not be used, then goes to the naming one and back,
    // so an answer that followed the active window would show at once.
    for (const char *key : {"second", "first", "second"}) {
        QCOMPARE(client->command(QStringLiteral("activate ") + key), QStringLiteral("ok"));
        QTRY_VERIFY(server->frontmostApplication() && server->frontmostApplication()->pid == client->pid());
        QCOMPARE(server->frontmostApplication()->bundleIdentifier, *listed.front().bundleIdentifier);
        QCOMPARE(server->frontmostApplication()->localizedName, *listed.front().localizedName);
    }
}

void TestX11WindowServer::activationRaisesAllWindowsOfTheProcess()
{
    START_SERVER(x, server);
    auto *a = x.startClient();
    auto *b = x.startClient();
    QVERIFY(a && b);
    const auto a1 = a->open(QStringLiteral("a1"), QStringLiteral("x=10 y=10"));
    const auto a2 = a->open(QStringLiteral("a2"), QStringLiteral("x=60 y=60"));
    const auto b1 = b->open(QStringLiteral("b1"), QStringLiteral("x=110 y=110"));
    QVERIFY(a1 && a2 && b1);
    // Activating a1 lifts it over a2, which was opened later. That makes the last active window
    // differ from the last opened one, and the test can tell which of them ends on top.
    QCOMPARE(a->command(QStringLiteral("activate a1")), QStringLiteral("ok"));
    QCOMPARE(b->command(QStringLiteral("activate b1")), QStringLiteral("ok"));
    // Now b1 is in front, then a1, then a2.
    const QList<quint32> ids{a1->topLevel, a2->topLevel, b1->topLevel};
    QTRY_COMPARE(only(frontToBack(x), ids), (QList<quint32>{b1->topLevel, a1->topLevel, a2->topLevel}));
    // The window server reads its connection from the event loop; a round trip reads all of it.
    server->sync();

    // The raise goes through two windows: a2 first, then a1, both landing over b1. In any other
    // sequence a2 would cover the window the user last worked in.
    server->activateApplicationWithAllWindows(std::int32_t(a->pid()));
    // Back to front, ending with the window that was last active: a2 then a1 over b1.
    QTRY_COMPARE(only(frontToBack(x), ids), (QList<quint32>{a1->topLevel, a2->topLevel, b1->topLevel}));
    QTRY_COMPARE(server->frontmostApplication()->pid, std::int32_t(a->pid()));
    VERIFY_MIRROR(*server, x);

    // Already arranged: asking again changes nothing.
    const QList<quint32> arranged = frontToBack(x);
    server->activateApplicationWithAllWindows(std::int32_t(a->pid()));
    server->sync();
    // Together with the sync before it, this gives requests that were sent for nothing the time to
    // take effect before the stacks are compared.
    QCOMPARE(a->command(QStringLiteral("sync")), QStringLiteral("ok"));
    QCOMPARE(frontToBack(x), arranged);
}

// The serial lets a caller skip its work when nothing has happened. That needs both directions: it
// must stand still at rest and must not miss a change.
void TestX11WindowServer::stateSerialMovesWithEveryChange()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    auto *other = x.startClient();
    QVERIFY(client && other);
    QVERIFY(client->open(QStringLiteral("a")) && client->open(QStringLiteral("b")));
    QVERIFY(other->open(QStringLiteral("o")));
    QCOMPARE(client->command(QStringLiteral("activate a")), QStringLiteral("ok"));
    VERIFY_MIRROR(*server, x);

    // At rest the serial stays, however long and however often it is asked.
    std::uint64_t serial = 0;
    // The lambda is repeated until 200 ms pass without movement, since the window manager may
    // still be finishing the activation. It leaves the settled value in `serial`, from which the
    // changes below are measured.
    QTRY_VERIFY([&] {
        server->sync();
        const auto before = server->stateSerial();
        QTest::qWait(200);
        serial = server->stateSerial();
        return serial == before;
    }());
    QVERIFY(serial != 0);

    // Each change moves it on once its event has been read (the window manager's part of it may
    // come later), and the answers show the change.
    const auto movedOn = [&](XvfbSession::Client *by, const QString &command) {
        if (by->command(command) != QLatin1String("ok"))
            return false;
        QDeadlineTimer deadline(5000);
        std::uint64_t now = serial;
        while (now == serial && !deadline.hasExpired()) {
            // The sync reads the connection without depending on the notifier; the pause is only
            // for changes the window manager has yet to make.
            server->sync();
            now = server->stateSerial();
            if (now == serial)
                QTest::qWait(10);
        }
        const bool moved = now != serial;
        serial = now;
        return moved;
    };
    QVERIFY(movedOn(client, QStringLiteral("raise b")));
    QVERIFY(movedOn(client, QStringLiteral("activate b")));
    // The serial moving is only half of it: the front application read right afterwards must
    // already be the new one.
    QCOMPARE(server->frontmostApplication()->pid, client->pid());
    QVERIFY(movedOn(other, QStringLiteral("activate o")));
    QCOMPARE(server->activeApplicationIdentity().pid, other->pid());
    QVERIFY(movedOn(client, QStringLiteral("title a renamed")));
    QVERIFY(movedOn(client, QStringLiteral("move a 300 200 400 300")));
    QVERIFY(movedOn(client, QStringLiteral("unmap b")));
    QVERIFY(movedOn(client, QStringLiteral("opacity a 0.5")));
    VERIFY_MIRROR(*server, x);

    // A change of the monitors, which comes with no window's event.
    const QList<platform::ScreenInfo> screens = server->screens();
    // Read again because waiting for the mirror may have taken in further events after the last
    // movedOn().
    serial = server->stateSerial();
    QVERIFY(x.addMonitor(QStringLiteral("left"), QRect(0, 0, 1280, 1024)));
    // Ten seconds instead of the usual five, as the monitor is set by an outside program and the
    // screens are read again afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(server->stateSerial() != serial, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(server->screens() != screens, 10000);
}

void TestX11WindowServer::eventsReadWhileSendingMoveTheSerial()
{
    // xcb reads whatever has come whenever it sends; the socket is quiet after that, so no
    // notifier tells of those events, and the serial must move without the event loop's help.
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    QVERIFY(client->open(QStringLiteral("a")) && client->open(QStringLiteral("b")));
    QCOMPARE(client->command(QStringLiteral("activate a")), QStringLiteral("ok"));
    const auto panel = server->createPanel(QRect(0, 0, 100, 100));
    VERIFY_MIRROR(*server, x);
    // Empties the connection, so that what the flush finds later comes from the raise alone.
    server->sync();
    const int fullReads = server->resynchronisationCount();

    QCOMPARE(client->command(QStringLiteral("raise b")), QStringLiteral("ok"));
    // A plain sleep on purpose: QTest::qWait() would run the event loop, whose notifier would read
    // the events and leave nothing for the flush to find.
    QThread::msleep(200); // the server and the window manager have sent their events
    // Gives the flush something to send. The serial is noted only after this, so the colour change
    // itself cannot account for the difference.
    panel->setBackgroundColor(Qt::red);
    const std::uint64_t beforeSending = server->stateSerial();
    server->flush();
    QVERIFY(server->stateSerial() != beforeSending);
    QCOMPARE(server->resynchronisationCount(), fullReads); // the events themselves moved it
    VERIFY_MIRROR(*server, x);
}

// Counts the notifications as well as reading the screens: one tells others when to look, the
// other what they find.
void TestX11WindowServer::screensFollowMonitors()
{
    START_SERVER(x, server);
    int posted = 0;
    auto &centre = platform::NotificationCenter::defaultCenter();
    // The observer refers to the local counter, so it is removed at the end of the test before
    // that counter goes away.
    const auto token =
        centre.addObserver(QString::fromLatin1(platform::kScreenParametersDidChangeNotification), nullptr,
                           [&](const platform::Notification &) { ++posted; });

    QCOMPARE(server->screens().size(), 1);
    QCOMPARE(server->screens().at(0).frame, QRect(0, 0, 2560, 1024));
    QCOMPARE(server->mainScreen()->frame, QRect(0, 0, 2560, 1024));

    // The change is told from the event loop, before anyone asks for the screens again:
    // `xrandr --setmonitor` sends no RandR event, only a ConfigureNotify of the root.
    QVERIFY(x.addMonitor(QStringLiteral("left"), QRect(0, 0, 1280, 1024)));
    QVERIFY(x.addMonitor(QStringLiteral("right"), QRect(1280, 0, 1280, 1024)));
    // At least one, not two: the monitors are added one after the other, and both changes may be
    // told together. The wait for two screens follows separately.
    QTRY_VERIFY_WITH_TIMEOUT(posted >= 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(server->screens().size(), 2, 10000);
    QList<QRect> frames;
    for (const auto &s : server->screens())
        frames << s.frame;
    QCOMPARE(frames, (QList<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)}));
    QCOMPARE(server->screens().at(1).name, QStringLiteral("right"));
    // Adding monitors moves the main screen from the whole 2560 pixels to the left half.
    QCOMPARE(server->mainScreen()->frame, QRect(0, 0, 1280, 1024));

    // A panel belongs to the monitor it overlaps most.
    auto panel = server->createPanel(QRect(1200, 0, 400, 300));
    QCOMPARE(panel->screen()->name, QStringLiteral("right"));
    // At x = 3000 it is beyond both monitors, which end at 2560, so there is no screen to name.
    // Centring still works then and takes the main screen.
    panel->setFrame(QRect(3000, 0, 10, 10));
    QVERIFY(!panel->screen());
    panel->center();
    QCOMPARE(panel->frame().center(), QRect(0, 0, 1280, 1024).center());

    const int before = posted;
    QVERIFY(x.removeMonitor(QStringLiteral("right")));
    // Here the number is exact: one removal is told once, with no repeat for each event it causes.
    QTRY_COMPARE_WITH_TIMEOUT(posted, before + 1, 10000);
    QCOMPARE(server->screens().size(), 1);
    centre.removeObserver(token);
}

// Walks one panel through its possible places, each step starting from where the last one left it.
// Positions are read from X itself, so they hold for what is displayed and not just for what the
// mirror believes.
void TestX11WindowServer::panelOrdering()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    const auto dock = client->open(QStringLiteral("dock"), QStringLiteral("type=dock x=0 y=0 w=2560 h=30"));
    const auto back = client->open(QStringLiteral("back"));
    const auto front = client->open(QStringLiteral("front"));
    QVERIFY(dock && back && front);
    auto panel = server->createPanel(QRect(0, 0, 2560, 1024));
    // Creating a panel does not show it; only ordering does.
    QVERIFY(!panel->isVisible());
    const auto id = quint32(panel->windowNumber());

    // openbox may still be raising the new window: order again, as the ticks do, until it rests.
    const auto belowFront = [&] {
        panel->orderBelow(front->topLevel);
        server->sync();
        const QList<quint32> stack = frontToBack(x);
        // Indexes count from the front, so the place directly behind `front` is one higher.
        return stack.indexOf(id) == stack.indexOf(front->topLevel) + 1;
    };
    QTRY_VERIFY(belowFront());
    QVERIFY(panel->isVisible());
    VERIFY_MIRROR(*server, x);
    // The panel is listed like any other window, so a reader of the list recognises it by this
    // process's pid. It has no name and the level of normal windows.
    const WindowDescription *d = record(server->onScreenWindows(), id);
    QVERIFY(d);
    QCOMPARE(d->level, platform::kNormalWindowLevel);
    QCOMPARE(d->ownerPid, std::int32_t(::getpid()));
    QVERIFY(!d->name);

    // In front of the normal windows, behind the dock.
    panel->orderFrontRegardless();
    server->sync();
    // One lower than `front` is directly before it. The check on the dock after this bounds the
    // move from the other side.
    QTRY_COMPARE(frontToBack(x).indexOf(id), frontToBack(x).indexOf(front->topLevel) - 1);
    QVERIFY(frontToBack(x).indexOf(dock->topLevel) < frontToBack(x).indexOf(id));

    // Number 0: behind every normal window.
    panel->orderBelow(0);
    server->sync();
    // value(0) is the bottom of the stack, and gives 0 instead of failing when the list is still
    // empty.
    QTRY_COMPARE(x.viewableStackBottomToTop().value(0), id);
    VERIFY_MIRROR(*server, x);

    panel->orderOut();
    server->sync();
    QVERIFY(!panel->isVisible());
    QTRY_VERIFY(!frontToBack(x).contains(id));
    QVERIFY(!record(server->onScreenWindows(), id));

    // Asking for the place it already has sends nothing; the list stays as it is.
    panel->orderBelow(front->topLevel);
    server->sync();
    VERIFY_MIRROR(*server, x);
    // The reference for the repeats below: neither five identical requests nor hiding and showing
    // again may change this order.
    const QList<quint32> placed = frontToBack(x);
    for (int i = 0; i < 5; ++i)
        panel->orderBelow(front->topLevel);
    server->sync();
    QCOMPARE(numbers(server->onScreenWindows()), placed);
    QCOMPARE(frontToBack(x), placed);

    // Out and in again before a flush, as every placement on a single screen does: the panel
    // stays where it is asked to be.
    for (int i = 0; i < 3; ++i) {
        panel->orderOut();
        panel->orderBelow(front->topLevel);
        server->sync();
        QCOMPARE(frontToBack(x), placed);
        VERIFY_MIRROR(*server, x);
    }
    // Three orders without a sync in between: the last one counts, and the brief showing in the
    // middle must not survive.
    panel->orderOut();
    panel->orderFrontRegardless();
    panel->orderOut();
    server->sync();
    QVERIFY(!frontToBack(x).contains(id));
    QVERIFY(!panel->isVisible());

    // With a desktop window, number 0 means just above it: the desktop stays the background.
    const auto desktopWindow =
        client->open(QStringLiteral("desktop"), QStringLiteral("type=desktop x=0 y=0 w=2560 h=1024"));
    QVERIFY(desktopWindow);
    server->sync();
    panel->orderBelow(0);
    server->sync();
    QTRY_COMPARE(x.viewableStackBottomToTop().value(0), desktopWindow->topLevel);
    // The desktop window keeps the bottom and the panel comes second, so ordering to 0 does not
    // hide the panel behind the wallpaper.
    QCOMPARE(x.viewableStackBottomToTop().value(1), id);
    const WindowDescription *desktopRecord = record(server->onScreenWindows(), desktopWindow->topLevel);
    QVERIFY(desktopRecord);
    QVERIFY(desktopRecord->level < platform::kNormalWindowLevel);

    // Destroying the object must take its window off the screen and out of the mirror, without an
    // orderOut() first.
    panel.reset();
    server->sync();
    QVERIFY(!frontToBack(x).contains(id));
    VERIFY_MIRROR(*server, x);
}

// Two panels cannot both be directly behind one window. If each insisted on that place they would
// change over at every tick, so a panel separated from the window only by the other one has to
// count as in place.
void TestX11WindowServer::panelsDoNotSwapBelowOneWindow()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    const auto target = client->open(QStringLiteral("t"));
    QVERIFY(target);
    auto left = server->createPanel(QRect(0, 0, 1280, 1024));
    auto right = server->createPanel(QRect(1280, 0, 1280, 1024));
    for (int round = 0; round < 3; ++round) {
        left->orderBelow(target->topLevel);
        right->orderBelow(target->topLevel);
        server->sync();
    }
    VERIFY_MIRROR(*server, x);
    const QList<quint32> settled = frontToBack(x);
    const auto t = settled.indexOf(target->topLevel);
    // Which of the two ends up nearer does not matter, hence the comparison as sets. What matters
    // is that no other window lies between them and the target.
    QCOMPARE(QSet<quint32>({settled.value(t + 1), settled.value(t + 2)}),
             QSet<quint32>({quint32(left->windowNumber()), quint32(right->windowNumber())}));
    left->orderBelow(target->topLevel);
    right->orderBelow(target->topLevel);
    server->sync();
    QCOMPARE(frontToBack(x), settled);
}

void TestX11WindowServer::panelLetsClicksThrough()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    QVERIFY(client);
    // The window covers 100 to 500 across and 100 to 400 down, so the click at 250,250 falls
    // inside it and inside the panel that covers the whole screen.
    QVERIFY(client->open(QStringLiteral("below"),
                         QStringLiteral("override type=normal x=100 y=100 w=400 h=300")));
    auto panel = server->createPanel(QRect(0, 0, 2560, 1024));
    panel->setBackgroundColor(Qt::black);
    panel->setAlphaValue(0.5);
    // Moved to the front, the back and the front again before the click, so the panel must let
    // input through after reordering too, not only when first shown.
    panel->orderFrontRegardless();
    panel->orderBelow(0);
    panel->orderFrontRegardless();
    server->flush();
    // Without this the click could reach the window simply because the panel was not yet above it.
    QTRY_COMPARE(frontToBack(x).value(0), quint32(panel->windowNumber()));

    QVERIFY(x.run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("250"),
                   QStringLiteral("click"), QStringLiteral("1")}));
    // The client counts the clicks it receives; exactly one must arrive, and through the panel.
    QTRY_COMPARE(client->command(QStringLiteral("clicks below")), QStringLiteral("1"));
}

void TestX11WindowServer::panelTintShowsWithCompositor()
{
    XvfbSession x({.compositor = true});
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    auto server = connectTo(x);
    QVERIFY(server);
    auto *client = x.startClient();
    QVERIFY(client);
    // White all around makes both effects measurable: the tint inside the panel and even a faint
    // shadow outside it.
    QVERIFY(client->open(QStringLiteral("white"),
                         QStringLiteral("override type=normal color=ffffff x=0 y=0 w=1000 h=800")));
    auto panel = server->createPanel(QRect(200, 200, 400, 300));
    panel->setBackgroundColor(QColor(0, 0, 255));
    panel->setAlphaValue(0.5);
    panel->orderFrontRegardless();
    server->flush();

    // Half blue over white inside the panel; untouched white just outside it, where a shadow
    // would fall.
    const QRgb tinted = qRgb(128, 128, 255);
    QTRY_VERIFY_WITH_TIMEOUT(near(x.screenshot().pixel(400, 350), tinted), 10000);
    const QImage shot = x.screenshot();
    // The panel covers x 200 to 600 and y 200 to 500. The points lie 5 or 10 pixels outside on
    // each side and off the lower right corner; the tolerance is 2 instead of 6, so that a light
    // shadow does not pass as rounding.
    for (const QPoint p :
         {QPoint(190, 350), QPoint(610, 350), QPoint(400, 505), QPoint(605, 505), QPoint(400, 195)})
        QVERIFY2(near(shot.pixel(p), qRgb(255, 255, 255), 2),
                 qPrintable(
                     QStringLiteral("pixel at %1,%2 is %3").arg(p.x()).arg(p.y()).arg(shot.pixel(p), 0, 16)));

    // A new opacity and colour show without any ordering.
    panel->setBackgroundColor(QColor(255, 0, 0));
    panel->setAlphaValue(0.25);
    server->flush();
    // A quarter of red over white leaves red at 255 and puts green and blue at 0.75 * 255 =
    // 191.25, that is 191.
    QTRY_VERIFY_WITH_TIMEOUT(near(x.screenshot().pixel(400, 350), qRgb(255, 191, 191)), 10000);
}

// Puts the mirror under load: the client works through its burst while the list is read and the
// panel moved, so windows disappear between being listed and being used.
void TestX11WindowServer::burstOfWindowsWhileReading()
{
    START_SERVER(x, server);
    auto *client = x.startClient();
    auto *steady = x.startClient();
    QVERIFY(client && steady);
    QVERIFY(steady->open(QStringLiteral("steady")));
    auto panel = server->createPanel(QRect(0, 0, 800, 600));

    for (int round = 0; round < 3; ++round) {
        // send() does not wait for the answer, unlike command(); this is what lets the loop run
        // during the burst.
        client->send(QStringLiteral("burst 400"));
        do {
            const auto &list = server->onScreenWindows();
            // Order the panel below whatever is in front, which may vanish before the request
            // reaches the server: the error must be absorbed.
            for (const WindowDescription &d : list)
                if (d.number != panel->windowNumber()) {
                    panel->orderBelow(d.number);
                    break;
                }
            server->flush();
            // Lets the event loop read what has come. The body runs at least once even if the
            // burst ends quickly.
            QTest::qWait(3);
        } while (!client->hasReply());
        QCOMPARE(client->reply(), QStringLiteral("ok"));
        // Once the burst is over the stacking must be right again in each round, so that a round
        // cannot build on the errors of the one before.
        VERIFY_MIRROR(*server, x);
    }
    auto fresh = connectTo(x);
    QTRY_COMPARE(describeAll(server->onScreenWindows()), describeAll(fresh->onScreenWindows()));
}

// A display that cannot be reached is reported by a null result that the caller can test.
void TestX11WindowServer::noDisplayGivesNoServer()
{
    QVERIFY(!X11WindowServer::open(QStringLiteral(":65000")));
}

void TestX11WindowServer::sessionWithCompositorAndTray()
{
    QList<qint64> pids;
    {
        XvfbSession x({.compositor = true, .tray = true});
        QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
        QByteArray check;
        QVERIFY(x.run(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &check));
        // xprop also succeeds when the property is missing, so its text is examined: a window id
        // there shows that a window manager has announced itself.
        QVERIFY2(check.contains("window id"), check.constData());
        QCOMPARE(x.screenshot().size(), QSize(2560, 1024));
        pids = x.processIds();
        QCOMPARE(pids.size(), 4); // Xvfb, openbox, picom, trayer
        // Shows that the ids belong to processes that exist now. Without it their absence
        // afterwards would prove nothing.
        for (const qint64 pid : pids)
            QVERIFY(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    }
    // Every process ends with the session.
    for (const qint64 pid : pids)
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// Gives the tests an event loop without a graphical application, which would look for a display of
// its own before any private session exists.
QTEST_GUILESS_MAIN(TestX11WindowServer)
#include "tst_x11windowserver.moc"
