// The engine's tick on the in-memory window server: an unchanged tick (the one that runs 6.7 times
// a second all day), a tick on a changed list (a placement), and a forced placement, at 10, 100
// and 1000 windows. The fake's own list rebuilds are kept out of the timings.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "engine/EngineFixture.h"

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

}  // namespace

BENCHMARK(BM_UnchangedTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ChangedTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ForcedPlacement)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // the engine's timer needs an application object
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
