// The status item on a real XEmbed tray (trayer in a private Xvfb session): its icon is embedded
// in the tray, a real click there goes through the delegate to the menu, and the picture on the
// screen is the active one while the menu is open and the normal one once Escape has closed it.
//
// The session starts in main(), before the application: the application then connects to the
// session's display on the xcb platform. The session bus is pointed at a socket that does not
// exist, so that neither the kit nor Qt finds a StatusNotifierItem host (nor starts a bus):
// the item is an XEmbed icon that draws itself.
#include <QtTest>

#include "support/XvfbSession.h"

#include "kit/statusitem/OXStatusItem.h"
#include "kit/statusitem/OXStatusItemDelegate.h"

#include <QApplication>
#include <QMenu>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
XvfbSession *g_session = nullptr;

class CountingDelegate : public OXStatusItemDelegate {
public:
    bool menuShouldShow() override
    {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

// The test's own connection to the session, for what Qt keeps to itself: the window tree.
class Server {
public:
    explicit Server(const QString &display) : m_c(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Server() { xcb_disconnect(m_c); }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_c); }
    xcb_window_t root() const { return m_root; }

    QList<xcb_window_t> children(xcb_window_t window) const
    {
        QList<xcb_window_t> result;
        auto *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        if (!tree)
            return result;
        const xcb_window_t *list = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            result << list[i];
        std::free(tree);
        return result;
    }

    xcb_window_t parent(xcb_window_t window) const
    {
        auto *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        const xcb_window_t result = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        return result;
    }

    bool isViewable(xcb_window_t window) const
    {
        auto *attributes =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    // The window's WM_CLASS, instance and class joined by a space.
    QString windowClass(xcb_window_t window) const
    {
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        QString result;
        if (reply) {
            const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
            result = QString::fromLatin1(value).split(QChar(0), Qt::SkipEmptyParts).join(u' ');
        }
        std::free(reply);
        return result;
    }

    // The window's frame in root coordinates.
    QRect frameOnScreen(xcb_window_t window) const
    {
        auto *geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        auto *origin = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr);
        QRect result;
        if (geometry && origin)
            result = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return result;
    }

    // The first window below `top` (itself included), depth first, that `matches` accepts.
    template <typename Match> xcb_window_t find(xcb_window_t top, const Match &matches) const
    {
        if (matches(top))
            return top;
        for (xcb_window_t child : children(top)) {
            if (const xcb_window_t found = find(child, matches))
                return found;
        }
        return XCB_WINDOW_NONE;
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// How many pixels of `shot` inside `frame` have exactly `color`.
int pixelsOfColor(const QImage &shot, const QRect &frame, QColor color)
{
    int count = 0;
    const QRgb wanted = color.rgb();
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            if ((shot.pixel(x, y) | 0xff000000) == (wanted | 0xff000000))
                ++count;
        }
    }
    return count;
}

// How many pixels of `shot` inside `frame` are near black.
int darkPixels(const QImage &shot, const QRect &frame)
{
    int count = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            if (QColor(shot.pixel(x, y)).lightness() < 64)
                ++count;
        }
    }
    return count;
}
} // namespace

class TestStatusItemX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void iconIsEmbeddedInTheTray();
    void realClickAsksTheDelegate_data();
    void realClickAsksTheDelegate();
    void showsTheActivePictureWhileTheMenuIsOpen();

private:
    // The embedded icon window of this process, or none yet.
    xcb_window_t embeddedIcon() const;
    // Waits until the icon sits viewable in the tray and answers its frame on the screen.
    QRect iconFrame();
    bool click(const QRect &frame, int button);
    // The normal icon has a dark half and no highlight behind it; the active one is light on
    // the highlight, which fills the item.
    bool showsNormalPicture(const QRect &frame) const
    {
        const QImage shot = g_session->screenshot();
        return pixelsOfColor(shot, frame, highlight()) == 0 && darkPixels(shot, frame) > 20;
    }
    bool showsActivePicture(const QRect &frame) const
    {
        const QImage shot = g_session->screenshot();
        return pixelsOfColor(shot, frame, highlight()) > frame.width() * frame.height() / 4 &&
               darkPixels(shot, frame) == 0;
    }
    QColor highlight() const { return QGuiApplication::palette().color(QPalette::Highlight); }

    std::unique_ptr<Server> m_server;
    xcb_window_t m_tray = XCB_WINDOW_NONE;
    QString m_ourClass;
    std::unique_ptr<OXStatusItem> m_item;
    CountingDelegate m_delegate;
    QMenu *m_menu = nullptr;
};

void TestStatusItemX11::initTestCase()
{
    m_server = std::make_unique<Server>(g_session->display());
    QVERIFY(m_server->isConnected());
    // trayer's panel, which openbox may have framed: the one window of class "trayer".
    m_tray = m_server->find(m_server->root(), [this](xcb_window_t w) {
        return m_server->windowClass(w).contains(QLatin1String("trayer"), Qt::CaseInsensitive);
    });
    QVERIFY2(m_tray != XCB_WINDOW_NONE, "trayer's window");
    QVERIFY(m_server->isViewable(m_tray));
    QTRY_VERIFY(!m_server->frameOnScreen(m_tray).isEmpty());
}

void TestStatusItemX11::init()
{
    m_delegate = CountingDelegate();
    m_item = std::make_unique<OXStatusItem>();
    m_item->setDelegate(&m_delegate);
    m_menu = new QMenu();
    m_menu->addAction(QStringLiteral("Quit"));
    m_item->setContextMenu(m_menu);
}

void TestStatusItemX11::cleanup()
{
    m_item.reset(); // takes its menu along
    m_menu = nullptr;
    // The icon leaves the tray with the item; the next test waits for its own.
    QTRY_COMPARE(embeddedIcon(), XCB_WINDOW_NONE);
}

xcb_window_t TestStatusItemX11::embeddedIcon() const
{
    const QString ours = QCoreApplication::applicationName();
    return m_server->find(m_tray, [&](xcb_window_t w) {
        return w != m_tray && m_server->windowClass(w).split(u' ').contains(ours);
    });
}

QRect TestStatusItemX11::iconFrame()
{
    xcb_window_t icon = XCB_WINDOW_NONE;
    [&] { QTRY_VERIFY((icon = embeddedIcon()) != XCB_WINDOW_NONE && m_server->isViewable(icon)); }();
    if (icon == XCB_WINDOW_NONE)
        return {};
    QRect frame;
    // The tray sizes and places the icon after it has mapped it: settled once it lies inside the panel.
    [&] {
        QTRY_VERIFY((frame = m_server->frameOnScreen(icon)).width() > 1 &&
                    m_server->frameOnScreen(m_tray).contains(frame));
    }();
    // And it stays there: trayer may place it once more as its panel settles, and a click in
    // between lands on the old place.
    for (int tries = 0; tries < 40; ++tries) {
        QTest::qWait(150);
        const QRect again = m_server->frameOnScreen(icon);
        if (again == frame && m_server->frameOnScreen(m_tray).contains(frame))
            return frame;
        frame = again;
    }
    return QRect();
}

bool TestStatusItemX11::click(const QRect &frame, int button)
{
    const QPoint at = frame.center();
    return g_session->run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QString::number(button)});
}

void TestStatusItemX11::iconIsEmbeddedInTheTray()
{
    QVERIFY2(!m_item->shouldUseStatusButton(), "no tray host on the bus: the item draws itself");
    const QRect frame = iconFrame();
    QVERIFY(!frame.isEmpty());
    const xcb_window_t icon = embeddedIcon();
    // Reparented away from the root, into the tray's panel.
    QVERIFY(m_server->parent(icon) != m_server->root());
    QVERIFY(!m_server->children(m_server->root()).contains(icon));
    QVERIFY(m_server->frameOnScreen(m_tray).contains(frame));
}

void TestStatusItemX11::realClickAsksTheDelegate_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("left, delegate says yes") << 1 << true;
    QTest::newRow("right, delegate says yes") << 3 << true;
    QTest::newRow("left, delegate says no") << 1 << false;
    QTest::newRow("right, delegate says no") << 3 << false;
}

void TestStatusItemX11::realClickAsksTheDelegate()
{
    QFETCH(int, button);
    QFETCH(bool, answer);
    m_delegate.answer = answer;
    const QRect frame = iconFrame();
    QVERIFY(!frame.isEmpty());
    QVERIFY(!m_menu->isVisible());

    QVERIFY(click(frame, button));
    QTRY_COMPARE(m_delegate.asked, 1);
    QVERIFY(m_item->active());
    if (!answer) {
        // The menu pops up in the same call that asks, or never.
        QVERIFY(!m_menu->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        return;
    }
    QTRY_VERIFY(m_menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), m_menu);
    // By the item: the menu hangs from the icon's lower edge, under it (pushed left by the screen's edge).
    QTRY_COMPARE(m_menu->geometry().top(), frame.bottom() + 1);
    QVERIFY(m_menu->geometry().left() <= frame.left());
    QVERIFY(m_menu->geometry().right() >= frame.right());
}

void TestStatusItemX11::showsTheActivePictureWhileTheMenuIsOpen()
{
    const QRect frame = iconFrame();
    QVERIFY(!frame.isEmpty());
    // The plain bar shows no highlight; the open menu fills the item with it.
    QTRY_VERIFY(showsNormalPicture(frame));

    QVERIFY(click(frame, 1));
    QTRY_VERIFY(m_menu->isVisible());
    QVERIFY(m_item->active());
    QVERIFY(m_item->iconState() & OXStatusItem::OXStatusItemIconStateActive);
    QTRY_VERIFY(showsActivePicture(frame));

    QVERIFY(g_session->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!m_menu->isVisible());
    QVERIFY(!m_item->active());
    QCOMPARE(m_item->iconState() & OXStatusItem::OXStatusItemIconStateActive, 0);
    QTRY_VERIFY(showsNormalPicture(frame));
}

int main(int argc, char **argv)
{
    // The session comes first: the application connects to its display.
    XvfbSession session({.tray = true});
    if (!session.isRunning()) {
        std::fprintf(stderr, "no X session: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    g_session = &session;
    const QProcessEnvironment environment = session.environment();
    for (const char *name :
         {"DISPLAY", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" +
                QFile::encodeName(environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + "/no-bus"));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestStatusItemX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statusitem_x11.moc"
