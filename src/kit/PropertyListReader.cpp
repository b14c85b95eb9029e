// The kit's private property-list reader on libplist.
#include "kit/PropertyListReader_p.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace kit::detail {

namespace {

// Freeing a node frees its children too, so only the root is ever wrapped; nodes reached from it
// are borrowed.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Takes over a string allocated by libplist: copies it, then frees it. Null gives a null QString.
QString takeString(char *text)
{
    const QString value = text ? QString::fromUtf8(text) : QString();
    std::free(text);
    return value;
}

// Copies a node and, by recursion, everything below it, so the result stays valid after the tree
// is freed.
QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        // The cast makes the variant hold a bool instead of an integer.
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);  // negative integers arrive in two's complement
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // A UID becomes a plain integer, no longer distinguishable from a number node.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        return takeString(text);
    }
    case PLIST_KEY: {
        char *text = nullptr;
        plist_get_key_val(node, &text);
        return takeString(text);
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The explicit length keeps zero bytes inside the data.
        const QByteArray value(bytes, qsizetype(length));
        std::free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Property-list dates count from 2001-01-01 00:00:00 UTC.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        // Widened first, because 32-bit milliseconds would overflow after about 24 days. For
        // example, 86400 s and 500000 µs give 2001-01-02 00:00:00.500 UTC; fractions of a
        // millisecond are dropped.
        return epoch.addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A null value marks the end of the dictionary.
            if (!value) {
                std::free(key);
                break;
            }
            // The map sorts by key, so file order is lost, and a repeated key keeps its last
            // value.
            map.insert(takeString(key), toVariant(value));
        }
        // The iterator is an allocation of its own, which freeing the tree does not release.
        std::free(iter);
        return map;
    }
    default:
        return QVariant();
    }
}

}  // namespace

std::optional<QVariant> parsePropertyList(const QByteArray &bytes)
{
    // The parser takes a 32-bit length; without this limit the cast below would turn 4294967297
    // bytes into 1.
    if (bytes.isEmpty() || bytes.size() > qsizetype(UINT32_MAX))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    PlistPtr owner(root);
    return toVariant(root);
}

}  // namespace kit::detail
