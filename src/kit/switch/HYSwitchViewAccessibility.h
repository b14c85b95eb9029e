// What assistive technology sees of an HYSwitchView: a check box (Qt has no switch role) that is
// checkable, checked while on, never ignored, with the press action alone; its name is the
// switch's accessible name, which the press action overrides.
#pragma once

#include <QAccessibleWidget>

class HYSwitchView;

class HYSwitchViewAccessibility : public QAccessibleWidget {
public:
    explicit HYSwitchViewAccessibility(QWidget *widget);

    // Makes Qt build this interface for every HYSwitchView; once per process.
    static void installFactory();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    HYSwitchView *switchView() const;
};
