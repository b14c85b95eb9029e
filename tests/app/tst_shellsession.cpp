// The umbrato program in a private X session: the first start shows the welcome window, a later
// one the main window, each with the application icon and in or out of the taskbar as
// "showIconInDock" says; a second start hands over to the running one and ends, and the running
// one's window is back on screen, in front, and still in or out of the taskbar as before; a crash
// while the settings load leaves a report.
#include <QtTest>

#include "platform/core/TRCore.h"
#include "platform/defaults/UserDefaults.h"
#include "support/XvfbSession.h"

#include <QProcess>

class TestShellSession : public QObject {
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void crashWhileTheSettingsLoadLeavesAReport();
};

namespace {
// The sizes of the pictures in a window's _NET_WM_ICON, as xprop lists them.
QList<int> iconSizes(const QByteArray &property)
{
    QList<int> sizes;
    static const QRegularExpression size(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
    for (const QRegularExpressionMatch &match : size.globalMatch(QString::fromLatin1(property))) {
        if (match.captured(1) == match.captured(2))
            sizes.append(match.captured(1).toInt());
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// _NET_ACTIVE_WINDOW, as xdotool prints window ids (decimal).
QString activeWindow(XvfbSession &session)
{
    QByteArray output;
    session.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &output);
    return QString::fromLatin1(output).trimmed();
}
} // namespace

void TestShellSession::startUp_data()
{
    QTest::addColumn<bool>("welcomeSeen");
    QTest::addColumn<bool>("showIconInDock");
    QTest::addColumn<QString>("expectedWindowName");
    QTest::newRow("first start, no Dock icon") << false << false << "Welcome to Umbrato";
    QTest::newRow("later start, no Dock icon") << true << false << "";
    QTest::newRow("later start, Dock icon") << true << true << "";
}

void TestShellSession::startUp()
{
    QFETCH(bool, welcomeSeen);
    QFETCH(bool, showIconInDock);
    QFETCH(QString, expectedWindowName);
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), environment.value(QStringLiteral("HOME")));
    {
        platform::UserDefaults store(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                                     QStringLiteral("/umbrato/app.umbrato.Umbrato.plist"));
        store.setBool(welcomeSeen, QString::fromLatin1(TRCore::kWelcomeShownKey));
        store.setBool(showIconInDock, QStringLiteral("showIconInDock"));
    }

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(first.waitForStarted());

    // Exactly one window of ours shows: the welcome window, or the main window.
    QStringList windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = session.managedWindowsOf(first.processId())).size() == 1, 20000);
    if (!expectedWindowName.isEmpty())
        QVERIFY(session.windowProperty(windows.first(), QStringLiteral("_NET_WM_NAME"))
                    .contains(expectedWindowName.toUtf8()));
    else
        QVERIFY(!session.windowProperty(windows.first(), QStringLiteral("_NET_WM_NAME"))
                     .contains("Welcome to Umbrato"));
    // The application icon, every size of it, as the taskbar reads it. Sizes, not mere presence:
    // openbox hangs a 48x48 picture of its own on a window that has none.
    QCOMPARE(iconSizes(session.windowProperty(windows.first(), QStringLiteral("_NET_WM_ICON"))),
             (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    const auto skips = [&] {
        const QByteArray state = session.windowProperty(windows.first(), QStringLiteral("_NET_WM_STATE"));
        return state.contains("_NET_WM_STATE_SKIP_TASKBAR") && state.contains("_NET_WM_STATE_SKIP_PAGER");
    };
    if (showIconInDock) {
        QVERIFY(!skips());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(skips(), 10000);
    }
    const QString shown = windows.first();

    // The user goes on in another program; the main window orders itself out for it, the
    // welcome window stays behind it.
    XvfbSession::Client *other = session.startClient();
    QVERIFY(other);
    QVERIFY(other->open(QStringLiteral("other"), QStringLiteral("title=Other x=700 y=500 w=300 h=200")));
    QCOMPARE(other->command(QStringLiteral("activate other")), QStringLiteral("ok"));
    if (expectedWindowName.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(session.managedWindowsOf(first.processId()).isEmpty(), 10000);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The running program's window is back, in front, out of the taskbar or in it as before.
    QTRY_COMPARE_WITH_TIMEOUT(session.managedWindowsOf(first.processId()), QStringList{shown}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(session), shown, 10000);
    if (showIconInDock)
        QVERIFY(!skips());
    else
        QTRY_VERIFY_WITH_TIMEOUT(skips(), 10000);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

void TestShellSession::crashWhileTheSettingsLoadLeavesAReport()
{
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Opening the settings file for reading crashes the program.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CRASH_ON_SETTINGS_READ));
    platform::UserDefaults(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                           QStringLiteral("/umbrato/app.umbrato.Umbrato.plist"))
        .setBool(true, QString::fromLatin1(TRCore::kWelcomeShownKey));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    const QDir reports(environment.value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/umbrato"));
    const QStringList names = reports.entryList({QStringLiteral("crash-*.crash")}, QDir::Files);
    QCOMPARE(names.size(), 1);
    QFile report(reports.filePath(names.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY2(text.startsWith("Application: Umbrato ") && text.contains("\nSignal: 11\n"), text.constData());
}

QTEST_GUILESS_MAIN(TestShellSession)
#include "tst_shellsession.moc"
