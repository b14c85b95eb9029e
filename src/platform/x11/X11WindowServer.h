// The window server over xcb: a mirror of the root's children in stacking order, kept from X
// events only (our own requests included: the mirror moves when their events come back) and read
// anew after any doubt (an X error, an unknown window or sibling). The connection is read when
// its socket notifier says there is data; the calls of a tick only take what xcb has already
// read, so an unchanged tick makes no system call. RandR monitors answer the screens, read again
// when a RandR event or a ConfigureNotify of the root comes (`xrandr --setmonitor` sends only the
// latter). Overlay panels are override-redirect windows of ours. A connection that breaks while
// the display still answers (another client killed it) is opened anew. Main thread only.
//
// Levels from the EWMH type (the first known one in the list) and state:
//   DOCK -> status (25); MENU, DROPDOWN_MENU, POPUP_MENU, TOOLTIP, NOTIFICATION, COMBO, DND
//   -> pop-up menu (101); UTILITY, TOOLBAR, SPLASH -> floating (3); DESKTOP -> -1000 (under
//   everything); NORMAL, DIALOG -> normal (0); no known type: pop-up menu for an
//   override-redirect window, else normal; a normal window with _NET_WM_STATE_ABOVE -> floating.
// Owner: the client's pid as the server knows it (X-Resource), else _NET_WM_PID of the client;
// name from the WM_CLASS class, else /proc/<pid>/comm. The front application is named from its
// process's managed windows in _NET_CLIENT_LIST order, as the running-applications list names it.
#pragma once

#include "platform/WindowServer.h"
#include "platform/workspace/RunningApplications.h"
#include "platform/x11/X11Atoms_p.h"
#include "platform/x11/XcbHelpers_p.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace platform::x11 {

class X11WindowServer final : public QObject, public platform::WindowServer {
    Q_OBJECT
public:
    // nullptr when the display cannot be opened.
    static std::unique_ptr<X11WindowServer> open(const QString &display);
    ~X11WindowServer() override;

    // Every call answers from the events read so far: the event loop reads the connection (run
    // it, or sync(), to see what the server has done since).
    //
    // The viewable InputOutput children of the root, top of the stack first. Answers the kept
    // list without any request while no X event changed it; reads the properties of new or
    // changed windows in one pipelined round, and everything anew after any doubt. A property
    // that changes to the value it had leaves the list as it is.
    const std::vector<WindowDescription> &onScreenWindows() override;
    // RandR monitors (active ones), in the server's order; the main one is the primary monitor,
    // else the first.
    QList<ScreenInfo> screens() override;
    std::optional<ScreenInfo> mainScreen() override;
    // The owner of the root's _NET_ACTIVE_WINDOW, named by platform::nameApplication() from
    // that process's managed windows (all of them, iconified ones included) in the client
    // list's order; kept until the client list or a class or pid property changes.
    std::optional<RunningApplication> frontmostApplication() override;
    ProcessIdentity activeApplicationIdentity() override;
    ProcessIdentity identityForPid(std::int32_t pid) override;
    // _NET_RESTACK_WINDOW (source 2) for every viewable managed window of the process, back to
    // front, then _NET_ACTIVE_WINDOW (source 2) for its active (else front-most) window; nothing
    // is sent when those windows already stand in front of their levels in that order.
    void activateApplicationWithAllWindows(std::int32_t pid) override;
    std::unique_ptr<OverlayPanel> createPanel(const QRect &frame) override;
    void flush() override;
    // Moves on with every X event handled, every full read, every monitor answer and every end
    // of a process looked up (the process table is asked here, after every change, and nowhere
    // else); 0 while the connection is down. Handles the events xcb has read, when anything
    // since the last look (a flush, a wait for a reply) may have made it read some.
    std::uint64_t stateSerial() override;

    // Counts for tests and benchmarks: full reads of the tree, rebuilds of the window list, and
    // waits for a reply.
    int resynchronisationCount() const { return m_resyncCount; }
    int listRebuildCount() const { return m_listRebuilds; }
    // Times a lost connection to a display that still answered was opened anew.
    int reconnectCount() const { return m_reconnectCount; }
    // Grows by one at each new connection; a panel made before it sends nothing more.
    std::uint64_t connectionGeneration() const { return m_connectionGeneration; }
    std::uint64_t roundTripCount() const { return m_roundTrips; }
    // Sends what is buffered, waits until the server has handled it, then reads the events.
    void sync();
    // Makes the next call read everything anew, as after an X error.
    void markInDoubt() { m_doubt = true; }

    // ---- used by X11OverlayPanel ----
    enum class Placement { Below, Bottom, Front };
    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t rootWindow() const { return m_root; }
    const X11Atoms &atoms() const { return m_atoms; }
    std::uint32_t pixelFor(const QColor &color) const;
    void registerPanel(xcb_window_t window, float alpha);
    void placePanel(xcb_window_t window, Placement placement, xcb_window_t sibling = 0);
    void unmapPanel(xcb_window_t window);
    void movePanel(xcb_window_t window, const QRect &frame);
    void setPanelAlpha(xcb_window_t window, float alpha);
    void destroyPanel(xcb_window_t window);
    void scheduleFlush();

    // Opacity as X carries it (_NET_WM_WINDOW_OPACITY) and back, the same way for every window.
    static std::uint32_t opacityFromAlpha(double alpha);
    static float alphaFromOpacity(std::uint32_t opacity);

private:
    struct TopLevel {
        xcb_window_t client = 0; // where the properties live: the managed client, else itself
        QRect geometry;          // outer rectangle (border included), root coordinates
        bool viewable = false;
        bool inputOnly = false;
        bool overrideRedirect = false;
        bool ours = false;
        bool desktop = false;    // _NET_WM_WINDOW_TYPE_DESKTOP
        bool fetched = false;    // properties read since they last changed
        bool fetchOnMap = false; // WM_CLASS changed while mapped: read it at the next map
        bool selected = false;   // PropertyChange selected on `client`
        bool needsGeometry = false;
        QString instance, windowClass; // WM_CLASS
        WindowDescription description; // all but the bounds
    };

    X11WindowServer(xcb_connection_t *c, int screenNumber, const QByteArray &display);
    // Everything that belongs to one connection: made by setUp, undone by dropConnection.
    void setUp(xcb_connection_t *c, int screenNumber);
    void dropConnection();
    // A lost connection is opened anew with a back-off, the mirror read afresh and a screen
    // change posted so that a running engine makes its panels again.
    void connectionBroke();
    void scheduleReconnect();
    void reconnect();
    // Reads the socket and handles every event (the socket notifier's slot).
    void processEvents();
    // Handles the events xcb has read; with `readSocket`, reads the socket first.
    void drainEvents(bool readSocket);
    void handleEvent(const xcb_generic_event_t *event);
    void scheduleEventDrain();
    // Sends what is buffered, without the panels' pending unmaps.
    void flushConnection();
    // Before every answer: handles what xcb has read, where anything may have made it read, and
    // reads everything anew after a doubt.
    void ensureCurrent();
    void resynchronise();
    // Reads the properties of the viewable windows whose records are stale; true when a record
    // came out different.
    bool fetchProperties();
    static bool sameRecord(const TopLevel &a, const TopLevel &b);
    void attachClients(const std::vector<std::uint32_t> &clients);
    void refreshClientList();
    void setClientList(std::vector<std::uint32_t> clients);
    RunningApplication nameApplicationOf(const TopLevel &active);
    QList<ClientWindowInfo> clientWindowsOfPid(std::int32_t pid);
    void rebuildList();
    void refreshActiveWindow();
    void refreshMonitors(bool wait);
    void applyMonitorReply(void *reply);
    void requestMonitors();
    // An event says the monitors may differ: ask, and pick the answer up with the next events.
    void monitorsMayHaveChanged();

    TopLevel *find(xcb_window_t window);
    TopLevel *topLevelOfClient(xcb_window_t client);
    void addTopLevel(xcb_window_t window, const QRect &geometry, bool overrideRedirect);
    void removeTopLevel(xcb_window_t window);
    // Moves `window` directly above `sibling` in the mirror (0: to the bottom); false when
    // it already stood there.
    bool restackAbove(xcb_window_t window, xcb_window_t sibling);
    void adoptIfPanel(xcb_window_t window, TopLevel &t) const;
    std::int64_t levelFor(const std::vector<std::uint32_t> &types, const std::vector<std::uint32_t> &states,
                          bool overrideRedirect, bool *desktop) const;
    // After every wait for a reply: counted, and xcb may have read events while it waited.
    void afterRoundTrip()
    {
        ++m_roundTrips;
        m_queueMayHoldEvents = true;
    }
    // Asks the process table which processes ended, once per change of the mirror: a process that
    // ends takes its windows with it, and only processes that own windows are looked up here.
    void checkProcessEnds();
    bool usable() const { return m_c && !m_broken; }

    // What an unchanged tick reads (stateSerial), together at the front: it runs every 150 ms
    // all day with everything else cold in the caches.
    xcb_connection_t *m_c = nullptr;
    bool m_broken = false;
    bool m_doubt = true;
    // xcb reads whatever has come whenever it writes or waits for a reply, and the socket
    // notifier does not see what it has read: set by those, cleared by handling its queue.
    bool m_queueMayHoldEvents = true;
    std::uint64_t m_serial = 1; // see stateSerial()
    std::uint64_t m_processesCheckedAt = 0;

    xcb_window_t m_root = 0;
    xcb_visualtype_t *m_visual = nullptr;
    X11Atoms m_atoms;
    bool m_hasRes = false;
    bool m_hasRandr = false;
    std::uint8_t m_randrFirstEvent = 0;
    QSocketNotifier *m_notifier = nullptr;

    std::vector<xcb_window_t> m_stack; // every child of the root, bottom to top
    std::unordered_map<xcb_window_t, TopLevel> m_windows;
    std::unordered_map<xcb_window_t, xcb_window_t> m_clientOwner; // client -> its top-level
    struct PanelState {
        float alpha = 1.0f;
        bool hideRequested = false; // ordered out since the last flush; not sent yet
        bool hidden = false;        // unmap sent and no map since (the echo may be on its way)
    };
    std::unordered_map<xcb_window_t, PanelState> m_panels; // our live panels
    void sendPendingUnmaps();
    std::vector<WindowDescription> m_list;
    bool m_listDirty = true;
    bool m_propertiesStale = false; // a viewable window's properties changed; the list may not
    bool m_clientListDirty = false;
    std::uint32_t m_discardBefore = 0;
    bool m_drainScheduled = false;
    bool m_flushScheduled = false;

    xcb_window_t m_activeWindow = 0;
    bool m_activeDirty = true;

    // The window manager's managed clients, oldest first, and what names an application: the
    // owner and WM_CLASS of clients the mirror has not read (unmapped ones), and the names
    // given since the last change of either, by pid.
    std::vector<xcb_window_t> m_clientList;
    bool m_clientListStale = true;
    std::unordered_map<xcb_window_t, ClientWindowInfo> m_unreadClients;
    std::unordered_map<std::int32_t, RunningApplication> m_applications;

    struct Monitor {
        xcb_atom_t name = 0;
        QRect frame;
        bool primary = false;
        friend bool operator==(const Monitor &, const Monitor &) = default;
    };
    std::vector<Monitor> m_monitors;
    QList<ScreenInfo> m_screens;
    int m_mainScreenIndex = -1;
    bool m_monitorsDirty = true;
    std::optional<unsigned int> m_monitorRequest; // sequence of a GetMonitors in flight

    int m_resyncCount = 0;
    int m_listRebuilds = 0;
    std::uint64_t m_roundTrips = 0;

    static constexpr int kFirstReconnectDelayMs = 100;
    static constexpr int kMaxReconnectDelayMs = 10000;
    static constexpr qint64 kSteadyConnectionMs = 30000; // up this long: the back-off starts over
    QByteArray m_displayName;
    QTimer m_reconnectTimer;
    QElapsedTimer m_connectedSince;
    int m_reconnectDelayMs = kFirstReconnectDelayMs;
    bool m_reportedNoAnswer = false;
    int m_reconnectCount = 0;
    std::uint64_t m_connectionGeneration = 0;
};

} // namespace platform::x11
