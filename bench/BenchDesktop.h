// The X set-up the benchmarks share: a private X session (Xvfb with openbox, and picom or a tray
// where asked), the X11 window server on it and a test client holding `windows` plain windows;
// and an engine started on that window server. Any failure ends the run.
#pragma once

#include "engine/EngineFixture.h"
#include "platform/x11/X11WindowServer.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

struct BenchDesktop {
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<platform::x11::X11WindowServer> server;
    XvfbSession::Client *client = nullptr; // owns the `windows` windows
};

// `first` runs once the session and the client are up, before the `windows` windows open:
// windows a benchmark opens there are placed while openbox manages few (with hundreds, placing
// a new one can take it longer than the test client waits).
inline BenchDesktop openBenchDesktop(int windows, XvfbSession::Options options = {},
                                     const std::function<bool(BenchDesktop &)> &first = {})
{
    BenchDesktop d;
    d.session = std::make_unique<XvfbSession>(options);
    if (!d.session->isRunning())
        qFatal("no X session: %s", qPrintable(d.session->errorString()));
    d.server = platform::x11::X11WindowServer::open(d.session->display());
    d.client = d.session->startClient();
    if (!d.server || !d.client || (first && !first(d)) ||
        d.client->command(QStringLiteral("openmany %1").arg(windows), 120000) != QLatin1String("ok"))
        qFatal("cannot open %d windows", windows);
    return d;
}

// The engine over a real window server, painting black at half opacity, with settings and an
// exception list of its own (the fixture's fake window server stays idle). The exception list
// holds one entry, so that the gate looks the front application up as it does for a user with
// exceptions.
struct BenchEngineOnX11 {
    std::unique_ptr<EngineFixture> services;
    std::unique_ptr<TRWindowIsolator> engine;
};

inline BenchEngineOnX11 startBenchEngine(platform::x11::X11WindowServer &server)
{
    BenchEngineOnX11 e;
    e.services = std::make_unique<EngineFixture>();
    e.services->exempt(QStringLiteral("org.example.exempt"));
    e.engine = std::make_unique<TRWindowIsolator>(server, e.services->center, e.services->defaults,
                                                  e.services->exceptions);
    e.engine->setTintColor(Qt::black);
    e.engine->setAlphaValue(0.5);
    e.engine->start();
    // Let the placements settle: ticks until the stored list is the server's.
    for (int i = 0; i < 50; ++i) {
        server.sync();
        QCoreApplication::processEvents();
        e.engine->update();
    }
    return e;
}

// Every benchmark program's main: Qt's application object first (timers and socket notifiers
// need one), then Google Benchmark.
#define UMBRATO_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
