// A crash-report client for tests: records its calls ("crash.start <id> Analytics,Crashes",
// "crash.handler", "crash.confirm 2") and lets the test run the installed handler.
// onStart runs inside start().
#pragma once

#include "platform/crashreport/CrashReporter.h"
#include "support/CallLog.h"

#include <QList>
#include <QStringList>

#include <functional>

// Stands in for the crash-report service and turns each call into an entry in a CallLog held by
// reference, so the log must outlive it. Nothing is sent: the handler and the confirmations are
// only kept in public fields, and the test calls the handler itself when it wants to play a crash.
class FakeCrashReporter : public platform::CrashReporter {
public:
    explicit FakeCrashReporter(CallLog &log) : m_log(log) {}

    void start(const QString &appSecret, const QList<Service> &services) override
    {
        QStringList names;
        for (Service service : services)
            names.append(service == Analytics ? QStringLiteral("Analytics") : QStringLiteral("Crashes"));
        m_log.add(QStringLiteral("crash.start %1 %2").arg(appSecret, names.join(QLatin1Char(','))));
        // Runs after the entry is logged, so whatever the hook logs comes after crash.start.
        if (onStart)
            onStart();
    }
    void setUserConfirmationHandler(ConfirmationHandler handler) override
    {
        m_log.add(QStringLiteral("crash.handler"));
        this->handler = std::move(handler);
    }
    void notifyWithUserConfirmation(UserConfirmation confirmation) override
    {
        confirmations.append(int(confirmation));
        m_log.add(QStringLiteral("crash.confirm %1").arg(int(confirmation)));
    }

    ConfirmationHandler handler;
    std::function<void()> onStart;
    QList<int> confirmations;

private:
    CallLog &m_log;
};
