// The offer to move the program to where applications belong. On Linux there is no folder to
// drag an application into: a program is installed by the package tools (or `make install`)
// into a bin folder. So this looks where the running executable lives and, truthfully, moves
// nothing: an installed program needs no move, and one run from elsewhere (a build folder) is
// told once in the log how to install it. It never asks and never touches a file.
#pragma once

#include <QString>

namespace platform {

class ApplicationMover {
public:
    enum Verdict {
        Installed,    // under a bin folder: nothing to move
        NotInstalled, // anywhere else: nothing moved, a hint logged
    };

    virtual ~ApplicationMover() = default;

    // Called once, first thing at launch.
    virtual Verdict moveToApplicationsFolderIfNecessary() = 0;
};

} // namespace platform
