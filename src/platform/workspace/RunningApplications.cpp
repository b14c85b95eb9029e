// Grouping of client windows into running applications, and icons from desktop entries.
#include "platform/workspace/RunningApplications.h"

#include "platform/workspace/DesktopEntryIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QTextStream>

namespace platform {

namespace {
// Side asked of a themed icon. QIcon may answer with a smaller pixmap, since it does not scale up;
// an icon loaded from an absolute path keeps its own size.
constexpr int kIconSize = 64;

// The Icon value of the [Desktop Entry] group.
QString iconKeyOfDesktopFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    // Lines before the first header and those of other groups are skipped, so an Icon given for a
    // desktop action is not taken for the application's.
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // "Icon=" is five characters, so "Icon=editor" gives "editor"; a localised "Icon[de]="
        // line does not match.
        if (inMainGroup && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}
} // namespace

QImage desktopEntryIcon(const QString &desktopEntryId)
{
    if (desktopEntryId.isEmpty() || desktopEntryId.contains(QLatin1Char('/')) ||
        desktopEntryId.startsWith(QLatin1Char('.')))
        return {};
    for (const QString &directory : DesktopEntryIndex::applicationDirectories()) {
        const QString path = directory + QLatin1Char('/') + desktopEntryId + QLatin1String(".desktop");
        if (!QFileInfo::exists(path))
            continue;
        // The first directory that has the entry decides: when that entry names no icon, later
        // directories are not tried.
        const QString icon = iconKeyOfDesktopFile(path);
        if (icon.isEmpty())
            return {};
        // A file that cannot be loaded gives a null image, which lets groupClientWindows() fall
        // back to a window's icon.
        if (QFileInfo(icon).isAbsolute())
            return QImage(icon);
        const QIcon themed = QIcon::fromTheme(icon);
        if (themed.isNull())
            return {};
        return themed.pixmap(kIconSize, kIconSize).toImage();
    }
    return {};
}

ApplicationNaming nameApplication(const QList<ClientWindowInfo> &windowsOfOneProcess)
{
    ApplicationNaming naming;
    for (const ClientWindowInfo &window : windowsOfOneProcess) {
        if (window.instance.isEmpty() && window.windowClass.isEmpty())
            continue;
        const DesktopEntryMatch match =
            DesktopEntryIndex::shared().matchForWindowClass(window.instance, window.windowClass);
        if (!match.bundleIdentifier.isEmpty())
            naming.bundleIdentifier = match.bundleIdentifier;
        if (!match.name.isEmpty())
            naming.localizedName = match.name;
        naming.fromDesktopEntry = match.fromDesktopEntry;
        // Stops at the first window with a WM_CLASS even when its match lacks an identifier or a
        // name; later windows do not fill the gap, so the answer comes from a single window.
        break;
    }
    return naming;
}

QList<RunningApplicationRecord> groupClientWindows(const QList<ClientWindowInfo> &windows)
{
    QList<QList<ClientWindowInfo>> groups;
    // Holds positions, not pointers, because appending to `groups` may move its elements.
    QHash<std::int32_t, qsizetype> byPid;
    for (const ClientWindowInfo &window : windows) {
        // Pid 0 never enters the hash, so such windows are not merged: pids 7, 0, 7, 0 give the
        // groups {7, 7}, {0} and {0}.
        qsizetype index = window.pid ? byPid.value(window.pid, -1) : -1;
        if (index < 0) {
            groups.append(QList<ClientWindowInfo>());
            index = groups.size() - 1;
            if (window.pid)
                byPid.insert(window.pid, index);
        }
        groups[index].append(window);
    }

    QList<RunningApplicationRecord> records;
    for (const QList<ClientWindowInfo> &group : std::as_const(groups)) {
        RunningApplicationRecord record;
        // front() is valid because a group is only made just before a window is appended to it.
        record.pid = group.front().pid;
        const ApplicationNaming naming = nameApplication(group);
        record.bundleIdentifier = naming.bundleIdentifier;
        record.localizedName = naming.localizedName;
        if (naming.fromDesktopEntry && naming.bundleIdentifier)
            record.icon = desktopEntryIcon(*naming.bundleIdentifier);
        // The lowest policy possible here, as each group has at least one window; a single taskbar
        // window raises it and nothing lowers it again.
        record.activationPolicy = ActivationPolicyAccessory;
        for (const ClientWindowInfo &window : group) {
            if (window.inTaskbar)
                record.activationPolicy = ActivationPolicyRegular;
            // Runs after the desktop entry's icon was tried, so it only fills a gap, with the
            // first window icon that is not null.
            if (record.icon.isNull() && !window.icon.isNull())
                record.icon = window.icon;
        }
        records.append(record);
    }
    return records;
}

} // namespace platform
