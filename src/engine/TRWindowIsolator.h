// The overlay engine: one tinted, click-through panel per screen (or on the main screen only),
// kept directly behind the front application's target window by a tick every 0.15 seconds.
// Everything here runs on the main thread.
#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/WindowServer.h"
#include "platform/notifications/NotificationCenter.h"

class QTimer;
class QMUserDefaults;
class RHAppExceptionManager;

// The three enumerations are 64-bit integers as stored in the settings; every test in the engine
// compares with 1, so any other value acts as 0.
enum TRHighlightMode : std::int64_t {
    TRHighlightModeSingleWindow = 0,
    TRHighlightModeActiveApp = 1,
};

enum TRScreenMode : std::int64_t {
    TRScreenModeAllScreens = 0,
    TRScreenModeMainScreen = 1,
};

enum QMWindowHidingBehavior : std::int64_t {
    QMWindowHidingBehaviorExceptListed = 0,
    QMWindowHidingBehaviorOnlyListed = 1,
};

class TRWindowIsolator {
public:
    using PanelList = std::vector<std::unique_ptr<platform::OverlayPanel>>;
    using NumberList = std::vector<platform::WindowNumber>;

    // The program's window server, installed once by main before the first sharedInstance().
    static void installWindowServer(platform::WindowServer &server);
    // The process-wide engine over the installed window server, the default notification centre,
    // the standard settings and the shared exception list; made by the first call.
    static TRWindowIsolator &sharedInstance();

    TRWindowIsolator(platform::WindowServer &server, platform::NotificationCenter &center,
                     QMUserDefaults &defaults, RHAppExceptionManager &exceptions);
    ~TRWindowIsolator();
    TRWindowIsolator(const TRWindowIsolator &) = delete;
    TRWindowIsolator &operator=(const TRWindowIsolator &) = delete;

    void setEnabled_silently(bool flag, bool silently);
    void setEnabled(bool flag);
    bool isEnabled() const { return m_enabled; }

    void start();
    void pause();
    bool isStarted() const { return m_started; }

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);
    TRHighlightMode highlightMode() const { return m_highlightMode; }
    void setHighlightMode(TRHighlightMode mode);
    TRScreenMode screenMode() const { return m_screenMode; }
    void setScreenMode(TRScreenMode mode);

    bool isSingleScreen() const { return m_singleScreen; }
    const PanelList &windowArray() const { return m_windowArray; }
    const NumberList &windowNumberArray() const { return m_windowNumberArray; }
    // While started: the 0.15 s timer that runs the tick from its timer event (it emits no timeout).
    const QTimer *refreshTimer() const { return m_refreshTimer.get(); }

    // One tick; the timer runs it unforced, start and setHighlightMode forced.
    void updateShouldForce(bool force);
    // The exception gate: whether the overlay shows for the current front application.
    bool shouldTriggerWindowShowForCurrentApp();
    // Geometry on window-list rectangles against every screen, whatever the screen mode.
    bool windowFrameIsFullScreen(const QRectF &frame);
    std::optional<platform::ScreenInfo> screenForWindowFrame(const QRectF &frame);

    // The timer's action and the screen-change handler.
    void update();
    void screensDidChange();

    // Panel housekeeping.
    void resetWindows();
    QList<platform::ScreenInfo> screens();
    void setupWindows();
    std::unique_ptr<platform::OverlayPanel> windowForScreen(const platform::ScreenInfo &screen);
    void updateWindows();

private:
    // What one tick decided; applied to the panels afterwards.
    struct Placement {
        bool resetAndCenterFirst = false;
        bool activate = false;
        bool fullScreen = false;
        std::optional<platform::ScreenInfo> targetScreen;
        platform::WindowNumber targetNumber = 0;
    };

    // Who was in front when a number list was stored: the front application's pid and the
    // active application's second identity.
    struct FrontIdentity {
        std::int32_t pid = 0;
        platform::ProcessIdentity identity;
        friend bool operator==(const FrontIdentity &, const FrontIdentity &) = default;
    };

    std::optional<Placement> decide(bool force);
    void apply(const Placement &placement);
    const platform::WindowDescription *chooseTarget() const;

    static bool frameIsFullScreenOn(const QRectF &frame, const QList<platform::ScreenInfo> &screens);
    static std::optional<platform::ScreenInfo> screenForFrameOn(const QRectF &frame,
                                                                const QList<platform::ScreenInfo> &screens);

    platform::WindowServer &m_server;
    platform::NotificationCenter &m_center;
    QMUserDefaults &m_defaults;
    RHAppExceptionManager &m_exceptions;
    platform::NotificationCenter::Token m_screenObserver = 0;

    PanelList m_windowArray;
    NumberList m_windowNumberArray;
    FrontIdentity m_windowNumberArrayFront; // stored and compared with m_windowNumberArray
    // The server's state serial when the last decision was taken; 0 when it has to be taken anew.
    std::uint64_t m_decidedSerial = 0;
    std::unique_ptr<QTimer> m_refreshTimer;
    bool m_started = false;
    bool m_singleScreen = false;
    bool m_enabled = false;
    double m_alphaValue = 0.0;
    QColor m_tintColor;
    TRHighlightMode m_highlightMode = TRHighlightModeSingleWindow;
    TRScreenMode m_screenMode = TRScreenModeAllScreens;

    // Scratch lists of one tick, kept so that a tick allocates nothing once they have grown.
    NumberList m_numberScratch;
    std::vector<const platform::WindowDescription *> m_frontList;
    std::int32_t m_frontPid = 0;

    // The gate's front application and the server's state serial it was read at.
    bool shouldTriggerWindowShowForCurrentApp(std::uint64_t serial);
    const std::optional<platform::RunningApplication> &frontApplicationForGate(std::uint64_t serial);
    std::optional<platform::RunningApplication> m_gateFront;
    std::uint64_t m_gateFrontSerial = 0;
};
