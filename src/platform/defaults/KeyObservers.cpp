// Per-key observer lists, delivered through a private notification centre.
#include "platform/defaults/KeyObservers.h"

namespace platform {

namespace {
// Shared by add() and notify(): were the two to differ, handlers would get an invalid QVariant.
const QString kNewValue = QStringLiteral("new");
}

KeyObservers::Token KeyObservers::add(const QString &key, Handler handler)
{
    // The closure owns the handler and unpacks the notification, whose name is the key, into the
    // handler's two arguments.
    return m_center.addObserver(key, nullptr, [handler = std::move(handler)](const Notification &note) {
        handler(note.name, note.userInfo.value(kNewValue));
    });
}

void KeyObservers::remove(Token token)
{
    m_center.removeObserver(token);
}

void KeyObservers::notify(const QString &key, const QVariant &newValue)
{
    m_center.post(key, nullptr, {{kNewValue, newValue}});
}

} // namespace platform
