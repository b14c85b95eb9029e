// The X11 window server's screens: RandR monitors and the main screen.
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

// Sends the question without waiting and keeps its sequence number, from which refreshMonitors
// later makes the cookie to claim the reply. The 1 asks for active monitors only.
void X11WindowServer::requestMonitors()
{
    m_monitorRequest = xcb_randr_get_monitors(m_c, m_root, 1).sequence;
}

// Asks ahead of need, so that the answer may already have arrived when screens() wants it. Without
// RandR only the flag is set.
void X11WindowServer::monitorsMayHaveChanged()
{
    m_monitorsDirty = true;
    if (!m_hasRandr || !usable())
        return;
    // The server may have answered a question on its way before this change: ask anew, and
    // take only the newest answer.
    if (m_monitorRequest)
        xcb_discard_reply(m_c, *m_monitorRequest);
    requestMonitors();
    // Sends the request off now; left in the output buffer it would gain no time.
    flushConnection();
}

// With RandR and wait false nothing is read and m_monitorsDirty stays set; only the fallback can
// be filled in without a round trip.
void X11WindowServer::refreshMonitors(bool wait)
{
    if (!usable())
        return;
    // Without RandR the whole root window counts as one screen with id 1. It is built once and
    // then kept.
    if (!m_hasRandr) {
        if (m_screens.isEmpty()) {
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
            m_screens = {ScreenInfo{1, QStringLiteral("screen"),
                                    QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)}};
            m_mainScreenIndex = 0;
        }
        m_monitorsDirty = false;
        return;
    }
    if (!wait)
        return;
    // A question already on its way is used instead of asking twice.
    if (!m_monitorRequest)
        requestMonitors();
    xcb_randr_get_monitors_cookie_t cookie{*m_monitorRequest};
    // A reply can be claimed only once, so the stored number is cleared before waiting.
    m_monitorRequest.reset();
    auto reply = takeReply<xcb_randr_get_monitors_reply_t>(m_c, cookie, xcb_randr_get_monitors_reply);
    afterRoundTrip();
    scheduleEventDrain();
    applyMonitorReply(reply.get());
}

// Turns a reply into the screen list; the caller keeps ownership of the reply. A null reply leaves
// the screens as they were, though the serial has moved on.
void X11WindowServer::applyMonitorReply(void *replyPointer)
{
    ++m_serial;
    m_monitorsDirty = false;
    const auto *reply = static_cast<const xcb_randr_get_monitors_reply_t *>(replyPointer);
    if (!reply)
        return;
    std::vector<Monitor> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it))
        monitors.push_back({it.data->name, QRect(it.data->x, it.data->y, it.data->width, it.data->height),
                            bool(it.data->primary)});
    // The same monitors as before need no new names, which saves the round trip below.
    if (monitors == m_monitors && !m_screens.isEmpty())
        return;
    // Must be worked out before m_monitors is overwritten. The first reading is not a change, so
    // it posts no notification.
    const bool first = m_monitors.empty() && m_screens.isEmpty();
    m_monitors = monitors;

    std::vector<xcb_get_atom_name_cookie_t> names;
    for (const Monitor &m : monitors)
        names.push_back(xcb_get_atom_name(m_c, m.name));
    QList<ScreenInfo> screens;
    // The first monitor is the main screen unless another is flagged primary: with the second of
    // three flagged the index becomes 1. With no monitors it is -1.
    m_mainScreenIndex = monitors.empty() ? -1 : 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        auto name = takeReply<xcb_get_atom_name_reply_t>(m_c, names[i], xcb_get_atom_name_reply);
        ScreenInfo s;
        s.id = monitors[i].name;
        s.name = name ? QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                          xcb_get_atom_name_name_length(name.get()))
                      : QString();
        s.frame = monitors[i].frame;
        if (monitors[i].primary)
            m_mainScreenIndex = int(i);
        screens.push_back(s);
    }
    if (!names.empty()) {
        afterRoundTrip();
        scheduleEventDrain();
    }
    // Compared before m_screens is replaced. Monitors can differ from the last reading while the
    // resulting screens are equal, and then nobody is notified.
    const bool changed = screens != m_screens;
    m_screens = screens;
    if (changed && !first) {
        qCDebug(lcX11) << "screens changed:" << m_screens.size() << "monitors";
        // Posted from the event loop: the observer rebuilds panels, which must not happen in
        // the middle of a call that drained the events.
        QMetaObject::invokeMethod(
            this,
            [] {
                NotificationCenter::defaultCenter().post(
                    QString::fromLatin1(kScreenParametersDidChangeNotification));
            },
            Qt::QueuedConnection);
    }
}

// Events are handled first, since one of them may mark the monitors dirty; the refresh then waits
// for the answer.
QList<ScreenInfo> X11WindowServer::screens()
{
    ensureCurrent();
    if (m_monitorsDirty)
        refreshMonitors(true);
    return m_screens;
}

// Calls screens() before reading m_mainScreenIndex, because a refresh can change the index.
// Without monitors there is no main screen and the result is empty.
std::optional<ScreenInfo> X11WindowServer::mainScreen()
{
    const QList<ScreenInfo> all = screens();
    if (m_mainScreenIndex < 0 || m_mainScreenIndex >= all.size())
        return std::nullopt;
    return all.at(m_mainScreenIndex);
}

} // namespace platform::x11
