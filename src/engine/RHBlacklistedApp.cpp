// The exempt-application entry, its stored form and its icon file.
#include "engine/RHBlacklistedApp.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcIcons, "umbrato.engine", QtInfoMsg)

const QString kName = QStringLiteral("name");
const QString kBundle = QStringLiteral("bundle");
const QString kIconPath = QStringLiteral("iconPath");

// File names are limited to 255 bytes; leave room for ".png".
constexpr qsizetype kMaxEncodedLength = 200;
constexpr qsizetype kHashedPrefixLength = 130;
// Icons are small; anything much larger in that place is not one of ours.
constexpr qint64 kMaxIconFileSize = 16 * 1024 * 1024;

bool isPlainByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// The AppIcons folder, unless it is a symbolic link: icons written through one would land
// wherever it points, and removals would delete files there. Reported once while it stays one.
std::optional<QString> usableAppIconsFolder()
{
    static bool reported = false;
    const QString folder = platform::AppPaths::appIconsFolder();
    if (!QFileInfo(folder).isSymLink()) {
        reported = false;
        return folder;
    }
    if (!reported) {
        reported = true;
        qCWarning(lcIcons).noquote()
            << "The icon folder" << folder
            << "is a symbolic link; application icons are neither written nor removed there";
    }
    return std::nullopt;
}

QString stringField(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

RHBlacklistedAppPtr RHBlacklistedApp::appWithName_bundle_icon(const QString &name, const QString &bundle,
                                                              const QImage &icon)
{
    auto app = std::make_shared<RHBlacklistedApp>();
    app->m_name = name;
    app->m_bundle = bundle;
    app->m_icon = icon;
    app->saveIcon();
    return app;
}

RHBlacklistedAppPtr RHBlacklistedApp::appWithDictionary(const QVariantMap &dictionary)
{
    auto app = std::make_shared<RHBlacklistedApp>();
    app->m_name = stringField(dictionary, kName);
    app->m_bundle = stringField(dictionary, kBundle);
    app->m_iconPath = stringField(dictionary, kIconPath);
    // The path comes from the settings file: read it only when it is a plain file of an icon's
    // size, so a path naming a pipe or a device cannot block or flood the program.
    const QFileInfo info(app->m_iconPath);
    if (!app->m_iconPath.isEmpty() && info.isFile() && info.size() <= kMaxIconFileSize)
        app->m_icon = QImage(app->m_iconPath);
    return app;
}

QVariant RHBlacklistedApp::valueForKey(const QString &key) const
{
    if (key == kName)
        return m_name;
    if (key == kBundle)
        return m_bundle;
    if (key == kIconPath)
        return m_iconPath;
    return {};
}

void RHBlacklistedApp::saveIcon()
{
    const std::optional<QString> usable = usableAppIconsFolder();
    const QString folder = usable.value_or(platform::AppPaths::appIconsFolder());
    const QString path = folder + QLatin1Char('/') + iconFileNameForBundle(m_bundle) + QStringLiteral(".png");
    m_iconPath = path; // whether or not the file gets written
    if (!usable)
        return;
    QDir().mkpath(folder); // failures here and below are ignored: the entry works without a file
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        QFile::remove(path);
    if (!m_icon.isNull())
        m_icon.save(path, "PNG");
}

QVariantMap RHBlacklistedApp::dictionaryValue() const
{
    platform::KeyedCoder coder;
    encodeWithCoder(coder);
    return coder.archive();
}

void RHBlacklistedApp::encodeWithCoder(platform::KeyedCoder &coder) const
{
    coder.encodeString(m_name, kName);
    coder.encodeString(m_bundle, kBundle);
    coder.encodeString(m_iconPath, kIconPath);
}

RHBlacklistedAppPtr RHBlacklistedApp::initWithCoder(const platform::KeyedCoder &coder)
{
    auto app = std::make_shared<RHBlacklistedApp>();
    app->m_name = coder.decodeString(kName);
    app->m_bundle = coder.decodeString(kBundle);
    app->m_iconPath = coder.decodeString(kIconPath);
    return app;
}

QString RHBlacklistedApp::description() const
{
    auto shown = [](const QString &s) { return s.isNull() ? QStringLiteral("(null)") : s; };
    return QStringLiteral("<%1: %2 name=%3, bundle=%4>")
        .arg(QStringLiteral("RHBlacklistedApp"), QString::asprintf("%p", static_cast<const void *>(this)),
             shown(m_name), shown(m_bundle));
}

QString RHBlacklistedApp::iconFileNameForBundle(const QString &bundle)
{
    if (bundle.isEmpty())
        return QStringLiteral("%");
    const QByteArray bytes = bundle.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A leading dot would make "." , ".." or a hidden file.
        if (isPlainByte(c) && !(i == 0 && c == '.'))
            encoded += QLatin1Char(c);
        else
            encoded += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (encoded.size() <= kMaxEncodedLength)
        return encoded;
    // "~" never occurs in an encoded name, so a hashed name cannot equal an unhashed one.
    qsizetype cut = kHashedPrefixLength;
    if (encoded.at(cut - 1) == QLatin1Char('%'))
        cut -= 1;
    else if (encoded.at(cut - 2) == QLatin1Char('%'))
        cut -= 2;
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return encoded.left(cut) + QLatin1Char('~') + QString::fromLatin1(hash);
}

std::optional<QString> RHBlacklistedApp::bundleForIconFileName(const QString &fileName)
{
    if (fileName == QStringLiteral("%"))
        return QString();
    QByteArray bytes;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c == QLatin1Char('%')) {
            bool ok = false;
            const uint value = fileName.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok || i + 2 >= fileName.size())
                return std::nullopt;
            bytes += char(value);
            i += 2;
        } else if (c.unicode() < 0x80 && isPlainByte(char(c.unicode()))) {
            bytes += char(c.unicode());
        } else {
            return std::nullopt;
        }
    }
    const QString bundle = QString::fromUtf8(bytes);
    if (iconFileNameForBundle(bundle) != fileName)
        return std::nullopt;
    return bundle;
}

bool RHBlacklistedApp::isInsideAppIconsFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName == QStringLiteral(".."))
        return false;
    const std::optional<QString> usable = usableAppIconsFolder();
    if (!usable)
        return false;
    const QString folder = QFileInfo(*usable).canonicalFilePath();
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && parent == folder;
}
