// Reads desktop entries the way the XDG menu and desktop-entry conventions describe: ids are the
// path below applications/ with '/' turned into '-', the first folder that holds an id wins, and
// hidden entries hide the id for the folders after them.
#include "platform/workspace/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace platform {

namespace {

struct ParsedEntry {
    QString name;
    QString startupWMClass;
    bool hidden = false;
    bool application = false;
};

// Another program's text goes into the exception list and from there into the settings file,
// which cannot hold a NUL character: a value ends at the first one, as a C reader would end it.
QString cutAtNul(const QString &value)
{
    const qsizetype nul = value.indexOf(QChar(0));
    return nul < 0 ? value : value.left(nul);
}

ParsedEntry parseEntry(const QString &path)
{
    ParsedEntry parsed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return parsed;
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = cutAtNul(line.mid(eq + 1)).trimmed();
        if (key == QLatin1String("Name"))
            parsed.name = value;
        else if (key == QLatin1String("StartupWMClass"))
            parsed.startupWMClass = value;
        else if (key == QLatin1String("Type"))
            parsed.application = value == QLatin1String("Application");
        else if (key == QLatin1String("Hidden"))
            parsed.hidden = value == QLatin1String("true");
    }
    return parsed;
}

} // namespace

DesktopEntryIndex &DesktopEntryIndex::shared()
{
    static DesktopEntryIndex index;
    return index;
}

QStringList DesktopEntryIndex::applicationDirectories()
{
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QLatin1String("/.local/share");
    dirs << home + QLatin1String("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        dirs << dir + QLatin1String("/applications");
    return dirs;
}

QString DesktopEntryIndex::stamp() const
{
    QString s;
    for (const QString &dir : applicationDirectories()) {
        const QFileInfo info(dir);
        s +=
            dir + u'@' + QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) + u';';
    }
    return s;
}

void DesktopEntryIndex::invalidate()
{
    m_loaded = false;
    m_entries.clear();
    m_cache.clear();
}

void DesktopEntryIndex::refreshIfStale()
{
    // A change of the folders themselves is seen at once; a change inside them within a second.
    if (m_loaded && m_sinceCheck.isValid() && m_sinceCheck.elapsed() < 1000 &&
        applicationDirectories() == m_directories)
        return;
    m_directories = applicationDirectories();
    m_sinceCheck.start();
    const QString now = stamp();
    if (m_loaded && now == m_stamp)
        return;
    m_stamp = now;
    load();
}

void DesktopEntryIndex::load()
{
    m_entries.clear();
    m_cache.clear();
    QSet<QString> seen;
    for (const QString &dir : applicationDirectories()) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        for (const QString &path : paths) {
            QString id = QDir(dir).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const ParsedEntry parsed = parseEntry(path);
            if (parsed.hidden || !parsed.application)
                continue;
            m_entries.push_back({id, parsed.name, parsed.startupWMClass});
        }
    }
    m_loaded = true;
}

DesktopEntryMatch DesktopEntryIndex::matchForWindowClass(const QString &instance, const QString &windowClass)
{
    refreshIfStale();
    const QString key = instance + u'\n' + windowClass;
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;

    const Entry *found = nullptr;
    // StartupWMClass is the entry's own claim, so it beats a guess from the file name.
    for (const QString &wanted : {windowClass, instance}) {
        for (const Entry &e : m_entries) {
            if (!wanted.isEmpty() && e.startupWMClass == wanted) {
                found = &e;
                break;
            }
        }
        if (found)
            break;
    }
    for (const QString &wanted : {windowClass, instance}) {
        if (found)
            break;
        // A window may carry only an instance name; an empty class is no reason to stop.
        if (wanted.isEmpty())
            continue;
        for (const Entry &e : m_entries) {
            if (e.id.compare(wanted, Qt::CaseInsensitive) == 0) {
                found = &e;
                break;
            }
        }
    }

    DesktopEntryMatch match;
    if (found) {
        match.bundleIdentifier = found->id;
        match.name = !found->name.isEmpty() ? found->name : !windowClass.isEmpty() ? windowClass : instance;
        match.fromDesktopEntry = true;
    } else {
        match.bundleIdentifier = windowClass;
        match.name = windowClass;
    }
    m_cache.insert(key, match);
    return match;
}

} // namespace platform
