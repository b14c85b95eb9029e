// The program's main interface: the status menu with its items, in order, with their titles,
// key equivalents and actions, and the application delegate's three outlets. Built in code
// from one table (a Designer file cannot hold a lone menu).
//
//   title                key       action                 outlet
//   "Enable Umbrato"     Ctrl+E    toggleEnabled:         toggleEnabledMenuItem (retitled)
//   ---
//   "Preferences..."     Ctrl+,    openSettings:
//   "About Umbrato"                openAbout:
//   "Welcome Window"               openWelcomeWindow:
//   ---
//   "Customer Support"             openCustomerSupport:
//   "Rate Umbrato"                 rateApp:               rateMenuItem ("Check for Updates")
//   ---
//   "Quit Umbrato"       Ctrl+Q    quitApp:
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class AppDelegate;
class QMenu;

namespace app {

struct StatusMenuItem {
    QString title;    // empty: a separator
    QString selector; // the delegate's action
    QKeySequence keyEquivalent;
    QByteArray outlet; // the delegate's outlet property, if any
};

// The table above.
QList<StatusMenuItem> statusMenuItems();

// Makes the menu (owned by the caller), connects each item's action to `delegate` as target
// and fills the delegate's outlets, the menu's own included.
QMenu *buildStatusMenu(AppDelegate &delegate);

} // namespace app
