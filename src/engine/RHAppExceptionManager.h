// The ordered list of exempt applications, loaded once from the "blacklistedApps" setting and
// written back whole on every change, so the stored array always holds the dictionaries of
// apps() in the same order. A change the store refuses is undone: the list goes back to what
// the store holds, and the failure is logged. Main thread only.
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
    // Without taking a snapshot: the tick asks this 6.7 times a second.
    bool isEmpty() const { return m_apps.isEmpty(); }
    // Replaces the list without writing the setting (for the manager's own operations).
    void setApps(const QList<RHBlacklistedAppPtr> &apps) { m_apps = apps; }

    // Appends the entry, with no test for one of the same bundle identifier.
    void addBlackListedApp(const RHBlacklistedAppPtr &app);
    // Removes the entries at those positions (duplicates and positions past the end ignored),
    // then deletes the icon files of those that are gone in index order, each only when it lies
    // inside AppIcons.
    void removeAppsAtIndexes(const QList<int> &indexes);

    // The first entry whose bundle identifier equals `bundle` exactly; nothing otherwise. An
    // empty identifier is no identifier: it matches nothing, nor does an entry without one.
    RHBlacklistedAppPtr blacklistedAppWithBundle(const QString &bundle) const;
    bool appIsBlacklistedWithBundle(const QString &bundle) const;

private:
    // Writes `stored` to the setting and makes `apps` the list; when the store refuses, the list
    // becomes what the store holds instead, reusing the entries (and their icons in memory)
    // whose dictionaries match it.
    void store(const QVariantList &stored, const QList<RHBlacklistedAppPtr> &apps);

    QMUserDefaults &m_defaults;
    QList<RHBlacklistedAppPtr> m_apps;
};
