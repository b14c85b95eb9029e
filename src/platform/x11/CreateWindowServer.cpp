// The factory of the X11 backend; see CreateWindowServer.h.
#include "platform/x11/CreateWindowServer.h"

#include "platform/x11/X11WindowServer.h"

namespace platform::x11 {

std::unique_ptr<platform::WindowServer> createWindowServer(const QString &display)
{
    return X11WindowServer::open(display);
}

} // namespace platform::x11
