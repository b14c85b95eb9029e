// The capability answers in force for this process.
#include "platform/Capabilities.h"

namespace platform {

namespace {
Capabilities &slot()
{
    static Capabilities capabilities;
    return capabilities;
}
}  // namespace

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
    slot() = Capabilities{};
}

}  // namespace platform
