// Run-time answers to "does this desktop offer facility X?", the tests the program makes
// before taking a newer or an older path. Answered truthfully for an X11 desktop; tests
// replace the answers with setCurrent() to cover both paths.
#pragma once

namespace platform {

struct Capabilities {
    bool visualEffectViews = false;      // behind-window blur views
    bool fullSizeContentView = false;    // content under a transparent title bar
    bool statusItemButtons = false;      // the tray draws a button for us (StatusNotifierItem host);
                                         // asked of the session bus once, at first use
    bool namedAppearances = true;        // a named light appearance can be set on a window
    bool appearanceClass = true;         // the appearance class exists and answers appearanceNamed
    double coreFoundationVersion = 1000; // compared with 855.11 before the light appearance is set
    bool blockAlertSheets = true;        // alerts as sheets with a completion callback
    bool stackViews = true;
    bool colorsFromCGColors = true;
    bool clickGestureRecognizers = true; // stands for "view controllers are in the responder chain"

    // The answers in force; starts as the truthful set for this desktop.
    static const Capabilities &current();
    static void setCurrent(const Capabilities &capabilities);
    static void reset();
};

} // namespace platform
