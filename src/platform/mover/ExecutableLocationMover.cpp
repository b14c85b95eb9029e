// Where the executable lives, and what that means for moving it.
#include "platform/mover/ExecutableLocationMover.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

// Settles the executable's path once at construction, then judges it by its text alone:
// isInstalledPath() picks the verdict, and a negative one is logged. With no path given, the
// application object must already exist.
ExecutableLocationMover::ExecutableLocationMover(const QString &executablePath)
    : m_executablePath(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath)
{
}

bool ExecutableLocationMover::isInstalledPath(const QString &executablePath)
{
    if (!QDir::isAbsolutePath(executablePath))
        return false;
    // Cleaning resolves ".." before the folder name is taken: /opt/x/bin/../lib/tool is judged by
    // "lib", not "bin".
    const QFileInfo info(QDir::cleanPath(executablePath));
    return info.dir().dirName() == QLatin1String("bin");
}

ApplicationMover::Verdict ExecutableLocationMover::moveToApplicationsFolderIfNecessary()
{
    if (isInstalledPath(m_executablePath))
        return Installed;
    qCInfo(lcPlatform).noquote() << "running from" << QDir::toNativeSeparators(m_executablePath)
                                 << "- not installed; nothing moved (install with `cmake --install`)";
    return NotInstalled;
}

} // namespace platform
