// XDG base-directory lookups for the program's folders.
#include "platform/AppPaths.h"

#include <QDir>

namespace platform {

namespace {

// Works out the base folder that the config, data, state and cache lookups share. An absolute
// value wins; an unset, empty or relative one falls back to the home folder plus the given suffix.
// With HOME=/home/a and XDG_CONFIG_HOME=conf, configHome() is /home/a/.config and settingsFolder()
// is /home/a/.config/umbrato.
QString xdgHome(const char *variable, const char *fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules say a relative value is invalid and must be ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(AppPaths::homeFolder() + QLatin1Char('/') + QLatin1String(fallbackUnderHome));
}

QString inside(const QString &folder, const char *name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

QString AppPaths::homeFolder()
{
    // An unset HOME and an empty one both read as an empty string, so both take Qt's answer.
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home);
}

QString AppPaths::configHome()
{
    return xdgHome("XDG_CONFIG_HOME", ".config");
}
QString AppPaths::dataHome()
{
    return xdgHome("XDG_DATA_HOME", ".local/share");
}
QString AppPaths::stateHome()
{
    return xdgHome("XDG_STATE_HOME", ".local/state");
}
QString AppPaths::cacheHome()
{
    return xdgHome("XDG_CACHE_HOME", ".cache");
}

QString AppPaths::settingsFolder()
{
    return inside(configHome(), kFolderName);
}
QString AppPaths::appDataFolder()
{
    return inside(dataHome(), kFolderName);
}
QString AppPaths::appIconsFolder()
{
    // Built on appDataFolder(), so it follows XDG_DATA_HOME too: /data gives
    // /data/umbrato/AppIcons.
    return inside(appDataFolder(), "AppIcons");
}
QString AppPaths::crashReportFolder()
{
    return inside(stateHome(), kFolderName);
}
QString AppPaths::autostartFolder()
{
    return inside(configHome(), "autostart");
}

} // namespace platform
