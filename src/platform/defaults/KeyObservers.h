// Per-key observer lists: handlers registered for a key, called in registration order and
// synchronously by notify(). Used by the user-defaults store and the settings object.
#pragma once

#include "platform/notifications/NotificationCenter.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

class KeyObservers {
public:
    using Handler = std::function<void(const QString &key, const QVariant &newValue)>;
    using Token = NotificationCenter::Token;

    // Answers a token for remove(); never 0.
    Token add(const QString &key, Handler handler);
    void remove(Token token);

    // Calls every handler of `key`. Handlers may add or remove observers: one removed during
    // the call is not called afterwards, one added is called from the next notify().
    void notify(const QString &key, const QVariant &newValue);

    std::size_t count() const { return m_center.observerCount(); }

private:
    // A private centre: the key is the notification name, the new value its user info.
    NotificationCenter m_center;
};

} // namespace platform
