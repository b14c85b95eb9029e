// Builds binary property lists object by object, for tests and benchmarks that need shapes no
// ordinary writer makes: containers shared by many references, dates that are NaN. Objects
// refer to one another by the index that adding them answered; build() lays them out.
//
//   BinaryPlistBuilder b;
//   const int t = b.boolean(true);
//   const QByteArray bytes = b.build(b.dict({{b.ascii("k"), t}}));
#pragma once

#include <QByteArray>
#include <QList>

#include <cstring>
#include <utility>

// Encodes property-list objects one at a time into m_objects, then joins them into one binary file
// image. Adding an object returns its index; arrays and dictionaries keep their members' indices
// as plain ints, because the width of a written reference depends on the final object count.
// build() therefore comes after the adding calls and writes header, objects, offset table and
// trailer. It changes no state, so more objects can be added and another top chosen afterwards.
class BinaryPlistBuilder {
public:
    int boolean(bool value) { return raw(QByteArray(1, char(value ? 0x09 : 0x08))); }
    int integer(qint64 value) { return raw(QByteArray(1, char(0x13)) + bigEndian(quint64(value), 8)); }
    int real(double value)
    {
        // Copying the bits instead of converting the value keeps fractions and NaN intact.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return raw(QByteArray(1, char(0x23)) + bigEndian(bits, 8));
    }
    // Seconds from 2001-01-01 UTC, as a double.
    int date(double seconds)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        return raw(QByteArray(1, char(0x33)) + bigEndian(bits, 8));
    }
    int ascii(const QByteArray &text) { return raw(withLength(0x50, text.size()) + text); }
    int data(const QByteArray &bytes) { return raw(withLength(0x40, bytes.size()) + bytes); }
    int array(const QList<int> &items) { return container(0xA0, items.size(), items); }
    int dict(const QList<std::pair<int, int>> &entries)
    {
        // All keys go before all values: {k1: v1, k2: v2} is stored as k1 k2 v1 v2, with length 2
        // for the pairs, not 4.
        QList<int> refs;
        for (const auto &entry : entries)
            refs << entry.first;
        for (const auto &entry : entries)
            refs << entry.second;
        return container(0xD0, entries.size(), refs);
    }
    int count() const { return int(m_objects.size()); }

    QByteArray build(int top) const
    {
        // The object count sets the width: 255 objects take 1-byte references, 256 take 2-byte
        // ones.
        const int refSize = m_objects.size() <= 0xFF ? 1 : m_objects.size() <= 0xFFFF ? 2 : 4;
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const Object &object : m_objects) {
            offsets << quint64(out.size());
            out += object.head;
            for (int ref : object.refs)
                out += bigEndian(quint64(ref), refSize);
        }
        const quint64 table = quint64(out.size());
        // The table starts behind the last object, so a width that holds its position holds every
        // object offset too.
        const int offsetSize = table <= 0xFF ? 1 : table <= 0xFFFF ? 2 : table <= 0xFFFFFFFF ? 4 : 8;
        for (quint64 offset : offsets)
            out += bigEndian(offset, offsetSize);
        // The trailer is 32 bytes: six zeros, the two widths, then three 8-byte numbers.
        QByteArray trailer(6, '\0');
        trailer += char(offsetSize);
        trailer += char(refSize);
        trailer += bigEndian(quint64(m_objects.size()), 8) + bigEndian(quint64(top), 8) + bigEndian(table, 8);
        return out + trailer;
    }

private:
    struct Object {
        QByteArray head;
        QList<int> refs;
    };
    static QByteArray bigEndian(quint64 value, int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[size - 1 - i] = char((value >> (8 * i)) & 0xFF);
        return bytes;
    }
    static QByteArray withLength(int type, qsizetype length)
    {
        // Lengths up to 14 share the type byte; 15 there announces an integer object holding the
        // length. Three ASCII bytes start with 0x53, twenty with 0x5F, 0x13 and eight bytes ending
        // in 0x14.
        if (length < 15)
            return QByteArray(1, char(type | int(length)));
        return QByteArray(1, char(type | 0xF)) + QByteArray(1, char(0x13)) + bigEndian(quint64(length), 8);
    }
    int raw(const QByteArray &head)
    {
        m_objects.append({head, {}});
        return int(m_objects.size()) - 1;
    }
    int container(int type, qsizetype length, const QList<int> &refs)
    {
        m_objects.append({withLength(type, length), refs});
        return int(m_objects.size()) - 1;
    }

    QList<Object> m_objects;
};
