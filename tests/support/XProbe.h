// The test's own connection to an X server, for what the window manager did: the active window,
// the keyboard focus, frames, hints, states, and requests as a pager or a title bar makes them.
// Every question is a round trip, so its answer is the server's state after all that came
// before. Header-only; a test that includes it links xcb.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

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
        Reply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr), &std::free);
        return reply ? reply->focus : 0;
    }
    // WM_TRANSIENT_FOR of `window`.
    quint32 transientFor(quint32 window) { return windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR); }
    // Where the window's own area (inside any frame) stands on the screen, and its size.
    QRect rootGeometry(quint32 window)
    {
        const auto geometryCookie = xcb_get_geometry(m_c, window);
        const auto translateCookie = xcb_translate_coordinates(m_c, window, m_root, 0, 0);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_c, geometryCookie, nullptr),
                                                 &std::free);
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(m_c, translateCookie, nullptr), &std::free);
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    // The window manager's frame around `window` (the child of the root that holds it).
    QRect frameGeometry(quint32 window)
    {
        for (;;) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr), &std::free);
            if (!tree)
                return {};
            if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
                break;
            window = tree->parent;
        }
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr), &std::free);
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
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, property, 0, 5), nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 8)
            return kMotifFunctionAll;
        const auto *hints = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        return (hints[0] & 1) ? hints[1] : kMotifFunctionAll; // flags: functions given
    }
    static constexpr quint32 kMotifFunctionAll = 1, kMotifFunctionMinimize = 8, kMotifFunctionMaximize = 16;
    bool isViewable(quint32 window)
    {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Asks the window manager to close `window`, as its close button does (_NET_CLOSE_WINDOW).
    void requestClose(quint32 window)
    {
        sendToRoot(window, m_closeAtom, {XCB_CURRENT_TIME, 2}); // source: a pager, always obeyed
    }
    // Asks the window manager to minimize `window`, as its title bar's button or its window
    // menu does (ICCCM WM_CHANGE_STATE to IconicState).
    void requestIconify(quint32 window)
    {
        sendToRoot(window, atom(xcb_intern_atom(m_c, 0, 15, "WM_CHANGE_STATE")), {3});
    }
    // ICCCM WM_STATE of a client window: 1 normal, 3 iconic, 0 withdrawn (or none).
    quint32 wmState(quint32 window)
    {
        const xcb_atom_t property = atom(xcb_intern_atom(m_c, 0, 8, "WM_STATE"));
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, property, 0, 2), nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return 0;
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }
    // The atoms of an ATOM-list property (_NET_WM_STATE, ...), by name.
    QStringList atomNames(quint32 window, const char *propertyName)
    {
        const xcb_atom_t property = atom(
            xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(propertyName)), propertyName));
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, XCB_ATOM_ATOM, 0, 64),
                                   nullptr),
            &std::free);
        QStringList names;
        if (!reply)
            return names;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
            Reply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, atoms[i]), nullptr), &std::free);
            if (name)
                names << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                             xcb_get_atom_name_name_length(name.get()));
        }
        return names;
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
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, XCB_ATOM_WINDOW, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return 0;
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }
    void sendToRoot(quint32 window, xcb_atom_t type, std::initializer_list<quint32> data)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_aux_sync();
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_closeAtom = XCB_ATOM_NONE;
};
