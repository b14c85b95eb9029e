// The clock: the system's, or one a test sets.
#include "platform/Clock.h"

#include <QCalendar>

namespace platform {

namespace {
class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

Clock *&replacement()
{
    static Clock *clock = nullptr;
    return clock;
}
} // namespace

int Clock::currentGregorianYear() const
{
    // Local time comes first because a clock may answer in UTC: 23:30 UTC on 31 December 2024 is
    // already 2025 in a UTC+1 zone.
    return now().toLocalTime().date().year(QCalendar(QCalendar::System::Gregorian));
}

Clock &Clock::current()
{
    static SystemClock system;
    return replacement() ? *replacement() : system;
}

void Clock::setCurrent(Clock *clock)
{
    // Only the pointer is kept, so the clock must outlive its use here.
    replacement() = clock;
}

} // namespace platform
