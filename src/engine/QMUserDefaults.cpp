// The typed settings object: registered defaults, held values, login item, key observers.
#include "engine/QMUserDefaults.h"

#include "BuildSettings.h"
#include "platform/defaults/ColorArchive.h"

#include <QLoggingCategory>

namespace {
// Gives the settings typed getters and setters over the store. Most setters pass through
// setValue(), which writes and then tells the key's observers. Start-at-login and the tint colour
// differ: their values live in members, and their setters write the store without notifying. The
// constructor must register the defaults before init() loads those two, and init() uses the same
// setters, so making the object can itself write the store and switch the login item.
Q_LOGGING_CATEGORY(lcSettings, "umbrato.engine", QtInfoMsg)

const QString kIsEnabled = QStringLiteral("isEnabled");
// These strings are both the stored keys and the key paths observers register under; changing one
// would leave the user's saved value unread.
const QString kStartAtLogin = QStringLiteral("startAtLogin");
const QString kShowIconInDock = QStringLiteral("showIconInDock");
const QString kHideWindowOnStartup = QStringLiteral("hideWindowOnStartup");
const QString kTintColor = QStringLiteral("tintColor");
const QString kAlphaValue = QStringLiteral("alphaValue");
const QString kWindowMode = QStringLiteral("windowMode");
const QString kScreenMode = QStringLiteral("screenMode");
const QString kBlacklistedApps = QStringLiteral("blacklistedApps");
const QString kWindowHidingBehavior = QStringLiteral("windowHidingBehavior");
} // namespace

QMUserDefaults &QMUserDefaults::standardUserDefaults()
{
    // A function-local static: its first initialisation is serialised by the language.
    static QMUserDefaults defaults(platform::UserDefaults::standardUserDefaults(),
                                   platform::LoginItems::standard());
    return defaults;
}

QMUserDefaults::QMUserDefaults(platform::UserDefaults &store, platform::LoginItems &loginItems,
                               QObject *parent)
    : QObject(parent), m_store(store), m_loginItems(loginItems)
{
    m_store.registerDefaults(setupDefaults());
    init();
}

void QMUserDefaults::init()
{
    // The member starts as false, so a stored false returns at once, while a stored true is
    // written again and the login item enabled anew at each start.
    setStartAtLogin(m_store.boolForKey(kStartAtLogin));
    const std::optional<QColor> color = platform::ColorArchive::unarchive(m_store.dataForKey(kTintColor));
    if (!color)
        qCWarning(lcSettings) << "The stored tint colour does not decode; using opaque black";
    // The setter also writes the colour back, so a value that does not decode is replaced in the
    // store by opaque black.
    setTintColor(color.value_or(QColor(Qt::black)));
}

QVariantMap QMUserDefaults::setupDefaults() const
{
    QVariantMap defaults;
    defaults.insert(kHideWindowOnStartup, false);
    defaults.insert(kShowIconInDock, false);
    defaults.insert(kIsEnabled, true);
    defaults.insert(kTintColor, platform::ColorArchive::archivedData(QColor(Qt::black)));
    // Given in single precision on purpose: it reads back as 0.800000011920929.
    defaults.insert(kAlphaValue, QVariant::fromValue(0.8f));
    defaults.insert(kWindowMode, qint64(0));
    defaults.insert(kScreenMode, qint64(0));
    return defaults;
}

bool QMUserDefaults::setValue(const QVariant &value, const QString &key)
{
    const bool written = m_store.setObject(value, key);
    // Observers are told even when the write was refused or the value is unchanged; reading the
    // key again gives them what the store holds, not the value passed in.
    m_observers.notify(key, m_store.objectForKey(key));
    return written;
}

bool QMUserDefaults::isEnabled() const
{
    return m_store.boolForKey(kIsEnabled);
}
void QMUserDefaults::setIsEnabled(bool isEnabled)
{
    setValue(isEnabled, kIsEnabled);
}

bool QMUserDefaults::showIconInDock() const
{
    return m_store.boolForKey(kShowIconInDock);
}
void QMUserDefaults::setShowIconInDock(bool showIconInDock)
{
    setValue(showIconInDock, kShowIconInDock);
}

bool QMUserDefaults::hideWindowOnStartup() const
{
    return m_store.boolForKey(kHideWindowOnStartup);
}
void QMUserDefaults::setHideWindowOnStartup(bool hide)
{
    setValue(hide, kHideWindowOnStartup);
}

double QMUserDefaults::alphaValue() const
{
    return m_store.doubleForKey(kAlphaValue);
}
void QMUserDefaults::setAlphaValue(double alphaValue)
{
    // Passed on in double precision, unlike the registered default: 0.8 set here does not equal
    // the default's 0.800000011920929.
    setValue(alphaValue, kAlphaValue);
}

qint64 QMUserDefaults::windowMode() const
{
    return m_store.integerForKey(kWindowMode);
}
void QMUserDefaults::setWindowMode(qint64 windowMode)
{
    setValue(windowMode, kWindowMode);
}

qint64 QMUserDefaults::screenMode() const
{
    return m_store.integerForKey(kScreenMode);
}
void QMUserDefaults::setScreenMode(qint64 screenMode)
{
    setValue(screenMode, kScreenMode);
}

qint64 QMUserDefaults::windowHidingBehavior() const
{
    return m_store.integerForKey(kWindowHidingBehavior);
}
void QMUserDefaults::setWindowHidingBehavior(qint64 behavior)
{
    setValue(behavior, kWindowHidingBehavior);
}

std::optional<QVariantList> QMUserDefaults::blacklistedApps() const
{
    return m_store.arrayForKey(kBlacklistedApps);
}
bool QMUserDefaults::setBlacklistedApps(const std::optional<QVariantList> &apps)
{
    // An empty list is passed on as an empty array, while nothing becomes an invalid QVariant,
    // which removes the key. RHAppExceptionManager relies on the result: on false it goes back to
    // the stored list.
    return setValue(apps ? QVariant(*apps) : QVariant(), kBlacklistedApps);
}

void QMUserDefaults::setStartAtLogin(bool startAtLogin)
{
    if (startAtLogin == m_startAtLogin)
        return;
    m_startAtLogin = startAtLogin;
    m_store.setBool(m_startAtLogin, kStartAtLogin);
    const QString loginBundle = QString::fromLatin1(build::kLoginBundleIdentifier);
    // A failure is only logged: the flag and the stored value keep the request, and a repeated
    // call with the same value returns early above.
    if (!m_loginItems.setEnabled(loginBundle, m_startAtLogin)) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("DEBUG: Could not %1 %2 to the login items")
                   .arg(m_startAtLogin ? QStringLiteral("add") : QStringLiteral("remove"), loginBundle);
    }
}

void QMUserDefaults::setTintColor(const QColor &tintColor)
{
    m_tintColor = tintColor;
    // Archived in the same form as the default in setupDefaults(), so init() decodes a saved and a
    // default colour alike.
    m_store.setObject(platform::ColorArchive::archivedData(m_tintColor), kTintColor);
}

QMUserDefaults::ObserverToken QMUserDefaults::addObserver(const QString &keyPath, Observer observer)
{
    // Keep the returned token, as removeObserver() takes nothing else; an observer that captures
    // an object must be removed before that object goes away.
    return m_observers.add(keyPath, std::move(observer));
}

void QMUserDefaults::removeObserver(ObserverToken token)
{
    m_observers.remove(token);
}
