// The services the main window and its pages reach: the settings, the exception list, the
// engine, the running applications, the beep, the URL opener and hiding the application.
// Each answers the process-wide instance unless a replacement was installed (tests install
// their own). Main thread only.
#pragma once

#include <QUrl>

#include <functional>

class QMUserDefaults;
class RHAppExceptionManager;
class TRWindowIsolator;
namespace platform {
class Beep;
class RunningApplications;
class UserDefaults;
} // namespace platform

class QMShellServices {
public:
    static QMShellServices &current();

    QMUserDefaults &defaults() const;
    // The store under defaults(): the shell's own keys ("SuppressQuitAlert") live there.
    platform::UserDefaults &store() const;
    RHAppExceptionManager &exceptions() const;
    TRWindowIsolator &isolator() const;
    platform::RunningApplications &runningApplications() const;
    platform::Beep &beep() const;
    // Opens the address through the desktop's link opener (platform::UrlOpener, which tests
    // replace); the result is not looked at.
    void openURL(const QUrl &url) const;
    // Hides the application: every visible window of the program goes off the screen (but for
    // its tray icon); none of them is closed.
    void hideApplication() const;

    // Replacements; nullptr (or an empty function) puts the process-wide one back.
    QMUserDefaults *defaultsOverride = nullptr;
    RHAppExceptionManager *exceptionsOverride = nullptr;
    TRWindowIsolator *isolatorOverride = nullptr;
    platform::RunningApplications *runningApplicationsOverride = nullptr;
    platform::Beep *beepOverride = nullptr;
    std::function<void()> applicationHider;
};
