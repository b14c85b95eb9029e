// One umbrato per user and X display, the real program on private X sessions: each display gets
// its own instance, starts at the same moment end with one, a crashed instance's leftovers and
// an odd file at the socket's name never make a second instance, and a runtime folder that
// another user holds can neither stop the program nor catch its hand-over.
#include <QtTest>

#include "BuildSettings.h"
#include "platform/core/TRCore.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/x11/DisplayProbe.h"
#include "support/XvfbSession.h"

#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <csignal>

#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 20000;

using Umbrato = std::unique_ptr<QProcess>;

// The same user's environment on that session's display, with settings that show no window at
// start (so nothing takes the focus from the test's windows) and a runtime folder of the test's.
QProcessEnvironment userEnvironment(const XvfbSession &session, const QString &runtimeFolder)
{
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (runtimeFolder.isEmpty())
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    platform::UserDefaults store(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                                 QStringLiteral("/umbrato/app.umbrato.Umbrato.plist"));
    store.setBool(true, QString::fromLatin1(TRCore::kWelcomeShownKey));
    store.setBool(true, QStringLiteral("hideWindowOnStartup"));
    return environment;
}

// Starts umbrato; a `gated` start waits (in a shell that then becomes umbrato) until a line
// reaches its standard input, so that several can be let go at one moment.
Umbrato start(const QProcessEnvironment &environment, const QString &display = {}, bool gated = false)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment own = environment;
    if (!display.isEmpty())
        own.insert(QStringLiteral("DISPLAY"), display);
    process->setProcessEnvironment(own);
    // Whatever way the test ends, no umbrato of it stays behind.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    if (gated)
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("read go; exec \"$0\""),
                                              QStringLiteral(UMBRATO_EXECUTABLE)});
    else
        process->start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    return process;
}

// Ends it and answers what it wrote on standard error.
QString stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(process.readAllStandardError());
}

QString socketPath(const QString &folder, const XvfbSession &session)
{
    return QStringLiteral("%1/%2-%3-display%4.reopen")
        .arg(folder, QLatin1String(build::kBundleIdentifier))
        .arg(::geteuid())
        .arg(session.display());
}

// A white window filling the screen behind a white window in front, the front one active: with
// the overlay up, the back window's pixels are dimmed and the front one's are not.
struct Scene {
    bool open(XvfbSession &session)
    {
        XvfbSession::Client *client = session.startClient();
        return client && client->open("back", "title=Back x=0 y=0 w=1280 h=1024 color=ffffff") &&
               client->open("front", "title=Front x=100 y=100 w=400 h=300 color=ffffff") &&
               client->command("activate front") == QLatin1String("ok");
    }
    static bool dimmed(XvfbSession &session)
    {
        const QImage shot = session.screenshot();
        return !shot.isNull() && qGray(shot.pixel(900, 700)) < 120 && qGray(shot.pixel(300, 250)) > 200;
    }
    // Once the scene shows dimmed and stays so for half a second (a starting instance covers
    // the front window too for a moment); false when `umbrato` ends first or time runs out.
    static bool settlesDimmed(XvfbSession &session, const QProcess &umbrato)
    {
        QElapsedTimer since;
        const auto settled = [&] { return since.isValid() && since.elapsed() >= 500; };
        const bool done = QTest::qWaitFor(
            [&] {
                if (!dimmed(session))
                    since.invalidate();
                else if (!since.isValid())
                    since.start();
                return settled() || umbrato.state() == QProcess::NotRunning;
            },
            kTimeoutMs);
        return done && settled();
    }
};

bool chownToNobody(const QString &path)
{
    const passwd *nobody = ::getpwnam("nobody");
    return nobody && ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

} // namespace

// Fails with what the program said when it is no longer running.
#define VERIFY_RUNNING(process)                                                                              \
    do {                                                                                                     \
        if ((process).state() != QProcess::Running)                                                          \
            QFAIL(qPrintable(QStringLiteral("umbrato ended: ") + stop(process)));                            \
    } while (false)

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void displayKey_data();
    void displayKey();
    void eachDisplayRunsItsOwnInstance();
    void simultaneousStartsEndWithOne_data();
    void simultaneousStartsEndWithOne();
    void aKilledInstanceLeavesNothingInTheWay();
    void somethingElseAtTheSocketsName();
    void runtimeFolderOfAnotherUser_data();
    void runtimeFolderOfAnotherUser();
};

void TestSingleInstance::displayKey_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("key");
    QTest::newRow(":0") << ":0"
                        << ":0";
    QTest::newRow(":0.0, the same display") << ":0.0"
                                            << ":0";
    QTest::newRow("another screen of it") << ":0.1"
                                          << ":0";
    QTest::newRow("unix:0, the same display") << "unix:0"
                                              << ":0";
    QTest::newRow("another display") << ":12.0"
                                     << ":12";
    QTest::newRow("over the network") << "otherhost:10.0"
                                      << "otherhost:10";
    QTest::newRow("no number") << "nonsense"
                               << "";
}

void TestSingleInstance::displayKey()
{
    QFETCH(QString, display);
    QFETCH(QString, key);
    QCOMPARE(platform::x11::displayKey(display), key);
}

void TestSingleInstance::eachDisplayRunsItsOwnInstance()
{
    // Two X sessions of one user: one runtime folder and one home for both.
    XvfbSession one, two;
    QVERIFY2(one.isRunning(), qPrintable(one.errorString()));
    QVERIFY2(two.isRunning(), qPrintable(two.errorString()));
    QTemporaryDir runtime;
    const QProcessEnvironment environment = userEnvironment(one, runtime.path());
    Scene scene;
    QVERIFY(scene.open(one));
    QVERIFY(scene.open(two));
    QVERIFY(!Scene::dimmed(one) && !Scene::dimmed(two));

    Umbrato first = start(environment, one.display());
    QVERIFY(first->waitForStarted());
    QVERIFY(Scene::settlesDimmed(one, *first));
    Umbrato second = start(environment, two.display());
    QVERIFY(second->waitForStarted());
    const bool twoDimmed = Scene::settlesDimmed(two, *second);

    VERIFY_RUNNING(*second);
    QVERIFY(twoDimmed);
    VERIFY_RUNNING(*first);
    QVERIFY(Scene::dimmed(one));
    stop(*first);
    stop(*second);
}

void TestSingleInstance::simultaneousStartsEndWithOne_data()
{
    QTest::addColumn<int>("starts");
    QTest::newRow("two") << 2;
    QTest::newRow("six") << 6;
}

void TestSingleInstance::simultaneousStartsEndWithOne()
{
    QFETCH(int, starts);
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QTemporaryDir runtime;
    const QProcessEnvironment environment = userEnvironment(session, runtime.path());

    // Half of them name the display with its screen: ":N" and ":N.0" are one display.
    std::vector<Umbrato> processes;
    for (int i = 0; i < starts; ++i) {
        processes.push_back(
            start(environment, session.display() + (i % 2 ? QStringLiteral(".0") : QString()), true));
        QVERIFY(processes.back()->waitForStarted());
    }
    for (const Umbrato &process : processes)
        process->write("go\n");
    for (const Umbrato &process : processes)
        process->waitForBytesWritten();
    const auto running = [&] {
        return std::count_if(processes.begin(), processes.end(),
                             [](const Umbrato &p) { return p->state() != QProcess::NotRunning; });
    };
    // Exactly one keeps running; the others end, each having handed over to it.
    QTRY_VERIFY_WITH_TIMEOUT(running() <= 1, kTimeoutMs);
    QCOMPARE(running(), 1);
    for (const Umbrato &process : processes) {
        if (process->state() == QProcess::NotRunning) {
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
    }
    // And it is the one a later start reaches.
    Umbrato later = start(environment);
    QVERIFY(later->waitForFinished(kTimeoutMs));
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(running(), 1);
    for (const Umbrato &process : processes)
        stop(*process);
}

void TestSingleInstance::aKilledInstanceLeavesNothingInTheWay()
{
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QTemporaryDir runtime;
    const QProcessEnvironment environment = userEnvironment(session, runtime.path());
    const QString socket = socketPath(runtime.path(), session);

    Umbrato crashed = start(environment);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), kTimeoutMs);
    crashed->kill();
    QVERIFY(crashed->waitForFinished());
    // Its socket and lock stay where they were.
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(QFileInfo::exists(socket + QStringLiteral(".lock")));

    Scene scene;
    QVERIFY(scene.open(session));
    Umbrato next = start(environment);
    const bool dimmed = Scene::settlesDimmed(session, *next);
    VERIFY_RUNNING(*next);
    QVERIFY(dimmed);
    Umbrato later = start(environment);
    QVERIFY(later->waitForFinished(kTimeoutMs));
    QCOMPARE(later->exitCode(), 0);
    VERIFY_RUNNING(*next);
    stop(*next);
}

void TestSingleInstance::somethingElseAtTheSocketsName()
{
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QTemporaryDir runtime;
    const QProcessEnvironment environment = userEnvironment(session, runtime.path());
    const QString socket = socketPath(runtime.path(), session);
    QVERIFY(QDir().mkdir(socket));

    Umbrato first = start(environment);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket + QStringLiteral(".lock")), kTimeoutMs);
    // A later start cannot reach it, and ends rather than run beside it.
    Umbrato second = start(environment);
    QVERIFY(second->waitForFinished(kTimeoutMs));
    QCOMPARE(second->exitCode(), 1);
    QVERIFY2(
        QString::fromLocal8Bit(second->readAllStandardError()).contains(QStringLiteral("does not answer")),
        "no word why");
    VERIFY_RUNNING(*first);
    QVERIFY(QFileInfo(socket).isDir());

    const QString said = stop(*first);
    QCOMPARE(said.count(QStringLiteral("cannot take re-open requests at ") + socket), 1);
}

void TestSingleInstance::runtimeFolderOfAnotherUser_data()
{
    QTest::addColumn<bool>("ownFolderTaken");
    QTest::newRow("the shared fallback taken: a folder in the home") << false;
    QTest::newRow("that folder taken too: no hand-over, still runs") << true;
}

void TestSingleInstance::runtimeFolderOfAnotherUser()
{
    QFETCH(bool, ownFolderTaken);
    if (::geteuid() != 0)
        QSKIP("making a folder of another user needs root");
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QTemporaryDir scratch;
    // No runtime folder of our own; the shared temporary folder holds one in our name that
    // another user made, and that user listens where a start would look without one.
    QProcessEnvironment environment = userEnvironment(session, QString());
    const QString tmp = scratch.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    QVERIFY(QFile::setPermissions(tmp, QFile::Permissions(0x7777)));
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    const QString taken =
        tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    QVERIFY(QDir().mkdir(taken));
    QVERIFY(chownToNobody(taken));
    QLocalServer squatter;
    QVERIFY(squatter.listen(QStringLiteral("%1/%2-%3.reopen")
                                .arg(tmp, QLatin1String(build::kBundleIdentifier))
                                .arg(::geteuid())));
    const QString own = environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/umbrato/run");
    if (ownFolderTaken) {
        QVERIFY(QDir().mkpath(own));
        QVERIFY(chownToNobody(own));
    }

    Scene scene;
    QVERIFY(scene.open(session));
    Umbrato first = start(environment);
    const bool dimmed = Scene::settlesDimmed(session, *first);
    VERIFY_RUNNING(*first);
    QVERIFY(dimmed);
    QVERIFY(!squatter.hasPendingConnections());

    if (ownFolderTaken) {
        QVERIFY(stop(*first).contains(QStringLiteral("no private folder for the re-open socket")));
        return;
    }
    // The folder in the home is private, and the hand-over works through it.
    QFileInfo folder(own);
    QVERIFY(folder.isDir());
    QCOMPARE(folder.ownerId(), ::geteuid());
    QCOMPARE(int(folder.permissions() & 0x0077), 0);
    Umbrato later = start(environment);
    QVERIFY(later->waitForFinished(kTimeoutMs));
    QCOMPARE(later->exitCode(), 0);
    VERIFY_RUNNING(*first);
    QVERIFY(!squatter.hasPendingConnections());
    stop(*first);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
