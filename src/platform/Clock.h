// The time the program takes for "now": the system's clock unless a test sets another.
// Main thread only.
#pragma once

#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // The current instant.
    virtual QDateTime now() const = 0;

    // The year of the Gregorian calendar at now(), in the system's time zone.
    int currentGregorianYear() const;

    // The clock in force: the system's unless another was set.
    static Clock &current();
    // Replaces it until the next call; nullptr gives the system's again. Not owned.
    static void setCurrent(Clock *clock);
};

} // namespace platform
