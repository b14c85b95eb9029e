// The program's typed settings object over the user-defaults store: one key per property, the
// key being the property's name. Registers the program's defaults when it is made, holds the
// tint colour and the start-at-login flag itself as well, and switches the login application
// through the login-item service. Main thread only.
#pragma once

#include "platform/defaults/KeyObservers.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/loginitems/LoginItems.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QMUserDefaults : public QObject {
    Q_OBJECT
public:
    using Observer = platform::KeyObservers::Handler;
    using ObserverToken = platform::KeyObservers::Token;

    // The shared object over the standard store and login items, made by the first call.
    static QMUserDefaults &standardUserDefaults();

    // Registers setupDefaults() with `store`, then loads the start-at-login flag and the tint
    // colour through their setters (a stored YES re-enables the login application).
    QMUserDefaults(platform::UserDefaults &store, platform::LoginItems &loginItems,
                   QObject *parent = nullptr);

    bool isEnabled() const;
    void setIsEnabled(bool isEnabled);

    bool startAtLogin() const { return m_startAtLogin; }
    void setStartAtLogin(bool startAtLogin);

    bool showIconInDock() const;
    void setShowIconInDock(bool showIconInDock);

    bool hideWindowOnStartup() const;
    void setHideWindowOnStartup(bool hideWindowOnStartup);

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &tintColor);

    double alphaValue() const;
    void setAlphaValue(double alphaValue);

    qint64 windowMode() const;
    void setWindowMode(qint64 windowMode);

    qint64 screenMode() const;
    void setScreenMode(qint64 screenMode);

    // The stored entry dictionaries; nothing when absent. Passing nothing removes the key.
    // False when the store refused the value or could not write it (see UserDefaults).
    std::optional<QVariantList> blacklistedApps() const;
    bool setBlacklistedApps(const std::optional<QVariantList> &blacklistedApps);

    qint64 windowHidingBehavior() const;
    void setWindowHidingBehavior(qint64 windowHidingBehavior);

    // The registered defaults.
    QVariantMap setupDefaults() const;

    // Observers of a key: called by the key's (generated) setter after the store write, before
    // the setter returns, with the value now stored. The tint-colour and start-at-login setters
    // notify nobody.
    ObserverToken addObserver(const QString &keyPath, Observer observer);
    void removeObserver(ObserverToken token);

    platform::UserDefaults &store() const { return m_store; }

private:
    void init();
    bool setValue(const QVariant &value, const QString &key);

    platform::UserDefaults &m_store;
    platform::LoginItems &m_loginItems;
    platform::KeyObservers m_observers;
    bool m_startAtLogin = false;
    QColor m_tintColor;
};
