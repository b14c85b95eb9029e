// The running applications of an X11 session: the window manager's client list
// (_NET_CLIENT_LIST) read on each request over a connection of its own, each client's owner
// (the pid the server knows, else _NET_WM_PID), WM_CLASS, _NET_WM_WINDOW_TYPE, _NET_WM_STATE
// and _NET_WM_ICON, grouped by process and named as the window server names the front
// application. Main thread only.
#pragma once

#include "platform/workspace/RunningApplications.h"

#include <QString>

#include <memory>

namespace platform::x11 {

class X11RunningApplications final : public platform::RunningApplications {
public:
    // `display` as for xcb_connect; $DISPLAY when empty. Connects on the first request.
    explicit X11RunningApplications(const QString &display = {});
    ~X11RunningApplications() override;

    // The process-wide service on $DISPLAY.
    static X11RunningApplications &shared();

    QList<RunningApplicationRecord> runningApplications() override;
    // The managed clients in the client list's order (oldest first); empty without a server.
    QList<ClientWindowInfo> clientWindows();

private:
    struct Connection;
    bool connectIfNeeded();

    QString m_display;
    std::unique_ptr<Connection> m_connection;
    bool m_reportedNoServer = false;
};

// The largest icon of a _NET_WM_ICON value (width, height, then width x height ARGB pixels, one
// image after another) no wider than 128 pixels, else the smallest; null when the value holds
// no well-formed image.
QImage iconFromNetWmIcon(const std::uint32_t *data, std::size_t count);

} // namespace platform::x11
