// Application-wide mouse-event monitors.
#include "kit/statusitem/LocalEventMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include <vector>

namespace kit {

namespace {
// Keeps one process-wide list of mouse-event handlers and runs each event past those whose mask
// matches. The first registration installs a filter on the application object, which turns presses
// and releases on Qt's windows into MonitoredEvents and passes them to dispatch(); other code may
// call dispatch() directly. The answer travels back as a bool, and the filter swallows the Qt
// event when a handler dropped it.
struct Monitor {
    LocalEventMonitor::Token token;
    quint64 mask;
    LocalEventMonitor::Handler handler;
};

std::vector<Monitor> &monitors()
{
    static std::vector<Monitor> list;
    return list;
}

// Whatever is not a press counts as a release, so the caller must let through only those two event
// types.
std::optional<EventType> typeOf(const QMouseEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    switch (event->button()) {
    case Qt::LeftButton:
        return press ? EventTypeLeftMouseDown : EventTypeLeftMouseUp;
    case Qt::RightButton:
        return press ? EventTypeRightMouseDown : EventTypeRightMouseUp;
    case Qt::NoButton:
        return std::nullopt;
    default:
        return press ? EventTypeOtherMouseDown : EventTypeOtherMouseUp;
    }
}

// Sees the window system's mouse events as they reach Qt's windows. Widgets get the same event
// again (and their parents, as it propagates); only the window's copy is looked at, once.
class QtEventTap : public QObject {
public:
    static void ensureInstalled()
    {
        static QtEventTap *tap = nullptr;
        // Without an application object nothing is installed, and the next registration tries
        // again.
        if (!tap && QCoreApplication::instance()) {
            tap = new QtEventTap();
            tap->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(tap);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets answer false to isWindowType(), which is true only of QWindow objects; this is
        // what picks out the window's copy.
        if ((event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) ||
            !watched->isWindowType() || monitors().empty())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const std::optional<EventType> type = typeOf(mouse);
        if (!type)
            return false;
        // The two answers are opposite: dispatch() says true to let the event go on, an event
        // filter says true to stop it.
        return !LocalEventMonitor::dispatch({*type, modifierFlagsFromQt(mouse->modifiers()), watched});
    }
};

LocalEventMonitor::Token &nextToken()
{
    // Counting from 1 leaves 0 free to mean "no monitor", which is how OXStatusItem's destructor
    // reads its token.
    static LocalEventMonitor::Token token = 1;
    return token;
}
} // namespace

quint64 modifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    // Ctrl with Shift gives bits 20 and 17, that is 1048576 + 131072 = 1179648. Modifiers not
    // tested here, such as the keypad's, are dropped.
    if (modifiers & Qt::ShiftModifier)
        flags |= EventModifierFlagShift;
    if (modifiers & Qt::MetaModifier)
        flags |= EventModifierFlagControl;
    if (modifiers & Qt::AltModifier)
        flags |= EventModifierFlagOption;
    if (modifiers & Qt::ControlModifier)
        flags |= EventModifierFlagCommand;
    return flags;
}

LocalEventMonitor::Token LocalEventMonitor::addLocalMonitorForEventsMatchingMask_handler(quint64 mask,
                                                                                         Handler handler)
{
    QtEventTap::ensureInstalled();
    const Token token = nextToken()++;
    monitors().push_back({token, mask, std::move(handler)});
    return token;
}

void LocalEventMonitor::removeMonitor(Token token)
{
    // An unknown token removes nothing.
    std::erase_if(monitors(), [token](const Monitor &monitor) { return monitor.token == token; });
}

bool LocalEventMonitor::dispatch(const MonitoredEvent &event)
{
    // A copy: a handler may add or remove monitors.
    const std::vector<Monitor> current = monitors();
    std::optional<MonitoredEvent> passing = event;
    for (const Monitor &monitor : current) {
        if (!(monitor.mask & eventMaskFromType(passing->type)) || !monitor.handler)
            continue;
        // A handler may answer with a changed event, and the next monitor is matched against the
        // changed type. The caller learns only whether the event goes on, not what was changed.
        passing = monitor.handler(*passing);
        if (!passing)
            return false;
    }
    return true;
}

int LocalEventMonitor::monitorCount()
{
    return int(monitors().size());
}

} // namespace kit
