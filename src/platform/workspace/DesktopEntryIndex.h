// Finds the XDG desktop entry of an X11 application from its WM_CLASS, so that a window's
// owner gets the desktop-entry id as its bundle identifier and the entry's Name as its name.
// Pure Qt; reads $XDG_DATA_HOME/applications and every $XDG_DATA_DIRS/applications.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

struct DesktopEntryMatch {
    QString bundleIdentifier; // the desktop-entry id ("org.example.App"), else the WM_CLASS class;
                              // empty (no identifier) without either
    QString name;             // the entry's Name, else the WM_CLASS class
    bool fromDesktopEntry = false;
};

class DesktopEntryIndex {
public:
    // The process-wide index; main thread only.
    static DesktopEntryIndex &shared();

    // The entry whose StartupWMClass equals the class (then the instance), else the entry whose
    // id equals either, ignoring case; an empty string matches nothing. Without an entry, the
    // class stands for both answers. Values read from entries end at a NUL character. The
    // entries are read once and read again when the XDG variables or a folder's time change
    // (looked at no more than once a second).
    DesktopEntryMatch matchForWindowClass(const QString &instance, const QString &windowClass);

    // The applications folders in precedence order, from the environment as it is now.
    static QStringList applicationDirectories();

    // Forgets everything read; the next lookup reads the folders again.
    void invalidate();

private:
    struct Entry {
        QString id;
        QString name;
        QString startupWMClass;
    };
    void refreshIfStale();
    void load();
    QString stamp() const;

    std::vector<Entry> m_entries;
    QHash<QString, DesktopEntryMatch> m_cache;
    QString m_stamp;
    QStringList m_directories;
    bool m_loaded = false;
    QElapsedTimer m_sinceCheck;
};

} // namespace platform
