// The self-update controller as the program sees it: automatic and user-started checks of the
// update feed, whose address is registered in the user-defaults store under kFeedURLKey before
// the controller is made. Main thread only. The real one is FeedUpdater; tests use a fake.
#pragma once

namespace platform {

class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Whether the user is asked before the first automatic check.
    virtual bool updaterShouldPromptForPermissionToCheckForUpdates() = 0;
    // Just before the program is ended and started again to install an update.
    virtual void updaterWillRelaunchApplication() = 0;
};

class Updater {
public:
    static constexpr char kFeedURLKey[] = "UpdateFeedURL";

    virtual ~Updater() = default;

    // Not owned; may be null.
    virtual void setDelegate(UpdaterDelegate *delegate) = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool downloads) = 0;
    virtual void setSendsSystemProfile(bool sends) = 0;
    // A check the user asked for: its result is always shown, "up to date" included.
    virtual void checkForUpdates() = 0;
};

} // namespace platform
