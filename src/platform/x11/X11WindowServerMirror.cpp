// The X11 window server's mirror of the stacking order: top-levels, their clients' properties, levels and the
// window list.
#include "platform/x11/X11WindowServer.h"

#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/DesktopEntryIndex.h"
#include "platform/workspace/ProcessTable.h"
#include "platform/x11/X11OverlayPanel.h"
#include "platform/x11/XcbHelpers_p.h"

#include <QLoggingCategory>

#include <xcb/randr.h>
#include <xcb/res.h>

#include <algorithm>
#include <cmath>

namespace platform::x11 {

namespace {

// A desktop window (file manager background) lies under every normal window.
constexpr std::int64_t kDesktopWindowLevel = -1000;

// The properties of a client that go into its window record.
constexpr int kPropertyCount = 8;

} // namespace

// What a read of a window's properties decides: the record in the list, and what the front
// application and the panels' placement read from it.
bool X11WindowServer::sameRecord(const TopLevel &a, const TopLevel &b)
{
    return a.description == b.description && a.geometry == b.geometry && a.viewable == b.viewable &&
           a.inputOnly == b.inputOnly && a.overrideRedirect == b.overrideRedirect && a.desktop == b.desktop &&
           a.instance == b.instance && a.windowClass == b.windowClass;
}

// Looks up one record in m_windows, giving null for a window the mirror does not know. The pointer
// leads into m_windows itself, so it must not be kept across removeTopLevel or resynchronise,
// which erase records.
X11WindowServer::TopLevel *X11WindowServer::find(xcb_window_t window)
{
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

// Goes from client to frame through m_clientOwner, then from frame to record. attachClients enters
// only clients that are not top-levels themselves, so null can also mean that the client is its
// own top-level; find() covers that case.
X11WindowServer::TopLevel *X11WindowServer::topLevelOfClient(xcb_window_t client)
{
    const auto it = m_clientOwner.find(client);
    return it == m_clientOwner.end() ? nullptr : find(it->second);
}

// m_windows and m_stack must hold the same windows. The caller has to pass a window that is not in
// the mirror yet: for a known one emplace would keep the old record while m_stack got a second
// entry.
void X11WindowServer::addTopLevel(xcb_window_t window, const QRect &geometry, bool overrideRedirect)
{
    // New children of the root, and windows reparented to it, go on top of their siblings.
    TopLevel t;
    // Until attachClients finds a client inside it, the window counts as its own client and its
    // properties are read from itself.
    t.client = window;
    t.geometry = geometry;
    t.overrideRedirect = overrideRedirect;
    t.description.number = window;
    adoptIfPanel(window, t);
    m_windows.emplace(window, std::move(t));
    m_stack.push_back(window);
}

// Fills in the record of a window listed in m_panels and leaves other windows untouched.
// registerPanel stores the alpha before it syncs, so the value is there when the CreateNotify adds
// the window.
void X11WindowServer::adoptIfPanel(xcb_window_t window, TopLevel &t) const
{
    const auto panel = m_panels.find(window);
    if (panel == m_panels.end())
        return;
    // Our own panel: its record is known without asking the server. It matches what a fresh
    // read of its properties gives (see X11OverlayPanel's constructor).
    t.ours = true;
    t.fetched = true;
    t.instance = QStringLiteral("umbrato");
    t.windowClass = QStringLiteral("Umbrato");
    t.description.number = window;
    t.description.ownerPid = std::int32_t(::getpid());
    t.description.ownerName = t.windowClass;
    t.description.alpha = panel->second.alpha;
    t.description.name.reset();
    t.description.level = kNormalWindowLevel;
}

// Takes a window out of the map, the stack and the client index together. An unknown window is
// ignored, which also guarantees that the stack search at the end finds an entry to erase.
void X11WindowServer::removeTopLevel(xcb_window_t window)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    // Only viewable windows appear in the list, so the loss of a hidden one does not call for a
    // rebuild.
    if (it->second.viewable)
        m_listDirty = true;
    // A window that is its own client has no entry in m_clientOwner. This must come before the
    // record is erased, since the client's id is read from it.
    if (it->second.client != window)
        m_clientOwner.erase(it->second.client);
    m_windows.erase(it);
    m_stack.erase(std::find(m_stack.begin(), m_stack.end(), window));
}

// Moves a window directly above a sibling and tells whether the order changed. m_stack runs from
// bottom to top, and sibling 0 means the bottom. With the stack A, B, C, putting A above B first
// gives B, C and then B, A, C.
bool X11WindowServer::restackAbove(xcb_window_t window, xcb_window_t sibling)
{
    auto self = std::find(m_stack.begin(), m_stack.end(), window);
    if (self == m_stack.end())
        return false;
    if (sibling == 0) {
        if (self == m_stack.begin())
            return false;
        m_stack.erase(self);
        m_stack.insert(m_stack.begin(), window);
        return true;
    }
    // Already directly above the sibling. The test for the first position comes first because
    // there is no element before it to look at.
    if (self != m_stack.begin() && *(self - 1) == sibling)
        return false;
    // The sibling is searched for only after this erase, because erasing shifts the elements and
    // invalidates iterators behind it.
    m_stack.erase(self);
    auto below = std::find(m_stack.begin(), m_stack.end(), sibling);
    // A sibling the mirror does not know means that the mirror is out of step with the server. The
    // window goes on top for now, and m_doubt makes the next ensureCurrent read everything again.
    if (below == m_stack.end()) {
        m_stack.push_back(window);
        m_doubt = true;
        return true;
    }
    m_stack.insert(below + 1, window);
    return true;
}

// Turns the window type, the state and the override-redirect flag into one level, and always
// writes *desktop. Unknown types are passed over: a list of an unknown type followed by DOCK gives
// kStatusWindowLevel.
std::int64_t X11WindowServer::levelFor(const std::vector<std::uint32_t> &types,
                                       const std::vector<std::uint32_t> &states, bool overrideRedirect,
                                       bool *desktop) const
{
    *desktop = false;
    // Stays empty while no known type has been seen, which keeps "no type" apart from an explicit
    // normal type. Only the former lets override-redirect decide.
    std::optional<std::int64_t> level;
    // The type list is in order of preference; the first one we know decides.
    for (const std::uint32_t t : types) {
        if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DOCK]) {
            level = kStatusWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_MENU] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DROPDOWN_MENU] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_POPUP_MENU] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_TOOLTIP] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_NOTIFICATION] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_COMBO] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DND]) {
            level = kPopUpMenuWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_UTILITY] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_TOOLBAR] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_SPLASH]) {
            level = kFloatingWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DESKTOP]) {
            *desktop = true;
            level = kDesktopWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_NORMAL] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DIALOG]) {
            level = kNormalWindowLevel;
        }
        if (level)
            break;
    }
    // An override-redirect window that names no type is a menu, tooltip or similar transient.
    if (!level)
        level = overrideRedirect ? kPopUpMenuWindowLevel : kNormalWindowLevel;
    // Keep-above lifts only windows of the normal level. A dock or a menu keeps its higher level,
    // and a desktop window stays at the bottom even with this state set.
    if (*level == kNormalWindowLevel &&
        std::find(states.begin(), states.end(), m_atoms[Atom::_NET_WM_STATE_ABOVE]) != states.end())
        level = kFloatingWindowLevel;
    return *level;
}

// Brings the mirror up to date before it is read. Events are drained first because handling them
// can raise m_doubt, and usable() is asked again because its answer may have changed during the
// drain.
void X11WindowServer::ensureCurrent()
{
    if (!usable())
        return;
    if (m_queueMayHoldEvents)
        drainEvents(false);
    if (m_doubt && usable())
        resynchronise();
}

// Replaces the whole mirror with a fresh reading in two rounds. Requests of a round are all sent
// before the first reply is awaited, so the wait does not grow by a round trip per window.
void X11WindowServer::resynchronise()
{
    m_doubt = false;
    ++m_serial;
    ++m_resyncCount;
    qCDebug(lcX11) << "reading every top-level window";

    // Round 1: the tree, the managed clients, the active window.
    const auto treeCookie = xcb_query_tree(m_c, m_root);
    // The length is counted in 32-bit units, so this reads up to 65536 window ids.
    const auto clientsCookie =
        xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_CLIENT_LIST], XCB_ATOM_WINDOW, 0, 65536);
    const auto activeCookie =
        xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_ACTIVE_WINDOW], XCB_ATOM_WINDOW, 0, 1);
    // Every event generated before the server answered the tree is part of what we read now.
    m_discardBefore = treeCookie.sequence;
    auto tree = takeReply<xcb_query_tree_reply_t>(m_c, treeCookie, xcb_query_tree_reply);
    auto clients = takeProperty(m_c, clientsCookie);
    auto active = takeProperty(m_c, activeCookie);
    afterRoundTrip();
    scheduleEventDrain();
    // Without a tree there is nothing to rebuild from. The return comes before the windows, the
    // stack and the client index are cleared.
    if (!tree) {
        if (xcb_connection_has_error(m_c))
            connectionBroke();
        return;
    }
    // Points into the tree reply, so tree must stay alive until both loops over the children are
    // done.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int childCount = xcb_query_tree_children_length(tree.get());
    const std::vector<std::uint32_t> clientList = cardinalValues(clients.get());
    m_unreadClients.clear();
    setClientList(clientList);
    m_activeWindow = cardinalValue(active.get()).value_or(0);
    m_activeDirty = false;

    // Round 2: attributes and geometry of every top-level, and the parent of every client.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(childCount);
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(childCount);
    for (int i = 0; i < childCount; ++i) {
        attributeCookies[i] = xcb_get_window_attributes(m_c, children[i]);
        geometryCookies[i] = xcb_get_geometry(m_c, children[i]);
    }
    m_windows.clear();
    m_stack.clear();
    m_clientOwner.clear();
    for (int i = 0; i < childCount; ++i) {
        auto attributes = takeReply<xcb_get_window_attributes_reply_t>(m_c, attributeCookies[i],
                                                                       xcb_get_window_attributes_reply);
        auto geometry = takeReply<xcb_get_geometry_reply_t>(m_c, geometryCookies[i], xcb_get_geometry_reply);
        // Both replies have been taken by now, so skipping the window leaves none unclaimed in the
        // connection.
        if (!attributes || !geometry)
            continue; // gone since the tree was read
        TopLevel t;
        t.client = children[i];
        t.geometry = outerGeometry(geometry->x, geometry->y, geometry->width, geometry->height,
                                   geometry->border_width);
        t.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        t.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        t.overrideRedirect = attributes->override_redirect;
        t.description.number = children[i];
        adoptIfPanel(children[i], t);
        m_windows.emplace(children[i], std::move(t));
        // The server lists children from bottom to top, which is the order m_stack keeps.
        m_stack.push_back(children[i]);
    }
    afterRoundTrip();

    // Has to follow the loop above, because attachClients recognises a frame by finding it in
    // m_windows.
    attachClients(clientList);
    m_listDirty = true;
}

// Climbs from each client towards the root, one level per round for all clients at once, until it
// meets a known top-level. For client C inside B inside frame F, the first round finds B, which is
// not in the mirror, and asks for its parent; the second finds F, records F as the owner of C and
// makes C the client of F.
void X11WindowServer::attachClients(const std::vector<std::uint32_t> &clients)
{
    // Clients sit directly in their frame with openbox and most window managers; walk up for
    // those that nest deeper.
    std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> pending;
    // Clients that already have an owner, or are top-levels themselves, cost no request.
    for (const std::uint32_t client : clients)
        if (!m_clientOwner.count(client) && !m_windows.count(client))
            pending.emplace_back(client, xcb_query_tree(m_c, client));
    for (int depth = 0; depth < 8 && !pending.empty(); ++depth) {
        std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> next;
        for (const auto &[client, cookie] : pending) {
            auto reply = takeReply<xcb_query_tree_reply_t>(m_c, cookie, xcb_query_tree_reply);
            // The client is gone or has no frame between itself and the root, so there is nothing
            // to attach.
            if (!reply || reply->parent == XCB_WINDOW_NONE || reply->parent == m_root)
                continue;
            if (TopLevel *frame = find(reply->parent)) {
                if (frame->client != client) {
                    frame->client = client;
                    // What was read and the event selection belong to the previous client.
                    // Clearing both makes fetchProperties select on the new client and read its
                    // properties.
                    frame->fetched = frame->selected = false;
                }
                m_clientOwner[client] = reply->parent;
            } else {
                // The pair keeps the original client while the query moves up, so the owner entry
                // names the client and not a window in between.
                next.emplace_back(client, xcb_query_tree(m_c, reply->parent));
            }
        }
        afterRoundTrip();
        pending = std::move(next);
    }
    // Clients still without a frame after eight levels are given up. Their last queries are
    // already sent, so xcb is told to drop the replies instead of storing them.
    for (const auto &[client, cookie] : pending)
        xcb_discard_reply(m_c, cookie.sequence);
    scheduleEventDrain();
}

void X11WindowServer::refreshClientList()
{
    // A frame shows before its client is known when the reparenting happened before we looked;
    // the window manager's client list names it.
    m_clientListDirty = false;
    auto cookie =
        xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_CLIENT_LIST], XCB_ATOM_WINDOW, 0, 65536);
    auto reply = takeProperty(m_c, cookie);
    afterRoundTrip();
    const std::vector<std::uint32_t> clients = cardinalValues(reply.get());
    setClientList(clients);
    attachClients(clients);
}

// Takes over a complete client list. Entries of m_unreadClients that are no longer in it are
// dropped, and m_applications is emptied along with it.
void X11WindowServer::setClientList(std::vector<std::uint32_t> clients)
{
    m_clientList.assign(clients.begin(), clients.end());
    m_clientListStale = false;
    for (auto it = m_unreadClients.begin(); it != m_unreadClients.end();) {
        if (std::find(m_clientList.begin(), m_clientList.end(), it->first) == m_clientList.end())
            it = m_unreadClients.erase(it);
        else
            ++it;
    }
    m_applications.clear();
}

// Reads the records of viewable windows that are not yet fetched or need new geometry, and tells
// whether one of them differs from before. The first loop only sends requests; the second takes
// the replies in the same order, so many windows share one wait.
bool X11WindowServer::fetchProperties()
{
    struct Request {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        bool askedGeometry;
        xcb_get_property_cookie_t properties[kPropertyCount];
        std::optional<xcb_res_query_client_ids_cookie_t> res;
    };
    std::vector<Request> requests;
    const std::uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t window : m_stack) {
        TopLevel &t = m_windows[window];
        // A hidden window is left unread until it becomes viewable. A fetched one comes back here
        // only for its geometry, and then its properties are read again as well.
        if (!t.viewable || t.ours || (t.fetched && !t.needsGeometry))
            continue;
        Request r{};
        r.window = window;
        // Properties belong to the client, while attributes and geometry are asked of the
        // top-level, so the record combines the title of the one with the outline of the other.
        const xcb_window_t c = t.client;
        // Select before reading, so that no change falls between the read and the selection.
        if (!t.selected) {
            discardErrors(m_c,
                          xcb_change_window_attributes_checked(m_c, c, XCB_CW_EVENT_MASK, &propertyMask));
            t.selected = true;
        }
        r.attributes = xcb_get_window_attributes(m_c, window);
        r.askedGeometry = t.needsGeometry;
        if (t.needsGeometry)
            r.geometry = xcb_get_geometry(m_c, window);
        // The index of each property is fixed here and used again when the replies are decoded.
        // One more property needs a new index in both places and a larger kPropertyCount.
        r.properties[0] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_PID], XCB_ATOM_CARDINAL, 0, 1);
        r.properties[1] =
            xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_NAME], m_atoms[Atom::UTF8_STRING], 0, 1024);
        r.properties[2] = xcb_get_property(m_c, 0, c, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        r.properties[3] = xcb_get_property(m_c, 0, c, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        r.properties[4] =
            xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_WINDOW_OPACITY], XCB_ATOM_CARDINAL, 0, 1);
        r.properties[5] =
            xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 0, 32);
        r.properties[6] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_STATE], XCB_ATOM_ATOM, 0, 64);
        r.properties[7] = xcb_get_property(m_c, 0, c, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        if (m_hasRes)
            r.res = queryClientPid(m_c, c);
        requests.push_back(r);
    }
    if (requests.empty())
        return false;

    bool changed = false;
    for (Request &r : requests) {
        TopLevel &t = m_windows[r.window];
        auto attributes =
            takeReply<xcb_get_window_attributes_reply_t>(m_c, r.attributes, xcb_get_window_attributes_reply);
        XcbPtr<xcb_get_geometry_reply_t> geometry;
        // A geometry reply may be awaited only if the request was sent; otherwise the cookie is
        // just zeroes.
        if (r.askedGeometry)
            geometry = takeReply<xcb_get_geometry_reply_t>(m_c, r.geometry, xcb_get_geometry_reply);
        XcbPtr<xcb_get_property_reply_t> p[kPropertyCount];
        for (int i = 0; i < kPropertyCount; ++i)
            p[i] = takeProperty(m_c, r.properties[i]);
        // The copy is compared with the new record at the end, so a property written again with
        // the same value does not cause a rebuild.
        const TopLevel before = t;
        // Called before the check for a vanished window, like the property reads above, so that
        // the replies are collected in either case.
        const std::int32_t ownerPid = windowOwnerPid(m_c, r.res, p[0].get());
        t.fetched = true;
        if (!attributes) {
            // Gone between the event and the read; its DestroyNotify is on its way.
            t.viewable = false;
            changed = true;
            continue;
        }
        t.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        t.overrideRedirect = attributes->override_redirect;
        if (geometry) {
            t.geometry = outerGeometry(geometry->x, geometry->y, geometry->width, geometry->height,
                                       geometry->border_width);
            // Without a geometry reply the flag stays set, and the next call asks again.
            t.needsGeometry = false;
        }

        WindowDescription &d = t.description;
        d.number = r.window;
        d.ownerPid = ownerPid;
        if (p[1])
            d.name = QString::fromUtf8(bytesValue(p[1].get()));
        else if (p[2])
            d.name = p[2]->type == m_atoms[Atom::UTF8_STRING] ? QString::fromUtf8(bytesValue(p[2].get()))
                                                              : QString::fromLatin1(bytesValue(p[2].get()));
        else
            d.name.reset();
        const WmClass wmClass = wmClassValue(p[3].get());
        t.instance = wmClass.instance;
        t.windowClass = wmClass.windowClass;
        // The class names the owner when there is one; otherwise the command name of the owning
        // process stands in.
        d.ownerName =
            !t.windowClass.isEmpty() ? t.windowClass : ProcessTable::shared().commandName(d.ownerPid);
        // No opacity property means opaque. A property without a readable value counts as
        // 0xffffffff, the full opacity.
        d.alpha = p[4] ? alphaFromOpacity(cardinalValue(p[4].get()).value_or(0xffffffffu)) : 1.0f;
        const std::vector<std::uint32_t> states = cardinalValues(p[6].get());
        // Also sets t.desktop, and needs t.overrideRedirect as just updated from the attributes.
        d.level = levelFor(cardinalValues(p[5].get()), states, t.overrideRedirect, &t.desktop);
        // A modal window attached to another (a sheet, a dialog of its document) is part of that
        // window and has no title of its own, so the engine's target rules pick the window it
        // belongs to and keep both above the overlay.
        const std::uint32_t owner = cardinalValue(p[7].get()).value_or(0);
        if (owner != 0 && owner != m_root &&
            std::find(states.begin(), states.end(), m_atoms[Atom::_NET_WM_STATE_MODAL]) != states.end())
            d.name.reset();
        if (!sameRecord(before, t))
            changed = true;
    }
    afterRoundTrip();
    scheduleEventDrain();
    return changed;
}

// Brings properties and list up to date in an order that matters: refreshing the client list can
// give a frame another client and mark it unfetched, so it has to come before fetchProperties.
void X11WindowServer::rebuildList()
{
    checkProcessEnds();
    if (m_clientListDirty)
        refreshClientList();
    m_propertiesStale = false;
    if (fetchProperties())
        m_listDirty = true;
    // The reading brought nothing new, so the existing list and m_listRebuilds stay as they are.
    if (!m_listDirty)
        return;
    ++m_listRebuilds;
    m_list.clear();
    // The list runs from front to back and m_stack from bottom to top, hence the reverse walk: the
    // stack A, B, C gives C, B, A. Input-only windows show nothing and are left out.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const TopLevel &t = m_windows[*it];
        if (!t.viewable || t.inputOnly)
            continue;
        WindowDescription d = t.description;
        d.bounds = QRectF(t.geometry);
        m_list.push_back(std::move(d));
    }
    m_listDirty = false;
}

// Gives a number that moves on when the mirror's answers may have changed, or 0 without a usable
// connection. Pending events are taken in first so that their changes count.
std::uint64_t X11WindowServer::stateSerial()
{
    ensureCurrent();
    if (!usable())
        return 0;
    checkProcessEnds();
    return m_serial;
}

// Looks for ended processes at most once per serial. With the serial at 40 and two processes found
// ended, it becomes 42.
void X11WindowServer::checkProcessEnds()
{
    if (m_processesCheckedAt == m_serial)
        return;
    ProcessTable &table = ProcessTable::shared();
    const std::uint64_t ends = table.endCount();
    table.checkForEnds();
    // An end changes the answers for that pid.
    m_serial += table.endCount() - ends;
    // Stored after the increase, so that the ends just counted do not trigger another check at the
    // next call.
    m_processesCheckedAt = m_serial;
}

// Returns the list itself, not a copy, so its contents change with the next rebuild. Without a
// usable connection the last list built is returned.
const std::vector<WindowDescription> &X11WindowServer::onScreenWindows()
{
    ensureCurrent();
    if (usable() && (m_listDirty || m_propertiesStale))
        rebuildList();
    return m_list;
}

} // namespace platform::x11
