// The atoms the X11 backend uses, interned once from one list with every request sent first.
#pragma once

#include <xcb/xcb.h>

#include <array>

namespace platform::x11 {

enum class Atom {
    UTF8_STRING,
    WM_STATE,
    _NET_ACTIVE_WINDOW,
    _NET_CLIENT_LIST,
    _NET_WM_PID,
    _NET_WM_NAME,
    _NET_WM_WINDOW_OPACITY,
    _NET_WM_WINDOW_TYPE,
    _NET_WM_WINDOW_TYPE_DESKTOP,
    _NET_WM_WINDOW_TYPE_DOCK,
    _NET_WM_WINDOW_TYPE_TOOLBAR,
    _NET_WM_WINDOW_TYPE_MENU,
    _NET_WM_WINDOW_TYPE_UTILITY,
    _NET_WM_WINDOW_TYPE_SPLASH,
    _NET_WM_WINDOW_TYPE_DIALOG,
    _NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
    _NET_WM_WINDOW_TYPE_POPUP_MENU,
    _NET_WM_WINDOW_TYPE_TOOLTIP,
    _NET_WM_WINDOW_TYPE_NOTIFICATION,
    _NET_WM_WINDOW_TYPE_COMBO,
    _NET_WM_WINDOW_TYPE_DND,
    _NET_WM_WINDOW_TYPE_NORMAL,
    _NET_WM_STATE,
    _NET_WM_STATE_ABOVE,
    _NET_WM_STATE_MODAL,
    _NET_WM_STATE_SKIP_TASKBAR,
    _NET_WM_STATE_SKIP_PAGER,
    _NET_RESTACK_WINDOW,
    _COMPTON_SHADOW,
    Count
};

class X11Atoms {
public:
    // Sends every InternAtom request, then reads the replies; an atom that fails stays NONE.
    void intern(xcb_connection_t *c);
    xcb_atom_t operator[](Atom a) const { return m_atoms[std::size_t(a)]; }

private:
    std::array<xcb_atom_t, std::size_t(Atom::Count)> m_atoms{};
};

} // namespace platform::x11
