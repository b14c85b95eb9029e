// An update controller for tests: records its set-up and checks ("updater.delegate",
// "updater.autoCheck 1", "updater.check") and keeps the delegate for the test to question.
#pragma once

#include "platform/update/Updater.h"
#include "support/CallLog.h"

class FakeUpdater : public platform::Updater {
public:
    explicit FakeUpdater(CallLog &log) : m_log(log) {}

    void setDelegate(platform::UpdaterDelegate *delegate) override
    {
        this->delegate = delegate;
        m_log.add(QStringLiteral("updater.delegate"));
    }
    void setAutomaticallyChecksForUpdates(bool checks) override
    {
        m_log.add(QStringLiteral("updater.autoCheck %1").arg(int(checks)));
    }
    void setAutomaticallyDownloadsUpdates(bool downloads) override
    {
        m_log.add(QStringLiteral("updater.autoDownload %1").arg(int(downloads)));
    }
    void setSendsSystemProfile(bool sends) override
    {
        m_log.add(QStringLiteral("updater.profile %1").arg(int(sends)));
    }
    void checkForUpdates() override { m_log.add(QStringLiteral("updater.check")); }

    platform::UpdaterDelegate *delegate = nullptr;

private:
    CallLog &m_log;
};
