// The process type on a real X server with a window manager: a tray-only program's windows
// carry _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER, mapped or not, and lose them again.
#include <QtTest>

#include "platform/x11/X11ProcessType.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QWidget>

#include <memory>

using platform::ProcessType;

namespace {
XvfbSession *g_session = nullptr;

// The window's _NET_WM_STATE as xprop prints it.
QByteArray netWmState(const QWidget &widget)
{
    QByteArray output;
    g_session->run(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::number(widget.winId()), QStringLiteral("_NET_WM_STATE")}, &output);
    return output;
}

bool skips(const QWidget &widget)
{
    const QByteArray state = netWmState(widget);
    return state.contains("_NET_WM_STATE_SKIP_TASKBAR") && state.contains("_NET_WM_STATE_SKIP_PAGER");
}

bool skipsNeither(const QWidget &widget)
{
    const QByteArray state = netWmState(widget);
    return !state.contains("_NET_WM_STATE_SKIP_TASKBAR") && !state.contains("_NET_WM_STATE_SKIP_PAGER");
}
}  // namespace

class TestProcessType : public QObject {
    Q_OBJECT
private slots:
    void mappedWindowsFollowTheSwitch();
    void windowsMadeLaterGetTheTypeBeforeTheyMap();
    void activationGivesOurWindowTheFocus();
};

void TestProcessType::mappedWindowsFollowTheSwitch()
{
    platform::x11::X11ProcessType processType;
    QWidget window;
    window.setWindowTitle(QStringLiteral("mapped"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(skipsNeither(window));

    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QCOMPARE(processType.processType(), ProcessType::UIElementApplication);
    QTRY_VERIFY(skips(window));

    QVERIFY(processType.transformProcessType(ProcessType::ForegroundApplication));
    QTRY_VERIFY(skipsNeither(window));
}

void TestProcessType::windowsMadeLaterGetTheTypeBeforeTheyMap()
{
    platform::x11::X11ProcessType processType;
    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QWidget window;
    window.setWindowTitle(QStringLiteral("later"));
    window.setWindowFlag(Qt::WindowStaysOnTopHint);  // a state of Qt's own must survive beside ours
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(skips(window));
    QVERIFY(netWmState(window).contains("_NET_WM_STATE_ABOVE"));

    // A hidden (unmapped) window is rewritten directly and keeps it when shown again.
    window.hide();
    QVERIFY(processType.transformProcessType(ProcessType::ForegroundApplication));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(skipsNeither(window));
}

void TestProcessType::activationGivesOurWindowTheFocus()
{
    platform::x11::X11ProcessType processType;
    QWidget first, second;
    first.setWindowTitle(QStringLiteral("first"));
    second.setWindowTitle(QStringLiteral("second"));
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QVERIFY(QTest::qWaitForWindowActive(&first));
    first.hide();
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    processType.activateIgnoringOtherApps();
    QTRY_COMPARE(QApplication::activeWindow(), &second);
}

int main(int argc, char **argv)
{
    // The session comes first: the application connects to its display.
    XvfbSession session;
    if (!session.isRunning()) {
        std::fprintf(stderr, "no X session: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    g_session = &session;
    qputenv("DISPLAY", session.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestProcessType test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processtype.moc"
