// The process type on a real X server with a window manager: a tray-only program's windows
// carry _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER, mapped or not, through every hide and show,
// and lose them again; activation gives our window the keyboard, also from another program.
#include <QtTest>

#include "platform/x11/X11ProcessType.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QWidget>

#include <memory>

using platform::ProcessType;

namespace {
// Checks the skip-taskbar and skip-pager states and keyboard activation by driving real widgets
// and reading the results back from the X server. main starts the session, stores it here and only
// then creates the application, so g_session is valid while the tests run. The helpers run xprop
// in a process of its own, which shows what other programs see and not what Qt believes. Each test
// makes its own X11ProcessType, and window manager effects are polled because they arrive some
// time after the call.
XvfbSession *g_session = nullptr;

// The window's _NET_WM_STATE as xprop prints it.
QByteArray netWmState(const QWidget &widget)
{
    QByteArray output;
    // winId() creates the native window if there is none yet, so this also works for a widget that
    // is not shown.
    g_session->run(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::number(widget.winId()), QStringLiteral("_NET_WM_STATE")},
                   &output);
    return output;
}

bool skips(const QWidget &widget)
{
    const QByteArray state = netWmState(widget);
    return state.contains("_NET_WM_STATE_SKIP_TASKBAR") && state.contains("_NET_WM_STATE_SKIP_PAGER");
}

// Not the opposite of skips(): a window carrying just one of the two states fails both checks, so
// a half-finished switch cannot pass for either type.
bool skipsNeither(const QWidget &widget)
{
    const QByteArray state = netWmState(widget);
    return !state.contains("_NET_WM_STATE_SKIP_TASKBAR") && !state.contains("_NET_WM_STATE_SKIP_PAGER");
}
} // namespace

class TestProcessType : public QObject {
    Q_OBJECT
private slots:
    void mappedWindowsFollowTheSwitch();
    void windowsMadeLaterGetTheTypeBeforeTheyMap();
    void stateHoldsThroughEveryHideAndShow_data();
    void stateHoldsThroughEveryHideAndShow();
    void activationGivesOurWindowTheFocus();
    void activationTakesTheKeyboardFromAnotherProgram();
};

void TestProcessType::mappedWindowsFollowTheSwitch()
{
    platform::x11::X11ProcessType processType;
    QWidget window;
    window.setWindowTitle(QStringLiteral("mapped"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The starting point: without it, the final check could not tell removed states from ones that
    // were never there.
    QVERIFY(skipsNeither(window));

    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QCOMPARE(processType.processType(), ProcessType::UIElementApplication);
    // Retried because the window manager handles the change for a mapped window in its own time;
    // each try runs xprop again.
    QTRY_VERIFY(skips(window));

    QVERIFY(processType.transformProcessType(ProcessType::ForegroundApplication));
    QTRY_VERIFY(skipsNeither(window));
}

void TestProcessType::windowsMadeLaterGetTheTypeBeforeTheyMap()
{
    platform::x11::X11ProcessType processType;
    // Switched before the widget exists, so the window has to pick the type up while it is being
    // created and shown.
    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QWidget window;
    window.setWindowTitle(QStringLiteral("later"));
    window.setWindowFlag(Qt::WindowStaysOnTopHint); // a state of Qt's own must survive beside ours
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(skips(window));
    // Proves that adding the skip states did not replace the whole property, which would have lost
    // the stay-on-top state.
    QVERIFY(netWmState(window).contains("_NET_WM_STATE_ABOVE"));

    // A hidden (unmapped) window is rewritten directly and keeps it when shown again.
    window.hide();
    QVERIFY(processType.transformProcessType(ProcessType::ForegroundApplication));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(skipsNeither(window));
}

void TestProcessType::stateHoldsThroughEveryHideAndShow_data()
{
    // Runs the same rounds for a plain window and for a dialog, since both the toolkit and a
    // window manager may treat these differently.
    QTest::addColumn<int>("windowType");
    QTest::newRow("window") << int(Qt::Window);
    QTest::newRow("dialog") << int(Qt::Dialog);
}

void TestProcessType::stateHoldsThroughEveryHideAndShow()
{
    QFETCH(int, windowType);
    platform::x11::X11ProcessType processType;
    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QWidget window(nullptr, Qt::WindowType(windowType));
    window.setWindowTitle(QStringLiteral("shown again"));
    window.resize(200, 100);
    for (int round = 0; round < 3; ++round) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY2(
            skips(window),
            qPrintable(
                QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(netWmState(window)))));
        // The window manager drops the state of a window that is unmapped (withdrawn).
        window.hide();
        // Waiting for the state to vanish makes the next round meaningful: if it is present after
        // the next show, it was written again and is not left over from the round before.
        QTRY_VERIFY(!netWmState(window).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    }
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
    // Starts the second half with no active window, so that the last check cannot be met by focus
    // left on the first one.
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    processType.activateIgnoringOtherApps();
    QTRY_COMPARE(QApplication::activeWindow(), &second);
}

void TestProcessType::activationTakesTheKeyboardFromAnotherProgram()
{
    platform::x11::X11ProcessType processType;
    // The static accessor must give back the very object this test made.
    QCOMPARE(ProcessType::current(), &processType);
    QVERIFY(processType.transformProcessType(ProcessType::UIElementApplication));
    QWidget ours;
    ours.setWindowTitle(QStringLiteral("ours"));
    ours.show();
    ours.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ours));
    QTRY_VERIFY(processType.holdsKeyboardFocus());

    XvfbSession::Client *other = g_session->startClient();
    QVERIFY(other);
    // open returns once the window is viewable, so the activate command that follows has a mapped
    // window to work on.
    QVERIFY(other->open(QStringLiteral("other"), QStringLiteral("x=600 y=400")));
    QCOMPARE(other->command(QStringLiteral("activate other")), QStringLiteral("ok"));
    // The client's "ok" means the root property names its window. This process learns of the focus
    // change over its own connection, so both of its views are polled.
    QTRY_VERIFY(!processType.holdsKeyboardFocus());
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);

    processType.activateWindow(ours.windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), &ours);
    QTRY_VERIFY(processType.holdsKeyboardFocus());
    // Ends the client before the next test. If a check above fails, the function returns early and
    // the client stays with the session, which owns it.
    g_session->stopClient(other);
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
    // Both variables must be set before the QApplication is built, because it picks its platform
    // and connects to the display in its constructor.
    qputenv("DISPLAY", session.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Declared after the session, so it is destroyed first and closes its connection while the X
    // server is still running.
    QApplication application(argc, argv);
    TestProcessType test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processtype.moc"
