// Everything the shell's pages reach, made afresh over a temporary home and installed as the
// shell's services for one test: the store, settings, exception list, an engine on a fake window
// server, fake running applications, a counting beep, a recording link opener and hider.
#pragma once

#include "app/QMShellServices.h"
#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/TRWindowIsolator.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/FakeBeep.h"
#include "support/FakeLoginItems.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeUrlOpener.h"
#include "support/FakeWindowServer.h"
#include "support/TempHome.h"

#include <QList>
#include <QUrl>

#include <memory>

// Builds the chain from store to settings to exceptions to isolator, each made from the ones
// before, then points the shared QMShellServices at these objects; the destructor takes them out
// again. As the services are one shared object, two fixtures alive at once would overwrite each
// other's entries. A test drives the pages through the services and reads the results from the
// public members.
class ShellFixture {
public:
    ShellFixture()
        : store(std::make_unique<platform::UserDefaults>(home.configHome() + "/umbrato/test.plist")),
          defaults(std::make_unique<QMUserDefaults>(*store, login)),
          exceptions(std::make_unique<RHAppExceptionManager>(*defaults)),
          isolator(std::make_unique<TRWindowIsolator>(server, center, *defaults, *exceptions))
    {
        server.setScreens({{1, "screen", QRect(0, 0, 1920, 1080)}});
        server.setMainScreen(platform::ScreenInfo{1, "screen", QRect(0, 0, 1920, 1080)});
        QMShellServices &services = QMShellServices::current();
        services.defaultsOverride = defaults.get();
        services.exceptionsOverride = exceptions.get();
        services.isolatorOverride = isolator.get();
        services.runningApplicationsOverride = &running;
        services.beepOverride = &beep;
        // Holds this fixture's address, so it must not be called after the fixture is gone; the
        // destructor replaces it with an empty function.
        services.applicationHider = [this] { ++hides; };
    }

    ~ShellFixture()
    {
        // Runs before any member is destroyed, so the services do not point at half-dismantled
        // objects.
        QMShellServices &services = QMShellServices::current();
        services.defaultsOverride = nullptr;
        services.exceptionsOverride = nullptr;
        services.isolatorOverride = nullptr;
        services.runningApplicationsOverride = nullptr;
        services.beepOverride = nullptr;
        services.applicationHider = {};
    }

    // The order of the members matters: they are made from top to bottom and destroyed in reverse.
    // The home must exist before the store takes its path from it, and login, server and center
    // before the objects that are handed references to them.
    TempHome home;
    FakeLoginItems login;
    FakeWindowServer server;
    platform::NotificationCenter center;
    std::unique_ptr<platform::UserDefaults> store;
    std::unique_ptr<QMUserDefaults> defaults;
    std::unique_ptr<RHAppExceptionManager> exceptions;
    std::unique_ptr<TRWindowIsolator> isolator;
    FakeRunningApplications running;
    FakeBeep beep;
    FakeUrlOpener urls;
    int hides = 0;
};
