// The core for tests: answers canShowMainWindow as told and records every call
// ("core.launch ...", "core.canShow", "core.showWindow", "core.showAny"). A hook runs inside
// the launch call, for tests that look at the world at that moment.
#pragma once

#include "platform/core/TRCore.h"
#include "support/CallLog.h"

#include <functional>

class FakeTRCore : public TRCore {
public:
    FakeTRCore(CallLog &log, platform::NotificationCenter &center, platform::UserDefaults &store)
        : TRCore(center, store), m_log(log)
    {
    }

    void applicationDidLaunchWithConfig(const TRCConfig &config) override
    {
        launchedWith = config;
        ++launches;
        m_log.add(QStringLiteral("core.launch"));
        if (onLaunch)
            onLaunch();
    }
    bool canShowMainWindow() override
    {
        m_log.add(QStringLiteral("core.canShow"));
        return allowsMainWindow;
    }
    void showWindow() override { m_log.add(QStringLiteral("core.showWindow")); }
    void showAnyVisibleWindows() override { m_log.add(QStringLiteral("core.showAny")); }

    bool allowsMainWindow = true;
    TRCConfig launchedWith;
    int launches = 0;
    std::function<void()> onLaunch;

private:
    CallLog &m_log;
};
