// The umbrato program in a private X session: the first start shows the welcome window, kept
// out of the taskbar as the Dock-icon default asks; a second start hands over and ends.
#include <QtTest>

#include "support/XvfbSession.h"

#include <QProcess>

#include <memory>

class TestShellSession : public QObject {
    Q_OBJECT
private slots:
    void firstStartWelcomesAndSecondStartHandsOver();
};

namespace {
// The id of the first viewable window with that exact name, or an empty string.
QString findWindow(XvfbSession &session, const QString &name)
{
    QByteArray output;
    session.run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^%1$").arg(name)},
                &output);
    return QString::fromLatin1(output.trimmed().split('\n').value(0));
}
}  // namespace

void TestShellSession::firstStartWelcomesAndSecondStartHandsOver()
{
    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), environment.value(QStringLiteral("HOME")));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(first.waitForStarted());

    QString welcome;
    QTRY_VERIFY_WITH_TIMEOUT(!(welcome = findWindow(session, QStringLiteral("Welcome to Umbrato"))).isEmpty(), 20000);
    QByteArray state;
    QTRY_VERIFY_WITH_TIMEOUT((session.run(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), welcome, QStringLiteral("_NET_WM_STATE")}, &state),
                              state.contains("_NET_WM_STATE_SKIP_TASKBAR") && state.contains("_NET_WM_STATE_SKIP_PAGER")),
                             10000);

    // The first start was recorded: the settings file says so.
    QFile settings(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                   QStringLiteral("/umbrato/app.umbrato.Umbrato.plist"));
    QTRY_VERIFY(settings.exists());

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestShellSession)
#include "tst_shellsession.moc"
