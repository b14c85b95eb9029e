// From an activation to the overlay's placement, on a real X session (Xvfb with openbox): the
// engine runs on its own timer while another connection activates windows by client message
// (_NET_ACTIVE_WINDOW, as a pager or taskbar does) and times how long it takes until the panel
// stands directly below the new front window's frame. One activation in four first raises the
// window without focus (_NET_RESTACK_WINDOW) and lets two ticks see it before focusing it, so the
// focus itself changes no stacking. Each activation comes at a random moment of the engine's
// cycle. An activation not placed within three seconds is a miss.
//
//   build/bench/activation_bench --benchmark_filter=ActivationToPlacement/1000
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchDesktop.h"
#include "platform/x11/XcbHelpers_p.h"

namespace {

constexpr int kMissAfterMs = 3000;
constexpr int kClients = 4;
constexpr int kWindowsPerClient = 25;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *p)
{
    return Reply<T>(p, &std::free);
}

// A connection of its own that sends the activations and watches the stacking: events of the
// root's children wake it, and each wake-up reads the stacking anew.
class Observer {
public:
    explicit Observer(const QString &display)
    {
        c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c))
            qFatal("the observer cannot connect to %s", qPrintable(display));
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        activeAtom = atom("_NET_ACTIVE_WINDOW");
        restackAtom = atom("_NET_RESTACK_WINDOW");
        clientListAtom = atom("_NET_CLIENT_LIST");
        pidAtom = atom("_NET_WM_PID");
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    }
    ~Observer()
    {
        notifier.reset();
        xcb_disconnect(c);
    }

    // Events arrived since the last call; `at` is when the first of them was read.
    bool takeEvents(qint64 *at)
    {
        drain();
        const bool any = pendingSince >= 0;
        if (any)
            *at = pendingSince;
        pendingSince = -1;
        return any;
    }

    std::vector<xcb_window_t> clients()
    {
        auto r = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, clientListAtom, XCB_ATOM_WINDOW, 0, 65536), nullptr));
        if (!r)
            return {};
        const auto *v = static_cast<const xcb_window_t *>(xcb_get_property_value(r.get()));
        return std::vector<xcb_window_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
    }

    std::uint32_t pidOf(xcb_window_t client)
    {
        auto r = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, client, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        return r && xcb_get_property_value_length(r.get()) == 4
                   ? *static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()))
                   : 0;
    }

    xcb_window_t frameOf(xcb_window_t w)
    {
        for (;;) {
            auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
            if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
                return w;
            w = tree->parent;
        }
    }

    // As a pager does (source 2): the window manager obeys without focus-stealing prevention.
    void activate(xcb_window_t client) { send(client, activeAtom, {2, XCB_CURRENT_TIME, 0, 0, 0}); }
    void raise(xcb_window_t client)
    {
        send(client, restackAtom, {2, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    }

    // The root's children, bottom to top.
    std::vector<xcb_window_t> stack()
    {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }

    // The panel stands below the frame with nothing viewable between the two.
    bool directlyBelow(xcb_window_t panel, xcb_window_t frame)
    {
        const std::vector<xcb_window_t> s = stack();
        const auto p = std::find(s.begin(), s.end(), panel), f = std::find(s.begin(), s.end(), frame);
        if (p == s.end() || f == s.end() || p > f || !viewable({panel}))
            return false;
        return !viewable(std::vector<xcb_window_t>(p + 1, f));
    }

    // The frame stands above every one of `frames`.
    bool above(xcb_window_t frame, const std::vector<xcb_window_t> &frames)
    {
        const std::vector<xcb_window_t> s = stack();
        const auto at = std::find(s.begin(), s.end(), frame);
        return at != s.end() && std::none_of(at + 1, s.end(), [&](xcb_window_t w) {
                   return std::find(frames.begin(), frames.end(), w) != frames.end();
               });
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto r = reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void send(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5> &data)
    {
        platform::x11::sendRootMessage(c, root, window, type, data);
        xcb_flush(c);
    }

    // Any one of these is viewable.
    bool viewable(const std::vector<xcb_window_t> &windows)
    {
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (const xcb_window_t w : windows)
            cookies.push_back(xcb_get_window_attributes(c, w));
        bool any = false;
        for (const auto &cookie : cookies) {
            auto a = reply(xcb_get_window_attributes_reply(c, cookie, nullptr));
            any |= a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        return any;
    }

    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            std::free(e);
            if (pendingSince < 0)
                pendingSince = clock.nsecsElapsed();
        }
    }

public:
    QElapsedTimer clock;

private:
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeAtom = 0, restackAtom = 0, clientListAtom = 0, pidAtom = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    qint64 pendingSince = -1;
};

// Runs the event loop (the engine's timer and connection included) until `done` holds, or the
// time is up. Answers when it held, on the observer's clock: when the observer read the events
// that made it so. -1 when it never held.
template <typename Done> qint64 waitFor(Observer &observer, int timeoutMs, Done done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    qint64 at = observer.clock.nsecsElapsed();
    observer.takeEvents(&at);
    while (!done()) {
        if (!deadline.isActive())
            return -1;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        at = observer.clock.nsecsElapsed();
        observer.takeEvents(&at);
    }
    return at;
}

struct Latencies {
    std::vector<double> ms;
    int misses = 0;

    double quantile(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = std::size_t(std::ceil(q * double(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
};

void BM_ActivationToPlacement(benchmark::State &state)
{
    const int activations = int(state.range(0));
    auto session = std::make_unique<XvfbSession>();
    if (!session->isRunning())
        qFatal("no X session: %s", qPrintable(session->errorString()));
    for (int i = 0; i < kClients; ++i) {
        XvfbSession::Client *client = session->startClient();
        if (!client || client->command(QStringLiteral("openmany %1").arg(kWindowsPerClient), 120000) !=
                           QLatin1String("ok"))
            qFatal("cannot open the windows");
    }
    auto server = platform::x11::X11WindowServer::open(session->display());
    if (!server)
        qFatal("no window server");
    Observer observer(session->display());
    observer.clock.start();
    const std::vector<xcb_window_t> clients = observer.clients();
    std::vector<xcb_window_t> frames;
    std::vector<std::uint32_t> pids;
    for (const xcb_window_t client : clients) {
        frames.push_back(observer.frameOf(client));
        pids.push_back(observer.pidOf(client));
    }
    if (clients.size() != std::size_t(kClients * kWindowsPerClient))
        qFatal("the window manager lists %zu clients", clients.size());

    std::size_t active = 0;
    observer.activate(clients[active]);
    BenchEngineOnX11 live = startBenchEngine(*server);
    const auto panel = xcb_window_t(live.engine->windowArray().at(0)->windowNumber());
    int ticks = 0;
    QObject::connect(live.engine->refreshTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
    if (waitFor(observer, kMissAfterMs, [&] { return observer.directlyBelow(panel, frames[active]); }) < 0)
        qFatal("the overlay never went below the first window");

    Latencies plain, raisedFirst;
    auto *random = QRandomGenerator::global();
    for (auto _ : state) {
        for (int i = 0; i < activations; ++i) {
            // A window raised first belongs to another application: the front application changes
            // while the stacking does not.
            const bool raiseFirst = i % 4 == 3;
            std::size_t next = active;
            while (next == active || (raiseFirst && pids[next] == pids[active]))
                next = random->bounded(quint32(clients.size()));
            if (raiseFirst) {
                observer.raise(clients[next]);
                if (waitFor(observer, kMissAfterMs, [&] { return observer.above(frames[next], frames); }) < 0)
                    qFatal("the window manager did not raise the window");
                const int seen = ticks;
                waitFor(observer, kMissAfterMs, [&] { return ticks >= seen + 2; });
            }
            // At a random moment of the engine's 150 ms cycle, as a user's clicks come.
            waitFor(observer, int(random->bounded(20, 320)), [] { return false; });
            const qint64 sent = observer.clock.nsecsElapsed();
            observer.activate(clients[next]);
            const qint64 placed =
                waitFor(observer, kMissAfterMs, [&] { return observer.directlyBelow(panel, frames[next]); });
            Latencies &group = raiseFirst ? raisedFirst : plain;
            if (placed < 0)
                ++group.misses;
            else
                group.ms.push_back(double(placed - sent) / 1e6);
            active = next;
        }
    }

    Latencies all = plain;
    all.ms.insert(all.ms.end(), raisedFirst.ms.begin(), raisedFirst.ms.end());
    all.misses += raisedFirst.misses;
    state.counters["activations"] = double(activations);
    state.counters["misses"] = double(all.misses);
    state.counters["median ms"] = all.quantile(0.5);
    state.counters["p99 ms"] = all.quantile(0.99);
    state.counters["max ms"] = all.quantile(1.0);
    state.counters["raised first"] = double(raisedFirst.ms.size() + std::size_t(raisedFirst.misses));
    state.counters["raised first misses"] = double(raisedFirst.misses);
    state.counters["raised first p99 ms"] = raisedFirst.quantile(0.99);
}

} // namespace

BENCHMARK(BM_ActivationToPlacement)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

UMBRATO_BENCHMARK_MAIN()
