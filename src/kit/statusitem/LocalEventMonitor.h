// Application-wide mouse-event monitors: a handler sees each matching mouse event of this
// application before it is delivered, and answers whether it goes on. Events from Qt's own
// windows are caught as the window system delivers them; events that reach the program another
// way (a click the tray reports on its item) are handed in with dispatch(). Main thread only.
#pragma once

#include <QObject>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>

namespace kit {

// Event types and masks keep the kit's own numbers, which stored masks and callers rely on.
enum EventType : int {
    EventTypeLeftMouseDown = 1,
    EventTypeLeftMouseUp = 2,
    EventTypeRightMouseDown = 3,
    EventTypeRightMouseUp = 4,
    EventTypeOtherMouseDown = 25,
    EventTypeOtherMouseUp = 26,
};
constexpr quint64 eventMaskFromType(EventType type)
{
    return quint64(1) << type;
}
inline constexpr quint64 EventMaskLeftMouseDown = eventMaskFromType(EventTypeLeftMouseDown);
inline constexpr quint64 EventMaskRightMouseUp = eventMaskFromType(EventTypeRightMouseUp);

// Modifier bits. The kit's command key is Ctrl here, as in Qt's own mapping; its
// control key is the Meta (Super) key.
enum EventModifierFlag : quint64 {
    EventModifierFlagShift = 1u << 17,
    EventModifierFlagControl = 1u << 18,
    EventModifierFlagOption = 1u << 19,
    EventModifierFlagCommand = 1u << 20,
};
quint64 modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

struct MonitoredEvent {
    EventType type = EventTypeLeftMouseDown;
    quint64 modifierFlags = 0;
    // The window the event is for: a Qt window, or whatever object stands for a window that
    // is not ours (the tray's button).
    const QObject *window = nullptr;
};

class LocalEventMonitor {
public:
    // Answers the event to let it go on, nothing to drop it.
    using Handler = std::function<std::optional<MonitoredEvent>(const MonitoredEvent &)>;
    using Token = std::uint64_t;

    static Token addLocalMonitorForEventsMatchingMask_handler(quint64 mask, Handler handler);
    static void removeMonitor(Token token);
    // Runs the matching handlers in the order they were added, until one drops the event;
    // answers whether it goes on.
    static bool dispatch(const MonitoredEvent &event);
    static int monitorCount();
};

} // namespace kit
