// Running applications for tests: whatever list the test sets, counted per request.
#pragma once

#include "platform/workspace/RunningApplications.h"

// Hands out the list the test has filled, unfiltered, and counts the requests, so a test can tell
// a fresh request from a reused result.
class FakeRunningApplications : public platform::RunningApplications {
public:
    QList<platform::RunningApplicationRecord> runningApplications() override
    {
        ++requests;
        return applications;
    }

    // Fields not set here keep the record's defaults; pid is 0 unless given.
    static platform::RunningApplicationRecord regular(const QString &name, const QString &bundle,
                                                      std::int32_t pid = 0)
    {
        platform::RunningApplicationRecord record;
        record.pid = pid;
        record.localizedName = name;
        record.bundleIdentifier = bundle;
        return record;
    }

    QList<platform::RunningApplicationRecord> applications;
    int requests = 0;
};
