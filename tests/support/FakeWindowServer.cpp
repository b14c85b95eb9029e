// The in-memory window server of the engine tests.
#include "support/FakeWindowServer.h"

#include <algorithm>

using platform::ScreenInfo;
using platform::WindowDescription;
using platform::WindowNumber;

namespace {

// Keeps the other programs' windows and the panels apart and merges them into one front-to-back
// list when it is next read. Changes to the windows, and those to panels that show in the list, go
// through stackingChanged(), which marks the list stale and moves the serial on. Panels are owned
// by whoever created them; the server holds plain pointers, which each panel's destructor takes
// out again. Server and panels write to one log, so a test can check the order of operations
// across both.
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

FakeWindowServer::FakeWindowServer() = default;

FakeWindowServer::~FakeWindowServer()
{
    // A panel holds a reference to its server and calls it from its destructor, so a panel left
    // over here would later reach a dead object. qFatal ends the test run at once instead.
    if (!m_panels.empty())
        qFatal("FakeWindowServer: panels must not outlive their server");
}

void FakeWindowServer::setWindows(std::vector<WindowDescription> windows)
{
    m_clients = std::move(windows);
    stackingChanged();
}

void FakeWindowServer::setFrontApplication(const std::optional<platform::RunningApplication> &app)
{
    m_front = app;
    // Looked up once, here: a later setIdentity() for the same pid does not change the active
    // identity. No application gives an empty identity.
    m_activeIdentity = app ? identityForPid(app->pid) : platform::ProcessIdentity{};
    ++m_serial;
}

QStringList FakeWindowServer::takeLog()
{
    // Hands the entries over and leaves an empty log, so the next call returns only what was
    // recorded in between.
    return std::exchange(m_log, {});
}

void FakeWindowServer::record(const QString &entry)
{
    if (m_recording)
        m_log.append(entry);
}

// The stack is rebuilt only after a change, so an unchanged read costs what a backend's kept
// mirror would. A panel stands where it was last ordered relative to the other windows; of two
// panels ordered to the same place, the later one ends nearer to it.
const std::vector<WindowDescription> &FakeWindowServer::onScreenWindows()
{
    ++m_listReads;
    // After a break the emptied list is returned even when marked stale, so windows set later do
    // not bring it back.
    if (!m_dirty || m_broken)
        return m_stack;
    m_stack = m_clients;
    std::vector<FakePanel *> visible;
    for (FakePanel *panel : m_panels)
        if (panel->m_visible)
            visible.push_back(panel);
    // Each ordering takes a new sequence number, so no two visible panels tie. Inserting in that
    // order puts the later one nearer: with 42 and 7 in the list and panels 1 and 2 ordered below
    // 42 in turn, the result is 42, panel 2, panel 1, 7.
    std::sort(visible.begin(), visible.end(),
              [](const FakePanel *a, const FakePanel *b) { return a->m_orderedAt < b->m_orderedAt; });
    for (const FakePanel *panel : visible) {
        WindowDescription d;
        d.number = panel->m_number;
        d.ownerPid = kOwnPid;
        d.ownerName = QStringLiteral("umbrato");
        d.alpha = float(panel->m_alpha);
        d.bounds = QRectF(panel->m_frame);
        // The back is the fallback: it serves Anchor::Back and also a panel whose reference window
        // is not in the list at this point.
        auto at = m_stack.end();
        if (panel->m_anchor == FakePanel::Anchor::Front) {
            at = m_stack.begin();
        } else if (panel->m_anchor == FakePanel::Anchor::Below && panel->m_below != 0) {
            const auto found = std::find_if(m_stack.begin(), m_stack.end(), [&](const WindowDescription &w) {
                return w.number == panel->m_below;
            });
            if (found != m_stack.end())
                at = found + 1;
        }
        m_stack.insert(at, d);
    }
    m_dirty = false;
    return m_stack;
}

void FakeWindowServer::breakIfDue(const char *call)
{
    // Breaks once only; later calls of the named function leave the state alone.
    if (m_broken || m_breakDuring != QLatin1String(call))
        return;
    m_broken = true;
    ++m_serial;
    // Cleared in place: the storage stays, so a reader that kept pointers into the list reads
    // the overwritten records rather than freed memory.
    for (WindowDescription &w : m_stack) {
        w.number = -1;
        w.ownerPid = -1;
        w.name = QStringLiteral("gone");
        w.bounds = QRectF();
    }
    m_stack.clear();
    m_clients.clear();
    record(QStringLiteral("connection broken"));
}

QList<ScreenInfo> FakeWindowServer::screens()
{
    breakIfDue("screens");
    return m_screens;
}

std::optional<ScreenInfo> FakeWindowServer::mainScreen()
{
    breakIfDue("mainScreen");
    return m_mainScreen;
}

std::optional<platform::RunningApplication> FakeWindowServer::frontmostApplication()
{
    breakIfDue("frontmostApplication");
    return m_front;
}

platform::ProcessIdentity FakeWindowServer::activeApplicationIdentity()
{
    breakIfDue("activeApplicationIdentity");
    return m_activeIdentity;
}

platform::ProcessIdentity FakeWindowServer::identityForPid(std::int32_t pid)
{
    // An identity set by the test wins, even for pid 0. Otherwise pid 0 gives an empty identity
    // and any other pid a fixed one, such as {100, 1} for 100, so repeated lookups compare equal.
    if (const auto found = m_identities.constFind(pid); found != m_identities.constEnd())
        return *found;
    if (pid == 0)
        return {};
    return {pid, 1};
}

void FakeWindowServer::activateApplicationWithAllWindows(std::int32_t pid)
{
    record(QStringLiteral("activate %1").arg(pid));
}

std::unique_ptr<platform::OverlayPanel> FakeWindowServer::createPanel(const QRect &frame)
{
    // Counts up and is not lowered when a panel goes, so indexes and window numbers are not
    // reused: the first panel has index 1 and number kFirstPanelNumber + 1.
    ++m_created;
    // FakePanel's constructor is private and open to this class as a friend; std::make_unique
    // could not call it.
    std::unique_ptr<FakePanel> panel(new FakePanel(*this, m_created, frame));
    m_panels.push_back(panel.get());
    record(QStringLiteral("createPanel %1 %2").arg(m_created).arg(rectText(frame)));
    return panel;
}

void FakeWindowServer::flush()
{
    record(QStringLiteral("flush"));
}

void FakeWindowServer::panelGone(FakePanel *panel)
{
    m_panels.erase(std::remove(m_panels.begin(), m_panels.end(), panel), m_panels.end());
    // A hidden panel was not in the list, so its going leaves the list valid.
    if (panel->m_visible)
        stackingChanged();
}

FakePanel::FakePanel(FakeWindowServer &server, int index, const QRect &frame)
    : m_server(server), m_index(index), m_number(FakeWindowServer::kFirstPanelNumber + index), m_frame(frame)
{
}

FakePanel::~FakePanel()
{
    m_server.record(QStringLiteral("panel %1 destroyed").arg(m_index));
    m_server.panelGone(this);
}

void FakePanel::setBackgroundColor(const QColor &color)
{
    m_color = color;
    m_server.record(QStringLiteral("panel %1 color %2")
                        .arg(m_index)
                        .arg(color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("none")));
}

void FakePanel::setAlphaValue(double alpha)
{
    const bool changed = alpha != m_alpha;
    m_alpha = alpha;
    m_server.record(QStringLiteral("panel %1 alpha %2").arg(m_index).arg(alpha));
    // The call is logged in any case, but the list goes stale only when a visible panel really
    // changes, so repeating a value does not move the serial.
    if (m_visible && changed)
        m_server.stackingChanged();
}

void FakePanel::setFrame(const QRect &frame)
{
    const bool changed = frame != m_frame;
    m_frame = frame;
    m_server.record(QStringLiteral("panel %1 frame %2").arg(m_index).arg(rectText(frame)));
    if (m_visible && changed)
        m_server.stackingChanged();
}

// The screen the frame overlaps most, as a real panel answers it.
std::optional<ScreenInfo> FakePanel::screen() const
{
    std::optional<ScreenInfo> best;
    // Starting at 0 with a strict comparison means a frame that touches no screen gives no answer,
    // and of two equal overlaps the earlier screen in the list wins.
    qint64 bestArea = 0;
    for (const ScreenInfo &s : m_server.m_screens) {
        const QRect overlap = s.frame.intersected(m_frame);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

void FakePanel::orderOut()
{
    m_server.record(QStringLiteral("panel %1 orderOut").arg(m_index));
    // Asked before the flag is cleared; hiding a panel that is already hidden is logged but
    // changes nothing.
    if (m_visible)
        m_server.stackingChanged();
    m_visible = false;
}

void FakePanel::orderFrontRegardless()
{
    m_server.record(QStringLiteral("panel %1 orderFront").arg(m_index));
    ordered(Anchor::Front, 0);
}

void FakePanel::orderBelow(WindowNumber number)
{
    m_server.record(QStringLiteral("panel %1 orderBelow %2").arg(m_index).arg(number));
    // Number 0 means behind everything, so it gets its own anchor instead of a search for a
    // window.
    ordered(number == 0 ? Anchor::Back : Anchor::Below, number);
}

void FakePanel::ordered(Anchor anchor, WindowNumber below)
{
    // Ordering a panel to where it already stands changes nothing in the list, as on a real server.
    if (m_visible && m_anchor == anchor && m_below == below)
        return;
    m_visible = true;
    m_anchor = anchor;
    m_below = below;
    // Taken only when the panel really moves, so a repeated order does not lift it above a panel
    // that was ordered to the same place after it.
    m_orderedAt = ++m_server.m_orderSequence;
    m_server.stackingChanged();
}

void FakePanel::center()
{
    // Uses the screen the panel is mostly on, else the main one; with neither, the frame stays and
    // only the log entry is made. On a 1920x1080 screen at 0,0 a 100x50 panel moves to 910,515.
    const auto on = screen();
    const auto s = on ? on : m_server.m_mainScreen;
    if (s) {
        QRect moved = m_frame;
        moved.moveCenter(s->frame.center());
        m_frame = moved;
        if (m_visible)
            m_server.stackingChanged();
    }
    m_server.record(QStringLiteral("panel %1 center").arg(m_index));
}
