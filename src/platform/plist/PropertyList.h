// Property-list values as QVariants, to and from bytes and files.
// Values: bool, 64-bit integer, double, QString, QByteArray (data), QDateTime (date),
// QVariantList (array) and QVariantMap (dictionary). Reads XML and binary lists; writes XML.
// Hostile input is refused with an error, never a crash, a hang or an unbounded allocation:
// files over kMaxFileSize are not read, lists nested deeper than kMaxDepth are refused, and the
// cost of a read grows linearly with the file. Both forms are read by our own iterative
// readers (XML on QXmlStreamReader); XML is written by libplist.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

class PropertyList {
public:
    enum class Status {
        Ok,
        Missing,    // no file at the path
        Unreadable, // the file exists but cannot be opened or read
        TooLarge,   // over kMaxFileSize
        Malformed,  // not a property list, or one holding values we do not support
    };

    struct ReadResult {
        Status status = Status::Malformed;
        QVariant value;
        QString error; // a short description for the log; empty when status is Ok
        // Values that read well but that the writer could not write back (a date outside the
        // range it keeps) are left out of `value` rather than failing the whole list, so that
        // whatever was read can be written again: how many, and which was the first.
        int droppedValues = 0;
        QString firstDropped; // "<key path>: <why>"
        bool ok() const { return status == Status::Ok; }

        static ReadResult failed(Status status, const QString &error) { return {status, {}, error, 0, {}}; }
    };

    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    // Arrays and dictionaries nested in one another, the outermost counted; the same limit
    // for reading and writing, so that whatever is written can be read back.
    static constexpr int kMaxDepth = 256;

    static ReadResult fromData(const QByteArray &data);
    static ReadResult readFile(const QString &path);

    // The XML form of `value`; empty, with *error set, when the value is not a property-list
    // value (an unsupported type, a string or key holding NUL, a date out of range, too deep)
    // or when the form would be larger than kMaxFileSize, which no reader would take back.
    static QByteArray toXml(const QVariant &value, QString *error = nullptr);

    // Writes the XML form through a temporary file "<path>.writing-XXXXXX" renamed over `path`,
    // so a reader (or a crash at any moment) sees either the old file or the whole new one.
    // An existing file keeps its permissions; a symbolic link is followed and stays a link.
    // The folder must exist.
    static bool writeFile(const QString &path, const QVariant &value, QString *error = nullptr);

    // Removes the temporary files of `path` that a writer killed mid-write left behind (only
    // names writeFile() makes). Call while nothing is writing `path`, as at start.
    static void removeStaleTemporaries(const QString &path);

    static bool isPropertyListValue(const QVariant &value);
};

} // namespace platform
