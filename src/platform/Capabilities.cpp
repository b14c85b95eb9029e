// The capability answers in force for this process.
#include "platform/Capabilities.h"

#include "platform/tray/StatusNotifierHost.h"

namespace platform {

namespace {
// The answers that depend on the running desktop are asked for here; the others are fixed
// for X11 desktops.
Capabilities truthful()
{
    Capabilities capabilities;
    capabilities.statusItemButtons = statusNotifierHostIsRegistered();
    return capabilities;
}

Capabilities &slot()
{
    static Capabilities capabilities = truthful();
    return capabilities;
}
} // namespace

const Capabilities &Capabilities::current()
{
    return slot();
}

void Capabilities::setCurrent(const Capabilities &capabilities)
{
    slot() = capabilities;
}

void Capabilities::reset()
{
    slot() = truthful();
}

} // namespace platform
