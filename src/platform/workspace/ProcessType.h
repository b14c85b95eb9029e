// The process type: whether the program shows in the desktop's taskbar and pager (a foreground
// application) or stays out of them (a tray-only user-interface element), and bringing its own
// windows to the front. Main thread only. The X11 implementation is x11/X11ProcessType.
#pragma once

namespace platform {

class ProcessType {
public:
    // The numbers are the ones the program stores and compares; only these two are used.
    enum Type {
        ForegroundApplication = 1,  // in the taskbar and the pager
        UIElementApplication = 4,   // in neither; reached through the tray
    };

    virtual ~ProcessType() = default;

    // Applies `type` to every window of the program, now and to those made later. Answers false
    // when the desktop could not be told (the type is still remembered for later windows).
    virtual bool transformProcessType(Type type) = 0;
    virtual Type processType() const = 0;

    // Brings the program's windows forward and gives the front one the focus, whichever
    // application is active now.
    virtual void activateIgnoringOtherApps() = 0;
};

}  // namespace platform
