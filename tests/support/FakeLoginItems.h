// A login-item service for tests: records every call and answers what it is told to.
#pragma once

#include "platform/loginitems/LoginItems.h"

#include <QList>
#include <QString>

class FakeLoginItems : public platform::LoginItems {
public:
    struct Call {
        QString bundleIdentifier;
        bool enabled;
        bool operator==(const Call &) const = default;
    };

    bool setEnabled(const QString &bundleIdentifier, bool enabled) override
    {
        calls.append({bundleIdentifier, enabled});
        return answer;
    }

    QList<Call> calls;
    bool answer = true;
};
