// Taskbar and pager presence of the program's own windows, over xcb.
#include "platform/x11/X11ProcessType.h"

#include "platform/PlatformLog.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::x11 {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

struct StateAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    bool valid() const { return state && skipTaskbar && skipPager; }
};

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Interned once per connection; all three requests go out before the first reply is read.
const StateAtoms &stateAtoms(xcb_connection_t *c)
{
    static xcb_connection_t *forConnection = nullptr;
    static StateAtoms atoms;
    if (forConnection == c)
        return atoms;
    const std::array<const char *, 3> names{"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                            "_NET_WM_STATE_SKIP_PAGER"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, 3> answers{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto r = reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        answers[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    atoms = {answers[0], answers[1], answers[2]};
    forConnection = c;
    return atoms;
}

bool isManagedTopLevel(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    return window->handle() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet);
}

}  // namespace

X11ProcessType::X11ProcessType()
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

X11ProcessType::~X11ProcessType() = default;

bool X11ProcessType::transformProcessType(Type type)
{
    m_type = type;
    if (!qtConnection())
        return false;
    bool allDone = true;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isManagedTopLevel(window))
            allDone = applyTo(window) && allDone;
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
    target->raise();
    target->requestActivate();
}

bool X11ProcessType::eventFilter(QObject *watched, QEvent *event)
{
    // A new native window: give it the current state while it is still unmapped.
    if (event->type() == QEvent::PlatformSurface && m_type != ForegroundApplication) {
        auto *surfaceEvent = static_cast<QPlatformSurfaceEvent *>(event);
        if (surfaceEvent->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && isManagedTopLevel(window))
                applyTo(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool X11ProcessType::applyTo(QWindow *window)
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return false;
    const StateAtoms &atoms = stateAtoms(c);
    if (!atoms.valid())
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool skip = m_type != ForegroundApplication;

    if (window->isVisible()) {
        // EWMH: once mapped, the window manager owns _NET_WM_STATE; ask it through the root.
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = atoms.state;
        message.data.data32[0] = skip ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        message.data.data32[1] = atoms.skipTaskbar;
        message.data.data32[2] = atoms.skipPager;
        message.data.data32[3] = 1;  // source: a normal application
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
        return true;
    }

    // Unmapped: rewrite the property, keeping every other state Qt or anyone put there.
    auto current = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 1024), nullptr));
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
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        c, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()),
        states.data());
    if (auto error = reply(xcb_request_check(c, cookie))) {
        qCWarning(lcPlatform) << "could not set the taskbar state of window" << id << "error" << error->error_code;
        return false;
    }
    return true;
}

}  // namespace platform::x11
