// One list of calls that several fakes write into, so that a test sees their order.
#pragma once

#include <QStringList>

#include <utility>

struct CallLog {
    QStringList entries;
    void add(const QString &entry) { entries.append(entry); }
    QStringList take() { return std::exchange(entries, {}); }
};
