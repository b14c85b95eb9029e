// The notification centre: synchronous, main-thread delivery by name and sender.
#include "platform/notifications/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const QObject *sender,
                                                          Handler handler)
{
    const Token token = m_nextToken++;
    m_entries.push_back({token, name, sender, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(m_entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::post(const QString &name, const QObject *sender, const QVariantMap &userInfo)
{
    const Notification note{name, sender, userInfo};
    // Collect the tokens first: handlers may change the list while we deliver.
    std::vector<Token> matching;
    for (const Entry &e : m_entries) {
        if (e.name == name && (e.sender == nullptr || e.sender == sender))
            matching.push_back(e.token);
    }
    for (Token token : matching) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [token](const Entry &e) { return e.token == token; });
        if (it == m_entries.end())
            continue;                  // removed by an earlier handler of this post
        Handler handler = it->handler; // a copy: the handler may remove itself
        handler(note);
    }
}

std::size_t NotificationCenter::observerCount() const
{
    return m_entries.size();
}

} // namespace platform
