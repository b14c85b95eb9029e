// The umbrato program in a private X session: the first start shows the welcome window, a later
// one the main window, each in or out of the taskbar as "showIconInDock" says; a second start
// hands over to the running one and ends, and the running one's window is back on screen, in
// front, and still in or out of the taskbar as before.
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
};

namespace {
// The viewable windows of that process that the window manager manages (the overlay panels
// are override-redirect), as xdotool finds them by _NET_WM_PID.
QStringList windowsOf(XvfbSession &session, qint64 pid)
{
    QByteArray output;
    session.run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid)},
                &output);
    QStringList managed;
    for (const QString &window : QString::fromLatin1(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QByteArray info;
        session.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}, &info);
        if (info.contains("Override Redirect State: no"))
            managed.append(window);
    }
    return managed;
}

QByteArray propertyOf(XvfbSession &session, const QString &window, const QString &property)
{
    QByteArray output;
    session.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}, &output);
    return output;
}

// _NET_ACTIVE_WINDOW, as xdotool prints window ids (decimal).
QString activeWindow(XvfbSession &session)
{
    QByteArray output;
    session.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &output);
    return QString::fromLatin1(output).trimmed();
}
}  // namespace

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
    QTRY_VERIFY_WITH_TIMEOUT((windows = windowsOf(session, first.processId())).size() == 1, 20000);
    if (!expectedWindowName.isEmpty())
        QVERIFY(propertyOf(session, windows.first(), QStringLiteral("_NET_WM_NAME")).contains(expectedWindowName.toUtf8()));
    else
        QVERIFY(!propertyOf(session, windows.first(), QStringLiteral("_NET_WM_NAME")).contains("Welcome to Umbrato"));
    const auto skips = [&] {
        const QByteArray state = propertyOf(session, windows.first(), QStringLiteral("_NET_WM_STATE"));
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
        QTRY_VERIFY_WITH_TIMEOUT(windowsOf(session, first.processId()).isEmpty(), 10000);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The running program's window is back, in front, out of the taskbar or in it as before.
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(session, first.processId()), QStringList{shown}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(session), shown, 10000);
    if (showIconInDock)
        QVERIFY(!skips());
    else
        QTRY_VERIFY_WITH_TIMEOUT(skips(), 10000);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestShellSession)
#include "tst_shellsession.moc"
