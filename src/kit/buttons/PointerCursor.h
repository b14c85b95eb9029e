// The pointer's shape for the whole application, set at once, as the kit's hover code wants it:
// the pointing hand stays until something sets the arrow again, over whichever widget the pointer
// is, disabled ones included. The arrow hands the pointer back to the widgets' own cursors.
#pragma once

#include <Qt>

namespace kit {

class PointerCursor {
public:
    static void setPointingHand();
    static void setArrow();
    // The shape in force for the application: the pointing hand while it is set, else the arrow.
    static Qt::CursorShape current();
};

} // namespace kit
