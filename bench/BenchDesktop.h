// The X set-up the benchmarks share: a private X session (Xvfb with openbox), the X11 window
// server on it and a test client holding `windows` plain windows. Any failure ends the run.
#pragma once

#include "platform/x11/X11WindowServer.h"
#include "support/XvfbSession.h"

#include <QString>

#include <memory>

struct BenchDesktop {
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<platform::x11::X11WindowServer> server;
    XvfbSession::Client *client = nullptr;  // owns the `windows` windows
};

inline BenchDesktop openBenchDesktop(int windows) {
    BenchDesktop d;
    d.session = std::make_unique<XvfbSession>();
    if (!d.session->isRunning())
        qFatal("no X session: %s", qPrintable(d.session->errorString()));
    d.server = platform::x11::X11WindowServer::open(d.session->display());
    d.client = d.session->startClient();
    if (!d.server || !d.client
        || d.client->command(QStringLiteral("openmany %1").arg(windows), 120000) != QLatin1String("ok"))
        qFatal("cannot open %d windows", windows);
    return d;
}
