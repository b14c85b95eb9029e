// The launch configuration that the program hands to its core: store identifier, whether the
// welcome window offers the run-at-login switch and in which state, and the edition.
#pragma once

#include <QString>

class TRCConfig {
public:
    TRCConfig() = default;

    QString appStoreID() const { return m_appStoreID; }
    void setAppStoreID(const QString &appStoreID) { m_appStoreID = appStoreID; }

    bool showsRunAtLoginButton() const { return m_showsRunAtLoginButton; }
    void setShowsRunAtLoginButton(bool shows) { m_showsRunAtLoginButton = shows; }

    bool appRunsAtLogin() const { return m_appRunsAtLogin; }
    void setAppRunsAtLogin(bool runs) { m_appRunsAtLogin = runs; }

    bool isAppStore() const { return m_isAppStore; }
    void setIsAppStore(bool isAppStore) { m_isAppStore = isAppStore; }

private:
    QString m_appStoreID;
    bool m_showsRunAtLoginButton = false;
    bool m_appRunsAtLogin = false;
    bool m_isAppStore = false;
};
