// The window server as the engine sees it: the on-screen window list, screens, the front
// application, activation and overlay panels. The X11 backend is in x11/; tests use a fake.
// Every call is made on the main thread.
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

using WindowNumber = std::int64_t;

// Window levels keep the numbers of the platform the program was first written for; an X11
// window gets one from its EWMH window type and state.
inline constexpr std::int64_t kNormalWindowLevel = 0;
inline constexpr std::int64_t kFloatingWindowLevel = 3;
inline constexpr std::int64_t kStatusWindowLevel = 25;
inline constexpr std::int64_t kPopUpMenuWindowLevel = 101;

// Posted on NotificationCenter::defaultCenter() (any sender, no user info) after every change of
// the screen configuration: a monitor added, removed, moved or resized, or a new primary one.
inline constexpr char kScreenParametersDidChangeNotification[] = "UmbratoScreenParametersDidChange";

// One on-screen window, as the window list describes it.
struct WindowDescription {
    WindowNumber number = 0;     // stable id; on X11 the top-level (frame) window's id
    std::int32_t ownerPid = 0;   // 0 when unknown
    QString ownerName;           // the owning program's name; empty when unknown
    float alpha = 1.0f;          // window-wide opacity, 1 when the window sets none
    std::optional<QString> name; // the title; absent when the window has none
    std::int64_t level = kNormalWindowLevel;
    QRectF bounds; // root coordinates: origin top left of the root, y downwards
    friend bool operator==(const WindowDescription &, const WindowDescription &) = default;
};

struct ScreenInfo {
    std::uint64_t id = 0; // stable while the monitor exists; compare screens by id
    QString name;
    QRect frame; // root coordinates, the same system as WindowDescription::bounds
    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

// The "second identity" of a process, compared alongside its pid: the pid together with the
// process's start time, so that a reused pid is not mistaken for the process it replaced.
// (0, 0) stands for "unknown" and is what a failed lookup answers.
struct ProcessIdentity {
    std::int64_t pid = 0;
    std::uint64_t startTime = 0;
    friend bool operator==(const ProcessIdentity &, const ProcessIdentity &) = default;
};

struct RunningApplication {
    std::int32_t pid = 0;
    QString bundleIdentifier; // empty when the application has none
    QString localizedName;
};

// An overlay panel: covers a rectangle, lets every click through, casts no shadow, never takes
// focus or activation, stays out of taskbars and pagers. Requests may be buffered until
// WindowServer::flush().
class OverlayPanel {
public:
    virtual ~OverlayPanel() = default;

    // The panel's number in the on-screen window list (0 until it exists on the server).
    virtual WindowNumber windowNumber() const = 0;

    virtual void setBackgroundColor(const QColor &color) = 0;
    virtual void setAlphaValue(double alpha) = 0;

    // Moves and resizes the panel without repainting it.
    virtual void setFrame(const QRect &frame) = 0;
    virtual QRect frame() const = 0;

    // The screen the panel is on: the one its frame overlaps most; nothing when it is on none.
    virtual std::optional<ScreenInfo> screen() const = 0;

    virtual void orderOut() = 0;
    // In front of every window of its level (normal windows), below docks and keep-above windows.
    virtual void orderFrontRegardless() = 0;
    // Directly below the window of the given number; with 0, behind every other window of its level.
    virtual void orderBelow(WindowNumber number) = 0;
    // Centres the panel on its screen (the main screen when it is on none).
    virtual void center() = 0;

    virtual bool isVisible() const = 0;
};

class WindowServer {
public:
    virtual ~WindowServer() = default;

    // All on-screen windows, front-most first, our own panels included. A backend may answer a
    // kept mirror when nothing has changed. The list and its records may change or go (a broken
    // connection empties it) at the next call of any function here but identityForPid().
    virtual const std::vector<WindowDescription> &onScreenWindows() = 0;

    // The screens in the server's order, and the main (primary) one.
    virtual QList<ScreenInfo> screens() = 0;
    virtual std::optional<ScreenInfo> mainScreen() = 0;

    // The application that owns the active window, or nothing.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The second identity of the active application; (0, 0) when there is none.
    virtual ProcessIdentity activeApplicationIdentity() = 0;
    // The second identity of a process; (0, 0) when the lookup fails.
    virtual ProcessIdentity identityForPid(std::int32_t pid) = 0;

    // Brings the application forward with all its windows, whichever application is active.
    virtual void activateApplicationWithAllWindows(std::int32_t pid) = 0;

    // A new overlay panel covering `frame`, not yet on screen.
    virtual std::unique_ptr<OverlayPanel> createPanel(const QRect &frame) = 0;

    // Sends buffered requests to the server.
    virtual void flush() {}

    // A number that changes whenever an answer of the functions above may have changed since it
    // was last read: the windows, the screens, the active window, a process's end. Equal numbers
    // mean equal answers. 0 when the backend cannot tell, and every answer has to be read.
    virtual std::uint64_t stateSerial() { return 0; }
};

} // namespace platform
