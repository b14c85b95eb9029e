// The application's main loop: makes the Qt application and the program's services, loads the
// main interface (the delegate with its status menu), runs the launch steps and the event loop,
// and turns the desktop's activation and a second start of the program into the delegate's
// activation and re-open calls.
#pragma once

#include "app/AppDelegate.h"

namespace app {

// The real services; call after the Qt application exists.
AppDelegate::Services standardAppServices();

// Runs the program; answers its exit status. With no X display it says so in one line on
// standard error and answers 1.
int applicationMain(int argc, char **argv);

} // namespace app
