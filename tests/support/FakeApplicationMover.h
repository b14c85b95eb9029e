// A move-to-Applications step for tests: records its one call ("mover.move").
#pragma once

#include "platform/mover/ApplicationMover.h"
#include "support/CallLog.h"

class FakeApplicationMover : public platform::ApplicationMover {
public:
    explicit FakeApplicationMover(CallLog &log) : m_log(log) {}
    Verdict moveToApplicationsFolderIfNecessary() override
    {
        m_log.add(QStringLiteral("mover.move"));
        return Installed;
    }

private:
    CallLog &m_log;
};
