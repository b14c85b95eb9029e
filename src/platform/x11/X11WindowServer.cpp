// The xcb window server: connection, event mirror, window list, screens, front application and
// activation. Panels are in X11OverlayPanel.cpp; see X11WindowServer.h.
#include "platform/x11/X11WindowServer.h"

#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/DesktopEntryIndex.h"
#include "platform/workspace/ProcessTable.h"
#include "platform/x11/X11OverlayPanel.h"
#include "platform/x11/XcbHelpers_p.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcX11, "umbrato.x11", QtInfoMsg)

namespace platform::x11 {

namespace {

// A desktop window (file manager background) lies under every normal window.
constexpr std::int64_t kDesktopWindowLevel = -1000;

// The properties of a client that go into its window record.
constexpr int kPropertyCount = 7;

QRect outerGeometry(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h, std::uint16_t border) {
    return QRect(x, y, w + 2 * border, h + 2 * border);
}

bool isSynthetic(const xcb_generic_event_t *e) { return e->response_type & 0x80; }

// Sequence comparison that survives the 32-bit wrap.
bool sequenceBefore(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

}  // namespace

// ---------------------------------------------------------------- set-up

std::unique_ptr<X11WindowServer> X11WindowServer::open(const QString &display) {
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        qCWarning(lcX11) << "Cannot open the X display" << (name.isEmpty() ? qgetenv("DISPLAY") : name);
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11WindowServer>(new X11WindowServer(c, screenNumber));
}

X11WindowServer::X11WindowServer(xcb_connection_t *c, int screenNumber) : m_c(c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.data;
    m_root = screen->root;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                m_visual = v.data;

    // Extensions are prefetched together so their answers cost one round trip.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    m_atoms.intern(c);
    countRoundTrip();
    const auto *randr = xcb_get_extension_data(c, &xcb_randr_id);
    m_hasRandr = randr && randr->present;
    m_randrFirstEvent = m_hasRandr ? randr->first_event : 0;
    const auto *res = xcb_get_extension_data(c, &xcb_res_id);
    m_hasRes = res && res->present;

    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &rootMask);
    if (m_hasRandr) {
        auto version = xcb_randr_query_version(c, 1, 5);
        std::free(xcb_randr_query_version_reply(c, version, nullptr));
        countRoundTrip();
        xcb_randr_select_input(c, m_root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE);
    }

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11WindowServer::processEvents);

    // Once a second, two requests whose replies are picked up without waiting: the monitors,
    // since a monitor set with `xrandr --setmonitor` changes them without any RandR event;
    // and the root's children, to check the mirror's stacking against the server's.
    m_monitorPoll.setInterval(1000);
    connect(&m_monitorPoll, &QTimer::timeout, this, [this] {
        if (!usable())
            return;
        if (m_hasRandr && !m_monitorRequest)
            requestMonitors();
        if (!m_stackCheck)
            m_stackCheck = xcb_query_tree(m_c, m_root).sequence;
        xcb_flush(m_c);
    });
    m_monitorPoll.start();

    resynchronise();
    refreshMonitors(true);
}

X11WindowServer::~X11WindowServer() {
    if (m_c) {
        if (m_monitorRequest)
            xcb_discard_reply(m_c, *m_monitorRequest);
        if (m_stackCheck)
            xcb_discard_reply(m_c, *m_stackCheck);
        xcb_disconnect(m_c);
    }
}

std::uint32_t X11WindowServer::opacityFromAlpha(double alpha) {
    return std::uint32_t(std::llround(std::clamp(alpha, 0.0, 1.0) * double(0xffffffffu)));
}

float X11WindowServer::alphaFromOpacity(std::uint32_t opacity) { return float(double(opacity) / double(0xffffffffu)); }

std::uint32_t X11WindowServer::pixelFor(const QColor &color) const {
    const QColor rgb = color.toRgb();
    if (!m_visual)
        return (std::uint32_t(rgb.red()) << 16) | (std::uint32_t(rgb.green()) << 8) | std::uint32_t(rgb.blue());
    auto channel = [](int value, std::uint32_t mask) -> std::uint32_t {
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const std::uint32_t max = mask >> shift;
        return (std::uint32_t(std::lround(value * double(max) / 255.0)) << shift) & mask;
    };
    return channel(rgb.red(), m_visual->red_mask) | channel(rgb.green(), m_visual->green_mask) |
           channel(rgb.blue(), m_visual->blue_mask);
}

// ---------------------------------------------------------------- events

void X11WindowServer::scheduleEventDrain() {
    // Events that arrived while we waited for a reply sit in xcb's queue, where the socket
    // notifier cannot see them.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_drainScheduled = false;
        processEvents();
    }, Qt::QueuedConnection);
}

void X11WindowServer::scheduleFlush() {
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_flushScheduled = false;
        flush();
    }, Qt::QueuedConnection);
}

void X11WindowServer::sendPendingUnmaps() {
    // An order out followed by an order in before the flush (the tick does that at every
    // placement on a single screen) must not unmap and map the panel: that would flash.
    for (auto &[window, state] : m_panels) {
        if (!state.hideRequested)
            continue;
        state.hideRequested = false;
        state.hidden = true;
        xcb_unmap_window(m_c, window);
    }
}

void X11WindowServer::flush() {
    if (!usable())
        return;
    sendPendingUnmaps();
    xcb_flush(m_c);
}

void X11WindowServer::checkStacking(XcbPtr<xcb_generic_event_t> held) {
    void *raw = nullptr;
    xcb_generic_error_t *error = nullptr;
    if (!xcb_poll_for_reply(m_c, *m_stackCheck, &raw, &error)) {
        if (held)
            handleEvent(held.get());
        return;
    }
    const std::uint32_t asked = *m_stackCheck;
    m_stackCheck.reset();
    std::free(error);
    XcbPtr<xcb_query_tree_reply_t> tree(static_cast<xcb_query_tree_reply_t *>(raw));
    // A full read since the request already knows more than this answer.
    if (!tree || sequenceBefore(asked, m_discardBefore)) {
        if (held)
            handleEvent(held.get());
        return;
    }

    // The answer describes the server after every event stamped before it and before every
    // event stamped with it or later: apply the former, compare, then go on with the rest.
    std::vector<XcbPtr<xcb_generic_event_t>> later;
    if (held)
        later.push_back(std::move(held));
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(m_c)) {
        XcbPtr<xcb_generic_event_t> event(e);
        if (sequenceBefore(event->full_sequence, asked) && later.empty())
            handleEvent(event.get());
        else
            later.push_back(std::move(event));
    }
    ++m_stackChecks;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree.get()));
    if (order != m_stack && !m_doubt) {
        std::vector<xcb_window_t> a = order, b = m_stack;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a == b) {
            qCDebug(lcX11) << "stacking differed from the server's; taking the server's order";
            m_stack = order;
            ++m_stackRepairs;
            m_listDirty = true;
        } else {
            m_doubt = true;
        }
    }
    for (auto &e : later)
        handleEvent(e.get());
}

void X11WindowServer::processEvents() {
    if (!usable())
        return;
    if (m_stackCheck)
        checkStacking({});
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_c)) {
        XcbPtr<xcb_generic_event_t> event(raw);
        // An event stamped after the stacking check came after its answer: compare before
        // the event changes the mirror.
        if (m_stackCheck && !sequenceBefore(event->full_sequence, *m_stackCheck))
            checkStacking(std::move(event));
        else
            handleEvent(event.get());
    }
    if (m_monitorRequest) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(m_c, *m_monitorRequest, &reply, &error)) {
            m_monitorRequest.reset();
            std::free(error);
            applyMonitorReply(reply);
            std::free(reply);
        }
    }
    if (xcb_connection_has_error(m_c)) {
        qCWarning(lcX11) << "The X connection broke; the window list stays empty from now on";
        m_broken = true;
        m_notifier->setEnabled(false);
        m_monitorPoll.stop();
        m_list.clear();
    }
}

void X11WindowServer::handleEvent(const xcb_generic_event_t *event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        qCDebug(lcX11) << "X error" << error->error_code << "request" << error->major_code << error->minor_code
                       << "resource" << Qt::hex << error->resource_id;
        m_doubt = true;
        return;
    }
    if (m_hasRandr && (type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                       type == m_randrFirstEvent + XCB_RANDR_NOTIFY)) {
        m_monitorsDirty = true;
        if (!m_monitorRequest) {
            requestMonitors();
            xcb_flush(m_c);
        }
        return;
    }
    // Events older than the last full read are already in it.
    if (sequenceBefore(event->full_sequence, m_discardBefore))
        return;
    // Clients send synthetic UnmapNotify and ConfigureNotify events to the root (ICCCM); they
    // describe their own wishes, not the stacking.
    if (isSynthetic(event) && type != XCB_PROPERTY_NOTIFY)
        return;

    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        if (e->parent == m_root && !find(e->window))
            addTopLevel(e->window, outerGeometry(e->x, e->y, e->width, e->height, e->border_width),
                        e->override_redirect);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (e->event != m_root)
            break;
        if (find(e->window))
            removeTopLevel(e->window);
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        const bool map = type == XCB_MAP_NOTIFY;
        const xcb_window_t parent = map ? reinterpret_cast<const xcb_map_notify_event_t *>(event)->event
                                        : reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->event;
        const xcb_window_t window = map ? reinterpret_cast<const xcb_map_notify_event_t *>(event)->window
                                        : reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
        if (parent != m_root)
            break;
        TopLevel *t = find(window);
        if (!t) {
            m_doubt = true;
            break;
        }
        if (t->viewable == map)
            break;
        t->viewable = map;
        m_listDirty = true;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (e->window == m_root) {
            m_monitorsDirty = true;
            break;
        }
        if (e->event != m_root)
            break;
        TopLevel *t = find(e->window);
        if (!t || (e->above_sibling && !find(e->above_sibling))) {
            m_doubt = true;
            break;
        }
        const QRect geometry = outerGeometry(e->x, e->y, e->width, e->height, e->border_width);
        bool changed = geometry != t->geometry;
        t->geometry = geometry;
        t->overrideRedirect = e->override_redirect;
        changed |= restackAbove(e->window, e->above_sibling);
        if (changed && find(e->window)->viewable)
            m_listDirty = true;
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_circulate_notify_event_t *>(event);
        if (e->event != m_root)
            break;
        TopLevel *t = find(e->window);
        if (!t) {
            m_doubt = true;
            break;
        }
        bool changed = false;
        if (e->place == XCB_PLACE_ON_BOTTOM) {
            changed = restackAbove(e->window, 0);
        } else if (m_stack.back() != e->window) {
            changed = restackAbove(e->window, m_stack.back());
        }
        if (changed && t->viewable)
            m_listDirty = true;
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_gravity_notify_event_t *>(event);
        if (e->event != m_root)
            break;
        if (TopLevel *t = find(e->window)) {
            t->geometry.moveTo(e->x, e->y);
            if (t->viewable)
                m_listDirty = true;
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (e->event != m_root)
            break;
        if (e->parent == m_root) {
            // A client left its frame (withdrawn, or its window manager quit).
            if (TopLevel *frame = topLevelOfClient(e->window)) {
                frame->client = m_clientOwner[e->window];
                frame->fetched = frame->selected = false;
                m_listDirty |= frame->viewable;
            }
            m_clientOwner.erase(e->window);
            if (!find(e->window)) {
                addTopLevel(e->window, QRect(e->x, e->y, 0, 0), e->override_redirect);
                find(e->window)->needsGeometry = true;
            }
            break;
        }
        if (find(e->window))
            removeTopLevel(e->window);
        if (TopLevel *frame = find(e->parent)) {
            frame->client = e->window;
            frame->fetched = frame->selected = false;
            m_clientOwner[e->window] = e->parent;
            m_listDirty |= frame->viewable;
        } else {
            // Reparented below a window that is not a child of the root: a window manager that
            // nests its frames. The full read walks up the tree to find the frame.
            m_doubt = true;
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (e->window == m_root) {
            if (e->atom == m_atoms[Atom::_NET_ACTIVE_WINDOW]) {
                m_activeDirty = true;
            } else if (e->atom == m_atoms[Atom::_NET_CLIENT_LIST]) {
                // Only frames whose client we do not know need it.
                for (const auto &[id, t] : m_windows) {
                    if (t.viewable && !t.ours && !t.overrideRedirect && t.client == id) {
                        m_clientListDirty = m_listDirty = true;
                        break;
                    }
                }
            }
            break;
        }
        const xcb_atom_t a = e->atom;
        if (a != m_atoms[Atom::_NET_WM_NAME] && a != XCB_ATOM_WM_NAME && a != XCB_ATOM_WM_CLASS &&
            a != m_atoms[Atom::_NET_WM_PID] && a != m_atoms[Atom::_NET_WM_WINDOW_OPACITY] &&
            a != m_atoms[Atom::_NET_WM_WINDOW_TYPE] && a != m_atoms[Atom::_NET_WM_STATE])
            break;
        TopLevel *t = topLevelOfClient(e->window);
        if (!t) {
            t = find(e->window);
            if (!t || t->client != e->window)
                break;
        }
        if (t->ours)
            break;
        t->fetched = false;
        m_listDirty |= t->viewable;
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- the mirror

X11WindowServer::TopLevel *X11WindowServer::find(xcb_window_t window) {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

X11WindowServer::TopLevel *X11WindowServer::topLevelOfClient(xcb_window_t client) {
    const auto it = m_clientOwner.find(client);
    return it == m_clientOwner.end() ? nullptr : find(it->second);
}

void X11WindowServer::addTopLevel(xcb_window_t window, const QRect &geometry, bool overrideRedirect) {
    // New children of the root, and windows reparented to it, go on top of their siblings.
    TopLevel t;
    t.client = window;
    t.geometry = geometry;
    t.overrideRedirect = overrideRedirect;
    t.description.number = window;
    adoptIfPanel(window, t);
    m_windows.emplace(window, std::move(t));
    m_stack.push_back(window);
}

void X11WindowServer::adoptIfPanel(xcb_window_t window, TopLevel &t) const {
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

void X11WindowServer::removeTopLevel(xcb_window_t window) {
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    if (it->second.viewable)
        m_listDirty = true;
    if (it->second.client != window)
        m_clientOwner.erase(it->second.client);
    m_windows.erase(it);
    m_stack.erase(std::find(m_stack.begin(), m_stack.end(), window));
}

bool X11WindowServer::restackAbove(xcb_window_t window, xcb_window_t sibling) {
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
    if (self != m_stack.begin() && *(self - 1) == sibling)
        return false;
    m_stack.erase(self);
    auto below = std::find(m_stack.begin(), m_stack.end(), sibling);
    if (below == m_stack.end()) {
        m_stack.push_back(window);
        m_doubt = true;
        return true;
    }
    m_stack.insert(below + 1, window);
    return true;
}

std::int64_t X11WindowServer::levelFor(const std::vector<std::uint32_t> &types,
                                       const std::vector<std::uint32_t> &states, bool overrideRedirect,
                                       bool *desktop) const {
    *desktop = false;
    std::optional<std::int64_t> level;
    // The type list is in order of preference; the first one we know decides.
    for (const std::uint32_t t : types) {
        if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DOCK]) {
            level = kStatusWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_MENU] || t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DROPDOWN_MENU] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_POPUP_MENU] || t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_TOOLTIP] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_NOTIFICATION] || t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_COMBO] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DND]) {
            level = kPopUpMenuWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_UTILITY] || t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_TOOLBAR] ||
                   t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_SPLASH]) {
            level = kFloatingWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DESKTOP]) {
            *desktop = true;
            level = kDesktopWindowLevel;
        } else if (t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_NORMAL] || t == m_atoms[Atom::_NET_WM_WINDOW_TYPE_DIALOG]) {
            level = kNormalWindowLevel;
        }
        if (level)
            break;
    }
    // An override-redirect window that names no type is a menu, tooltip or similar transient.
    if (!level)
        level = overrideRedirect ? kPopUpMenuWindowLevel : kNormalWindowLevel;
    if (*level == kNormalWindowLevel &&
        std::find(states.begin(), states.end(), m_atoms[Atom::_NET_WM_STATE_ABOVE]) != states.end())
        level = kFloatingWindowLevel;
    return *level;
}

void X11WindowServer::ensureCurrent() {
    if (!usable())
        return;
    processEvents();
    if (m_doubt && usable())
        resynchronise();
}

void X11WindowServer::resynchronise() {
    m_doubt = false;
    ++m_resyncCount;
    qCDebug(lcX11) << "reading every top-level window";

    // Round 1: the tree, the managed clients, the active window.
    const auto treeCookie = xcb_query_tree(m_c, m_root);
    const auto clientsCookie = xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_CLIENT_LIST], XCB_ATOM_WINDOW, 0, 65536);
    const auto activeCookie = xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_ACTIVE_WINDOW], XCB_ATOM_WINDOW, 0, 1);
    // Every event generated before the server answered the tree is part of what we read now.
    m_discardBefore = treeCookie.sequence;
    auto tree = takeReply<xcb_query_tree_reply_t>(m_c, treeCookie, xcb_query_tree_reply);
    auto clients = takeProperty(m_c, clientsCookie);
    auto active = takeProperty(m_c, activeCookie);
    countRoundTrip();
    scheduleEventDrain();
    if (!tree) {
        m_broken = xcb_connection_has_error(m_c);
        return;
    }
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int childCount = xcb_query_tree_children_length(tree.get());
    const std::vector<std::uint32_t> clientList = cardinalValues(clients.get());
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
        auto attributes = takeReply<xcb_get_window_attributes_reply_t>(m_c, attributeCookies[i], xcb_get_window_attributes_reply);
        auto geometry = takeReply<xcb_get_geometry_reply_t>(m_c, geometryCookies[i], xcb_get_geometry_reply);
        if (!attributes || !geometry)
            continue;  // gone since the tree was read
        TopLevel t;
        t.client = children[i];
        t.geometry = outerGeometry(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
        t.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        t.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        t.overrideRedirect = attributes->override_redirect;
        t.description.number = children[i];
        adoptIfPanel(children[i], t);
        m_windows.emplace(children[i], std::move(t));
        m_stack.push_back(children[i]);
    }
    countRoundTrip();

    attachClients(clientList);
    m_listDirty = true;
}

void X11WindowServer::attachClients(const std::vector<std::uint32_t> &clients) {
    // Clients sit directly in their frame with openbox and most window managers; walk up for
    // those that nest deeper.
    std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> pending;
    for (const std::uint32_t client : clients)
        if (!m_clientOwner.count(client) && !m_windows.count(client))
            pending.emplace_back(client, xcb_query_tree(m_c, client));
    for (int depth = 0; depth < 8 && !pending.empty(); ++depth) {
        std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> next;
        for (const auto &[client, cookie] : pending) {
            auto reply = takeReply<xcb_query_tree_reply_t>(m_c, cookie, xcb_query_tree_reply);
            if (!reply || reply->parent == XCB_WINDOW_NONE || reply->parent == m_root)
                continue;
            if (TopLevel *frame = find(reply->parent)) {
                if (frame->client != client) {
                    frame->client = client;
                    frame->fetched = frame->selected = false;
                }
                m_clientOwner[client] = reply->parent;
            } else {
                next.emplace_back(client, xcb_query_tree(m_c, reply->parent));
            }
        }
        countRoundTrip();
        pending = std::move(next);
    }
    for (const auto &[client, cookie] : pending)
        xcb_discard_reply(m_c, cookie.sequence);
    scheduleEventDrain();
}

void X11WindowServer::refreshClientList() {
    // A frame shows before its client is known when the reparenting happened before we looked;
    // the window manager's client list names it.
    m_clientListDirty = false;
    auto cookie = xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_CLIENT_LIST], XCB_ATOM_WINDOW, 0, 65536);
    auto reply = takeProperty(m_c, cookie);
    countRoundTrip();
    attachClients(cardinalValues(reply.get()));
}

void X11WindowServer::fetchProperties() {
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
        if (!t.viewable || t.ours || (t.fetched && !t.needsGeometry))
            continue;
        Request r{};
        r.window = window;
        const xcb_window_t c = t.client;
        // Select before reading, so that no change falls between the read and the selection.
        if (!t.selected) {
            discardErrors(m_c, xcb_change_window_attributes_checked(m_c, c, XCB_CW_EVENT_MASK, &propertyMask));
            t.selected = true;
        }
        r.attributes = xcb_get_window_attributes(m_c, window);
        r.askedGeometry = t.needsGeometry;
        if (t.needsGeometry)
            r.geometry = xcb_get_geometry(m_c, window);
        r.properties[0] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_PID], XCB_ATOM_CARDINAL, 0, 1);
        r.properties[1] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_NAME], m_atoms[Atom::UTF8_STRING], 0, 1024);
        r.properties[2] = xcb_get_property(m_c, 0, c, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        r.properties[3] = xcb_get_property(m_c, 0, c, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        r.properties[4] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_WINDOW_OPACITY], XCB_ATOM_CARDINAL, 0, 1);
        r.properties[5] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 0, 32);
        r.properties[6] = xcb_get_property(m_c, 0, c, m_atoms[Atom::_NET_WM_STATE], XCB_ATOM_ATOM, 0, 64);
        if (m_hasRes) {
            xcb_res_client_id_spec_t spec{c, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            r.res = xcb_res_query_client_ids(m_c, 1, &spec);
        }
        requests.push_back(r);
    }
    if (requests.empty())
        return;

    for (Request &r : requests) {
        TopLevel &t = m_windows[r.window];
        auto attributes = takeReply<xcb_get_window_attributes_reply_t>(m_c, r.attributes, xcb_get_window_attributes_reply);
        XcbPtr<xcb_get_geometry_reply_t> geometry;
        if (r.askedGeometry)
            geometry = takeReply<xcb_get_geometry_reply_t>(m_c, r.geometry, xcb_get_geometry_reply);
        XcbPtr<xcb_get_property_reply_t> p[kPropertyCount];
        for (int i = 0; i < kPropertyCount; ++i)
            p[i] = takeProperty(m_c, r.properties[i]);
        std::int32_t resPid = 0;
        if (r.res) {
            auto ids = takeReply<xcb_res_query_client_ids_reply_t>(m_c, *r.res, xcb_res_query_client_ids_reply);
            if (ids) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                        xcb_res_client_id_value_value_length(it.data) >= 1)
                        resPid = std::int32_t(*xcb_res_client_id_value_value(it.data));
                }
            }
        }
        t.fetched = true;
        t.application.reset();
        if (!attributes) {
            // Gone between the event and the read; its DestroyNotify is on its way.
            t.viewable = false;
            continue;
        }
        t.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        t.overrideRedirect = attributes->override_redirect;
        if (geometry) {
            t.geometry = outerGeometry(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
            t.needsGeometry = false;
        }

        WindowDescription &d = t.description;
        d.number = r.window;
        d.ownerPid = std::int32_t(cardinalValue(p[0].get()).value_or(std::uint32_t(resPid)));
        if (p[1])
            d.name = QString::fromUtf8(bytesValue(p[1].get()));
        else if (p[2])
            d.name = p[2]->type == m_atoms[Atom::UTF8_STRING] ? QString::fromUtf8(bytesValue(p[2].get()))
                                                               : QString::fromLatin1(bytesValue(p[2].get()));
        else
            d.name.reset();
        const QList<QByteArray> wmClass = bytesValue(p[3].get()).split('\0');
        t.instance = wmClass.size() > 0 ? QString::fromLocal8Bit(wmClass.at(0)) : QString();
        t.windowClass = wmClass.size() > 1 ? QString::fromLocal8Bit(wmClass.at(1)) : QString();
        d.ownerName = !t.windowClass.isEmpty() ? t.windowClass : ProcessTable::shared().commandName(d.ownerPid);
        d.alpha = p[4] ? alphaFromOpacity(cardinalValue(p[4].get()).value_or(0xffffffffu)) : 1.0f;
        d.level = levelFor(cardinalValues(p[5].get()), cardinalValues(p[6].get()), t.overrideRedirect, &t.desktop);
    }
    countRoundTrip();
    scheduleEventDrain();
}

void X11WindowServer::rebuildList() {
    if (m_clientListDirty)
        refreshClientList();
    fetchProperties();
    m_list.clear();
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

const std::vector<WindowDescription> &X11WindowServer::onScreenWindows() {
    ensureCurrent();
    if (usable() && m_listDirty)
        rebuildList();
    return m_list;
}

// ---------------------------------------------------------------- screens

void X11WindowServer::requestMonitors() {
    m_monitorRequest = xcb_randr_get_monitors(m_c, m_root, 1).sequence;
}

void X11WindowServer::refreshMonitors(bool wait) {
    if (!usable())
        return;
    if (!m_hasRandr) {
        if (m_screens.isEmpty()) {
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
            m_screens = {ScreenInfo{1, QStringLiteral("screen"), QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)}};
            m_mainScreenIndex = 0;
        }
        m_monitorsDirty = false;
        return;
    }
    if (!wait)
        return;
    if (!m_monitorRequest)
        requestMonitors();
    xcb_randr_get_monitors_cookie_t cookie{*m_monitorRequest};
    m_monitorRequest.reset();
    auto reply = takeReply<xcb_randr_get_monitors_reply_t>(m_c, cookie, xcb_randr_get_monitors_reply);
    countRoundTrip();
    scheduleEventDrain();
    applyMonitorReply(reply.get());
}

void X11WindowServer::applyMonitorReply(void *replyPointer) {
    m_monitorsDirty = false;
    const auto *reply = static_cast<const xcb_randr_get_monitors_reply_t *>(replyPointer);
    if (!reply)
        return;
    std::vector<Monitor> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it))
        monitors.push_back({it.data->name, QRect(it.data->x, it.data->y, it.data->width, it.data->height),
                            bool(it.data->primary)});
    if (monitors == m_monitors && !m_screens.isEmpty())
        return;
    const bool first = m_monitors.empty() && m_screens.isEmpty();
    m_monitors = monitors;

    std::vector<xcb_get_atom_name_cookie_t> names;
    for (const Monitor &m : monitors)
        names.push_back(xcb_get_atom_name(m_c, m.name));
    QList<ScreenInfo> screens;
    m_mainScreenIndex = monitors.empty() ? -1 : 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        auto name = takeReply<xcb_get_atom_name_reply_t>(m_c, names[i], xcb_get_atom_name_reply);
        ScreenInfo s;
        s.id = monitors[i].name;
        s.name = name ? QString::fromUtf8(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()))
                      : QString();
        s.frame = monitors[i].frame;
        if (monitors[i].primary)
            m_mainScreenIndex = int(i);
        screens.push_back(s);
    }
    if (!names.empty()) {
        countRoundTrip();
        scheduleEventDrain();
    }
    const bool changed = screens != m_screens;
    m_screens = screens;
    if (changed && !first) {
        qCDebug(lcX11) << "screens changed:" << m_screens.size() << "monitors";
        // Posted from the event loop: the observer rebuilds panels, which must not happen in
        // the middle of a call that drained the events.
        QMetaObject::invokeMethod(this, [] {
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kScreenParametersDidChangeNotification));
        }, Qt::QueuedConnection);
    }
}

QList<ScreenInfo> X11WindowServer::screens() {
    ensureCurrent();
    if (m_monitorsDirty)
        refreshMonitors(true);
    return m_screens;
}

std::optional<ScreenInfo> X11WindowServer::mainScreen() {
    const QList<ScreenInfo> all = screens();
    if (m_mainScreenIndex < 0 || m_mainScreenIndex >= all.size())
        return std::nullopt;
    return all.at(m_mainScreenIndex);
}

// ---------------------------------------------------------------- applications

void X11WindowServer::refreshActiveWindow() {
    if (!m_activeDirty || !usable())
        return;
    auto cookie = xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_ACTIVE_WINDOW], XCB_ATOM_WINDOW, 0, 1);
    auto reply = takeProperty(m_c, cookie);
    countRoundTrip();
    scheduleEventDrain();
    m_activeWindow = cardinalValue(reply.get()).value_or(0);
    m_activeDirty = false;
}

std::optional<RunningApplication> X11WindowServer::frontmostApplication() {
    ensureCurrent();
    refreshActiveWindow();
    if (!m_activeWindow || !usable())
        return std::nullopt;
    TopLevel *t = topLevelOfClient(m_activeWindow);
    if (!t)
        t = find(m_activeWindow);
    if (!t)
        return std::nullopt;
    if (!t->fetched || t->needsGeometry) {
        if (!t->viewable)
            return std::nullopt;
        rebuildList();
    }
    // Kept with the record until its properties are read again, so that the call each tick
    // costs a lookup; a desktop entry installed later shows from the next change of the window.
    if (!t->application) {
        RunningApplication app;
        app.pid = t->description.ownerPid;
        if (!t->windowClass.isEmpty() || !t->instance.isEmpty()) {
            const DesktopEntryMatch match = DesktopEntryIndex::shared().matchForWindowClass(t->instance, t->windowClass);
            app.bundleIdentifier = match.bundleIdentifier;
            app.localizedName = match.name;
        } else {
            app.localizedName = t->description.ownerName;
        }
        t->application = app;
    }
    return t->application;
}

ProcessIdentity X11WindowServer::activeApplicationIdentity() {
    const auto app = frontmostApplication();
    return app ? identityForPid(app->pid) : ProcessIdentity{};
}

ProcessIdentity X11WindowServer::identityForPid(std::int32_t pid) { return ProcessTable::shared().identityForPid(pid); }

void X11WindowServer::activateApplicationWithAllWindows(std::int32_t pid) {
    onScreenWindows();
    refreshActiveWindow();
    if (!usable() || pid <= 0)
        return;

    // The process's managed windows, back to front; our panels and other override-redirect
    // windows are not the window manager's to raise.
    std::vector<const TopLevel *> windows;
    for (const xcb_window_t w : m_stack) {
        const TopLevel &t = m_windows[w];
        if (t.viewable && !t.inputOnly && !t.overrideRedirect && !t.ours && t.description.ownerPid == pid)
            windows.push_back(&t);
    }
    if (windows.empty())
        return;
    const TopLevel *activeTop = topLevelOfClient(m_activeWindow);
    if (!activeTop || activeTop->description.ownerPid != pid)
        activeTop = nullptr;
    const TopLevel *last = activeTop ? activeTop : windows.back();

    // Nothing to do when, level by level, no window of another process stands above one of
    // this process's, and the active window is already the front-most of its level.
    bool arranged = activeTop != nullptr;
    std::vector<std::int64_t> levelsWithOthers;
    bool seenOwnAtActiveLevel = false;
    for (auto it = m_stack.rbegin(); it != m_stack.rend() && arranged; ++it) {
        const TopLevel &t = m_windows[*it];
        if (!t.viewable || t.inputOnly || t.overrideRedirect || t.ours)
            continue;
        const std::int64_t level = t.description.level;
        const bool others = std::find(levelsWithOthers.begin(), levelsWithOthers.end(), level) != levelsWithOthers.end();
        if (t.description.ownerPid != pid) {
            if (!others)
                levelsWithOthers.push_back(level);
        } else if (others) {
            arranged = false;
        } else if (level == last->description.level) {
            if (!seenOwnAtActiveLevel && &t != last)
                arranged = false;
            seenOwnAtActiveLevel = true;
        }
    }
    if (arranged)
        return;

    auto send = [this](xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    };
    // Source 2 (a pager): the window manager obeys without focus-stealing prevention.
    for (const TopLevel *t : windows)
        if (t != last)
            send(t->client, m_atoms[Atom::_NET_RESTACK_WINDOW], {2, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    send(last->client, m_atoms[Atom::_NET_ACTIVE_WINDOW], {2, XCB_CURRENT_TIME, m_activeWindow, 0, 0});
    xcb_flush(m_c);
}

// ---------------------------------------------------------------- panels

std::unique_ptr<OverlayPanel> X11WindowServer::createPanel(const QRect &frame) {
    ensureCurrent();
    return std::make_unique<X11OverlayPanel>(this, frame);
}

void X11WindowServer::sync() {
    if (!usable())
        return;
    sendPendingUnmaps();
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    countRoundTrip();
    processEvents();
}

void X11WindowServer::registerPanel(xcb_window_t window, float alpha) {
    // The record comes with the CreateNotify: only the server knows where the new window
    // stands among windows created at the same time by others. One round trip, once per
    // panel, so that the panel is in the mirror before it is ordered.
    m_panels[window].alpha = alpha;
    sync();
}


void X11WindowServer::placePanel(xcb_window_t window, Placement placement, xcb_window_t sibling) {
    onScreenWindows();  // levels and types of new windows decide where "front" and "bottom" are
    TopLevel *panel = find(window);
    if (!panel || !usable())
        return;
    auto viewableForeign = [this](xcb_window_t w) {
        const TopLevel &t = m_windows[w];
        return t.viewable && !t.inputOnly && !t.ours;
    };

    // Work out the window the panel must stand directly above (0: the bottom), and whether it
    // stands there already. Other panels of ours between the two do not count: they never
    // overlap, and counting them would make two panels swap places at every placement.
    xcb_window_t above = 0;
    std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_window_t configureSibling = 0;
    switch (placement) {
    case Placement::Below: {
        if (!find(sibling) || sibling == window) {
            qCDebug(lcX11) << "no window" << Qt::hex << sibling << "to order a panel below";
            return;
        }
        const auto pos = std::find(m_stack.begin(), m_stack.end(), sibling);
        above = 0;
        for (auto it = std::make_reverse_iterator(pos); it != m_stack.rend(); ++it)
            if (*it != window && viewableForeign(*it)) {
                above = *it;
                break;
            }
        mode = XCB_STACK_MODE_BELOW;
        configureSibling = sibling;
        break;
    }
    case Placement::Bottom:
    case Placement::Front: {
        // Bottom: just above the top-most desktop window; Front: just above the top-most window
        // of the normal level, so docks, keep-above windows and menus stay in front.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (*it == window || !viewableForeign(*it))
                continue;
            const TopLevel &t = m_windows[*it];
            if (placement == Placement::Bottom ? t.desktop : (t.description.level == kNormalWindowLevel && !t.desktop)) {
                above = *it;
                break;
            }
        }
        if (placement == Placement::Front && !above) {
            placePanel(window, Placement::Bottom);
            return;
        }
        configureSibling = above;
        mode = above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
        break;
    }
    }

    PanelState &state = m_panels[window];
    state.hideRequested = false;
    // Where is the panel now, seen from `above` upwards, skipping our other panels?
    bool inPlace = panel->viewable;
    if (inPlace) {
        auto it = above ? std::find(m_stack.begin(), m_stack.end(), above) + 1 : m_stack.begin();
        inPlace = false;
        for (; it != m_stack.end(); ++it) {
            if (*it == window) {
                inPlace = true;
                break;
            }
            const TopLevel &t = m_windows[*it];
            if (t.ours || !t.viewable || t.inputOnly)
                continue;
            break;
        }
    }
    const bool mustMap = !panel->viewable || state.hidden;
    state.hidden = false;
    if (inPlace) {
        if (mustMap) {
            xcb_map_window(m_c, window);
            scheduleFlush();
        }
        return;
    }

    std::uint32_t values[2];
    std::uint16_t mask = XCB_CONFIG_WINDOW_STACK_MODE;
    int n = 0;
    if (configureSibling) {
        mask |= XCB_CONFIG_WINDOW_SIBLING;
        values[n++] = configureSibling;
    }
    values[n++] = mode;
    // The mirror moves when the server's ConfigureNotify comes back, not before: other
    // windows' events in flight may name the panel as their sibling, and they mean the panel
    // where it stood then.
    xcb_configure_window(m_c, window, mask, values);
    if (mustMap)
        xcb_map_window(m_c, window);
    scheduleFlush();
}

void X11WindowServer::unmapPanel(xcb_window_t window) {
    if (!usable())
        return;
    if (const auto it = m_panels.find(window); it != m_panels.end()) {
        it->second.hideRequested = true;
        scheduleFlush();
    }
}

void X11WindowServer::movePanel(xcb_window_t window, const QRect &frame) {
    if (!usable())
        return;
    const std::uint32_t values[] = {std::uint32_t(frame.x()), std::uint32_t(frame.y()),
                                    std::uint32_t(std::max(1, frame.width())), std::uint32_t(std::max(1, frame.height()))};
    xcb_configure_window(m_c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    scheduleFlush();
}

void X11WindowServer::setPanelAlpha(xcb_window_t window, float alpha) {
    m_panels[window].alpha = alpha;
    if (TopLevel *panel = find(window); panel && panel->description.alpha != alpha) {
        panel->description.alpha = alpha;
        m_listDirty |= panel->viewable;
    }
}

void X11WindowServer::destroyPanel(xcb_window_t window) {
    if (!usable())
        return;
    xcb_destroy_window(m_c, window);
    m_panels.erase(window);
    scheduleFlush();
}

}  // namespace platform::x11
