// Whether an X server answers at a display, asked before any Qt application object exists
// (Qt's own X11 plugin ends the process when it cannot connect).
#pragma once

#include <QString>

namespace platform::x11 {

// Connects to `display` ($DISPLAY when empty) and disconnects again.
bool displayAnswers(const QString &display = {});

}  // namespace platform::x11
