// The overlay engine: panels, start/pause, setters, the exception gate and the tick.
#include "engine/TRWindowIsolator.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"

Q_LOGGING_CATEGORY(lcEngine, "umbrato.engine", QtInfoMsg)

using platform::OverlayPanel;
using platform::ScreenInfo;
using platform::WindowDescription;

namespace {

// The tick's 0.15 s interval; QTimer counts whole milliseconds.
constexpr int kRefreshIntervalMs = 150;

// Runs the tick from its timer event. A timeout signal would take every tick of the day through
// the meta-object system's connection lists, a good part of what an unchanged tick costs.
class RefreshTimer final : public QTimer {
public:
    explicit RefreshTimer(TRWindowIsolator &engine) : m_engine(engine) {}

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == timerId())
            m_engine.update();
        else
            QTimer::timerEvent(event);
    }

private:
    TRWindowIsolator &m_engine;
};

const QString &systemUIServerOwner()
{
    static const QString name = QStringLiteral("SystemUIServer");
    return name;
}

const QString &contextMenuName()
{
    static const QString name = QStringLiteral("contextMenu");
    return name;
}

QString trimmedName(const WindowDescription &window)
{
    return window.name ? window.name->trimmed() : QString();
}

// A usable target: a real title on an ordinary level.
bool isUsableTarget(const WindowDescription &window)
{
    const QString name = trimmedName(window);
    return !name.isEmpty() && name != contextMenuName() && window.level != platform::kPopUpMenuWindowLevel &&
           window.level != platform::kStatusWindowLevel;
}

bool sameScreen(const std::optional<ScreenInfo> &a, const std::optional<ScreenInfo> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->id == b->id;
}

platform::WindowServer *installedServer = nullptr;

} // namespace

void TRWindowIsolator::installWindowServer(platform::WindowServer &server)
{
    Q_ASSERT(!installedServer);
    installedServer = &server;
}

TRWindowIsolator &TRWindowIsolator::sharedInstance()
{
    if (!installedServer)
        qFatal("TRWindowIsolator::sharedInstance() needs a window server installed first");
    static TRWindowIsolator instance(*installedServer, platform::NotificationCenter::defaultCenter(),
                                     QMUserDefaults::standardUserDefaults(),
                                     RHAppExceptionManager::sharedManager());
    return instance;
}

TRWindowIsolator::TRWindowIsolator(platform::WindowServer &server, platform::NotificationCenter &center,
                                   QMUserDefaults &defaults, RHAppExceptionManager &exceptions)
    : m_server(server), m_center(center), m_defaults(defaults), m_exceptions(exceptions)
{
    m_screenObserver =
        m_center.addObserver(QString::fromLatin1(platform::kScreenParametersDidChangeNotification), nullptr,
                             [this](const platform::Notification &) { screensDidChange(); });
}

// The shared engine lives until the process ends; instances made by tests stop observing here.
TRWindowIsolator::~TRWindowIsolator()
{
    m_center.removeObserver(m_screenObserver);
}

void TRWindowIsolator::setEnabled_silently(bool flag, bool silently)
{
    m_enabled = flag;
    if (silently)
        return;
    if (flag)
        start();
    else
        pause();
}

void TRWindowIsolator::setEnabled(bool flag)
{
    setEnabled_silently(flag, false);
}

void TRWindowIsolator::start()
{
    // Only ever sent while paused; a second start must not leave a second timer behind.
    if (m_started) {
        qCDebug(lcEngine) << "start while started ignored";
        return;
    }
    setupWindows();
    updateWindows();

    m_refreshTimer = std::make_unique<RefreshTimer>(*this);
    m_refreshTimer->setTimerType(Qt::PreciseTimer);
    m_refreshTimer->setInterval(kRefreshIntervalMs);
    m_refreshTimer->start();

    updateShouldForce(true);
    m_started = true;

    // The panels now stand in front of everything; the list has thereby changed, so the next
    // tick that finds a target places them behind it again.
    for (const auto &panel : m_windowArray)
        panel->orderFrontRegardless();
    m_server.flush();
}

void TRWindowIsolator::pause()
{
    m_refreshTimer.reset();
    resetWindows();
    m_started = false;
    m_server.flush();
}

void TRWindowIsolator::setTintColor(const QColor &color)
{
    m_tintColor = color;
    if (m_started) {
        updateWindows();
        m_server.flush();
    }
}

void TRWindowIsolator::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    if (m_started) {
        updateWindows();
        m_server.flush();
    }
}

void TRWindowIsolator::setHighlightMode(TRHighlightMode mode)
{
    m_highlightMode = mode;
    if (m_started)
        updateShouldForce(true);
}

void TRWindowIsolator::setScreenMode(TRScreenMode mode)
{
    m_screenMode = mode;
    if (m_started) {
        resetWindows();
        setupWindows();
        m_server.flush();
    }
}

void TRWindowIsolator::update()
{
    updateShouldForce(false);
}

void TRWindowIsolator::screensDidChange()
{
    if (!m_started)
        return;
    qCDebug(lcEngine) << "screens changed: rebuilding the panels";
    resetWindows();
    setupWindows();
    m_server.flush();
}

void TRWindowIsolator::resetWindows()
{
    for (const auto &panel : m_windowArray)
        panel->orderOut();
    m_windowArray.clear();
}

QList<ScreenInfo> TRWindowIsolator::screens()
{
    QList<ScreenInfo> answer;
    if (m_screenMode == TRScreenModeMainScreen) {
        if (const auto main = m_server.mainScreen())
            answer.append(*main);
    } else {
        answer = m_server.screens();
    }
    m_singleScreen = answer.size() == 1;
    return answer;
}

void TRWindowIsolator::setupWindows()
{
    PanelList panels;
    for (const ScreenInfo &screen : screens()) {
        panels.push_back(windowForScreen(screen));
        if (m_screenMode == TRScreenModeMainScreen)
            panels.back()->center();
    }
    m_windowArray = std::move(panels);
    updateWindows();
    // New panels are on no screen yet, so the next tick with a target must place them even when
    // the window list then equals the stored one (two rebuilds between two ticks leave exactly
    // that list behind). Without a screen (a passing state while outputs change) nothing was
    // built: the stored list stays, or every tick, finding no panels, would come here and place
    // again; the screen change that brings a screen back rebuilds.
    if (!m_windowArray.empty())
        m_windowNumberArray.clear();
    m_decidedSerial = 0;
}

std::unique_ptr<OverlayPanel> TRWindowIsolator::windowForScreen(const ScreenInfo &screen)
{
    return m_server.createPanel(screen.frame);
}

void TRWindowIsolator::updateWindows()
{
    for (const auto &panel : m_windowArray) {
        panel->setBackgroundColor(m_tintColor);
        panel->setAlphaValue(m_alphaValue);
    }
}

// Asked of the server again only when its state serial moved: equal serials, equal answers.
const std::optional<platform::RunningApplication> &
TRWindowIsolator::frontApplicationForGate(std::uint64_t serial)
{
    if (serial == 0 || serial != m_gateFrontSerial) {
        m_gateFront = m_server.frontmostApplication();
        m_gateFrontSerial = serial;
    }
    return m_gateFront;
}

bool TRWindowIsolator::shouldTriggerWindowShowForCurrentApp()
{
    return shouldTriggerWindowShowForCurrentApp(m_server.stateSerial());
}

bool TRWindowIsolator::shouldTriggerWindowShowForCurrentApp(std::uint64_t serial)
{
    if (m_exceptions.isEmpty())
        return true;
    const auto &front = frontApplicationForGate(serial);
    const bool listed = front && !front->bundleIdentifier.isEmpty() &&
                        m_exceptions.appIsBlacklistedWithBundle(front->bundleIdentifier);
    return !listed != (m_defaults.windowHidingBehavior() == QMWindowHidingBehaviorOnlyListed);
}

void TRWindowIsolator::updateShouldForce(bool force)
{
    // Read once for the whole tick. Calls below that change the server's state themselves move
    // it past the value kept, so the next tick reads everything again.
    const std::uint64_t serial = m_server.stateSerial();
    if (!shouldTriggerWindowShowForCurrentApp(serial)) {
        if (!m_windowArray.empty()) {
            resetWindows();
            m_server.flush();
        }
        return;
    }
    if (m_windowArray.empty())
        setupWindows();

    // The decision depends only on what the server answers and on the stored list: with both
    // unchanged since the last decision, an unforced tick ends as that one did, without reading
    // the list (a tick every 150 ms all day, with everything cold in the caches).
    if (!force && serial != 0 && serial == m_decidedSerial)
        return;
    m_decidedSerial = serial;
    if (const auto placement = decide(force)) {
        apply(*placement);
        m_server.flush();
    }
}

// The tick's decision steps: reads the window list once and answers the placement to apply, or
// nothing when the tick ends early. Keeps the number list in scratch storage so that an
// unchanged tick allocates nothing.
std::optional<TRWindowIsolator::Placement> TRWindowIsolator::decide(bool force)
{
    // A backend may refresh or clear its window list on any call (a broken connection empties
    // it), so everything else is asked for first, and the list is read last; after it only
    // process identities are looked up until the target has been copied out.
    const auto front = m_server.frontmostApplication();
    m_frontPid = front ? front->pid : 0;
    const platform::ProcessIdentity activeIdentity = m_server.activeApplicationIdentity();
    const bool mainScreenMode = m_screenMode == TRScreenModeMainScreen;
    std::optional<ScreenInfo> mainScreen;
    QList<ScreenInfo> allScreens;
    if (mainScreenMode) {
        mainScreen = m_server.mainScreen();
        allScreens = m_server.screens();
    }
    const std::vector<WindowDescription> &windows = m_server.onScreenWindows();

    m_numberScratch.clear();
    m_frontList.clear();
    // Every window that reaches the identity test has the front application's pid, so its
    // owner's identity is looked up once per tick.
    std::optional<platform::ProcessIdentity> frontIdentity;
    for (const WindowDescription &window : windows) {
        m_numberScratch.push_back(window.number);
        // Without a front application no window is its window, not even one whose owner is
        // as unknown (pid 0) as the missing front application's.
        if (!front)
            continue;
        if (window.ownerName == systemUIServerOwner())
            continue;
        if (window.alpha == 0.0f)
            continue;
        if (window.ownerPid != m_frontPid)
            continue;
        if (!frontIdentity)
            frontIdentity = m_server.identityForPid(window.ownerPid);
        if (*frontIdentity != activeIdentity)
            continue;
        if (mainScreenMode) {
            const auto screen = screenForFrameOn(window.bounds, allScreens);
            if (!screen || !mainScreen || screen->id != mainScreen->id)
                continue;
        }
        m_frontList.push_back(&window);
    }

    // A change of the front application counts as a change of the list. On X11 the window
    // manager raises the new front window and names it active in two separate steps (openbox
    // about 2 ms apart), and a window that is already on top can be focused without any
    // restack: a tick that saw the new order with the old front application must not make every
    // later tick end here.
    const FrontIdentity inFront{m_frontPid, activeIdentity};
    if (!force) {
        if (m_numberScratch == m_windowNumberArray && inFront == m_windowNumberArrayFront)
            return std::nullopt;
        if (m_frontList.empty())
            return std::nullopt;
    }
    std::swap(m_windowNumberArray, m_numberScratch);
    m_windowNumberArrayFront = inFront;

    // The target by value: the screens asked for below may invalidate the list it came from.
    const WindowDescription *target = chooseTarget();
    const QString name = target ? trimmedName(*target) : QString();
    const QRectF targetRect = target ? target->bounds : QRectF();
    const platform::WindowNumber targetNumber = target ? target->number : 0;
    const bool endsHere = (m_frontList.size() >= 2 && name.isEmpty()) || name == contextMenuName();
    m_frontList.clear();
    if (endsHere)
        return std::nullopt;

    Placement placement;
    if (!mainScreenMode)
        allScreens = m_server.screens();
    placement.fullScreen = frameIsFullScreenOn(targetRect, allScreens);
    placement.resetAndCenterFirst = mainScreenMode || m_singleScreen;
    placement.targetScreen = screenForFrameOn(targetRect, allScreens);
    placement.targetNumber = targetNumber;
    placement.activate = m_highlightMode == TRHighlightModeActiveApp;
    return placement;
}

// The first choice is the front-most window (the back-most in active-application mode); with two
// or more candidates the first usable one searched from that end replaces it.
const WindowDescription *TRWindowIsolator::chooseTarget() const
{
    if (m_frontList.empty())
        return nullptr;
    const bool fromBack = m_highlightMode == TRHighlightModeActiveApp;
    if (m_frontList.size() >= 2) {
        if (fromBack) {
            const auto found = std::find_if(m_frontList.rbegin(), m_frontList.rend(),
                                            [](const WindowDescription *w) { return isUsableTarget(*w); });
            if (found != m_frontList.rend())
                return *found;
        } else {
            const auto found = std::find_if(m_frontList.begin(), m_frontList.end(),
                                            [](const WindowDescription *w) { return isUsableTarget(*w); });
            if (found != m_frontList.end())
                return *found;
        }
    }
    return fromBack ? m_frontList.back() : m_frontList.front();
}

void TRWindowIsolator::apply(const Placement &placement)
{
    qCDebug(lcEngine) << "placing" << m_windowArray.size()
                      << "panels:" << (placement.fullScreen ? "full-screen target" : "below window")
                      << placement.targetNumber;
    if (placement.resetAndCenterFirst) {
        for (const auto &panel : m_windowArray)
            panel->orderOut();
        if (!m_windowArray.empty())
            m_windowArray.front()->center();
    }
    if (placement.activate && m_frontPid != 0)
        m_server.activateApplicationWithAllWindows(m_frontPid);

    for (const auto &panel : m_windowArray) {
        const auto screen = panel->screen();
        panel->setFrame(screen ? screen->frame : QRect());
        if (placement.fullScreen) {
            if (sameScreen(screen, placement.targetScreen))
                panel->orderOut();
            else
                panel->orderFrontRegardless();
        } else {
            panel->orderBelow(placement.targetNumber);
        }
    }
}

bool TRWindowIsolator::windowFrameIsFullScreen(const QRectF &frame)
{
    return frameIsFullScreenOn(frame, m_server.screens());
}

std::optional<ScreenInfo> TRWindowIsolator::screenForWindowFrame(const QRectF &frame)
{
    return screenForFrameOn(frame, m_server.screens());
}

// Screens and windows share top-left coordinates, so each screen is compared at its own vertical
// position: full screen means exactly as wide as a screen and ending on its bottom edge, wherever
// the window's top lies (a window below a top bar still counts).
bool TRWindowIsolator::frameIsFullScreenOn(const QRectF &frame, const QList<ScreenInfo> &screens)
{
    const double bottom = frame.y() + frame.height();
    return std::any_of(screens.begin(), screens.end(), [&](const ScreenInfo &screen) {
        return frame.width() == double(screen.frame.width()) &&
               bottom == double(screen.frame.y()) + double(screen.frame.height());
    });
}

// The first screen whose horizontal span holds the window's and whose vertical span holds the
// window's bottom edge, edges included. A bottom edge lying on the seam of two stacked screens
// belongs to the upper one, whose area the window ends in, so screens that hold the bottom edge
// strictly below their top are preferred; with one screen at the top this changes nothing.
std::optional<ScreenInfo> TRWindowIsolator::screenForFrameOn(const QRectF &frame,
                                                             const QList<ScreenInfo> &screens)
{
    const double left = frame.x();
    const double right = frame.x() + frame.width();
    const double bottom = frame.y() + frame.height();
    const ScreenInfo *touching = nullptr;
    for (const ScreenInfo &screen : screens) {
        const double sx = screen.frame.x();
        const double sy = screen.frame.y();
        if (left < sx || right > sx + screen.frame.width() || bottom < sy ||
            bottom > sy + screen.frame.height())
            continue;
        if (bottom > sy)
            return screen;
        if (!touching)
            touching = &screen;
    }
    if (touching)
        return *touching;
    return std::nullopt;
}
