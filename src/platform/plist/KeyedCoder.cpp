// The dictionary-backed keyed coder.
#include "platform/plist/KeyedCoder.h"

namespace platform {

// Keeps strings in a variant map; encoding null also erases an earlier value under that key.
void KeyedCoder::encodeString(const QString &value, const QString &key)
{
    if (value.isNull())
        m_archive.remove(key);
    else
        m_archive.insert(key, value);
}

QString KeyedCoder::decodeString(const QString &key) const
{
    const QVariant value = m_archive.value(key);
    // Without the type check, toString() would turn a number into text.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace platform
