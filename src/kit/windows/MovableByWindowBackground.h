// Windows that move by their background: a press and drag on any part of the window that is
// not a control (a label, an empty page, a container, the empty end of a table that keeps its
// selection) moves the window, through the window manager (QWindow::startSystemMove, on X11
// _NET_WM_MOVERESIZE). A control is whatever takes the press itself. Main thread only.
#pragma once

class QWidget;

namespace kit {

// Watches the application's presses for this window while `movable`; the watch goes with the
// window.
void setMovableByWindowBackground(QWidget *window, bool movable);
bool isMovableByWindowBackground(const QWidget *window);

} // namespace kit
