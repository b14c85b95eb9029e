// The X11 window server's set-up and events: the connection (and a new one when it is lost) and
// the event drain. The mirror, monitors, applications and panels have files of their own beside
// this one.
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

bool isSynthetic(const xcb_generic_event_t *e)
{
    return e->response_type & 0x80;
}

// Sequence comparison that survives the 32-bit wrap.
bool sequenceBefore(std::uint32_t a, std::uint32_t b)
{
    return std::int32_t(a - b) < 0;
}

} // namespace

// ---------------------------------------------------------------- set-up

std::unique_ptr<X11WindowServer> X11WindowServer::open(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        qCWarning(lcX11) << "Cannot open the X display" << (name.isEmpty() ? qgetenv("DISPLAY") : name);
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11WindowServer>(new X11WindowServer(c, screenNumber, name));
}

X11WindowServer::X11WindowServer(xcb_connection_t *c, int screenNumber, const QByteArray &display)
    : m_displayName(display)
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &X11WindowServer::reconnect);
    setUp(c, screenNumber);
}

void X11WindowServer::setUp(xcb_connection_t *c, int screenNumber)
{
    m_c = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.data;
    m_root = screen->root;
    m_visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                m_visual = v.data;

    // Extensions are prefetched together so their answers cost one round trip.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    m_atoms.intern(c);
    afterRoundTrip();
    const auto *randr = xcb_get_extension_data(c, &xcb_randr_id);
    m_hasRandr = randr && randr->present;
    m_randrFirstEvent = m_hasRandr ? randr->first_event : 0;
    const auto *res = xcb_get_extension_data(c, &xcb_res_id);
    m_hasRes = res && res->present;

    const std::uint32_t rootMask =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &rootMask);
    if (m_hasRandr) {
        auto version = xcb_randr_query_version(c, 1, 5);
        std::free(xcb_randr_query_version_reply(c, version, nullptr));
        afterRoundTrip();
        xcb_randr_select_input(c, m_root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY |
                                   XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE);
    }

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11WindowServer::processEvents);
    m_connectedSince.start();

    resynchronise();
    refreshMonitors(true);
}

// ---------------------------------------------------------------- losing the connection

void X11WindowServer::connectionBroke()
{
    if (m_broken)
        return;
    m_broken = true;
    m_notifier->setEnabled(false);
    m_list.clear();
    // Another client can close our connection (XKillClient on a panel) while the display goes
    // on; a connection that keeps breaking is tried again less and less often.
    if (m_connectedSince.elapsed() >= kSteadyConnectionMs)
        m_reconnectDelayMs = kFirstReconnectDelayMs;
    qCWarning(lcX11) << "The X connection broke; reconnecting in" << m_reconnectDelayMs << "ms";
    scheduleReconnect();
}

void X11WindowServer::scheduleReconnect()
{
    m_reconnectTimer.start(m_reconnectDelayMs);
    m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, kMaxReconnectDelayMs);
}

void X11WindowServer::reconnect()
{
    int screenNumber = 0;
    xcb_connection_t *c =
        xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        // Without its X server the program ends anyway, with the toolkit's own connection.
        if (!m_reportedNoAnswer)
            qCWarning(lcX11) << "The X display does not answer; trying again";
        m_reportedNoAnswer = true;
        scheduleReconnect();
        return;
    }
    m_reportedNoAnswer = false;
    dropConnection();
    setUp(c, screenNumber);
    ++m_reconnectCount;
    qCInfo(lcX11) << "Reconnected to the X display";
    // The panels went with the old connection. A screen change makes a running engine build
    // new ones, and the next tick places them.
    QMetaObject::invokeMethod(
        this,
        [] {
            NotificationCenter::defaultCenter().post(
                QString::fromLatin1(kScreenParametersDidChangeNotification));
        },
        Qt::QueuedConnection);
}

void X11WindowServer::dropConnection()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_c)
        xcb_disconnect(m_c);
    m_c = nullptr;
    m_broken = false;
    // Window ids of the old connection may come back on the new one: panels made on the old
    // one see the generation change and send nothing more.
    ++m_connectionGeneration;
    m_stack.clear();
    m_windows.clear();
    m_clientOwner.clear();
    m_panels.clear();
    m_list.clear();
    m_listDirty = true;
    m_clientListDirty = false;
    m_doubt = true;
    m_discardBefore = 0;
    m_activeWindow = 0;
    m_activeDirty = true;
    m_clientList.clear();
    m_clientListStale = true;
    m_unreadClients.clear();
    m_applications.clear();
    m_monitors.clear();
    m_screens.clear();
    m_mainScreenIndex = -1;
    m_monitorsDirty = true;
    m_monitorRequest.reset();
    m_propertiesStale = false;
}

X11WindowServer::~X11WindowServer()
{
    if (m_c) {
        if (m_monitorRequest)
            xcb_discard_reply(m_c, *m_monitorRequest);
        xcb_disconnect(m_c);
    }
}

std::uint32_t X11WindowServer::opacityFromAlpha(double alpha)
{
    return std::uint32_t(std::llround(std::clamp(alpha, 0.0, 1.0) * double(0xffffffffu)));
}

float X11WindowServer::alphaFromOpacity(std::uint32_t opacity)
{
    return float(double(opacity) / double(0xffffffffu));
}

std::uint32_t X11WindowServer::pixelFor(const QColor &color) const
{
    const QColor rgb = color.toRgb();
    if (!m_visual)
        return (std::uint32_t(rgb.red()) << 16) | (std::uint32_t(rgb.green()) << 8) |
               std::uint32_t(rgb.blue());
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

void X11WindowServer::scheduleEventDrain()
{
    // Events that arrived while we waited for a reply sit in xcb's queue, where the socket
    // notifier cannot see them; whatever comes later wakes the notifier.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_drainScheduled = false;
            drainEvents(false);
        },
        Qt::QueuedConnection);
}

void X11WindowServer::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushScheduled = false;
            flush();
        },
        Qt::QueuedConnection);
}

void X11WindowServer::sendPendingUnmaps()
{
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

void X11WindowServer::flushConnection()
{
    xcb_flush(m_c);
    m_queueMayHoldEvents = true;
}

void X11WindowServer::flush()
{
    if (!usable())
        return;
    sendPendingUnmaps();
    flushConnection();
}

void X11WindowServer::processEvents()
{
    drainEvents(true);
}

void X11WindowServer::drainEvents(bool readSocket)
{
    if (!usable())
        return;
    m_queueMayHoldEvents = false;
    // Reading the socket is the notifier's business: it fires whenever there is data. Without
    // `readSocket` this costs no system call, but for the monitors' answer while one is awaited:
    // xcb reads whatever has come whenever it writes, so that answer may be in its queue already
    // with the socket empty and the notifier quiet.
    while (xcb_generic_event_t *raw = readSocket ? xcb_poll_for_event(m_c) : xcb_poll_for_queued_event(m_c)) {
        XcbPtr<xcb_generic_event_t> event(raw);
        handleEvent(event.get());
    }
    if (m_monitorRequest) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        const bool answered = xcb_poll_for_reply(m_c, *m_monitorRequest, &reply, &error);
        // Where the answer was not in yet, xcb has read the socket for it, events and all.
        m_queueMayHoldEvents = true;
        if (answered) {
            m_monitorRequest.reset();
            std::free(error);
            applyMonitorReply(reply);
            std::free(reply);
        }
    }
    if (xcb_connection_has_error(m_c))
        connectionBroke();
}

void X11WindowServer::handleEvent(const xcb_generic_event_t *event)
{
    // Any event may change an answer; telling which ones cannot is not worth its cost.
    ++m_serial;
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        qCDebug(lcX11) << "X error" << error->error_code << "request" << error->major_code
                       << error->minor_code << "resource" << Qt::hex << error->resource_id;
        m_doubt = true;
        return;
    }
    if (m_hasRandr && (type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                       type == m_randrFirstEvent + XCB_RANDR_NOTIFY)) {
        monitorsMayHaveChanged();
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
        if (map && t->fetchOnMap) {
            t->fetchOnMap = false;
            t->fetched = false;
        }
        m_listDirty = true;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (e->window == m_root) {
            // A new root size, or a monitor added or removed (the server tells of those with a
            // ConfigureNotify of the root and no RandR event).
            monitorsMayHaveChanged();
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
                // Read again only when an application is to be named.
                m_clientListStale = true;
                m_applications.clear();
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
        // What names an application changed: name them afresh. Not for other windows (openbox
        // rewrites its own support window's WM_CLASS at every activation).
        if ((a == XCB_ATOM_WM_CLASS || a == m_atoms[Atom::_NET_WM_PID]) &&
            std::find(m_clientList.begin(), m_clientList.end(), e->window) != m_clientList.end()) {
            m_unreadClients.erase(e->window);
            m_applications.clear();
        }
        if (a != m_atoms[Atom::_NET_WM_NAME] && a != XCB_ATOM_WM_NAME && a != XCB_ATOM_WM_CLASS &&
            a != m_atoms[Atom::_NET_WM_PID] && a != m_atoms[Atom::_NET_WM_WINDOW_OPACITY] &&
            a != m_atoms[Atom::_NET_WM_WINDOW_TYPE] && a != m_atoms[Atom::_NET_WM_STATE] &&
            a != XCB_ATOM_WM_TRANSIENT_FOR)
            break;
        TopLevel *t = topLevelOfClient(e->window);
        if (!t) {
            t = find(e->window);
            if (!t || t->client != e->window)
                break;
        }
        if (t->ours)
            break;
        if (!t->viewable) {
            // Read when it is mapped; nothing on screen changed.
            t->fetched = false;
            break;
        }
        if (a == XCB_ATOM_WM_CLASS) {
            // A client sets WM_CLASS before it maps a window, and window managers read it again
            // only when the window comes back from the withdrawn state (ICCCM 4.1.2.5). openbox
            // appends nothing to its own mapped support window's WM_CLASS at every activation to
            // get a timestamp from the server; that must cost nothing.
            t->fetchOnMap = true;
            break;
        }
        // Read again with the next list; an unchanged value leaves the list as it is.
        t->fetched = false;
        m_propertiesStale = true;
        break;
    }
    default:
        break;
    }
}

} // namespace platform::x11
