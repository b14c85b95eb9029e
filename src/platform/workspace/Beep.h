// The system beep for an empty choice, as a service that tests can count.
#pragma once

namespace platform {

class Beep {
public:
    virtual ~Beep() = default;
    virtual void beep() = 0;

    // The desktop's own bell (QApplication::beep). Main thread only.
    static Beep &system();
};

}  // namespace platform
