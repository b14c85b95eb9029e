// The ordered list of exempt applications, loaded once from the "blacklistedApps" setting and
// written back whole on every change, so the stored array always holds the dictionaries of
// apps() in the same order. Main thread only.
#pragma once

#include "engine/QMUserDefaults.h"
#include "engine/RHBlacklistedApp.h"

#include <QList>

class RHAppExceptionManager {
public:
    // The shared list over QMUserDefaults::standardUserDefaults(), made by the first call.
    static RHAppExceptionManager &sharedManager();
    // Loads "blacklistedApps" from `defaults`, once.
    explicit RHAppExceptionManager(QMUserDefaults &defaults);

    // A snapshot: later changes of the list do not alter it.
    QList<RHBlacklistedAppPtr> apps() const { return m_apps; }
    // Replaces the list without writing the setting (for the manager's own operations).
    void setApps(const QList<RHBlacklistedAppPtr> &apps) { m_apps = apps; }

    // Appends the entry, with no test for one of the same bundle identifier.
    void addBlackListedApp(const RHBlacklistedAppPtr &app);
    // Removes the entries at those positions (duplicates and positions past the end ignored),
    // then deletes their icon files in index order, each only when it lies inside AppIcons.
    void removeAppsAtIndexes(const QList<int> &indexes);

    // The first entry whose bundle identifier equals `bundle` exactly; nothing otherwise.
    RHBlacklistedAppPtr blacklistedAppWithBundle(const QString &bundle) const;
    bool appIsBlacklistedWithBundle(const QString &bundle) const;

private:
    QMUserDefaults &m_defaults;
    QList<RHBlacklistedAppPtr> m_apps;
};
