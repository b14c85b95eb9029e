// The X11 window server's front application, process identities and activation.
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

}  // namespace platform::x11
