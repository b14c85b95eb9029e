// An engine over the fake window server, real settings in a fresh temporary home and its own
// notification centre, plus small builders for windows and screens.
#pragma once

#include <QImage>
#include <QMetaType>

#include <optional>
#include <vector>

#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/RHBlacklistedApp.h"
#include "engine/TRWindowIsolator.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/FakeLoginItems.h"
#include "support/FakeWindowServer.h"
#include "support/TempHome.h"

using Windows = std::vector<platform::WindowDescription>;
using Screens = QList<platform::ScreenInfo>;
Q_DECLARE_METATYPE(Windows)
Q_DECLARE_METATYPE(platform::ScreenInfo)

namespace fixture {

inline constexpr std::int32_t kFrontPid = 100;
inline constexpr std::int32_t kOtherPid = 200;

inline platform::ScreenInfo screen(std::uint64_t id, int x, int y, int w, int h)
{
    return {id, QStringLiteral("S%1").arg(id), QRect(x, y, w, h)};
}

// Two monitors side by side, the left one primary.
inline const platform::ScreenInfo kLeft = screen(1, 0, 0, 1920, 1080);
inline const platform::ScreenInfo kRight = screen(2, 1920, 0, 1280, 1024);

inline platform::WindowDescription window(platform::WindowNumber number, std::int32_t pid,
                                          std::optional<QString> name, QRectF bounds = {100, 100, 800, 600},
                                          std::int64_t level = platform::kNormalWindowLevel,
                                          float alpha = 1.0f, QString owner = QStringLiteral("App"))
{
    platform::WindowDescription w;
    w.number = number;
    w.ownerPid = pid;
    w.ownerName = std::move(owner);
    w.alpha = alpha;
    w.name = std::move(name);
    w.level = level;
    w.bounds = bounds;
    return w;
}

inline platform::RunningApplication app(std::int32_t pid, const QString &bundle)
{
    return {pid, bundle, bundle};
}

} // namespace fixture

// A test program's main that runs every test twice: on a server that cannot tell whether anything
// changed, where every tick reads, and on one that can, where an unchanged tick reads nothing.
// Both must behave alike.
#define ENGINE_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        TestClass test;                                                                                      \
        EngineFixture::tracksChanges = false;                                                                \
        int failed = QTest::qExec(&test, argc, argv);                                                        \
        EngineFixture::tracksChanges = true;                                                                 \
        failed += QTest::qExec(&test, argc, argv);                                                           \
        return failed;                                                                                       \
    }

struct EngineFixture {
    // Whether new fixtures' servers tell when nothing changed (FakeWindowServer::setTracksChanges).
    static inline bool tracksChanges = false;

    EngineFixture()
    {
        server.setTracksChanges(tracksChanges);
        server.setScreens({fixture::kLeft, fixture::kRight});
        server.setMainScreen(fixture::kLeft);
        server.setFrontApplication(fixture::app(fixture::kFrontPid, QStringLiteral("org.example.front")));
    }

    void exempt(const QString &bundle)
    {
        QImage icon(1, 1, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        exceptions.addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon(bundle, bundle, icon));
    }

    // The numbers of the fake's current window list, front to back.
    TRWindowIsolator::NumberList currentNumbers()
    {
        TRWindowIsolator::NumberList numbers;
        for (const auto &w : server.onScreenWindows())
            numbers.push_back(w.number);
        return numbers;
    }

    TempHome home;
    platform::UserDefaults store{home.path() + QStringLiteral("/settings.plist")};
    FakeLoginItems loginItems;
    QMUserDefaults defaults{store, loginItems};
    RHAppExceptionManager exceptions{defaults};
    platform::NotificationCenter center;
    FakeWindowServer server;
    TRWindowIsolator engine{server, center, defaults, exceptions};
};
