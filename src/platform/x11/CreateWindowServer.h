// The program's entry to the X11 window server backend; the only X11 header it needs.
#pragma once

#include "platform/WindowServer.h"

#include <QString>

#include <memory>

namespace platform::x11 {

// Connects to `display` ($DISPLAY when empty) and reads the window list, the screens and the
// active window once. nullptr when no X server answers. Call on the main thread, with a Qt
// event loop running later: the backend follows X events through a socket notifier.
std::unique_ptr<platform::WindowServer> createWindowServer(const QString &display = {});

} // namespace platform::x11
