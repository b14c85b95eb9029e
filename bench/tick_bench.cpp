// The engine's tick on the in-memory window server: an unchanged tick (the one that runs 6.7 times
// a second all day), a tick on a changed list (a placement), and a forced placement, at 10, 100
// and 1000 windows; the fake's own list rebuilds are kept out of the timings. Then the unchanged
// tick and a forced placement on a real X server (Xvfb with openbox), with its round trips counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <map>

#include "engine/EngineFixture.h"
#include "BenchDesktop.h"

using namespace fixture;

namespace {

// `count` windows front to back: three of the front application on top, the rest other programs'.
Windows makeWindows(int count)
{
    Windows windows;
    windows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool front = i < 3;
        windows.push_back(window(1000 + i, front ? kFrontPid : kOtherPid + i, QStringLiteral("Window %1").arg(i),
                                 QRectF(10 * (i % 50), 10 * (i % 40), 800, 600)));
    }
    return windows;
}

struct BenchEngine : EngineFixture {
    explicit BenchEngine(int count)
    {
        server.setRecording(false);
        exempt(QStringLiteral("org.example.exempt"));  // so that the gate looks the front application up
        server.setWindows(makeWindows(count));
        engine.setTintColor(Qt::black);
        engine.setAlphaValue(0.5);
        // Two ticks settle the panels into the list; after that the list stays the same.
        engine.update();
        engine.update();
        server.onScreenWindows();
    }
};

void BM_UnchangedTick(benchmark::State &state)
{
    BenchEngine b(int(state.range(0)));
    const std::size_t created = b.server.createdPanelCount();
    for (auto _ : state)
        b.engine.update();
    if (std::size_t(b.server.createdPanelCount()) != created || b.engine.windowNumberArray().size() != b.server.onScreenWindows().size())
        state.SkipWithError("the list did not stay unchanged");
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

// One X session per window count, kept for the whole run: one front window over `count` others.
struct LiveDesktop {
    BenchDesktop x;
    std::unique_ptr<EngineFixture> services;  // settings and exception list; its fake server idles
    std::unique_ptr<TRWindowIsolator> engine;
};

LiveDesktop &liveDesktop(int count)
{
    static std::map<int, LiveDesktop> desktops;
    LiveDesktop &d = desktops[count];
    if (d.x.session)
        return d;
    d.x = openBenchDesktop(count);
    XvfbSession::Client *front = d.x.session->startClient();
    if (!front || !front->open(QStringLiteral("front"), QStringLiteral("title=Front x=100 y=100 w=400 h=300"))
        || front->command(QStringLiteral("activate front")) != QLatin1String("ok"))
        qFatal("cannot set up %d windows", count);
    d.services = std::make_unique<EngineFixture>();
    d.services->exempt(QStringLiteral("org.example.exempt"));
    d.engine = std::make_unique<TRWindowIsolator>(*d.x.server, d.services->center, d.services->defaults,
                                                  d.services->exceptions);
    d.engine->setTintColor(Qt::black);
    d.engine->setAlphaValue(0.5);
    d.engine->start();
    // Let the placements settle: ticks until the stored list is the server's.
    for (int i = 0; i < 50; ++i) {
        d.x.server->sync();
        QCoreApplication::processEvents();
        d.engine->update();
    }
    return d;
}

void BM_UnchangedTickOnX11(benchmark::State &state)
{
    LiveDesktop &d = liveDesktop(int(state.range(0)));
    const auto roundTrips = d.x.server->roundTripCount();
    for (auto _ : state)
        d.engine->update();
    state.counters["windows"] = double(d.x.server->onScreenWindows().size());
    state.counters["round trips"] = double(d.x.server->roundTripCount() - roundTrips);
}

// The engine's side of a placement: deciding and sending the requests, without waiting for the
// server to carry them out.
void BM_ForcedPlacementOnX11(benchmark::State &state)
{
    LiveDesktop &d = liveDesktop(int(state.range(0)));
    for (auto _ : state)
        d.engine->updateShouldForce(true);
    d.x.server->sync();
    state.counters["windows"] = double(d.x.server->onScreenWindows().size());
}

}  // namespace

BENCHMARK(BM_UnchangedTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ChangedTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ForcedPlacement)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_UnchangedTickOnX11)->Arg(10)->Arg(100)->Arg(500);
BENCHMARK(BM_ForcedPlacementOnX11)->Arg(10)->Arg(100)->Arg(500);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // the engine's timer needs an application object
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
