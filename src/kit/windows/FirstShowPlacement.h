// Where a window stands the first time it shows: centred on the screen that holds the pointer
// (the primary screen when none does), inside that screen's available area, with room for the
// window manager's decorations. Later shows keep wherever the window was, moved by the user or
// not. Main thread only.
#pragma once

class QWidget;

namespace kit {

// Call before showing; does nothing for a window that was placed already.
void placeForFirstShow(QWidget *window);

} // namespace kit
