// Interning of the backend's atoms; see X11Atoms_p.h.
#include "platform/x11/X11Atoms_p.h"

#include "platform/x11/XcbHelpers_p.h"

#include <cstring>

namespace platform::x11 {

namespace {
// In the order of the Atom enumeration.
constexpr const char *kNames[] = {
    "UTF8_STRING",
    "WM_STATE",
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_RESTACK_WINDOW",
    "_COMPTON_SHADOW",
};
// Compares the counts only. Two swapped names would still compile and give each other's atoms, so
// a new atom must go at the same position in both lists.
static_assert(std::size(kNames) == std::size_t(Atom::Count));
} // namespace

void X11Atoms::intern(xcb_connection_t *c)
{
    std::array<xcb_intern_atom_cookie_t, std::size_t(Atom::Count)> cookies;
    // Sending everything before waiting for a reply costs about one round trip instead of one for
    // each atom. The 0 (only_if_exists) has the server create an atom nobody has interned yet.
    for (std::size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(kNames[i])), kNames[i]);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        // Cookie i belongs to kNames[i], and so to the enumerator with value i that operator[]
        // looks up.
        auto reply = takeReply<xcb_intern_atom_reply_t>(c, cookies[i], xcb_intern_atom_reply);
        m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

} // namespace platform::x11
