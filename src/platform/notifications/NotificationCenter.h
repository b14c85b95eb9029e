// The notification centre: named notifications with an optional sender and user info,
// delivered synchronously on the posting (main) thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const QObject *object = nullptr; // the sender, or nothing
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = std::uint64_t;

    // The process-wide centre.
    static NotificationCenter &defaultCenter();

    // Observe `name` from `sender` (nullptr: from any sender). Handlers run in registration
    // order, synchronously inside post(). Answers a token for removeObserver(); never 0.
    Token addObserver(const QString &name, const QObject *sender, Handler handler);
    void removeObserver(Token token);

    // Calls every matching handler before it returns. Handlers may add or remove observers;
    // one removed during a post is not called afterwards, one added is called from the next post.
    void post(const QString &name, const QObject *sender = nullptr, const QVariantMap &userInfo = {});

    std::size_t observerCount() const;

private:
    struct Entry {
        Token token;
        QString name;
        const QObject *sender;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};

} // namespace platform
