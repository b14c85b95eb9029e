// A process-type service for tests: records switches ("process.type 4") and activations
// ("process.activate", "process.activateWindow"); holds the keyboard as `keyboardFocus` says.
#pragma once

#include "platform/workspace/ProcessType.h"
#include "support/CallLog.h"

// Logs each switch and activation to the CallLog it is given, which must outlive it, and answers
// queries from fields the test sets.
class FakeProcessType : public platform::ProcessType {
public:
    explicit FakeProcessType(CallLog &log) : m_log(log) {}

    bool transformProcessType(Type type) override
    {
        m_log.add(QStringLiteral("process.type %1").arg(int(type)));
        // Stored whatever `answer` says, so after a switch that reports false processType() still
        // gives the requested type.
        m_type = type;
        return answer;
    }
    Type processType() const override { return m_type; }
    void activateIgnoringOtherApps() override
    {
        ++activations;
        m_log.add(QStringLiteral("process.activate"));
    }
    void activateWindow(QWindow *) override { m_log.add(QStringLiteral("process.activateWindow")); }
    bool holdsKeyboardFocus() const override { return keyboardFocus; }

    bool answer = true;
    bool keyboardFocus = false;
    int activations = 0;

private:
    CallLog &m_log;
    Type m_type = ForegroundApplication;
};
