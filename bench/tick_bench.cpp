// The engine's tick on the in-memory window server: an unchanged tick (the one that runs 6.7 times
// a second all day; on a server that cannot tell whether anything changed, and on one that can),
// a tick on a changed list (a placement), and a forced placement, at 10, 100 and 1000 windows;
// the fake's own list rebuilds are kept out of the timings. Then the unchanged
// tick and a forced placement on a real X server (Xvfb with openbox), with their system calls,
// requests and round trips counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <map>

#include "BenchDesktop.h"
#include "support/SyscallCounter.h"

using namespace fixture;

namespace {

// `count` windows front to back: three of the front application on top, the rest other programs'.
Windows makeWindows(int count)
{
    Windows windows;
    windows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool front = i < 3;
        windows.push_back(window(1000 + i, front ? kFrontPid : kOtherPid + i,
                                 QStringLiteral("Window %1").arg(i),
                                 QRectF(10 * (i % 50), 10 * (i % 40), 800, 600)));
    }
    return windows;
}

struct BenchEngine : EngineFixture {
    explicit BenchEngine(int count, bool tracksChanges = false)
    {
        server.setRecording(false);
        server.setTracksChanges(tracksChanges);
        exempt(QStringLiteral("org.example.exempt")); // so that the gate looks the front application up
        server.setWindows(makeWindows(count));
        engine.setTintColor(Qt::black);
        engine.setAlphaValue(0.5);
        // Two ticks settle the panels into the list; after that the list stays the same.
        engine.update();
        engine.update();
        server.onScreenWindows();
    }
};

// System calls per iteration, as counters.
void reportSyscalls(benchmark::State &state, const SyscallCounts &counts)
{
    const auto perIteration = [&](std::uint64_t n) {
        return benchmark::Counter(double(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["syscalls"] = perIteration(counts.total);
    state.counters["reads"] = perIteration(counts.reads);
    state.counters["polls"] = perIteration(counts.polls);
}

// With `range(1)`, the fake tells when nothing changed, as the X11 window server does: the tick
// then reads no list at all.
void BM_UnchangedTick(benchmark::State &state)
{
    BenchEngine b(int(state.range(0)), state.range(1) != 0);
    const std::size_t created = b.server.createdPanelCount();
    SyscallCounts counts;
    {
        SyscallCounter counter;
        for (auto _ : state)
            b.engine.update();
        counts = counter.counts();
    }
    if (std::size_t(b.server.createdPanelCount()) != created ||
        b.engine.windowNumberArray().size() != b.server.onScreenWindows().size())
        state.SkipWithError("the list did not stay unchanged");
    reportSyscalls(state, counts);
    state.SetComplexityN(state.range(0));
}

// Each iteration brings another front-application window to the top, so every tick places.
void BM_ChangedTick(benchmark::State &state)
{
    BenchEngine b(int(state.range(0)));
    Windows a = makeWindows(int(state.range(0)));
    Windows c = a;
    std::swap(c[0], c[1]);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        b.server.setWindows(flip ? a : c);
        b.server.onScreenWindows();
        flip = !flip;
        state.ResumeTiming();
        b.engine.update();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ForcedPlacement(benchmark::State &state)
{
    BenchEngine b(int(state.range(0)));
    for (auto _ : state)
        b.engine.updateShouldForce(true);
    state.SetComplexityN(state.range(0));
}

// One X session per window count, kept for the whole run: the front application's two windows
// over `count` others.
struct LiveDesktop {
    BenchDesktop x;
    XvfbSession::Client *front = nullptr; // owns "front" and "front2"
    std::uint32_t frames[2] = {};         // their frames
    BenchEngineOnX11 live;
};

LiveDesktop &liveDesktop(int count)
{
    static std::map<int, LiveDesktop> desktops;
    LiveDesktop &d = desktops[count];
    if (d.x.session)
        return d;
    d.x = openBenchDesktop(count, {}, [&d](BenchDesktop &x) {
        d.front = x.session->startClient();
        const auto second = d.front ? d.front->open(QStringLiteral("front2"),
                                                    QStringLiteral("title=Second x=150 y=150 w=400 h=300"))
                                    : std::nullopt;
        const auto first = d.front ? d.front->open(QStringLiteral("front"),
                                                   QStringLiteral("title=Front x=100 y=100 w=400 h=300"))
                                   : std::nullopt;
        if (!first || !second)
            return false;
        d.frames[0] = first->topLevel;
        d.frames[1] = second->topLevel;
        return true;
    });
    if (d.front->command(QStringLiteral("activate front")) != QLatin1String("ok"))
        qFatal("cannot set up %d windows", count);
    d.live = startBenchEngine(*d.x.server);
    return d;
}

void BM_UnchangedTickOnX11(benchmark::State &state)
{
    LiveDesktop &d = liveDesktop(int(state.range(0)));
    const auto roundTrips = d.x.server->roundTripCount();
    SyscallCounts counts;
    {
        SyscallCounter counter;
        for (auto _ : state)
            d.live.engine->update();
        counts = counter.counts();
    }
    reportSyscalls(state, counts);
    state.counters["windows"] = double(d.x.server->onScreenWindows().size());
    state.counters["round trips"] = double(d.x.server->roundTripCount() - roundTrips);
}

// The engine's side of a placement: deciding and sending the requests, without waiting for the
// server to carry them out. Between iterations, untimed, the front application's other window
// is raised and the engine's connection has read the change, so that every placement sends a
// real restack of the panel.
void BM_ForcedPlacementOnX11(benchmark::State &state)
{
    LiveDesktop &d = liveDesktop(int(state.range(0)));
    xcb_connection_t *c = d.x.server->connection();
    const auto indexOf = [&](std::uint32_t frame) {
        const auto &list = d.x.server->onScreenWindows();
        return std::find_if(list.begin(), list.end(),
                            [&](const platform::WindowDescription &w) { return w.number == frame; }) -
               list.begin();
    };
    std::uint64_t requests = 0, roundTrips = 0;
    SyscallCounts syscalls;
    int raised = 0;
    for (auto _ : state) {
        state.PauseTiming();
        raised = 1 - raised;
        if (d.front->command(raised ? QStringLiteral("raise front2") : QStringLiteral("raise front")) !=
            QLatin1String("ok"))
            qFatal("the test client does not answer");
        // The window manager restacks when it gets to it; the engine's mirror follows its events.
        while (indexOf(d.frames[raised]) > indexOf(d.frames[1 - raised]))
            d.x.server->sync();
        const unsigned int before = xcb_no_operation(c).sequence;
        const auto roundTripsBefore = d.x.server->roundTripCount();
        state.ResumeTiming();

        {
            SyscallCounter counter;
            d.live.engine->updateShouldForce(true);
            syscalls.total += counter.counts().total;
            syscalls.reads += counter.counts().reads;
            syscalls.polls += counter.counts().polls;
        }

        state.PauseTiming();
        requests += xcb_no_operation(c).sequence - before - 1;
        roundTrips += d.x.server->roundTripCount() - roundTripsBefore;
        d.x.server->sync();
        state.ResumeTiming();
    }
    state.counters["windows"] = double(d.x.server->onScreenWindows().size());
    state.counters["requests"] = benchmark::Counter(double(requests), benchmark::Counter::kAvgIterations);
    state.counters["round trips"] =
        benchmark::Counter(double(roundTrips), benchmark::Counter::kAvgIterations);
    reportSyscalls(state, syscalls);
}

} // namespace

BENCHMARK(BM_UnchangedTick)->ArgsProduct({{10, 100, 1000}, {0, 1}})->ArgNames({"windows", "tracked"});
BENCHMARK(BM_ChangedTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ForcedPlacement)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_UnchangedTickOnX11)->Arg(10)->Arg(100)->Arg(500);
BENCHMARK(BM_ForcedPlacementOnX11)->Arg(10)->Arg(100)->Arg(500)->Iterations(2000);

UMBRATO_BENCHMARK_MAIN()
