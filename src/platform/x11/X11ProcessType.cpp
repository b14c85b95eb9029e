// Taskbar and pager presence of the program's own windows, over xcb.
#include "platform/x11/X11ProcessType.h"

#include "platform/PlatformLog.h"
#include "platform/x11/XcbHelpers_p.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::x11 {
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

struct StateAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    bool valid() const { return state && skipTaskbar && skipPager; }
};

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Interned once per connection; all requests go out before the first reply is read.
const StateAtoms &stateAtoms(xcb_connection_t *c)
{
    static xcb_connection_t *forConnection = nullptr;
    static StateAtoms atoms;
    if (forConnection == c)
        return atoms;
    const std::array<const char *, 4> names{"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                            "_NET_WM_STATE_SKIP_PAGER", "_NET_ACTIVE_WINDOW"};
    std::array<xcb_intern_atom_cookie_t, 4> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, 4> answers{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto r = reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        answers[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    atoms = {answers[0], answers[1], answers[2], answers[3]};
    forConnection = c;
    return atoms;
}

// A connection of our own to the display Qt uses, with an unmapped window whose property
// changes tell the server's time: Qt's connection cannot be waited on for one event, its
// events are read elsewhere.
class TimeSource {
public:
    ~TimeSource()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    xcb_connection_t *connection() { return open() ? m_c : nullptr; }

    // The server's current time, or XCB_CURRENT_TIME when it cannot be had.
    xcb_timestamp_t now()
    {
        if (!open())
            return XCB_CURRENT_TIME;
        // Appending nothing changes nothing, yet the server reports the change with its time.
        xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_c);
        while (xcb_generic_event_t *raw = xcb_wait_for_event(m_c)) {
            const Reply<xcb_generic_event_t> event(raw, &std::free);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
                if (notify->window == m_window)
                    return notify->time;
            }
        }
        return XCB_CURRENT_TIME; // the connection broke
    }

private:
    bool open()
    {
        if (m_c && !xcb_connection_has_error(m_c))
            return true;
        if (m_c)
            xcb_disconnect(m_c);
        // Qt connects to $DISPLAY unless told otherwise on its command line; so do we.
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        return true;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
};

TimeSource &timeSource()
{
    static TimeSource source;
    return source;
}

bool isManagedTopLevel(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    return window->handle() &&
           (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet);
}

} // namespace

X11ProcessType::X11ProcessType()
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
    setCurrent(this);
}

X11ProcessType::~X11ProcessType()
{
    if (current() == this)
        setCurrent(nullptr);
}

bool X11ProcessType::transformProcessType(Type type)
{
    m_type = type;
    if (!qtConnection())
        return false;
    bool allDone = true;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isManagedTopLevel(window))
            allDone = applyTo(window, window->isVisible()) && allDone;
    }
    return allDone;
}

void X11ProcessType::activateIgnoringOtherApps()
{
    QWindow *target = QGuiApplication::focusWindow();
    if (!target)
        target = QGuiApplication::modalWindow();
    if (!target) {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && isManagedTopLevel(window)) {
                target = window;
                break;
            }
        }
    }
    if (!target)
        return;
    activateWindow(target);
}

void X11ProcessType::activateWindow(QWindow *window)
{
    if (!window)
        return;
    window->raise();
    xcb_connection_t *c = qtConnection();
    const xcb_timestamp_t now = c ? timeSource().now() : XCB_CURRENT_TIME;
    xcb_connection_t *own = timeSource().connection();
    if (!c || !own || now == XCB_CURRENT_TIME || !stateAtoms(c).activeWindow || !window->handle()) {
        window->requestActivate();
        return;
    }
    // Sent after Qt's own requests on the window, so that the window manager sees it raised
    // (and, for a window just shown, mapped) before it is asked to activate it.
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const QWindow *focus = QGuiApplication::focusWindow();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    // Atoms are the server's, the same on every connection. Source 1: a normal application.
    sendRootMessage(
        own, screen->root, static_cast<xcb_window_t>(window->winId()), stateAtoms(c).activeWindow,
        {1, now, focus && focus->handle() ? static_cast<std::uint32_t>(focus->winId()) : 0, 0, 0});
    xcb_flush(own);
}

bool X11ProcessType::holdsKeyboardFocus() const
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return false;
    auto focus = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus)
        return false;
    for (const QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && static_cast<xcb_window_t>(window->winId()) == focus->focus)
            return true;
    }
    return false;
}

bool X11ProcessType::eventFilter(QObject *watched, QEvent *event)
{
    // A window about to be mapped (Qt sends Show before it maps): the window manager dropped
    // its state when it was last unmapped, so it gets the current one again.
    if (event->type() == QEvent::Show && m_type != ForegroundApplication) {
        if (auto *window = qobject_cast<QWindow *>(watched); window && isManagedTopLevel(window))
            applyTo(window, false);
    }
    return QObject::eventFilter(watched, event);
}

bool X11ProcessType::applyTo(QWindow *window, bool mapped)
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return false;
    const StateAtoms &atoms = stateAtoms(c);
    if (!atoms.valid())
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool skip = m_type != ForegroundApplication;

    if (mapped) {
        // EWMH: once mapped, the window manager owns _NET_WM_STATE; ask it through the root.
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // _NET_WM_STATE_ADD (1) or _REMOVE (0); source 1: a normal application.
        sendRootMessage(c, screen->root, id, atoms.state,
                        {skip ? 1u : 0u, atoms.skipTaskbar, atoms.skipPager, 1, 0});
        xcb_flush(c);
        return true;
    }

    // Unmapped: rewrite the property, keeping every other state Qt or anyone put there.
    auto current = reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    std::vector<xcb_atom_t> states;
    if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        const int count = xcb_get_property_value_length(current.get()) / 4;
        for (int i = 0; i < count; ++i) {
            if (values[i] != atoms.skipTaskbar && values[i] != atoms.skipPager)
                states.push_back(values[i]);
        }
    }
    if (skip) {
        states.push_back(atoms.skipTaskbar);
        states.push_back(atoms.skipPager);
    }
    const xcb_void_cookie_t cookie =
        xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                                    static_cast<std::uint32_t>(states.size()), states.data());
    if (auto error = reply(xcb_request_check(c, cookie))) {
        qCWarning(lcPlatform) << "could not set the taskbar state of window" << id << "error"
                              << error->error_code;
        return false;
    }
    return true;
}

} // namespace platform::x11
