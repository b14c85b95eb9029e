// Rules the property-list readers and the writer share: how a date is kept on disk, and the
// note of values a reader leaves out because the writer could not write them back.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform::plist_rules {

// The reference date of property-list dates.
inline const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// A date as libplist keeps it: whole seconds from the reference date in 32 bits, and
// microseconds.
struct StoredDate {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

// Nothing when the writer cannot keep `date`: invalid, or outside the 32-bit range
// (1932-12-13T20:45:52Z to 2069-01-19T03:14:07Z).
inline std::optional<StoredDate> storedDate(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 ms = referenceDate().msecsTo(date);
    const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (sec < INT32_MIN || sec > INT32_MAX)
        return std::nullopt;
    return StoredDate{int32_t(sec), int32_t((ms - sec * 1000) * 1000)};
}

inline QString dateOutOfRange()
{
    return QStringLiteral("a date out of range");
}

// Where a value sits in the list, as a chain of steps on the reader's own stack: a dictionary
// key or an array index. Only spelled out when a value is dropped.
struct PathStep {
    const PathStep *parent = nullptr;
    const QString *key = nullptr; // else `index`
    qsizetype index = 0;

    QString spelled() const
    {
        QStringList steps;
        for (const PathStep *step = this; step; step = step->parent)
            steps.prepend(step->key ? *step->key : QString::number(step->index));
        return steps.join(QLatin1Char('/'));
    }
};

// The values a reader left out; the first is named for the log.
struct DroppedValues {
    int count = 0;
    QString first;

    void note(const QString &where, const QString &why)
    {
        if (count++ == 0)
            first = (where.isEmpty() ? QStringLiteral("the top level") : where) + QStringLiteral(": ") + why;
    }
};

} // namespace platform::plist_rules
