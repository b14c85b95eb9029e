// The application icon: the picture the desktop entry names, compiled into the program so that
// every window carries it (as _NET_WM_ICON) whether or not the program is installed.
#pragma once

#include <QIcon>

namespace app {

// Every size of the icon in the resources; call after the Qt application exists.
QIcon applicationIcon();

} // namespace app
