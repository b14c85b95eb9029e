// XDG autostart entries as the login-item service.
#include "platform/loginitems/AutostartLoginItems.h"

#include "BuildSettings.h"
#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

// Turns login items on and off by writing or deleting one desktop entry per bundle identifier.
// setEnabled() checks the identifier first, because entryPath() puts it into a file name as it
// stands, then removes that file or fills it with the text from desktopEntry(). The shared
// instance here is built with neither folder nor program, so folder() and program() work both out
// again at each call.
LoginItems &LoginItems::standard()
{
    static AutostartLoginItems items;
    return items;
}

AutostartLoginItems::AutostartLoginItems(const QString &autostartFolder, const QString &program)
    : m_folder(autostartFolder), m_program(program)
{
}

QString AutostartLoginItems::folder() const
{
    return m_folder.isEmpty() ? AppPaths::autostartFolder() : m_folder;
}

QString AutostartLoginItems::program() const
{
    if (!m_program.isEmpty())
        return m_program;
    // applicationFilePath() needs an application object; without one, the link to the running
    // binary in /proc answers instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString AutostartLoginItems::entryPath(const QString &bundleIdentifier) const
{
    return folder() + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".desktop");
}

bool AutostartLoginItems::isValidIdentifier(const QString &bundleIdentifier)
{
    // The leading-dot rule keeps out "..", and hidden names. With ".desktop" added, 200 ASCII
    // characters make a 208-byte name, within the usual limit of 255.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.size() > 200 ||
        bundleIdentifier.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : bundleIdentifier) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!ok)
            return false;
    }
    return true;
}

QString AutostartLoginItems::quotedExecArgument(const QString &argument)
{
    // Inside a quoted argument, " ` $ and \ take a backslash; a literal % is written %%.
    // The Exec value is then a string value, whose own escape rule doubles every backslash.
    QString quoted;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Must follow the loop, so that the backslashes added there are doubled too: a$b becomes a\$b
    // and then a\\$b, and a single backslash ends up as four. The enclosing quotes come last and
    // stay unescaped.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray AutostartLoginItems::desktopEntry(const QString &program)
{
    if (program.isEmpty())
        return {};
    // A line feed in the path would end the Exec line and let the rest be read as further keys.
    for (QChar c : program) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    // Name and Icon as in the application's own desktop entry, so the session shows the same.
    const QString name = QString::fromLatin1(build::kBundleName);
    const QString icon = QString::fromLatin1(build::kBundleIdentifier);
    // The three-argument arg() substitutes in one pass, so a path holding %1, escaped to %%1, does
    // not get the name put into it.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.0\n"
                                        "Name=%1\n"
                                        "Comment=Starts %1 when you log in\n"
                                        "Exec=%2\n"
                                        "Icon=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(name, quotedExecArgument(program), icon);
    return text.toUtf8();
}

bool AutostartLoginItems::setEnabled(const QString &bundleIdentifier, bool enabled)
{
    if (!isValidIdentifier(bundleIdentifier)) {
        qCWarning(lcPlatform).noquote() << "Refusing a login item with the identifier" << bundleIdentifier;
        return false;
    }
    const QString path = entryPath(bundleIdentifier);
    if (!enabled) {
        // Nothing to remove counts as disabled already.
        return !QFileInfo::exists(path) || QFile::remove(path);
    }
    const QByteArray entry = desktopEntry(program());
    if (entry.isEmpty() || !QDir().mkpath(folder()))
        return false;
    QSaveFile file(path);
    // A failed or short write never reaches commit(), so QSaveFile discards its temporary file and
    // an earlier entry stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size() && file.commit();
}

} // namespace platform
