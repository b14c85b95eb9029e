// The user-defaults store on one property-list file.
#include "platform/defaults/UserDefaults.h"

#include "BuildSettings.h"
#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Bool counts as a number, so integerForKey() reads a stored true as 1 and boolForKey() reads a
// stored 1 as true. A string such as "1" is refused, although QVariant could convert it.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
bool isString(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}
bool isData(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray;
}
bool isArray(const QVariant &v)
{
    // A QStringList is accepted beside a QVariantList; arrayForKey() converts either with
    // toList().
    return v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList;
}
bool isDictionary(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantMap;
}

// "<path>.corrupt-<UTC time>", with a counter when two files go aside within one second.
QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString name = base;
    // The first file takes the bare name; a second one within the same second ends in "-2", the
    // next in "-3".
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath) : m_filePath(filePath)
{
    // All members have their initial values by now, so load() sets only what differs from an
    // empty, writable store.
    load();
}

QString UserDefaults::standardFilePath()
{
    return AppPaths::settingsFolder() + QLatin1Char('/') + QLatin1String(build::kBundleIdentifier) +
           QStringLiteral(".plist");
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

void UserDefaults::load()
{
    // Nothing writes the file yet: a temporary file beside it is what a killed writer left.
    PropertyList::removeStaleTemporaries(m_filePath);
    const PropertyList::ReadResult result = PropertyList::readFile(m_filePath);
    // A missing file is the ordinary first start: the store stays empty and writable, and nothing
    // is logged.
    if (result.status == PropertyList::Status::Missing)
        return;
    // An empty reason means the file is usable so far; each later check runs only while that
    // holds, so the first failure is the one logged.
    QString why = result.ok() ? QString() : result.error;
    if (result.ok() && !isDictionary(result.value))
        why = QStringLiteral("its top level is not a dictionary");
    // What is held must be writable, or every later change would be refused (or written into a
    // file that the next start cannot read); moving the file aside keeps it for the user.
    QString writeError;
    if (why.isEmpty() && PropertyList::toXml(result.value, &writeError).isEmpty())
        why = QStringLiteral("its values could not be written back: ") + writeError;
    if (why.isEmpty()) {
        m_stored = result.value.toMap();
        // The dropped values are still in the file at this point, but the next synchronize()
        // writes m_stored whole and so removes them there too.
        if (result.droppedValues > 0)
            qCWarning(lcPlatform).noquote()
                << "Settings file" << m_filePath << "holds" << result.droppedValues
                << "value(s) that cannot be written back; left them out (the first,"
                << result.firstDropped + ")";
        return;
    }
    // Keep the user's file: move it aside rather than overwrite it with the defaults.
    const QString aside = asideName(m_filePath);
    // QFile::rename() does not replace an existing target, so an earlier set-aside file survives
    // even if one appears after the name was chosen. Once the move succeeds, the path is free for
    // the next write.
    if (QFile::rename(m_filePath, aside)) {
        m_movedAsideTo = aside;
        qCWarning(lcPlatform).noquote()
            << "Settings file" << m_filePath << "cannot be read (" + why + "); moved it to" << aside
            << "and starting from the defaults";
    } else {
        // From here on synchronize() refuses to write, which protects the user's file. Setters
        // still change m_stored and call observers, but answer false.
        m_writable = false;
        qCWarning(lcPlatform).noquote()
            << "Settings file" << m_filePath
            << "cannot be read (" + why +
                   ") nor moved aside; starting from the defaults and keeping changes in memory only";
    }
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Registering a key again replaces its earlier default, while keys absent from the new map
    // keep theirs. Observers are not called, even where the value read changes.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    // No type check is made here, so this can return a stored value that the typed readers would
    // pass over.
    auto it = m_stored.constFind(key);
    if (it != m_stored.cend())
        return it.value();
    return m_registered.value(key);
}

std::optional<QVariant> UserDefaults::typed(const QString &key, bool (*accepts)(const QVariant &)) const
{
    // The stored layer goes first, and a value of the wrong type there falls through to the
    // default. With "abc" stored and 5 registered, integerForKey() logs the string and returns 5.
    for (const QVariantMap *layer : {&m_stored, &m_registered}) {
        auto it = layer->constFind(key);
        if (it == layer->cend())
            continue;
        if (accepts(it.value()))
            return it.value();
        reportWrongType(key, it.value());
    }
    return std::nullopt;
}

void UserDefaults::reportWrongType(const QString &key, const QVariant &value) const
{
    // Both layers share one entry per key: if both hold a wrong type, only the stored value is
    // logged.
    if (m_reportedKeys.contains(key))
        return;
    m_reportedKeys.insert(key);
    qCWarning(lcPlatform).noquote() << "Setting" << key
                                    << "holds a value of the wrong type (" +
                                           QString::fromLatin1(value.metaType().name()) +
                                           "); reading it as absent";
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const auto v = typed(key, isNumber);
    // The comparison is made on a double so that fractions count: 0.5 reads as true, where an
    // integer cast would make it 0.
    return v ? v->toDouble() != 0 : false;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const auto v = typed(key, isNumber);
    if (!v)
        return 0;
    // Reals take their own path because QVariant's integer conversion rounds: 2.7 must give 2
    // here, not 3.
    if (v->metaType().id() == QMetaType::Double || v->metaType().id() == QMetaType::Float) {
        // The limit lies just under 2^63, about 9.223e18. The range test is negated so that NaN,
        // which fails both comparisons, also gives 0.
        const double d = v->toDouble();
        // Out-of-range or NaN reals would be undefined behaviour in a cast.
        if (!(d > -9.2e18 && d < 9.2e18))
            return 0;
        return qint64(d);
    }
    return v->toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const auto v = typed(key, isNumber);
    return v ? v->toDouble() : 0.0;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const auto v = typed(key, isString);
    return v ? v->toString() : QString();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const auto v = typed(key, isData);
    return v ? v->toByteArray() : QByteArray();
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString &key) const
{
    const auto v = typed(key, isArray);
    // The optional keeps a stored empty array, returned as an empty list, apart from an absent
    // one.
    return v ? std::optional<QVariantList>(v->toList()) : std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString &key) const
{
    const auto v = typed(key, isDictionary);
    return v ? std::optional<QVariantMap>(v->toMap()) : std::nullopt;
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid QVariant is let through because it is the request to remove the key. Refusing
    // other values here keeps one bad value from spoiling the write of the whole store.
    if (value.isValid() && !PropertyList::isPropertyListValue(value)) {
        qCWarning(lcPlatform).noquote()
            << "Setting" << key << "not changed: the value is not a property-list value";
        return false;
    }
    if (value.isValid())
        m_stored.insert(key, value);
    else
        m_stored.remove(key);
    // The key has a new value or none, so a wrong type found from now on is worth logging again.
    m_reportedKeys.remove(key);
    // The result is kept before observers run, so the answer concerns this write even if an
    // observer calls a setter itself.
    const bool written = synchronize();
    // Observers are called even when the write failed or the value is unchanged. The value is read
    // again because a removal uncovers the default: removing a stored 7 over a registered 5
    // reports 5.
    m_observers.notify(key, objectForKey(key));
    return written;
}

bool UserDefaults::synchronize()
{
    QString error;
    // This test comes first so that an unwritable store touches neither the folder nor the file.
    // Each failing branch leaves its reason in the error text for the one warning below; only a
    // successful write returns early.
    if (!m_writable) {
        error = QStringLiteral("the unreadable file there is kept");
    } else if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        error = QStringLiteral("cannot make its folder");
    } else if (PropertyList::writeFile(m_filePath, m_stored, &error)) {
        return true;
    }
    qCWarning(lcPlatform).noquote() << "Could not write the settings to" << m_filePath + ":" << error;
    return false;
}

UserDefaults::Token UserDefaults::addObserver(const QString &key, Observer observer)
{
    return m_observers.add(key, std::move(observer));
}

void UserDefaults::removeObserver(Token token)
{
    m_observers.remove(token);
}

} // namespace platform
