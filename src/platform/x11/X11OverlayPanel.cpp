// Overlay panel windows; see X11OverlayPanel.h.
#include "platform/x11/X11OverlayPanel.h"

#include "platform/x11/X11WindowServer.h"

#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>

#include <unistd.h>

namespace platform::x11 {

namespace {

// The screen a rectangle overlaps most, by area.
std::optional<ScreenInfo> screenOverlappingMost(const QList<ScreenInfo> &screens, const QRect &frame)
{
    std::optional<ScreenInfo> best;
    // With the strict comparison below, equal areas keep the earlier screen. A frame 100 high with
    // 120 columns on one screen and 80 on the next compares 12000 with 8000 and picks the first.
    qint64 bestArea = 0;
    for (const ScreenInfo &s : screens) {
        const QRect common = s.frame.intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

// Creates the window unmapped; orderFrontRegardless() or orderBelow() shows it. `server` must not
// be null. The generation noted here ties m_window to the present connection, which server()
// checks before each later use of the id.
X11OverlayPanel::X11OverlayPanel(X11WindowServer *server, const QRect &frame)
    : m_server(server), m_generation(server->connectionGeneration()), m_frame(frame)
{
    xcb_connection_t *c = server->connection();
    const X11Atoms &atoms = server->atoms();
    m_window = xcb_generate_id(c);
    // X reads the values in the order of their mask bits: the background pixel first, then
    // override-redirect. The 1 keeps the window manager from placing, framing or stacking the
    // panel.
    const std::uint32_t values[] = {server->pixelFor(m_color), 1};
    // X refuses a window with a zero width or height, so an empty frame still gets one pixel each
    // way.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, server->rootWindow(), std::int16_t(frame.x()),
                      std::int16_t(frame.y()), std::uint16_t(std::max(1, frame.width())),
                      std::uint16_t(std::max(1, frame.height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);

    // An empty input region: the pointer sees the windows below, so every click reaches them.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                         0, nullptr);

    auto setCardinal = [&](xcb_atom_t property, std::uint32_t value) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, property, XCB_ATOM_CARDINAL, 32, 1, &value);
    };
    auto setAtoms = [&](xcb_atom_t property, std::initializer_list<xcb_atom_t> list) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, property, XCB_ATOM_ATOM, 32,
                            std::uint32_t(list.size()), list.begin());
    };
    static const char wmClass[] = "umbrato\0Umbrato";
    // WM_CLASS is two strings, each ended by a NUL. sizeof counts the inner and the final NUL, 16
    // bytes in all, where strlen() would stop after 7.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    setCardinal(atoms[Atom::_NET_WM_PID], std::uint32_t(::getpid()));
    // A normal type keeps compositors from treating the panel as a menu or tooltip (picom fades
    // and shadows those by type); _COMPTON_SHADOW 0 is picom's own per-window shadow switch.
    setAtoms(atoms[Atom::_NET_WM_WINDOW_TYPE], {atoms[Atom::_NET_WM_WINDOW_TYPE_NORMAL]});
    setAtoms(atoms[Atom::_NET_WM_STATE],
             {atoms[Atom::_NET_WM_STATE_SKIP_TASKBAR], atoms[Atom::_NET_WM_STATE_SKIP_PAGER]});
    setCardinal(atoms[Atom::_COMPTON_SHADOW], 0);
    xcb_icccm_wm_hints_t hints{};
    // Input 0 says that the panel does not want the keyboard focus.
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_set_wm_hints(c, m_window, &hints);
    setCardinal(atoms[Atom::_NET_WM_WINDOW_OPACITY], X11WindowServer::opacityFromAlpha(m_alpha));

    // Registers the alpha as it comes back from the integer opacity, so the server object's figure
    // matches the property just written, rounding included.
    server->registerPanel(m_window,
                          X11WindowServer::alphaFromOpacity(X11WindowServer::opacityFromAlpha(m_alpha)));
    server->scheduleFlush();
}

X11OverlayPanel::~X11OverlayPanel()
{
    // Without a live window there is nothing to destroy: it ended with its connection, and the old
    // id must not be sent on a new one.
    if (X11WindowServer *s = server())
        s->destroyPanel(m_window);
}

X11WindowServer *X11OverlayPanel::server() const
{
    // The window went with its connection; its id may name a new window of ours on the next one.
    if (!m_server || m_server->connectionGeneration() != m_generation)
        return nullptr;
    return m_server;
}

void X11OverlayPanel::setBackgroundColor(const QColor &color)
{
    // Compared before m_color is overwritten; afterwards the two would always be equal.
    const bool opacityChanges = color.alphaF() != m_color.alphaF();
    m_color = color;
    X11WindowServer *s = server();
    if (!s)
        return;
    xcb_connection_t *c = s->connection();
    const std::uint32_t pixel = s->pixelFor(color);
    xcb_change_window_attributes(c, m_window, XCB_CW_BACK_PIXEL, &pixel);
    // Repaint at once: the server fills the cleared window with the new background.
    xcb_clear_area(c, 0, m_window, 0, 0, 0, 0);
    // A change of hue alone leaves the opacity property as it is.
    if (opacityChanges)
        applyOpacity();
    s->scheduleFlush();
}

void X11OverlayPanel::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    applyOpacity();
}

void X11OverlayPanel::applyOpacity()
{
    X11WindowServer *s = server();
    if (!s)
        return;
    // The tint's own alpha multiplies the panel's, as a translucent background would.
    const std::uint32_t opacity = X11WindowServer::opacityFromAlpha(m_alpha * m_color.alphaF());
    xcb_change_property(s->connection(), XCB_PROP_MODE_REPLACE, m_window,
                        s->atoms()[Atom::_NET_WM_WINDOW_OPACITY], XCB_ATOM_CARDINAL, 32, 1, &opacity);
    s->setPanelAlpha(m_window, X11WindowServer::alphaFromOpacity(opacity));
    s->scheduleFlush();
}

void X11OverlayPanel::setFrame(const QRect &frame)
{
    if (frame == m_frame)
        return;
    // Stored before the server is asked for, so screen() and center() work from the new frame even
    // when no window is left to move.
    m_frame = frame;
    if (X11WindowServer *s = server())
        s->movePanel(m_window, frame);
}

std::optional<ScreenInfo> X11OverlayPanel::screen() const
{
    // Tests m_server instead of server(): the answer needs only the screen list and the stored
    // frame, so it does not depend on the window's connection still being there.
    if (!m_server)
        return std::nullopt;
    return screenOverlappingMost(m_server->screens(), m_frame);
}

void X11OverlayPanel::orderOut()
{
    X11WindowServer *s = server();
    if (s && m_visible)
        s->unmapPanel(m_window);
    // Cleared even without a live window, so a second orderOut() sends no unmap.
    m_visible = false;
}

void X11OverlayPanel::orderFrontRegardless()
{
    // Records the request, not its outcome: isVisible() then answers true even if there was no
    // window to place.
    m_visible = true;
    if (X11WindowServer *s = server())
        s->placePanel(m_window, X11WindowServer::Placement::Front);
}

void X11OverlayPanel::orderBelow(WindowNumber number)
{
    m_visible = true;
    X11WindowServer *s = server();
    if (!s)
        return;
    // 0 names no window and stands for the bottom of the stack; another number puts the panel
    // below that window.
    if (number == 0)
        s->placePanel(m_window, X11WindowServer::Placement::Bottom);
    else
        s->placePanel(m_window, X11WindowServer::Placement::Below, xcb_window_t(number));
}

void X11OverlayPanel::center()
{
    if (!m_server)
        return;
    std::optional<ScreenInfo> on = screen();
    // A panel that overlaps no screen is centred on the main one.
    if (!on)
        on = m_server->mainScreen();
    if (!on)
        return;
    QRect frame = m_frame;
    // Keeps the size: a 400x200 panel on a 1920x1080 screen at the origin lands at (760, 440).
    frame.moveCenter(on->frame.center());
    // Going through setFrame() updates m_frame and sends nothing when the panel is already
    // centred.
    setFrame(frame);
}

bool X11OverlayPanel::isVisible() const
{
    return m_visible;
}

} // namespace platform::x11
