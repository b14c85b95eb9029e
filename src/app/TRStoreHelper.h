// The program's link to its two outside services: it starts the crash-report client with a
// consent prompt of its own and sets up the self-update controller on the feed formed from the
// same identifier; later it runs the update checks the user asks for. A process-wide single
// instance; everything runs on the main thread.
#pragma once

#include "platform/update/Updater.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class CrashReporter;
class NotificationCenter;
class UserDefaults;
} // namespace platform

// Posted (no sender, no user info) just before the update controller relaunches the program.
inline constexpr char TRUpdaterWillInstallUpdateNotification[] = "TRUpdaterWillInstallUpdateNotification";

class TRStoreHelper : public QObject, public platform::UpdaterDelegate {
    Q_OBJECT
public:
    using UpdaterFactory = std::function<std::unique_ptr<platform::Updater>()>;

    // Registered before the crash-report client starts.
    static constexpr char kCrashOnExceptionsKey[] = "NSApplicationCrashOnExceptions";

    // The shared helper over the real crash-report client (reports in the state folder) and
    // update controller, the standard store and the default centre; made on the first call.
    static TRStoreHelper &sharedHelper();

    TRStoreHelper(platform::CrashReporter &crashReporter, UpdaterFactory makeUpdater,
                  platform::UserDefaults &store, platform::NotificationCenter &center,
                  QObject *parent = nullptr);
    ~TRStoreHelper() override;

    // Once, at launch: formats the identifier, starts crash reporting with it and sets up the
    // update controller on "<feed base>/<formatted identifier>". An identifier that cannot be
    // formatted starts neither (logged).
    void configureWithCrashReportingIdentifier(const QString &crashReportingIdentifier);

    // 32 characters: cut 8-4-4-4-12 and joined by "-"; else a string holding "-" unchanged;
    // else nothing.
    static std::optional<QString> formattedUUIDWithString(const QString &string);

    void configureCrashReportingWithIdentifier(const QString &identifier);
    // The consent alert, run modally; hands the answer to the client and answers true.
    bool promptUserForCrashHandlingConfirmation();
    void configureUpdaterWithFeedURL(const QString &feedURL);
    // A user-started check; nothing before the update controller exists.
    void checkForUpdates();

    platform::Updater *updater() const { return m_updater.get(); }
    // The feed base address; the build setting unless a test sets another.
    void setFeedBase(const QString &feedBase) { m_feedBase = feedBase; }

    // platform::UpdaterDelegate
    bool updaterShouldPromptForPermissionToCheckForUpdates() override { return false; }
    void updaterWillRelaunchApplication() override;

private:
    platform::CrashReporter &m_crashReporter;
    UpdaterFactory m_makeUpdater;
    platform::UserDefaults &m_store;
    platform::NotificationCenter &m_center;
    QString m_feedBase;
    std::unique_ptr<platform::Updater> m_updater;
};
