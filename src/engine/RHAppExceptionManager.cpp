// The exception list and its stored array.
#include "engine/RHAppExceptionManager.h"

#include <QFile>

#include <algorithm>

RHAppExceptionManager &RHAppExceptionManager::sharedManager()
{
    static RHAppExceptionManager manager(QMUserDefaults::standardUserDefaults());
    return manager;
}

RHAppExceptionManager::RHAppExceptionManager(QMUserDefaults &defaults)
    : m_defaults(defaults)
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
    m_defaults.setBlacklistedApps(stored);
    setApps(apps);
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
    m_defaults.setBlacklistedApps(stored);
    setApps(apps);

    // The path was read back from the settings file: never delete anything outside AppIcons.
    for (const RHBlacklistedAppPtr &app : removed) {
        if (RHBlacklistedApp::isInsideAppIconsFolder(app->iconPath()))
            QFile::remove(app->iconPath());
    }
}

RHBlacklistedAppPtr RHAppExceptionManager::blacklistedAppWithBundle(const QString &bundle) const
{
    if (bundle.isNull())
        return nullptr;
    for (const RHBlacklistedAppPtr &app : m_apps) {
        if (!app->bundle().isNull() && app->bundle() == bundle)
            return app;
    }
    return nullptr;
}

bool RHAppExceptionManager::appIsBlacklistedWithBundle(const QString &bundle) const
{
    return blacklistedAppWithBundle(bundle) != nullptr;
}
