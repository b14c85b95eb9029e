// Whether a StatusNotifierItem host runs on the session bus, the test that decides whether the
// tray draws buttons for its items.
#pragma once

namespace platform {

// Asks the session bus's org.kde.StatusNotifierWatcher for IsStatusNotifierHostRegistered.
// False without a session bus, without a watcher, when no host has registered with it, or
// before the application object exists.
// Never starts a bus. Main thread; makes blocking bus calls.
bool statusNotifierHostIsRegistered();

} // namespace platform
