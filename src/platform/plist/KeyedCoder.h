// A keyed coder: values encoded under string keys into a property-list dictionary, and decoded
// from one with their types checked (a decode of the wrong type answers nothing, as secure
// decoding must). Archives are plain property lists, so PropertyList can write and read them.
#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

class KeyedCoder {
public:
    KeyedCoder() = default;
    explicit KeyedCoder(const QVariantMap &archive) : m_archive(archive) {}

    // A null string encodes nothing: the key stays absent.
    void encodeString(const QString &value, const QString &key);
    // The string under `key`; a null string when it is absent or not a string.
    QString decodeString(const QString &key) const;
    bool containsValueForKey(const QString &key) const { return m_archive.contains(key); }

    QVariantMap archive() const { return m_archive; }

private:
    QVariantMap m_archive;
};

} // namespace platform
