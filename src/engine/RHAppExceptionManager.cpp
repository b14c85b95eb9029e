// The exception list and its stored array.
#include "engine/RHAppExceptionManager.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcExceptions, "umbrato.engine", QtInfoMsg)
} // namespace

RHAppExceptionManager &RHAppExceptionManager::sharedManager()
{
    static RHAppExceptionManager manager(QMUserDefaults::standardUserDefaults());
    return manager;
}

RHAppExceptionManager::RHAppExceptionManager(QMUserDefaults &defaults) : m_defaults(defaults)
{
    QList<RHBlacklistedAppPtr> apps;
    for (const QVariant &element : m_defaults.blacklistedApps().value_or(QVariantList()))
        apps.append(RHBlacklistedApp::appWithDictionary(element.toMap()));
    setApps(apps);
}

void RHAppExceptionManager::addBlackListedApp(const RHBlacklistedAppPtr &app)
{
    if (!app)
        return;
    QList<RHBlacklistedAppPtr> apps = m_apps;
    apps.append(app);
    QVariantList stored = m_defaults.blacklistedApps().value_or(QVariantList());
    stored.append(app->dictionaryValue());
    store(stored, apps);
}

void RHAppExceptionManager::removeAppsAtIndexes(const QList<int> &indexes)
{
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    sorted.removeIf([this](int i) { return i < 0 || i >= m_apps.size(); });

    QList<RHBlacklistedAppPtr> removed;
    for (int i : sorted)
        removed.append(m_apps.at(i));
    QList<RHBlacklistedAppPtr> apps = m_apps;
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        apps.removeAt(*it);
    QVariantList stored;
    for (const RHBlacklistedAppPtr &app : apps)
        stored.append(app->dictionaryValue());
    store(stored, apps);

    // The path was read back from the settings file: never delete anything outside AppIcons.
    // An entry that a refused write kept in the list keeps its icon too.
    for (const RHBlacklistedAppPtr &app : removed) {
        if (!m_apps.contains(app) && RHBlacklistedApp::isInsideAppIconsFolder(app->iconPath()))
            QFile::remove(app->iconPath());
    }
}

void RHAppExceptionManager::store(const QVariantList &stored, const QList<RHBlacklistedAppPtr> &apps)
{
    if (m_defaults.setBlacklistedApps(stored)) {
        setApps(apps);
        return;
    }
    // Keeping the refused list in memory would make every later write carry the refused value
    // and fail too, and the user's next changes would be gone at the next start.
    QList<RHBlacklistedAppPtr> candidates = m_apps;
    for (const RHBlacklistedAppPtr &app : apps)
        if (!candidates.contains(app))
            candidates.append(app);
    QList<RHBlacklistedAppPtr> kept;
    for (const QVariant &element : m_defaults.blacklistedApps().value_or(QVariantList())) {
        const QVariantMap dictionary = element.toMap();
        const auto same =
            std::find_if(candidates.begin(), candidates.end(), [&](const RHBlacklistedAppPtr &app) {
                return app && app->dictionaryValue() == dictionary;
            });
        if (same != candidates.end()) {
            kept.append(*same);
            *same = nullptr;
        } else {
            kept.append(RHBlacklistedApp::appWithDictionary(dictionary));
        }
    }
    qCWarning(lcExceptions).noquote() << "The exception list could not be stored; it goes back to the"
                                      << kept.size() << "entries the settings hold";
    // A new entry that did not make it leaves no icon file behind, unless a kept entry shares it.
    for (const RHBlacklistedAppPtr &app : apps) {
        if (m_apps.contains(app) || kept.contains(app))
            continue;
        const bool shared = std::any_of(kept.cbegin(), kept.cend(), [&](const RHBlacklistedAppPtr &k) {
            return k->iconPath() == app->iconPath();
        });
        if (!shared && RHBlacklistedApp::isInsideAppIconsFolder(app->iconPath()))
            QFile::remove(app->iconPath());
    }
    setApps(kept);
}

RHBlacklistedAppPtr RHAppExceptionManager::blacklistedAppWithBundle(const QString &bundle) const
{
    if (bundle.isEmpty())
        return nullptr;
    for (const RHBlacklistedAppPtr &app : m_apps) {
        if (app->bundle() == bundle)
            return app;
    }
    return nullptr;
}

bool RHAppExceptionManager::appIsBlacklistedWithBundle(const QString &bundle) const
{
    return blacklistedAppWithBundle(bundle) != nullptr;
}
