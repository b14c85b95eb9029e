// Where the program keeps its files, after the XDG base-directory rules: each XDG_*_HOME
// variable when it holds an absolute path, else its default under $HOME. Read on every call,
// so a test that points the variables elsewhere is seen at once. Nothing here creates folders.
#pragma once

#include <QString>

namespace platform {

class AppPaths {
public:
    static QString homeFolder(); // $HOME, else the account's home from Qt
    static QString configHome(); // $XDG_CONFIG_HOME or ~/.config
    static QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
    static QString stateHome();  // $XDG_STATE_HOME or ~/.local/state
    static QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache

    static QString settingsFolder();    // <config>/umbrato
    static QString appDataFolder();     // <data>/umbrato, the per-user application data folder
    static QString appIconsFolder();    // <data>/umbrato/AppIcons
    static QString crashReportFolder(); // <state>/umbrato
    static QString autostartFolder();   // <config>/autostart

    static constexpr char kFolderName[] = "umbrato";
};

} // namespace platform
