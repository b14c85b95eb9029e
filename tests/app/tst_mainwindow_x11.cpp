// The main window on a real X server with openbox, out of the taskbar as the default settings
// have it and with another program's window there: where it first shows, dragging it by its
// title bar and by its background, its add-exception sheet used with the keyboard, coming back
// from a minimize, and the taskbar state through hides and shows.
//
// A QApplication connects to one display for the whole of its life, so main() starts the private
// X session first and only then makes the application. Every test makes its own main window.
#include <QtTest>

#include "app/QMMainWindowController.h"
#include "app/pages/NBAddExceptionWindowController.h"
#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TableView.h"
#include "platform/x11/X11ProcessType.h"
#include "support/SessionTestMain.h"
#include "support/ShellFixture.h"
#include "support/XProbe.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace {

quint32 xid(const QWidget *window)
{
    return quint32(window->winId());
}

// Counts the key presses that reach any widget of one window.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
};

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestMainWindowX11 : public QObject {
    Q_OBJECT
public:
    explicit TestMainWindowX11(XvfbSession &x) : m_x(x), m_probe(x.display()) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowStandsWholeOnThePointersScreen_data();
    void firstShowStandsWholeOnThePointersScreen();
    void dragsByTitleBarAndBackground_data();
    void dragsByTitleBarAndBackground();
    void sheetWithTheKeyboard_data();
    void sheetWithTheKeyboard();
    void comesBackFromAMinimize_data();
    void comesBackFromAMinimize();
    void staysOutOfTheTaskbarThroughHidesAndShows();

private:
    // Shows the main window (on the page of that row) and waits until it is active with its
    // frame drawn.
    bool showMainWindow(int row = 0);
    QWidget *window() { return m_controller->window(); }
    QRect frame() { return m_probe.frameGeometry(xid(window())); }
    bool run(const QStringList &arguments) { return m_x.run(QStringLiteral("xdotool"), arguments); }
    bool pointerTo(const QPoint &at)
    {
        return run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    bool key(const QString &name) { return run({QStringLiteral("key"), name}); }
    // Another program takes the keyboard, as a click into it does.
    bool activateOther() { return m_other->command(QStringLiteral("activate other")) == QLatin1String("ok"); }

    XvfbSession &m_x;
    XProbe m_probe;
    platform::x11::X11ProcessType m_processType;
    XvfbSession::Client *m_other = nullptr;
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QMMainWindowController> m_controller;
};

void TestMainWindowX11::initTestCase()
{
    QVERIFY(m_probe.isConnected());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Two monitors side by side; the default settings keep the program out of the taskbar.
    QVERIFY(m_x.addMonitor(QStringLiteral("left"), {0, 0, 1280, 1024}));
    QVERIFY(m_x.addMonitor(QStringLiteral("right"), {1280, 0, 1280, 1024}));
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(m_processType.transformProcessType(platform::ProcessType::UIElementApplication));
    m_other = m_x.startClient();
    QVERIFY(m_other);
    QVERIFY(m_other->open(QStringLiteral("other"), QStringLiteral("title=Other x=2200 y=800 w=300 h=200")));
}

void TestMainWindowX11::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_fixture->running.applications = {
        FakeRunningApplications::regular(QStringLiteral("Painter"), QStringLiteral("org.example.Painter"))};
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    QVERIFY(activateOther());
}

void TestMainWindowX11::cleanup()
{
    m_controller.reset();
    m_fixture.reset();
}

bool TestMainWindowX11::showMainWindow(int row)
{
    m_controller->window();
    m_controller->selectModuleAtRow(row);
    m_controller->actuallyShowWindow();
    // Generous waits: several X sessions may share the machine's cores.
    if (!QTest::qWaitForWindowActive(window(), 15000))
        return false;
    // The frame is drawn (decorated) and the window manager holds the window as the active one.
    return QTest::qWaitFor(
        [&] {
            return m_probe.activeWindow() == xid(window()) && frame() != m_probe.rootGeometry(xid(window()));
        },
        15000);
}

void TestMainWindowX11::firstShowStandsWholeOnThePointersScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("screen");
    QTest::newRow("pointer on the left monitor") << QPoint(200, 900) << QRect(0, 0, 1280, 1024);
    QTest::newRow("pointer on the right monitor") << QPoint(2400, 100) << QRect(1280, 0, 1280, 1024);
}

void TestMainWindowX11::firstShowStandsWholeOnThePointersScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(QRect, screen);
    QVERIFY(pointerTo(pointer));
    QTRY_COMPARE(QCursor::pos(), pointer);
    QVERIFY(showMainWindow());
    // The whole frame, title bar and close button included, on that screen, and about centred
    // (within the decorations, which nothing knows before the first show).
    const QRect shown = frame();
    QVERIFY2(screen.contains(shown), qPrintable(describe(shown)));
    const QPoint off = shown.center() - screen.center();
    QVERIFY2(qAbs(off.x()) <= 24 && qAbs(off.y()) <= 24, qPrintable(describe(shown)));

    // Ordered out and shown again, it stands where it stood.
    window()->hide();
    QTRY_VERIFY(!m_probe.isViewable(xid(window())));
    QVERIFY(showMainWindow());
    QCOMPARE(frame(), shown);
}

void TestMainWindowX11::dragsByTitleBarAndBackground_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("title bar") << "title bar";
    QTest::newRow("a label") << "label";
    QTest::newRow("the empty page") << "page";
    QTest::newRow("the sidebar below its rows") << "sidebar";
}

void TestMainWindowX11::dragsByTitleBarAndBackground()
{
    QFETCH(QString, where);
    QVERIFY(showMainWindow());
    const QRect before = frame();
    const QRect client = m_probe.rootGeometry(xid(window()));
    QPoint start;
    if (where == QLatin1String("title bar")) {
        start = QPoint(before.center().x(), (before.top() + client.top()) / 2);
    } else if (where == QLatin1String("label")) {
        auto *label = window()->findChild<QLabel *>(QStringLiteral("welcomeText"));
        QVERIFY(label && label->isVisible());
        start = label->mapToGlobal(QPoint(10, label->height() / 2));
    } else if (where == QLatin1String("page")) {
        QWidget *page = m_controller->moduleContentView();
        start = page->mapToGlobal(QPoint(page->width() / 2, page->height() - 15));
    } else {
        kit::TableView *sidebar = m_controller->tableView();
        start = sidebar->mapToGlobal(QPoint(sidebar->width() / 2, sidebar->height() - 15));
        QCOMPARE(sidebar->rowAtPoint(sidebar->viewport()->mapFromGlobal(start)), -1);
    }
    QVERIFY(pointerTo(start));
    QVERIFY(run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    auto release = qScopeGuard([&] { run({QStringLiteral("mouseup"), QStringLiteral("1")}); });
    // The pointer goes on moving until the window follows: the window manager takes over the
    // drag at a moment of its own.
    QPoint at = start;
    QVERIFY(QTest::qWaitFor([&] {
        at += QPoint(6, 4);
        pointerTo(at);
        return frame().topLeft() != before.topLeft() && at.x() > start.x() + 60;
    }));
    release.dismiss();
    QVERIFY(run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QRect after = frame();
    QVERIFY2(after.x() > before.x() + 20 && after.y() > before.y() + 10, qPrintable(describe(after)));
    QCOMPARE(after.size(), before.size());
    // The window manager's hold on the keyboard for the drag took nothing from the window.
    QVERIFY(window()->isVisible());
    QTRY_COMPARE(m_probe.activeWindow(), xid(window()));

    // Ordered out and shown again, it keeps the place the user gave it.
    QVERIFY(activateOther());
    QTRY_VERIFY(!window()->isVisible());
    QVERIFY(showMainWindow());
    QCOMPARE(frame().topLeft(), after.topLeft());
}

void TestMainWindowX11::sheetWithTheKeyboard_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Return after a tick") << "Return";
    QTest::newRow("Cancel pressed") << "Cancel";
}

void TestMainWindowX11::sheetWithTheKeyboard()
{
    QFETCH(QString, ending);
    QVERIFY(showMainWindow(2)); // App Exceptions
    auto *add = window()->findChild<QPushButton *>(QStringLiteral("addButton"));
    QVERIFY(add);
    add->setFocus();
    QVERIFY(key(QStringLiteral("space")));
    QWidget *sheet = nullptr;
    QTRY_VERIFY((sheet = QApplication::activeWindow()) && sheet != window());
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    QTRY_COMPARE(m_probe.inputFocus(), xid(sheet));
    // Within the main window, top to bottom.
    const QRect sheetFrame = m_probe.frameGeometry(xid(sheet));
    const QRect mainFrame = frame();
    QVERIFY2(sheetFrame.top() >= mainFrame.top() && sheetFrame.bottom() <= mainFrame.bottom(),
             qPrintable(describe(sheetFrame) + QStringLiteral(" in ") + describe(mainFrame)));

    if (ending == QLatin1String("Return")) {
        auto *cell = sheet->findChild<TRButtonTableCellView *>();
        QVERIFY(cell && cell->button());
        cell->button()->setFocus();
        QVERIFY(key(QStringLiteral("space")));
        QTRY_VERIFY(cell->button()->isChecked());
        QVERIFY(key(QStringLiteral("Return")));
    } else if (ending == QLatin1String("Escape")) {
        QVERIFY(key(QStringLiteral("Escape")));
    } else {
        auto *cancel = sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QVERIFY(cancel);
        cancel->setFocus();
        QVERIFY(key(QStringLiteral("space")));
    }
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
    QCOMPARE(m_fixture->exceptions->apps().size(), ending == QLatin1String("Return") ? 1 : 0);

    // The main window has the keyboard again: what the user types next goes to it.
    QTRY_COMPARE(m_probe.activeWindow(), xid(window()));
    QTRY_COMPARE(m_probe.inputFocus(), xid(window()));
    QTRY_COMPARE(QApplication::activeWindow(), window());
    KeyCounter keys(window());
    QVERIFY(key(QStringLiteral("Down")));
    QTRY_VERIFY(keys.count > 0);
    // And once the sheet is over, a click into another program orders it out again.
    QTRY_VERIFY(m_controller->canHide());
    QVERIFY(activateOther());
    QTRY_VERIFY(!window()->isVisible());
}

void TestMainWindowX11::comesBackFromAMinimize_data()
{
    QTest::addColumn<bool>("sheetUp");
    QTest::newRow("the main window minimized") << false;
    QTest::newRow("its sheet minimized, which takes it along") << true;
}

void TestMainWindowX11::comesBackFromAMinimize()
{
    QFETCH(bool, sheetUp);
    QVERIFY(showMainWindow(2));
    QWidget *sheet = nullptr;
    if (sheetUp) {
        window()->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
        QTRY_VERIFY((sheet = QApplication::activeWindow()) && sheet != window());
        QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    }
    m_probe.requestIconify(xid(sheetUp ? sheet : window()));
    QTRY_COMPARE(m_probe.wmState(xid(window())), quint32(3)); // iconic
    QTRY_VERIFY(!m_probe.isViewable(xid(window())));
    QTRY_VERIFY(window()->windowState() & Qt::WindowMinimized); // the program has heard of it

    // What a second start or the status menu does.
    m_controller->actuallyShowWindow();
    QTRY_COMPARE(m_probe.wmState(xid(window())), quint32(1)); // normal
    QTRY_VERIFY(m_probe.isViewable(xid(window())));
    QVERIFY(!(window()->windowState() & Qt::WindowMinimized));
    if (sheetUp) {
        QTRY_VERIFY(m_probe.isViewable(xid(sheet)));
        QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
        QTRY_COMPARE(m_probe.inputFocus(), xid(sheet));
        // Escape reaches the sheet, which ends, and the window has the keyboard again.
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
        QTRY_COMPARE(m_probe.inputFocus(), xid(window()));
    } else {
        QTRY_COMPARE(m_probe.activeWindow(), xid(window()));
    }
}

void TestMainWindowX11::staysOutOfTheTaskbarThroughHidesAndShows()
{
    const auto skips = [&] {
        const QStringList state = m_probe.atomNames(xid(window()), "_NET_WM_STATE");
        return state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
               state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
    };
    for (int round = 0; round < 3; ++round) {
        QVERIFY(showMainWindow());
        QTRY_VERIFY2(skips(), qPrintable(QStringLiteral("round %1").arg(round)));
        // Ordered out when another program takes the keyboard; openbox drops the state then.
        QVERIFY(activateOther());
        QTRY_VERIFY(!window()->isVisible());
    }
}

int main(int argc, char **argv)
{
    return runTestInSession<TestMainWindowX11>(argc, argv);
}

#include "tst_mainwindow_x11.moc"
