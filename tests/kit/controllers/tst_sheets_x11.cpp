// Window-modal sheets on a real X server with a real window manager (Xvfb and openbox): which
// window is active and has the keyboard, whether the parent takes clicks, where the sheet stands,
// how often the did-end callback comes, and that the parent gets the keyboard back when the sheet
// ends, also when it stays out of the taskbar and another program's window is there to take it.
//
// A QApplication connects to one display for the whole of its life, so main() starts the private
// X session first, points DISPLAY and the xcb platform at it, and only then makes the application;
// the session outlives it. Every test opens its own windows and closes them before it returns, so
// none depends on what another left behind.
#include <QtTest>

#include "support/kit/KitTestClasses.h"
#include "support/kit/TestWindowControllers.h"

#include "kit/controllers/Sheets.h"
#include "kit/controllers/TRWindowController.h"

#include "platform/x11/X11ProcessType.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The test's own connection to the server, for what the window manager did: every question is
// a round trip, so its answer is the server's state after all that came before.
class XProbe {
public:
    explicit XProbe(const QString &display)
    {
        m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_intern_atom_cookie_t active = xcb_intern_atom(m_c, 0, 18, "_NET_ACTIVE_WINDOW");
        const xcb_intern_atom_cookie_t close = xcb_intern_atom(m_c, 0, 17, "_NET_CLOSE_WINDOW");
        m_activeAtom = atom(active);
        m_closeAtom = atom(close);
    }
    ~XProbe() { xcb_disconnect(m_c); }
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_c) && m_activeAtom && m_closeAtom; }

    // _NET_ACTIVE_WINDOW of the root window, as the window manager keeps it.
    quint32 activeWindow() { return windowProperty(m_root, m_activeAtom); }
    // The window that has the keyboard (GetInputFocus).
    quint32 inputFocus()
    {
        Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr),
                                                 &std::free);
        return reply ? reply->focus : 0;
    }
    // WM_TRANSIENT_FOR of `window`.
    quint32 transientFor(quint32 window) { return windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR); }
    // Where the window's own area (inside any frame) stands on the screen, and its size.
    QRect rootGeometry(quint32 window)
    {
        const auto geometryCookie = xcb_get_geometry(m_c, window);
        const auto translateCookie = xcb_translate_coordinates(m_c, window, m_root, 0, 0);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_c, geometryCookie, nullptr), &std::free);
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(m_c, translateCookie, nullptr),
                                                        &std::free);
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    // The window manager's frame around `window` (the child of the root that holds it).
    QRect frameGeometry(quint32 window)
    {
        for (;;) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr), &std::free);
            if (!tree)
                return {};
            if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
                break;
            window = tree->parent;
        }
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr),
                                                 &std::free);
        return geometry ? QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                geometry->height + 2 * geometry->border_width)
                        : QRect();
    }
    // What the window asks of the window manager in its Motif hints: the functions it may offer
    // (all when the window names none).
    quint32 motifFunctions(quint32 window)
    {
        const xcb_atom_t property = atom(xcb_intern_atom(m_c, 0, 15, "_MOTIF_WM_HINTS"));
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, property, 0, 5), nullptr), &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 8)
            return kMotifFunctionAll;
        const auto *hints = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        return (hints[0] & 1) ? hints[1] : kMotifFunctionAll;  // flags: functions given
    }
    static constexpr quint32 kMotifFunctionAll = 1, kMotifFunctionMinimize = 8, kMotifFunctionMaximize = 16;
    bool isViewable(quint32 window)
    {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr), &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Asks the window manager to close `window`, as its close button does (_NET_CLOSE_WINDOW).
    void requestClose(quint32 window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_closeAtom;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;  // source: a pager, which the window manager always obeys
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_aux_sync();
    }

private:
    xcb_atom_t atom(xcb_intern_atom_cookie_t cookie)
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_c, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    quint32 windowProperty(quint32 window, xcb_atom_t property)
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return 0;
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_closeAtom = XCB_ATOM_NONE;
};

quint32 xid(QWidget *window)
{
    return quint32(window->winId());
}

// Counts the events of one type that reach any widget of one window, whoever is the receiver.
class WindowEventCounter : public QObject {
public:
    WindowEventCounter(QWidget *window, QEvent::Type type) : m_window(window), m_type(type)
    {
        qApp->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
    QEvent::Type m_type;
};

// A parent window (the test window controller's) with a button low down that counts its presses,
// and a sheet controller of the kind a row names. The test shows the parent.
struct Scene {
    explicit Scene(const QString &sheetKind)
    {
        parent = parentController->window();
        parent->setGeometry(300, 200, 400, 300);
        button = new QPushButton(QStringLiteral("Press"), parent);
        parent->layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++presses; });
        if (sheetKind == QLatin1String("dialog"))
            sheetController.reset(TRWindowController::controller<TestSheetController>());
        else
            sheetController.reset(TRWindowController::controller<TestPanelController>());
    }

    std::unique_ptr<TestWindowController> parentController{TRWindowController::controller<TestWindowController>()};
    std::unique_ptr<LoggingWindowController> sheetController;
    QWidget *parent = nullptr;
    QPushButton *button = nullptr;
    int presses = 0;
};

void addSheetKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("dialog") << QStringLiteral("dialog");  // QDialog::open
    QTest::newRow("plain window") << QStringLiteral("panel");  // made a window-modal dialog window
}

}  // namespace

class TestSheetsX11 : public QObject {
    Q_OBJECT
public:
    explicit TestSheetsX11(XvfbSession &x) : m_x(x), m_probe(x.display()) {}

private slots:
    void initTestCase();
    void init() { hookLog().clear(); }
    void sheetIsActiveHasTheKeyboardAndStandsAttached_data() { addSheetKinds(); }
    void sheetIsActiveHasTheKeyboardAndStandsAttached();
    void parentTakesNoClicksWhileTheSheetIsUp_data() { addSheetKinds(); }
    void parentTakesNoClicksWhileTheSheetIsUp();
    void didEndComesOnce_data();
    void didEndComesOnce();
    void sheetOffersNoMinimizeOfItsOwn_data() { addSheetKinds(); }
    void sheetOffersNoMinimizeOfItsOwn();
    void tallSheetStaysWithinItsParent_data() { addSheetKinds(); }
    void tallSheetStaysWithinItsParent();

private:
    // Shows the scene's parent in or out of the taskbar, after another program's window was the
    // active one, and waits until the parent is active.
    bool showActive(Scene &scene, bool inTaskbar = true);
    bool click(QWidget *widget);
    bool key(const QString &name) { return m_x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    XvfbSession &m_x;
    XProbe m_probe;
    platform::x11::X11ProcessType m_processType;
    XvfbSession::Client *m_other = nullptr;
};

void TestSheetsX11::initTestCase()
{
    QVERIFY(m_probe.isConnected());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    registerTestKitClasses();
    // Another program, away from the scenes, whose window the window manager can give the
    // keyboard to when ours lets it go.
    m_other = m_x.startClient();
    QVERIFY(m_other);
    QVERIFY(m_other->open(QStringLiteral("other"), QStringLiteral("title=Other x=1200 y=600 w=300 h=200")));
}

bool TestSheetsX11::showActive(Scene &scene, bool inTaskbar)
{
    if (m_other->command(QStringLiteral("activate other")) != QLatin1String("ok"))
        return false;
    // The state goes on the parent's window before it is first mapped.
    m_processType.transformProcessType(inTaskbar ? platform::ProcessType::ForegroundApplication
                                                 : platform::ProcessType::UIElementApplication);
    scene.parent->show();
    scene.parent->activateWindow();
    if (!QTest::qWaitForWindowActive(scene.parent))
        return false;
    return QTest::qWaitFor([&] { return m_probe.activeWindow() == xid(scene.parent); });
}

// A real click (XTest through xdotool) in the middle of `widget`, where the screen has it. The
// server takes the move and the click in the order they are sent, so nothing waits between them
// (xdotool's --sync would wait for a move that never comes when the pointer is there already).
bool TestSheetsX11::click(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return m_x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                               QStringLiteral("click"), QStringLiteral("1")});
}

void TestSheetsX11::sheetIsActiveHasTheKeyboardAndStandsAttached()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene));

    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QVERIFY(sheet);
    QTRY_COMPARE(QApplication::activeWindow(), sheet);
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    QTRY_COMPARE(m_probe.inputFocus(), xid(sheet));
    if (kind == QLatin1String("dialog"))
        QCOMPARE(QApplication::focusWidget(), sheet->findChild<QPushButton *>(QStringLiteral("doneButton")));

    // Attached: transient for the parent, at the parent's top, centred across it, as the server
    // has the two windows (not as Qt believes they are).
    QCOMPARE(m_probe.transientFor(xid(sheet)), xid(scene.parent));
    const QRect parentRect = m_probe.rootGeometry(xid(scene.parent));
    QTRY_COMPARE(m_probe.rootGeometry(xid(sheet)),
                 QRect(parentRect.x() + (parentRect.width() - sheet->width()) / 2, parentRect.y(), sheet->width(),
                       sheet->height()));

    // Typing goes to the sheet, not to the parent behind it.
    WindowEventCounter sheetKeys(sheet, QEvent::KeyPress);
    WindowEventCounter parentKeys(scene.parent, QEvent::KeyPress);
    QVERIFY(key(QStringLiteral("x")));
    QTRY_VERIFY(sheetKeys.count > 0);  // the button and then the dialog see the one key
    QCOMPARE(parentKeys.count, 0);

    // Once it ends, the parent is the active window again.
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
    QTRY_COMPARE(QApplication::activeWindow(), scene.parent);
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
}

void TestSheetsX11::parentTakesNoClicksWhileTheSheetIsUp()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene));
    QVERIFY(click(scene.button));
    QTRY_COMPARE(scene.presses, 1);  // a real click does reach the parent

    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    QVERIFY(!sheet->geometry().intersects(QRect(scene.button->mapToGlobal(QPoint()), scene.button->size())));

    // The click on the sheet comes after the one on the parent's button, so once the sheet has
    // its click the parent has had every chance to take its own.
    WindowEventCounter sheetReleases(sheet, QEvent::MouseButtonRelease);
    QVERIFY(click(scene.button));
    QVERIFY(click(sheet));
    QTRY_COMPARE(sheetReleases.count, 1);
    QCOMPARE(scene.presses, 1);
    QVERIFY(sheet->isVisible());
    QCOMPARE(m_probe.activeWindow(), xid(sheet));  // the window manager kept the sheet in front

    scene.sheetController->closeSheet();
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
    QVERIFY(click(scene.button));
    QTRY_COMPARE(scene.presses, 2);
}

enum class Ending { CloseSheet, EndSheet, Escape, WindowManager };
Q_DECLARE_METATYPE(Ending)

void TestSheetsX11::didEndComesOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<qint64>("returnCode");
    QTest::addColumn<bool>("inTaskbar");
    // openbox hands the keyboard of a window that leaves to the window before it, but never to
    // a normal window that skips the taskbar: the other program's window would get it.
    for (const bool inTaskbar : {true, false}) {
        const char *where = inTaskbar ? "in the taskbar" : "out of the taskbar";
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, parent %s", name, where); };
        row("dialog, closeSheet") << "dialog" << Ending::CloseSheet << qint64(0) << inTaskbar;
        row("dialog, endSheet with a code") << "dialog" << Ending::EndSheet << qint64(7) << inTaskbar;
        row("dialog, Escape") << "dialog" << Ending::Escape << qint64(0) << inTaskbar;
        row("dialog, closed by the window manager") << "dialog" << Ending::WindowManager << qint64(0) << inTaskbar;
        row("plain window, closeSheet") << "panel" << Ending::CloseSheet << qint64(0) << inTaskbar;
        row("plain window, closed by the window manager") << "panel" << Ending::WindowManager << qint64(0) << inTaskbar;
    }
}

void TestSheetsX11::didEndComesOnce()
{
    QFETCH(QString, kind);
    QFETCH(Ending, ending);
    QFETCH(qint64, returnCode);
    QFETCH(bool, inTaskbar);
    Scene scene(kind);
    QVERIFY(showActive(scene, inTaskbar));
    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    hookLog().clear();

    switch (ending) {
    case Ending::CloseSheet:
        scene.sheetController->closeSheet();
        break;
    case Ending::EndSheet:
        kit::endSheet(sheet, returnCode);
        break;
    case Ending::Escape:
        QVERIFY(key(QStringLiteral("Escape")));
        break;
    case Ending::WindowManager:
        m_probe.requestClose(xid(sheet));
        break;
    }
    // The parent is active again, with the keyboard, only after the sheet left the screen, so
    // anything the ending still had to deliver has come by then.
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
    QTRY_COMPARE(m_probe.inputFocus(), xid(scene.parent));
    QTRY_COMPARE(QApplication::activeWindow(), scene.parent);
    QVERIFY(!m_probe.isViewable(xid(sheet)));
    QCOMPARE(hookLog().filter(QStringLiteral("didEnd")), QStringList({QStringLiteral("didEnd:%1").arg(returnCode)}));
    QVERIFY(!kit::isSheet(sheet));
    QCOMPARE(kit::attachedSheet(scene.parent), nullptr);
}

void TestSheetsX11::sheetOffersNoMinimizeOfItsOwn()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene, false));
    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    // Minimizing a sheet would take its parent along. The sheet asks for neither minimize nor
    // maximize, only for its close, as the server has its hints. (openbox offers minimize for
    // every dialog whatever it asks; showing the parent again brings both back.)
    const quint32 functions = m_probe.motifFunctions(xid(sheet));
    QVERIFY2(!(functions & (XProbe::kMotifFunctionAll | XProbe::kMotifFunctionMinimize | XProbe::kMotifFunctionMaximize)),
             qPrintable(QString::number(functions, 16)));
    QVERIFY(m_probe.motifFunctions(xid(scene.parent)) & (XProbe::kMotifFunctionAll | XProbe::kMotifFunctionMinimize));
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
}

void TestSheetsX11::tallSheetStaysWithinItsParent()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    scene.parent->setGeometry(300, 300, 400, 160);
    QVERIFY(showActive(scene));
    QWidget *sheet = scene.sheetController->window();
    sheet->resize(220, 400);  // taller than the parent
    scene.sheetController->beginSheetInWindow(scene.parent);
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));

    // As the server has them: the sheet's frame, its title bar included, within the parent's
    // frame from top to bottom, and centred across it.
    const QRect parentFrame = m_probe.frameGeometry(xid(scene.parent));
    QTRY_VERIFY(m_probe.frameGeometry(xid(sheet)).height() <= parentFrame.height());
    const QRect sheetFrame = m_probe.frameGeometry(xid(sheet));
    QVERIFY2(sheetFrame.top() >= parentFrame.top() && sheetFrame.bottom() <= parentFrame.bottom(),
             qPrintable(QStringLiteral("sheet %1,%2 %3x%4 in parent %5,%6 %7x%8")
                            .arg(sheetFrame.x()).arg(sheetFrame.y()).arg(sheetFrame.width()).arg(sheetFrame.height())
                            .arg(parentFrame.x()).arg(parentFrame.y()).arg(parentFrame.width()).arg(parentFrame.height())));
    QVERIFY(qAbs(sheetFrame.center().x() - parentFrame.center().x()) <= 1);
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
}

int main(int argc, char **argv)
{
    XvfbSession x;
    if (!x.isRunning()) {
        qCritical("no private X session: %s", qPrintable(x.errorString()));
        return 1;
    }
    // The application runs inside the session: its display, its private HOME and XDG folders,
    // no session bus of the machine.
    const QProcessEnvironment environment = x.environment();
    for (const QString &name : environment.keys()) {
        if (name == QLatin1String("DISPLAY") || name == QLatin1String("HOME") || name.startsWith(QLatin1String("XDG_")))
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int code = 0;
    {
        QApplication app(argc, argv);
        TestSheetsX11 test(x);
        code = QTest::qExec(&test, argc, argv);
    }
    return code;
}

#include "tst_sheets_x11.moc"
