// The binary property-list reader. Containers refer to other objects by index, so one object
// may be reached along many paths; the value read copies it for every one of them (as every
// reader and the XML writer must), which is why the expansion is measured before anything is
// built. Read here rather than by libplist, whose date accessor truncates with a plain cast:
// NaN and out-of-range dates come out as some date in range, and could not be recognised.
#include "platform/plist/BinaryPropertyListReader_p.h"

#include "platform/plist/PropertyListRules_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using Status = PropertyList::Status;

// A list expanding to more objects than a file within the size limit could write back (each
// takes at least eight bytes of XML), or to more than kMaxExpansion times its own size, is
// refused. Without shared containers a list expands to little more than itself, every
// reference taking a byte or more of the file; a chain of containers each referring twice to
// the next doubles at every link.
constexpr quint64 kMaxObjects = PropertyList::kMaxFileSize / 8;
constexpr quint64 kMaxExpansion = 4;

quint64 readBigEndian(const uchar *p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

enum class Converted { Value, Dropped, Refused };

class Reader {
public:
    explicit Reader(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size()))
    {
    }

    PropertyList::ReadResult read();

private:
    // One object as the file lays it out.
    struct Object {
        int type = 0;        // the marker's high nibble
        int low = 0;         // its low nibble
        quint64 payload = 0; // where the content (or the references) starts
        quint64 length = 0;  // elements: bytes, characters or references
        quint64 bytes = 1;   // its encoded size
        quint64 refs = 0;    // references to other objects
        bool container() const { return type == 0xA || type == 0xC || type == 0xD; }
    };

    bool trailer();
    bool describe(quint64 index, Object *object) const;
    bool measure();
    Converted convert(quint64 index, QVariant *out, const plist_rules::PathStep *path);
    quint64 reference(const Object &container, quint64 i) const
    {
        return readBigEndian(m_bytes + container.payload + i * m_refSize, m_refSize);
    }

    const uchar *m_bytes;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_table = 0;
    plist_rules::DroppedValues m_dropped;
};

bool Reader::trailer()
{
    if (m_size < 8 + 32 || std::memcmp(m_bytes, "bplist00", 8) != 0)
        return false;
    const uchar *trailer = m_bytes + m_size - 32;
    m_offsetSize = trailer[6];
    m_refSize = trailer[7];
    m_count = readBigEndian(trailer + 8, 8);
    m_top = readBigEndian(trailer + 16, 8);
    m_table = readBigEndian(trailer + 24, 8);
    return m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8 && m_count > 0 &&
           m_count <= m_size && m_top < m_count && m_table >= 8 && m_table < m_size - 32 &&
           (m_size - 32 - m_table) / quint64(m_offsetSize) >= m_count;
}

// Reads the marker and length of an object and checks that it lies within the object area.
bool Reader::describe(quint64 index, Object *object) const
{
    const quint64 start = readBigEndian(m_bytes + m_table + index * m_offsetSize, m_offsetSize);
    if (start < 8 || start >= m_table)
        return false;
    quint64 at = start;
    const uchar marker = m_bytes[at++];
    object->type = marker >> 4;
    object->low = marker & 0xF;
    object->payload = at;
    object->length = 0;
    object->refs = 0;
    quint64 unit = 0;
    switch (object->type) {
    case 0x0:
        object->bytes = 1;
        return true;
    case 0x1:
    case 0x2:
        if (object->low > 4)
            return false;
        object->length = quint64(1) << object->low;
        unit = 1;
        break;
    case 0x3:
        object->length = 8;
        unit = 1;
        break;
    case 0x4:
    case 0x5:
    case 0x6:
    case 0xA:
    case 0xC:
    case 0xD: {
        quint64 length = quint64(object->low);
        if (length == 0xF) {
            if (at >= m_table || (m_bytes[at] >> 4) != 0x1)
                return false;
            const int intSize = 1 << (m_bytes[at] & 0xF);
            ++at;
            if (intSize > 8 || at + intSize > m_table)
                return false;
            length = readBigEndian(m_bytes + at, intSize);
            at += intSize;
        }
        object->payload = at;
        object->length = length;
        unit = object->type == 0x6   ? 2
               : object->type == 0xD ? 2 * quint64(m_refSize)
               : object->container() ? quint64(m_refSize)
                                     : 1;
        if (object->container())
            object->refs = object->type == 0xD ? 2 * length : length;
        break;
    }
    default:
        return false; // UIDs of keyed archives, and markers no writer uses
    }
    if (object->length > m_size || object->length > (m_table - object->payload) / unit)
        return false;
    object->bytes = object->payload - start + object->length * unit;
    return true;
}

// Without recursion and once per object: the deepest nesting, and the objects and encoded
// bytes of the expansion (every path from the top counted), stopping at the first limit passed.
// Also finds references out of range and reference cycles.
bool Reader::measure()
{
    const quint64 maxBytes = kMaxExpansion * m_size;
    constexpr uint16_t kUnseen = 0xFFFF;
    constexpr uint16_t kOpen = 0xFFFE;
    // Per object once it is done: its nesting (0 for a value that is no container), and its
    // expanded objects and bytes, each saturating just past its limit.
    std::vector<uint16_t> height(m_count, kUnseen);
    std::vector<quint32> objects(m_count, 0);
    std::vector<quint32> expanded(m_count, 0);
    struct Frame {
        quint64 index;
        Object object;
        quint64 next;
        uint16_t height;
        quint64 objects, bytes;
    };
    std::vector<Frame> stack;
    auto merge = [&](Frame &parent, quint64 child) {
        parent.height = std::max<uint16_t>(parent.height, uint16_t(height[child] + 1));
        parent.objects = std::min(parent.objects + objects[child], kMaxObjects + 1);
        parent.bytes = std::min(parent.bytes + expanded[child], maxBytes + 1);
        return parent.height <= PropertyList::kMaxDepth && parent.objects <= kMaxObjects &&
               parent.bytes <= maxBytes;
    };
    // A value that is no container is measured at once; a container is opened on the stack.
    auto enter = [&](quint64 index) -> bool {
        Object object;
        if (!describe(index, &object) || object.bytes > maxBytes)
            return false;
        if (!object.container()) {
            height[index] = 0;
            objects[index] = 1;
            expanded[index] = quint32(object.bytes);
            return true;
        }
        if (stack.size() >= size_t(PropertyList::kMaxDepth))
            return false;
        height[index] = kOpen;
        stack.push_back({index, object, 0, 1, 1, object.bytes});
        return true;
    };
    if (!enter(m_top))
        return false;
    while (!stack.empty()) {
        if (stack.back().next == stack.back().object.refs) {
            const Frame done = stack.back();
            stack.pop_back();
            height[done.index] = done.height;
            objects[done.index] = quint32(done.objects);
            expanded[done.index] = quint32(done.bytes);
            if (!stack.empty() && !merge(stack.back(), done.index))
                return false;
            continue;
        }
        Frame &parent = stack.back();
        const quint64 child = reference(parent.object, parent.next++);
        if (child >= m_count || height[child] == kOpen)
            return false;
        if (height[child] != kUnseen) {
            if (!merge(parent, child))
                return false;
            continue;
        }
        const size_t depth = stack.size();
        if (!enter(child))
            return false;
        // An opened container is merged when it is done; a plain value now.
        if (stack.size() == depth && !merge(stack.back(), child))
            return false;
    }
    return true;
}

// The value of one object. Recursion is bounded by the nesting measure() allowed.
Converted Reader::convert(quint64 index, QVariant *out, const plist_rules::PathStep *path)
{
    Object object;
    if (!describe(index, &object))
        return Converted::Refused;
    const uchar *p = m_bytes + object.payload;
    switch (object.type) {
    case 0x0:
        if (object.low != 0x8 && object.low != 0x9)
            return Converted::Refused; // null and fill are no property-list values
        *out = object.low == 0x9;
        return Converted::Value;
    case 0x1:
        // 1, 2 and 4 bytes are unsigned, 8 bytes signed; of 16 bytes (unsigned values past the
        // signed range) the low 8 are kept, in two's complement.
        *out = qint64(
            readBigEndian(p + (object.length == 16 ? 8 : 0), int(std::min<quint64>(object.length, 8))));
        return Converted::Value;
    case 0x2: {
        const quint64 bits = readBigEndian(p, int(object.length));
        if (object.length == 4) {
            float f = 0;
            const quint32 b32 = quint32(bits);
            std::memcpy(&f, &b32, sizeof f);
            *out = double(f);
        } else if (object.length == 8) {
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            *out = d;
        } else {
            return Converted::Refused;
        }
        return Converted::Value;
    }
    case 0x3: {
        if (object.low != 0x3)
            return Converted::Refused;
        const quint64 bits = readBigEndian(p, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        // Checked before any conversion: NaN, infinities and huge values have no integer form.
        const QDateTime date = std::isfinite(seconds) && std::fabs(seconds) < 4e9
                                   ? plist_rules::referenceDate().addMSecs(std::llround(seconds * 1000))
                                   : QDateTime();
        if (!plist_rules::storedDate(date)) {
            m_dropped.note(path ? path->spelled() : QString(), plist_rules::dateOutOfRange());
            return Converted::Dropped;
        }
        *out = date;
        return Converted::Value;
    }
    case 0x4:
        *out = QByteArray(reinterpret_cast<const char *>(p), qsizetype(object.length));
        return Converted::Value;
    case 0x5:
    case 0x6: {
        // The writer cannot write a NUL into a string or key: refused, as the XML reader does.
        QString text;
        if (object.type == 0x5) {
            if (std::memchr(p, 0, object.length))
                return Converted::Refused;
            text = QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(object.length));
        } else {
            text.resize(qsizetype(object.length));
            QChar *units = text.data();
            for (quint64 i = 0; i < object.length; ++i) {
                const char16_t unit = char16_t(p[2 * i] << 8 | p[2 * i + 1]);
                if (unit == 0)
                    return Converted::Refused;
                units[i] = QChar(unit);
            }
        }
        *out = text;
        return Converted::Value;
    }
    case 0xA:
    case 0xC: { // arrays, and sets read as arrays
        QVariantList list;
        list.reserve(qsizetype(object.length));
        for (quint64 i = 0; i < object.length; ++i) {
            const plist_rules::PathStep step{path, nullptr, list.size()};
            QVariant item;
            const Converted converted = convert(reference(object, i), &item, &step);
            if (converted == Converted::Refused)
                return converted;
            if (converted == Converted::Value)
                list.append(std::move(item));
        }
        *out = std::move(list);
        return Converted::Value;
    }
    case 0xD: {
        QVariantMap map;
        for (quint64 i = 0; i < object.length; ++i) {
            QVariant key;
            Object keyObject;
            const quint64 keyIndex = reference(object, i);
            if (!describe(keyIndex, &keyObject) || (keyObject.type != 0x5 && keyObject.type != 0x6) ||
                convert(keyIndex, &key, path) != Converted::Value)
                return Converted::Refused; // keys are strings
            const QString name = key.toString();
            const plist_rules::PathStep step{path, &name, 0};
            QVariant item;
            const Converted converted = convert(reference(object, object.length + i), &item, &step);
            if (converted == Converted::Refused)
                return converted;
            if (converted == Converted::Value)
                map.insert(name, std::move(item));
        }
        *out = std::move(map);
        return Converted::Value;
    }
    default:
        return Converted::Refused;
    }
}

PropertyList::ReadResult Reader::read()
{
    if (!trailer() || !measure())
        return PropertyList::ReadResult::failed(
            Status::Malformed,
            QStringLiteral("damaged, nested deeper than %1 or expanding far beyond its size")
                .arg(PropertyList::kMaxDepth));
    PropertyList::ReadResult result;
    switch (convert(m_top, &result.value, nullptr)) {
    case Converted::Refused:
        return PropertyList::ReadResult::failed(
            Status::Malformed, QStringLiteral("holds values that are not property-list values"));
    case Converted::Dropped:
        return PropertyList::ReadResult::failed(
            Status::Malformed,
            QStringLiteral("its only value cannot be written back (%1)").arg(m_dropped.first));
    case Converted::Value:
        break;
    }
    result.status = Status::Ok;
    result.droppedValues = m_dropped.count;
    result.firstDropped = m_dropped.first;
    return result;
}

} // namespace

PropertyList::ReadResult BinaryPropertyListReader::read(const QByteArray &data)
{
    return Reader(data).read();
}

} // namespace platform
