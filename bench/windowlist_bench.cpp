// Reading the window list from a real X server (Xvfb with openbox) through the X11 window
// server: unchanged, after one title change, a full read, and restacking a screen-sized panel.
#include "BenchDesktop.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One X session per window count, kept for the whole run.
struct Desktop {
    BenchDesktop x;
    std::vector<quint32> clientWindows; // client windows, for title changes
};

Desktop &desktop(int windows)
{
    static std::map<int, Desktop> desktops;
    Desktop &d = desktops[windows];
    if (d.x.session)
        return d;
    d.x = openBenchDesktop(windows, {}, [&d](BenchDesktop &x) {
        const auto target =
            x.client->open(QStringLiteral("target"), QStringLiteral("x=100 y=100 w=400 h=300"));
        if (target)
            d.clientWindows.push_back(target->client);
        return target.has_value();
    });
    d.x.session->sync();
    d.x.server->sync();
    d.x.server->onScreenWindows();
    return d;
}

void BM_UnchangedList(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    d.x.server->onScreenWindows();
    const auto roundTrips = d.x.server->roundTripCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.x.server->onScreenWindows().size());
    state.counters["windows"] = double(d.x.server->onScreenWindows().size());
    state.counters["round trips"] = double(d.x.server->roundTripCount() - roundTrips);
}

void BM_ListAfterTitleChange(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.x.session->setWindowTitle(d.clientWindows.front(), QStringLiteral("title %1").arg(++n));
        d.x.server->sync(); // the PropertyNotify is in; the read happens below
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.x.server->onScreenWindows().size());
    }
}

void BM_FullRead(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    for (auto _ : state) {
        d.x.server->markInDoubt();
        benchmark::DoNotOptimize(d.x.server->onScreenWindows().size());
    }
}

// A screen-sized panel moved between two windows, each move waited for with a round trip so
// that the server's own work is counted.
void BM_Restack(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    auto panel = d.x.server->createPanel(QRect(0, 0, 2560, 1024));
    const auto &list = d.x.server->onScreenWindows();
    const platform::WindowNumber a = list.at(list.size() / 2).number, b = list.at(list.size() / 3).number;
    bool flip = false;
    for (auto _ : state) {
        panel->orderBelow((flip = !flip) ? a : b);
        d.x.server->sync();
    }
}

// The same placement asked again: no request at all.
void BM_RestackUnchanged(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    auto panel = d.x.server->createPanel(QRect(0, 0, 2560, 1024));
    const platform::WindowNumber target = d.x.server->onScreenWindows().at(3).number;
    panel->orderBelow(target);
    d.x.server->sync();
    const auto roundTrips = d.x.server->roundTripCount();
    for (auto _ : state)
        panel->orderBelow(target);
    state.counters["round trips"] = double(d.x.server->roundTripCount() - roundTrips);
}

// What the tick asks about the front application, unchanged.
void BM_FrontApplication(benchmark::State &state)
{
    Desktop &d = desktop(int(state.range(0)));
    d.x.client->command(QStringLiteral("activate target"));
    d.x.server->sync();
    const auto roundTrips = d.x.server->roundTripCount();
    d.x.server->frontmostApplication();
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.x.server->frontmostApplication());
        benchmark::DoNotOptimize(d.x.server->activeApplicationIdentity());
    }
    state.counters["round trips"] = double(d.x.server->roundTripCount() - roundTrips);
}

} // namespace

BENCHMARK(BM_FrontApplication)->Arg(50)->Arg(500);
BENCHMARK(BM_UnchangedList)->Arg(50)->Arg(500);
BENCHMARK(BM_ListAfterTitleChange)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRead)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restack)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestackUnchanged)->Arg(50)->Arg(500);

UMBRATO_BENCHMARK_MAIN()
