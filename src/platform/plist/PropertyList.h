// Property-list values as QVariants, to and from bytes and files (libplist underneath).
// Values: bool, 64-bit integer, double, QString, QByteArray (data), QDateTime (date),
// QVariantList (array) and QVariantMap (dictionary). Reads XML and binary lists; writes XML.
// Hostile input is refused with an error, never a crash: files over kMaxFileSize and lists
// nested deeper than kMaxDepth are not parsed at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

class PropertyList {
public:
    enum class Status {
        Ok,
        Missing,     // no file at the path
        Unreadable,  // the file exists but cannot be opened or read
        TooLarge,    // over kMaxFileSize
        Malformed,   // not a property list, or one holding values we do not support
    };

    struct ReadResult {
        Status status = Status::Malformed;
        QVariant value;
        QString error;  // a short description for the log; empty when status is Ok
        bool ok() const { return status == Status::Ok; }
    };

    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 256;

    static ReadResult fromData(const QByteArray &data);
    static ReadResult readFile(const QString &path);

    // The XML form of `value`; empty, with *error set, when the value is not a property-list
    // value (an unsupported type, a string or key holding NUL, a date out of range, too deep).
    static QByteArray toXml(const QVariant &value, QString *error = nullptr);

    // Writes the XML form through a temporary file renamed over `path`, so a reader (or a crash
    // at any moment) sees either the old file or the whole new one. The folder must exist.
    static bool writeFile(const QString &path, const QVariant &value, QString *error = nullptr);

    static bool isPropertyListValue(const QVariant &value);
};

}  // namespace platform
