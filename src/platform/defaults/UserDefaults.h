// The user-defaults store: property-list values under string keys, kept in one XML property
// list file, with a volatile layer of registered defaults that answers only while a key has no
// stored value. Every change is written to the file (atomically, through a renamed temporary
// file) before the setter returns. A file that exists but cannot be parsed, or whose values
// could not be written back, is moved aside as "<name>.corrupt-<UTC time>", reported once, and
// the store starts empty; it is never overwritten. Single values the writer could not keep (a
// date out of its range) are left out at load, with one log line. Temporary files a killed
// writer left are removed at load. Main thread only.
#pragma once

#include "platform/defaults/KeyObservers.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace platform {

class UserDefaults {
public:
    using Observer = KeyObservers::Handler;
    using Token = KeyObservers::Token;

    // Loads `filePath` now, if it exists, first removing stale temporary files of it. The
    // folder is made on the first write.
    explicit UserDefaults(const QString &filePath);

    // $XDG_CONFIG_HOME/umbrato/<bundle id>.plist, made on the first call; the path is fixed then.
    static UserDefaults &standardUserDefaults();
    static QString standardFilePath();

    QString filePath() const { return m_filePath; }

    // Replaces nothing stored; merges `defaults` into the registered layer. Writes nothing.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const { return m_registered; }

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    bool hasStoredValue(const QString &key) const { return m_stored.contains(key); }
    QVariantMap storedValues() const { return m_stored; }

    // Typed reads. A value of another type (a string where a number belongs) counts as absent,
    // at the stored and the registered layer alike, and is reported once per key.
    bool boolForKey(const QString &key) const;       // absent: false; numbers count (non-zero)
    qint64 integerForKey(const QString &key) const;  // absent: 0; a real is truncated
    double doubleForKey(const QString &key) const;   // absent: 0.0
    QString stringForKey(const QString &key) const;  // absent: null string
    QByteArray dataForKey(const QString &key) const; // absent: null data
    std::optional<QVariantList> arrayForKey(const QString &key) const;     // absent: nothing
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const; // absent: nothing

    // Writes: store the value (an invalid QVariant removes the key), write the file, then call
    // the key's observers. Answer false when the value is not a property-list value (nothing
    // changes) or when the file could not be written (the value stays in memory; logged).
    bool setObject(const QVariant &value, const QString &key);
    bool setBool(bool value, const QString &key) { return setObject(value, key); }
    bool setInteger(qint64 value, const QString &key) { return setObject(value, key); }
    bool setDouble(double value, const QString &key) { return setObject(value, key); }
    bool removeObjectForKey(const QString &key) { return setObject(QVariant(), key); }

    // Writes the whole store to the file again; true when it is on disk.
    bool synchronize();

    // Observers of one key, called after each write of that key with the value now read by
    // objectForKey(). Answers a token for removeObserver().
    Token addObserver(const QString &key, Observer observer);
    void removeObserver(Token token);

    // The path the unreadable file was moved to at load, if that happened.
    QString movedAsideTo() const { return m_movedAsideTo; }

private:
    void load();
    std::optional<QVariant> typed(const QString &key, bool (*accepts)(const QVariant &)) const;
    void reportWrongType(const QString &key, const QVariant &value) const;

    QString m_filePath;
    QVariantMap m_stored;
    QVariantMap m_registered;
    QString m_movedAsideTo;
    bool m_writable = true; // false when an unreadable file could not be moved aside
    KeyObservers m_observers;
    mutable QSet<QString> m_reportedKeys;
};

} // namespace platform
