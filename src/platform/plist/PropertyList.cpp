// Property-list values <-> bytes and files, on libplist, with limits checked before parsing.
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

template <typename T> struct CFree {
    void operator()(T *p) const { free(p); }
};
using CString = std::unique_ptr<char, CFree<char>>;

// libplist reads <real> text with the C library's locale-dependent number parsing, so under a
// locale whose decimal point is a comma "0.8" would read back as 0. Parsing and writing run
// with the "C" locale on this thread only, leaving the program's own locale alone.
class CNumericLocale {
public:
    CNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr)))
        , m_previous(m_c ? uselocale(m_c) : locale_t(nullptr))
    {
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

// The reference date of property-list dates.
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// libplist parses nested containers iteratively but frees and converts them recursively, so a
// deeply nested list could exhaust the stack later on. Its nesting is measured before parsing,
// counting every <array> and <dict> start tag that is not empty. Tags inside comments count too,
// which can only make us stricter.
bool xmlParsesSafely(const QByteArray &data, int maxDepth)
{
    // libplist asserts (and so aborts) when a string or key holds a NUL character.
    if (data.contains('\0'))
        return false;
    for (qsizetype at = data.indexOf("&#"); at >= 0; at = data.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        if (i < data.size() && (data[i] == 'x' || data[i] == 'X'))
            ++i;
        const qsizetype digits = i;
        while (i < data.size() && data[i] == '0')
            ++i;
        if (i > digits && i < data.size() && data[i] == ';')
            return false;  // a character reference to NUL
    }
    int depth = 0;
    const char *p = data.constData();
    const char *end = p + data.size();
    auto startsWith = [&](const char *at, const char *text) {
        const qsizetype n = qstrlen(text);
        return end - at >= n && qstrncmp(at, text, n) == 0;
    };
    auto isNameEnd = [](char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const char *tag = p + 1;
        const bool closing = tag < end && *tag == '/';
        if (closing)
            ++tag;
        const bool container = (startsWith(tag, "array") && tag + 5 < end && isNameEnd(tag[5]))
                               || (startsWith(tag, "dict") && tag + 4 < end && isNameEnd(tag[4]));
        const char *close = static_cast<const char *>(memchr(tag, '>', end - tag));
        if (!close)
            return true;  // unterminated: the parser rejects it
        if (container) {
            if (closing)
                --depth;
            else if (close[-1] != '/' && ++depth > maxDepth)
                return false;
        }
        p = close + 1;
    }
    return true;
}

quint64 readBigEndian(const uchar *p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The same guard for binary lists, whose containers refer to objects by index: the longest
// chain of references from the top object, found without recursion. Refuses what libplist
// would trip over: offsets or references out of range, and reference cycles.
bool binaryParsesSafely(const QByteArray &data, int maxDepth)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    if (size < 8 + 32)
        return false;
    const uchar *trailer = bytes + size - 32;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = readBigEndian(trailer + 8, 8);
    const quint64 top = readBigEndian(trailer + 16, 8);
    const quint64 tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || count > size
        || top >= count || tableOffset >= size - 32 || (size - 32 - tableOffset) / offsetSize < count)
        return false;

    auto offsetOf = [&](quint64 index) { return readBigEndian(bytes + tableOffset + index * offsetSize, offsetSize); };
    // Children of a container object, as (first reference, number of references); none otherwise.
    auto children = [&](quint64 index, quint64 *first, quint64 *n) -> bool {
        quint64 at = offsetOf(index);
        *n = 0;
        if (at >= tableOffset)
            return false;
        const uchar marker = bytes[at++];
        const int type = marker >> 4;
        const bool container = type == 0xA || type == 0xB || type == 0xC || type == 0xD;
        const bool text = type == 0x5 || type == 0x6;
        if (!container && !text)
            return true;
        quint64 length = marker & 0xF;
        if (length == 0xF) {
            if (at >= tableOffset || (bytes[at] >> 4) != 0x1)
                return false;
            const int intSize = 1 << (bytes[at] & 0xF);
            ++at;
            if (intSize > 8 || at + intSize > tableOffset)
                return false;
            length = readBigEndian(bytes + at, intSize);
            at += intSize;
        }
        if (text) {
            // libplist asserts (and so aborts) when a string or key holds a NUL character.
            const int unit = type == 0x6 ? 2 : 1;
            if (length > (tableOffset - at) / unit)
                return false;
            for (quint64 i = 0; i < length; ++i) {
                if (bytes[at + i * unit] == 0 && (unit == 1 || bytes[at + i * unit + 1] == 0))
                    return false;
            }
            return true;
        }
        const quint64 refs = type == 0xD ? length * 2 : length;
        if (length > size || refs > (tableOffset - at) / refSize)
            return false;
        *first = at;
        *n = refs;
        return true;
    };

    enum : uchar { Unseen, Open, Done };
    std::vector<uchar> state(count, Unseen);
    std::vector<int> height(count, 0);
    struct Frame {
        quint64 index, first, n, next;
    };
    std::vector<Frame> stack;
    auto open = [&](quint64 index) -> bool {
        Frame f{index, 0, 0, 0};
        if (!children(index, &f.first, &f.n))
            return false;
        state[index] = Open;
        stack.push_back(f);
        return true;
    };
    if (!open(top))
        return false;
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next == f.n) {
            state[f.index] = Done;
            const int h = height[f.index];
            stack.pop_back();
            if (!stack.empty())
                height[stack.back().index] = std::max(height[stack.back().index], h + 1);
            continue;
        }
        const quint64 child = readBigEndian(bytes + f.first + f.next * refSize, refSize);
        ++f.next;
        if (child >= count || state[child] == Open)
            return false;
        if (state[child] == Done) {
            height[f.index] = std::max(height[f.index], height[child] + 1);
        } else {
            if (stack.size() > size_t(maxDepth))
                return false;
            if (!open(child))
                return false;
        }
        if (height[stack.back().index] > maxDepth)
            return false;
    }
    return height[top] <= maxDepth;
}

bool toVariant(plist_t node, QVariant *out, int depth)
{
    if (depth > PropertyList::kMaxDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        *out = bool(v);
        return true;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        *out = qint64(v);  // libplist keeps signed integers in their two's-complement form
        return true;
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        *out = v;
        return true;
    }
    case PLIST_STRING: {
        char *raw = nullptr;
        plist_get_string_val(node, &raw);
        CString s(raw);
        *out = QString::fromUtf8(s ? s.get() : "");
        return true;
    }
    case PLIST_DATA: {
        char *raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        CString d(raw);
        *out = QByteArray(d.get(), qsizetype(length));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        *out = referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000);
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            if (!toVariant(plist_array_get_item(node, i), &item, depth + 1))
                return false;
            list.append(item);
        }
        *out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &rawKey, &value);
            CString key(rawKey);
            if (!value)
                break;
            QVariant item;
            if (!toVariant(value, &item, depth + 1)) {
                free(it);
                return false;
            }
            map.insert(QString::fromUtf8(key ? key.get() : ""), item);
        }
        free(it);
        *out = map;
        return true;
    }
    default:
        return false;  // keys out of place, keyed-archive UIDs, nothing
    }
}

plist_t fromVariant(const QVariant &value, int depth, QString *error)
{
    auto fail = [error](const QString &why) -> plist_t {
        if (error)
            *error = why;
        return nullptr;
    };
    if (depth > PropertyList::kMaxDepth)
        return fail(QStringLiteral("nested deeper than %1").arg(PropertyList::kMaxDepth));
    auto utf8 = [](const QString &s) -> std::optional<QByteArray> {
        if (s.contains(QChar(0)))
            return std::nullopt;  // C strings end there: the text would be cut short silently
        return s.toUtf8();
    };
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double: case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const auto s = utf8(value.toString());
        if (!s)
            return fail(QStringLiteral("a string holds a NUL character"));
        return plist_new_string(s->constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray d = value.toByteArray();
        return plist_new_data(d.constData(), uint64_t(d.size()));
    }
    case QMetaType::QDate: case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        if (!value.toDateTime().isValid() || sec < INT32_MIN || sec > INT32_MAX)
            return fail(QStringLiteral("a date out of range"));
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = fromVariant(item, depth + 1, error);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: case QMetaType::QVariantHash: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const auto key = utf8(it.key());
            if (!key)
                return fail(QStringLiteral("a key holds a NUL character"));
            plist_t node = fromVariant(it.value(), depth + 1, error);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), key->constData(), node);
        }
        return dict.release();
    }
    default:
        return fail(QStringLiteral("a value of type %1 is not a property-list value")
                        .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none")));
    }
}

PropertyList::ReadResult failure(PropertyList::Status status, const QString &error)
{
    return {status, {}, error};
}

}  // namespace

PropertyList::ReadResult PropertyList::fromData(const QByteArray &data)
{
    if (data.size() > kMaxFileSize)
        return failure(Status::TooLarge, QStringLiteral("larger than %1 bytes").arg(kMaxFileSize));
    if (data.isEmpty())
        return failure(Status::Malformed, QStringLiteral("empty"));
    const bool binary = plist_is_binary(data.constData(), uint32_t(data.size()));
    if (!(binary ? binaryParsesSafely(data, kMaxDepth) : xmlParsesSafely(data, kMaxDepth)))
        return failure(Status::Malformed, QStringLiteral("damaged or nested deeper than %1").arg(kMaxDepth));
    plist_t raw = nullptr;
    const CNumericLocale cLocale;
    if (binary)
        plist_from_bin(data.constData(), uint32_t(data.size()), &raw);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &raw);
    PlistPtr root(raw);
    if (!root)
        return failure(Status::Malformed, QStringLiteral("not a property list"));
    ReadResult result{Status::Ok, {}, {}};
    if (!toVariant(root.get(), &result.value, 0))
        return failure(Status::Malformed, QStringLiteral("holds values that are not property-list values"));
    return result;
}

PropertyList::ReadResult PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return failure(Status::Missing, QStringLiteral("no such file"));
    if (!file.open(QIODevice::ReadOnly))
        return failure(Status::Unreadable, file.errorString());
    // Read one byte past the limit rather than trusting size(): the file may be growing.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(Status::Unreadable, file.errorString());
    return fromData(data);
}

QByteArray PropertyList::toXml(const QVariant &value, QString *error)
{
    PlistPtr root(fromVariant(value, 0, error));
    if (!root)
        return {};
    char *raw = nullptr;
    uint32_t length = 0;
    const CNumericLocale cLocale;
    plist_to_xml(root.get(), &raw, &length);
    QByteArray xml(raw, qsizetype(length));
    plist_to_xml_free(raw);
    return xml;
}

bool PropertyList::writeFile(const QString &path, const QVariant &value, QString *error)
{
    const QByteArray xml = toXml(value, error);
    if (xml.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PropertyList::isPropertyListValue(const QVariant &value)
{
    PlistPtr root(fromVariant(value, 0, nullptr));
    return bool(root);
}

}  // namespace platform
