// The switch's accessibility interface.
#include "kit/switch/HYSwitchViewAccessibility.h"

#include "kit/switch/HYSwitchView.h"

namespace {
// Gives assistive technology a check box interface for the switch, built by a factory that Qt asks
// by class name. Since Qt also asks with the names of base classes, classes derived from
// HYSwitchView are covered. Nothing is stored here: state and actions are read from or passed to
// the switch at each call.
QAccessibleInterface *switchFactory(const QString &className, QObject *object)
{
    // Null for any other class lets Qt go on to its other factories.
    if (className == QLatin1String("HYSwitchView") && object && object->isWidgetType())
        return new HYSwitchViewAccessibility(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

HYSwitchViewAccessibility::HYSwitchViewAccessibility(QWidget *widget)
    : QAccessibleWidget(widget, QAccessible::CheckBox)
{
}

void HYSwitchViewAccessibility::installFactory()
{
    // The static's initializer runs on the first call only, so later calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

HYSwitchView *HYSwitchViewAccessibility::switchView() const
{
    // Unchecked cast: it relies on the factory having matched the class name.
    return static_cast<HYSwitchView *>(widget());
}

QAccessible::State HYSwitchViewAccessibility::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = switchView()->on();
    return state;
}

QStringList HYSwitchViewAccessibility::actionNames() const
{
    return switchView()->accessibilityActionNames();
}

void HYSwitchViewAccessibility::doAction(const QString &actionName)
{
    switchView()->accessibilityPerformAction(actionName);
}

QStringList HYSwitchViewAccessibility::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == QAccessibleActionInterface::pressAction())
        return {QStringLiteral("Space")};
    return {};
}
