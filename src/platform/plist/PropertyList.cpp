// Property-list values <-> bytes and files: read by our own readers (XmlPropertyListReader,
// BinaryPropertyListReader), written as XML by libplist.
#include "platform/plist/PropertyList.h"

#include "platform/plist/BinaryPropertyListReader_p.h"
#include "platform/plist/PropertyListRules_p.h"
#include "platform/plist/XmlPropertyListReader_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <plist/plist.h>

#include <clocale>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace platform {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist writes <real> text with the C library's locale-dependent number formatting, so under
// a locale whose decimal point is a comma 0.8 would be written "0,8". Writing runs with the "C"
// locale on this thread only, leaving the program's own locale alone.
class CNumericLocale {
public:
    CNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))),
          m_previous(m_c ? uselocale(m_c) : locale_t(nullptr))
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

// The temporary files of writeFile(): "<name>.writing-" and six characters of QTemporaryFile's.
constexpr char kTemporaryInfix[] = ".writing-";

plist_t fromVariant(const QVariant &value, int containers, QString *error)
{
    auto fail = [error](const QString &why) -> plist_t {
        if (error)
            *error = why;
        return nullptr;
    };
    auto utf8 = [](const QString &s) -> std::optional<QByteArray> {
        if (s.contains(QChar(0)))
            return std::nullopt; // C strings end there: the text would be cut short silently
        return s.toUtf8();
    };
    const int id = value.metaType().id();
    const bool container = id == QMetaType::QVariantList || id == QMetaType::QStringList ||
                           id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
    if (container && containers >= PropertyList::kMaxDepth)
        return fail(QStringLiteral("nested deeper than %1").arg(PropertyList::kMaxDepth));
    switch (id) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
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
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const auto date = plist_rules::storedDate(value.toDateTime());
        if (!date)
            return fail(plist_rules::dateOutOfRange());
        return plist_new_date(date->seconds, date->microseconds);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = fromVariant(item, containers + 1, error);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const auto key = utf8(it.key());
            if (!key)
                return fail(QStringLiteral("a key holds a NUL character"));
            plist_t node = fromVariant(it.value(), containers + 1, error);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), key->constData(), node);
        }
        return dict.release();
    }
    default:
        return fail(
            QStringLiteral("a value of type %1 is not a property-list value")
                .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none")));
    }
}

PropertyList::ReadResult failure(PropertyList::Status status, const QString &error)
{
    return PropertyList::ReadResult::failed(status, error);
}

// The file a write of `path` replaces: a symbolic link is followed (as QSaveFile does), so that
// a settings file linked from elsewhere stays a link and its target gets the new content.
QString replacedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

QRegularExpression temporaryNamePattern(const QString &path)
{
    return QRegularExpression(QStringLiteral("^%1%2[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(QFileInfo(path).fileName()),
                                       QRegularExpression::escape(QLatin1String(kTemporaryInfix))));
}

} // namespace

PropertyList::ReadResult PropertyList::fromData(const QByteArray &data)
{
    if (data.size() > kMaxFileSize)
        return failure(Status::TooLarge, QStringLiteral("larger than %1 bytes").arg(kMaxFileSize));
    if (data.isEmpty())
        return failure(Status::Malformed, QStringLiteral("empty"));
    if (data.startsWith("bplist00"))
        return BinaryPropertyListReader::read(data);
    return XmlPropertyListReader::read(data);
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
    {
        const CNumericLocale cLocale;
        plist_to_xml(root.get(), &raw, &length);
    }
    QByteArray xml(raw, qsizetype(length));
    plist_to_xml_free(raw);
    // libplist puts a carriage return into the text as it is, and an XML reader turns that into
    // a line feed; as a character reference it stays what it was. libplist's own layout holds
    // none, so every one of them is inside a string or key.
    xml.replace('\r', "&#13;");
    if (xml.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes when written").arg(kMaxFileSize);
        return {};
    }
    return xml;
}

bool PropertyList::writeFile(const QString &linkOrPath, const QVariant &value, QString *error)
{
    const QString path = replacedPath(linkOrPath);
    const QByteArray xml = toXml(value, error);
    if (xml.isEmpty())
        return false;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The temporary file gets a name of ours alone, not one a user might give a copy of the
    // file, so that removeStaleTemporaries() can clear what a kill leaves. Qt creates it without
    // a name and links it into the folder when fileName() is first asked for, just before the
    // rename, which keeps that window small.
    QTemporaryFile file(path + QLatin1String(kTemporaryInfix) + QStringLiteral("XXXXXX"));
    if (!file.open())
        return fail(file.errorString());
    const QFileInfo existing(path);
    if (existing.exists())
        file.setPermissions(existing.permissions());
    if (file.write(xml) != xml.size() || !file.flush())
        return fail(file.errorString());
    if (::fdatasync(file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray from = QFile::encodeName(file.fileName());
    if (from.isEmpty() || ::rename(from.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false); // it is the file at `path` now
    return true;
}

void PropertyList::removeStaleTemporaries(const QString &linkOrPath)
{
    const QString path = replacedPath(linkOrPath);
    const QFileInfo target(path);
    const QRegularExpression pattern = temporaryNamePattern(path);
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

bool PropertyList::isPropertyListValue(const QVariant &value)
{
    PlistPtr root(fromVariant(value, 0, nullptr));
    return bool(root);
}

} // namespace platform
