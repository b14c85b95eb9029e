// The X11 window server's side of the overlay panels: creation, placement in the stacking order, alpha and
// removal.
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

std::unique_ptr<OverlayPanel> X11WindowServer::createPanel(const QRect &frame)
{
    ensureCurrent();
    return std::make_unique<X11OverlayPanel>(this, frame);
}

void X11WindowServer::sync()
{
    if (!usable())
        return;
    sendPendingUnmaps();
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    afterRoundTrip();
    processEvents();
}

void X11WindowServer::registerPanel(xcb_window_t window, float alpha)
{
    // The record comes with the CreateNotify: only the server knows where the new window
    // stands among windows created at the same time by others. One round trip, once per
    // panel, so that the panel is in the mirror before it is ordered.
    m_panels[window].alpha = alpha;
    sync();
}

void X11WindowServer::placePanel(xcb_window_t window, Placement placement, xcb_window_t sibling)
{
    onScreenWindows(); // levels and types of new windows decide where "front" and "bottom" are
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
            if (placement == Placement::Bottom ? t.desktop
                                               : (t.description.level == kNormalWindowLevel && !t.desktop)) {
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

void X11WindowServer::unmapPanel(xcb_window_t window)
{
    if (!usable())
        return;
    if (const auto it = m_panels.find(window); it != m_panels.end()) {
        it->second.hideRequested = true;
        scheduleFlush();
    }
}

void X11WindowServer::movePanel(xcb_window_t window, const QRect &frame)
{
    if (!usable())
        return;
    const std::uint32_t values[] = {std::uint32_t(frame.x()), std::uint32_t(frame.y()),
                                    std::uint32_t(std::max(1, frame.width())),
                                    std::uint32_t(std::max(1, frame.height()))};
    xcb_configure_window(m_c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    scheduleFlush();
}

void X11WindowServer::setPanelAlpha(xcb_window_t window, float alpha)
{
    m_panels[window].alpha = alpha;
    if (TopLevel *panel = find(window); panel && panel->description.alpha != alpha) {
        panel->description.alpha = alpha;
        m_listDirty |= panel->viewable;
        ++m_serial;
    }
}

void X11WindowServer::destroyPanel(xcb_window_t window)
{
    if (!usable())
        return;
    xcb_destroy_window(m_c, window);
    m_panels.erase(window);
    scheduleFlush();
}

} // namespace platform::x11
