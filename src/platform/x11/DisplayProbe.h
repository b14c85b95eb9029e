// Whether an X server answers at a display, asked before any Qt application object exists
// (Qt's own X11 plugin ends the process when it cannot connect); and the display's name in one
// form, for keying things per display.
#pragma once

#include <QString>

namespace platform::x11 {

// Connects to `display` ($DISPLAY when empty) and disconnects again.
bool displayAnswers(const QString &display = {});

// `display` ($DISPLAY when empty) as "<host>:<number>", the screen dropped and the local
// host written as nothing, so that ":0", ":0.0" and "unix:0" all give ":0". Empty when the
// name cannot be parsed.
QString displayKey(const QString &display = {});

} // namespace platform::x11
