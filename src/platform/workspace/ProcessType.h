// The process type: whether the program shows in the desktop's taskbar and pager (a foreground
// application) or stays out of them (a tray-only user-interface element), bringing its own
// windows to the front, and whether it holds the keyboard. Main thread only. The X11
// implementation is x11/X11ProcessType.
#pragma once

class QWindow;

namespace platform {

class ProcessType {
public:
    // The numbers are the ones the program stores and compares; only these two are used.
    enum Type {
        ForegroundApplication = 1, // in the taskbar and the pager
        UIElementApplication = 4,  // in neither; reached through the tray
    };

    virtual ~ProcessType() = default;

    // Applies `type` to every window of the program, now and to those made later. Answers false
    // when the desktop could not be told (the type is still remembered for later windows).
    virtual bool transformProcessType(Type type) = 0;
    virtual Type processType() const = 0;

    // Brings the program's windows forward and gives the front one the focus, whichever
    // application is active now.
    virtual void activateIgnoringOtherApps() = 0;
    // Raises that window of the program and asks for it to get the keyboard, as a request made
    // now: a window manager that weighs requests by their time takes it as the newest.
    virtual void activateWindow(QWindow *window) = 0;
    // Whether one of the program's windows has the keyboard on the desktop. A window manager
    // that grabs the keyboard for a while (moving a window) leaves it where it was.
    virtual bool holdsKeyboardFocus() const = 0;

    // The process type in force for the kit's windows (the program makes one), or nullptr.
    static ProcessType *current();
    // Replaces it; not owned. nullptr for none.
    static void setCurrent(ProcessType *processType);
};

} // namespace platform
