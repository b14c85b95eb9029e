// The application's main window: the window the user works in, as against a sheet, dialog or
// tool window that may have the keyboard while it is up. Main thread only.
#pragma once

class QWidget;

namespace kit {

// The active window, or, while the active window is a sheet, dialog or tool window attached to
// another window, the window it belongs to (followed up to one that is attached to none). Null
// while no window of the application is active.
QWidget *mainWindow();

} // namespace kit
