// A beep that only counts.
#pragma once

#include "platform/workspace/Beep.h"

class FakeBeep : public platform::Beep {
public:
    void beep() override { ++count; }
    int count = 0;
};
