// The crash-report client against a local report server: waiting reports are sent only after
// consent, discarded on refusal, kept when sending fails or nobody can be asked.
#include <QtTest>

#include "platform/crashreport/FileCrashReporter.h"
#include "platform/defaults/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <optional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::CrashReporter;
using platform::FileCrashReporter;

namespace {

// Runs FileCrashReporter on a temporary home folder and a local HTTP server, and checks what was
// asked, what was sent and what stayed on disk. ReporterFixture owns the folder, the settings
// store and the server; its run() starts a client, plays the user's answer and waits until the
// client is idle. Tests write reports first, then make the client, call run() and look at the
// server's requests and the files left. The last test instead forks a child that dies of a signal
// and reads the report it leaves.
const QString kSecret = QStringLiteral("5a1f0c3e-9b7d-4e2a-8c6f-1b3d5e7a9c0b");

// A Qt message handler is a plain function and can't capture anything, so the messages go to a
// global. Tests clear it before they install collectMessage().
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

struct ReporterFixture {
    // The members are built before this body runs, so folder() can already use home.
    ReporterFixture() { QDir().mkpath(folder()); }
    QString folder() const { return home.stateHome() + QStringLiteral("/umbrato"); }
    // A failed check here only returns from this method, but Qt Test still marks the test as
    // failed. The file is closed on return, so a client made afterwards sees the whole text.
    void writeReport(const QString &name, const QByteArray &text)
    {
        QFile file(QDir(folder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Called twice on one fixture, it gives two clients over the same folder, server and store,
    // which is how a later run of the program is played. The last argument is true only in
    // aFatalSignalLeavesAReport(), where the child has to write a report.
    std::unique_ptr<FileCrashReporter> makeReporter()
    {
        return std::make_unique<FileCrashReporter>(folder(), server.url(QStringLiteral("/reports")), store,
                                                   false);
    }
    // Starts a client whose handler answers `answer` (nothing: no handler at all) and waits
    // until the waiting reports have been dealt with and every request has come back.
    int run(FileCrashReporter &reporter, std::optional<CrashReporter::UserConfirmation> answer)
    {
        int prompts = 0;
        // Created before start(), so that no signal can be missed.
        QSignalSpy handled(&reporter, &FileCrashReporter::waitingReportsHandled);
        reporter.start(kSecret, {CrashReporter::Analytics, CrashReporter::Crashes});
        if (answer) {
            // The answer is given while the handler is still running, so the client has to accept
            // notifyWithUserConfirmation() before the handler returns.
            reporter.setUserConfirmationHandler([&reporter, &prompts, answer] {
                ++prompts;
                reporter.notifyWithUserConfirmation(*answer);
                return true;
            });
        }
        // wait() needs a signal that arrives while it runs. The client therefore has to deal with
        // the reports from the event loop and not inside start(), which also leaves time to set
        // the handler above. The negative results can't be mistaken for a number of prompts.
        if (!handled.wait(5000))
            return -1;
        // Handling the reports may end before the server has answered, so the open requests are
        // waited for as well.
        if (!QTest::qWaitFor([&reporter] { return reporter.requestsInFlight() == 0; }, 5000))
            return -2;
        return prompts;
    }

    // Declared first because the store's path is built from it, and destroyed last, after the
    // server and the store.
    TempHome home;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato/test.plist")};
    LocalHttpServer server;
};

} // namespace

class TestCrashReporter : public QObject {
    Q_OBJECT
private slots:
    void consent_data();
    void consent();
    void alwaysSendIsRememberedAndAsksNoMore();
    void failedSendKeepsTheReportAndLogsNoSecret();
    void startedWithoutTheCrashServiceLooksAtNothing();
    void onlyOwnRegularReportsAreSent_data();
    void onlyOwnRegularReportsAreSent();
    void aFatalSignalLeavesAReport_data();
    void aFatalSignalLeavesAReport();
};

void TestCrashReporter::consent_data()
{
    QTest::addColumn<int>("reports");
    QTest::addColumn<std::optional<CrashReporter::UserConfirmation>>("answer");
    QTest::addColumn<int>("expectedPrompts");
    QTest::addColumn<int>("expectedRequests");
    QTest::addColumn<int>("reportsLeft");
    using Answer = std::optional<CrashReporter::UserConfirmation>;
    QTest::newRow("no reports: nobody is asked") << 0 << Answer(CrashReporter::Send) << 0 << 0 << 0;
    // One prompt covers all waiting reports, while each report is a request of its own: two
    // reports give 1 prompt and 2 requests.
    QTest::newRow("Send") << 2 << Answer(CrashReporter::Send) << 1 << 2 << 0;
    QTest::newRow("Always Send") << 1 << Answer(CrashReporter::AlwaysSend) << 1 << 1 << 0;
    QTest::newRow("Don't Send: discarded") << 2 << Answer(CrashReporter::DontSend) << 1 << 0 << 0;
    QTest::newRow("nobody to ask: kept") << 1 << Answer() << 0 << 0 << 1;
}

void TestCrashReporter::consent()
{
    QFETCH(int, reports);
    QFETCH(std::optional<CrashReporter::UserConfirmation>, answer);
    QFETCH(int, expectedPrompts);
    QFETCH(int, expectedRequests);
    QFETCH(int, reportsLeft);
    ReporterFixture f;
    QVERIFY(f.server.isListening());
    for (int i = 0; i < reports; ++i)
        f.writeReport(QStringLiteral("crash-%1-100.crash").arg(i),
                      QByteArray("Signal: 11\nreport ") + QByteArray::number(i));
    // Lies in the same folder but isn't a report: it must be neither sent nor deleted, even when
    // the user refuses.
    f.writeReport(QStringLiteral("notes.txt"), "not a report");
    auto reporter = f.makeReporter();

    QCOMPARE(f.run(*reporter, answer), expectedPrompts);

    QCOMPARE(f.server.requests().size(), expectedRequests);
    for (const LocalHttpServer::Request &request : f.server.requests()) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/reports"));
        QCOMPARE(request.headers.value("x-umbrato-app"), kSecret.toLatin1());
        QVERIFY(request.body.startsWith("Signal: 11\nreport "));
    }
    QCOMPARE(reporter->waitingReports().size(), reportsLeft);
    QVERIFY(QFile::exists(QDir(f.folder()).filePath(QStringLiteral("notes.txt"))));
    // An empty answer compares unequal to AlwaysSend, so the row with nobody to ask expects the
    // setting to be off.
    QCOMPARE(f.store.boolForKey(QString::fromLatin1(FileCrashReporter::kAlwaysSendKey)),
             answer == CrashReporter::AlwaysSend && reports > 0);
}

void TestCrashReporter::alwaysSendIsRememberedAndAsksNoMore()
{
    ReporterFixture f;
    f.writeReport(QStringLiteral("crash-1-1.crash"), "first");
    auto first = f.makeReporter();
    QCOMPARE(f.run(*first, CrashReporter::AlwaysSend), 1);

    // A later run with a new report: sent without a prompt.
    f.writeReport(QStringLiteral("crash-2-2.crash"), "second");
    auto second = f.makeReporter();
    // The answer offered here is a refusal. Had the client asked, the prompt count would be 1 and
    // the report discarded, so 0 prompts and a second request show that the stored choice decided.
    QCOMPARE(f.run(*second, CrashReporter::DontSend), 0);
    QCOMPARE(f.server.requests().size(), 2);
    QCOMPARE(f.server.requests().last().body, QByteArray("second"));
    QVERIFY(second->waitingReports().isEmpty());
}

void TestCrashReporter::failedSendKeepsTheReportAndLogsNoSecret()
{
    ReporterFixture f;
    f.server.setResponse(500, "{}");
    f.writeReport(QStringLiteral("crash-1-1.crash"), "kept");
    auto reporter = f.makeReporter();
    QSignalSpy sent(reporter.get(), &FileCrashReporter::reportSent);
    g_messages.clear();
    // No check stands between installing the handler and putting the old one back, so an early
    // return can't leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    const int prompts = f.run(*reporter, CrashReporter::Send);
    qInstallMessageHandler(previous);

    QCOMPARE(prompts, 1);
    QCOMPARE(sent.size(), 1);
    // The second argument tells whether the send succeeded; the server's status 500 makes it
    // false.
    QCOMPARE(sent.first().at(1).toBool(), false);
    QCOMPARE(reporter->waitingReports(), QStringList{QStringLiteral("crash-1-1.crash")});
    // Without at least one message the loop below would check nothing and still pass.
    QVERIFY(!g_messages.isEmpty());
    for (const QString &message : g_messages)
        QVERIFY2(!message.contains(kSecret), qPrintable(message));
}

void TestCrashReporter::startedWithoutTheCrashServiceLooksAtNothing()
{
    ReporterFixture f;
    f.writeReport(QStringLiteral("crash-1-1.crash"), "kept");
    auto reporter = f.makeReporter();
    int prompts = 0;
    reporter->setUserConfirmationHandler([&] { return ++prompts > 0; });
    QSignalSpy handled(reporter.get(), &FileCrashReporter::waitingReportsHandled);
    reporter->start(kSecret, {CrashReporter::Analytics});
    // The signal is expected not to come, so a passing run spends the full 300 ms here.
    QVERIFY(!handled.wait(300));
    QCOMPARE(prompts, 0);
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(reporter->waitingReports().size(), 1);
}

void TestCrashReporter::onlyOwnRegularReportsAreSent_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to another file") << "crash-2-2.crash"
                                            << "symlink";
    QTest::newRow("an oversized file") << "crash-3-3.crash"
                                       << "oversized";
    QTest::newRow("a name the handler never writes") << "passwords.crash"
                                                     << "foreign";
}

void TestCrashReporter::onlyOwnRegularReportsAreSent()
{
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    ReporterFixture f;
    // A valid report beside the odd entry: it has to be sent, so the single request counted below
    // also shows that one bad entry doesn't hold up the others.
    f.writeReport(QStringLiteral("crash-1-1.crash"), "Signal: 11\nreport 1");
    const QString path = QDir(f.folder()).filePath(entry);
    if (kind == QLatin1String("symlink")) {
        const QString secret = f.home.path() + QStringLiteral("/private.txt");
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Signal: 11\nthe user's own file");
        file.close();
        // The link's own name has the form of a real report, so only its being a link can rule it
        // out.
        QVERIFY(QFile::link(secret, path));
    } else if (kind == QLatin1String("oversized")) {
        // The first line adds 11 bytes to kMaxReportBytes, which puts the file 11 bytes over the
        // limit.
        f.writeReport(entry, "Signal: 11\n" + QByteArray(FileCrashReporter::kMaxReportBytes, 'x'));
    } else {
        f.writeReport(entry, "Signal: 11\nnot ours");
    }
    auto reporter = f.makeReporter();
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    const int prompts = f.run(*reporter, CrashReporter::Send);
    qInstallMessageHandler(previous);

    QCOMPARE(prompts, 1);
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.server.requests().first().body, QByteArray("Signal: 11\nreport 1"));
    // Skipped, said so, and left where it is.
    QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
    QVERIFY2(std::any_of(g_messages.begin(), g_messages.end(),
                         [&](const QString &m) {
                             // The message has to name the entry, so a note about some other file
                             // doesn't count.
                             return m.contains(QStringLiteral("skipping")) && m.contains(entry);
                         }),
             qPrintable(g_messages.join('\n')));
}

void TestCrashReporter::aFatalSignalLeavesAReport_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGSEGV") << SIGSEGV;
    QTest::newRow("SIGABRT") << SIGABRT;
}

void TestCrashReporter::aFatalSignalLeavesAReport()
{
    QFETCH(int, signal);
    ReporterFixture f;
    // The child has its own copy of the fixture's objects but shares the folder on disk. It ends
    // by the signal or by _exit(), and neither runs destructors, so the temporary home is still
    // there for the parent to read.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        FileCrashReporter reporter(f.folder(), f.server.url(QStringLiteral("/reports")), f.store, true);
        reporter.start(kSecret, {CrashReporter::Crashes});
        std::raise(signal);
        ::_exit(0); // not reached: the signal ends the process
    }
    int status = 0;
    // Returns once the child is dead, so the report is read only after its writer has gone.
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The handler hands the signal back to its default action, so the child dies of it.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);

    auto reporter = f.makeReporter();
    // Lists the folder without start(), so nothing is sent or removed before the text is checked.
    const QStringList reports = reporter->waitingReports();
    QCOMPARE(reports.size(), 1);
    QFile file(QDir(f.folder()).filePath(reports.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("Application: Umbrato "));
    // The newline makes the whole number count: "Signal: 6\n" is not found in "Signal: 64\n".
    QVERIFY2(text.contains("Signal: " + QByteArray::number(signal) + "\n"), text.constData());
    QVERIFY(text.contains("Backtrace:\n"));
    QVERIFY(!text.contains(kSecret.toLatin1()));
}

QTEST_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
