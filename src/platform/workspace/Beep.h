// The system beep for an empty choice, as a service that tests can count. The X11 bell is in
// x11/X11Beep.h.
#pragma once

namespace platform {

class Beep {
public:
    virtual ~Beep() = default;
    virtual void beep() = 0;
};

} // namespace platform
