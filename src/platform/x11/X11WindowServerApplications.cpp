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

void X11WindowServer::refreshActiveWindow()
{
    if (!m_activeDirty || !usable())
        return;
    auto cookie = xcb_get_property(m_c, 0, m_root, m_atoms[Atom::_NET_ACTIVE_WINDOW], XCB_ATOM_WINDOW, 0, 1);
    auto reply = takeProperty(m_c, cookie);
    afterRoundTrip();
    scheduleEventDrain();
    m_activeWindow = cardinalValue(reply.get()).value_or(0);
    m_activeDirty = false;
}

std::optional<RunningApplication> X11WindowServer::frontmostApplication()
{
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
    // Kept by pid until the client list or a class changes, so that the call each tick costs a
    // lookup; a desktop entry installed later shows from the next such change.
    const std::int32_t pid = t->description.ownerPid;
    if (pid > 0) {
        if (const auto it = m_applications.find(pid); it != m_applications.end())
            return it->second;
    }
    const RunningApplication app = nameApplicationOf(*t);
    if (pid > 0 && usable())
        m_applications[pid] = app;
    return app;
}

RunningApplication X11WindowServer::nameApplicationOf(const TopLevel &active)
{
    RunningApplication app;
    app.pid = active.description.ownerPid;
    QList<ClientWindowInfo> windows;
    // Windows without a known owner each stand for themselves, as in the running-applications list.
    if (app.pid > 0)
        windows = clientWindowsOfPid(app.pid);
    if (windows.isEmpty()) {
        // Not among the managed clients (no window manager, or an unmanaged window has the focus).
        ClientWindowInfo own;
        own.pid = app.pid;
        own.instance = active.instance;
        own.windowClass = active.windowClass;
        windows.append(own);
    }
    const ApplicationNaming naming = nameApplication(windows);
    app.bundleIdentifier = naming.bundleIdentifier.value_or(QString());
    app.localizedName = naming.localizedName.value_or(active.description.ownerName);
    return app;
}

QList<ClientWindowInfo> X11WindowServer::clientWindowsOfPid(std::int32_t pid)
{
    if (m_listDirty)
        rebuildList();
    if (m_clientListStale)
        refreshClientList();
    // Clients the mirror has not read (iconified, on another desktop) are read once, in one
    // round, and kept until their class or pid changes or they leave the list.
    struct Pending {
        xcb_window_t client;
        std::optional<xcb_res_query_client_ids_cookie_t> res;
        xcb_get_property_cookie_t pid, wmClass;
    };
    // The mirror's record of a client, when it has read one: the client's frame, or the client
    // itself where no window manager framed it.
    const auto readRecord = [this](xcb_window_t client) -> const TopLevel * {
        const TopLevel *t = topLevelOfClient(client);
        if (!t && (t = find(client)) && t->client != client)
            t = nullptr;
        return t && t->fetched ? t : nullptr;
    };
    std::vector<Pending> pending;
    const std::uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t client : m_clientList) {
        if (readRecord(client) || m_unreadClients.count(client))
            continue;
        // Selected before the read, so that a change after it is heard of.
        discardErrors(m_c,
                      xcb_change_window_attributes_checked(m_c, client, XCB_CW_EVENT_MASK, &propertyMask));
        Pending p{client, std::nullopt, {}, {}};
        if (m_hasRes)
            p.res = queryClientPid(m_c, client);
        p.pid = xcb_get_property(m_c, 0, client, m_atoms[Atom::_NET_WM_PID], XCB_ATOM_CARDINAL, 0, 1);
        p.wmClass = xcb_get_property(m_c, 0, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        pending.push_back(p);
    }
    for (const Pending &p : pending) {
        auto netWmPid = takeProperty(m_c, p.pid);
        auto wmClass = takeProperty(m_c, p.wmClass);
        ClientWindowInfo info;
        info.pid = windowOwnerPid(m_c, p.res, netWmPid.get());
        const WmClass names = wmClassValue(wmClass.get());
        info.instance = names.instance;
        info.windowClass = names.windowClass;
        m_unreadClients[p.client] = info;
    }
    if (!pending.empty()) {
        afterRoundTrip();
        scheduleEventDrain();
    }

    QList<ClientWindowInfo> windows;
    for (const xcb_window_t client : m_clientList) {
        ClientWindowInfo info;
        if (const TopLevel *frame = readRecord(client)) {
            info.pid = frame->description.ownerPid;
            info.instance = frame->instance;
            info.windowClass = frame->windowClass;
        } else if (const auto it = m_unreadClients.find(client); it != m_unreadClients.end()) {
            info = it->second;
        }
        if (info.pid == pid)
            windows.append(info);
    }
    return windows;
}

ProcessIdentity X11WindowServer::activeApplicationIdentity()
{
    const auto app = frontmostApplication();
    return app ? identityForPid(app->pid) : ProcessIdentity{};
}

ProcessIdentity X11WindowServer::identityForPid(std::int32_t pid)
{
    checkProcessEnds();
    return ProcessTable::shared().identityForPid(pid);
}

void X11WindowServer::activateApplicationWithAllWindows(std::int32_t pid)
{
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
        const bool others =
            std::find(levelsWithOthers.begin(), levelsWithOthers.end(), level) != levelsWithOthers.end();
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

    // Source 2 (a pager): the window manager obeys without focus-stealing prevention.
    for (const TopLevel *t : windows)
        if (t != last)
            sendRootMessage(m_c, m_root, t->client, m_atoms[Atom::_NET_RESTACK_WINDOW],
                            {2, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    sendRootMessage(m_c, m_root, last->client, m_atoms[Atom::_NET_ACTIVE_WINDOW],
                    {2, XCB_CURRENT_TIME, m_activeWindow, 0, 0});
    flushConnection();
}

} // namespace platform::x11
