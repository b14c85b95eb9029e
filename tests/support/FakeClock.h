// A clock for tests that stands still at the instant it is given. While it lives it is the
// clock in force.
#pragma once

#include "platform/Clock.h"

#include <QByteArray>

#include <ctime>

class FakeClock : public platform::Clock {
public:
    explicit FakeClock(const QDateTime &instant) : instant(instant) { platform::Clock::setCurrent(this); }
    ~FakeClock() override { platform::Clock::setCurrent(nullptr); }

    QDateTime now() const override { return instant; }

    QDateTime instant;
};

// The system's time zone set to a POSIX TZ rule ("JST-9": nine hours east of UTC) while it
// lives, and the one before given back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray &rule)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ"))
    {
        qputenv("TZ", rule);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_had;
    QByteArray m_before;
};
