// The status menu, built from its table.
#include "app/StatusMenu.h"

#include "app/AppDelegate.h"
#include "kit/controllers/NibLoader.h"
#include "kit/controllers/ResponderChain.h"

#include <QAction>
#include <QMenu>

namespace app {

// Keeps the menu's contents apart from its construction: one function returns the rows as plain
// data, the other walks them in order and makes a separator or an action of each. A click travels
// from the action to the delegate as a selector string, and the delegate gets hold of items
// through outlets bound by name.
QList<StatusMenuItem> statusMenuItems()
{
    return {
        {QStringLiteral("Enable Umbrato"), QStringLiteral("toggleEnabled:"),
         QKeySequence(QStringLiteral("Ctrl+E")), "toggleEnabledMenuItem"},
        {},
        {QStringLiteral("Preferences..."),
         QStringLiteral("openSettings:"),
         QKeySequence(QStringLiteral("Ctrl+,")),
         {}},
        {QStringLiteral("About Umbrato"), QStringLiteral("openAbout:"), {}, {}},
        {QStringLiteral("Welcome Window"), QStringLiteral("openWelcomeWindow:"), {}, {}},
        {},
        {QStringLiteral("Customer Support"), QStringLiteral("openCustomerSupport:"), {}, {}},
        {QStringLiteral("Rate Umbrato"), QStringLiteral("rateApp:"), {}, "rateMenuItem"},
        {},
        {QStringLiteral("Quit Umbrato"),
         QStringLiteral("quitApp:"),
         QKeySequence(QStringLiteral("Ctrl+Q")),
         {}},
    };
}

QMenu *buildStatusMenu(AppDelegate &delegate)
{
    auto *menu = new QMenu();
    menu->setObjectName(QStringLiteral("statusItemMenu"));
    for (const StatusMenuItem &item : statusMenuItems()) {
        if (item.title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item.title);
        action->setShortcut(item.keyEquivalent);
        action->setProperty("action", item.selector);
        // The selector is copied into the lambda because the table is a temporary that is gone
        // once the loop ends. Passing the delegate as context object drops the connection when the
        // delegate is destroyed, so the captured target is not used after that.
        QObject::connect(action, &QAction::triggered, &delegate,
                         [target = &delegate, action, selector = item.selector] {
                             kit::sendAction(selector, action, target);
                         });
        if (!item.outlet.isEmpty())
            kit::bindOutlet(&delegate, item.outlet, action);
    }
    kit::bindOutlet(&delegate, "statusItemMenu", menu);
    return menu;
}

} // namespace app
