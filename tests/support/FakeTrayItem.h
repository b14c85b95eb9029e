// A tray item for tests: records the pictures, lengths and menus it is given, shows menus for
// real (so that closing them can be tested), and reports the clicks a test makes.
#pragma once

#include "platform/tray/TrayItem.h"

#include <QList>
#include <QMenu>
#include <QPointer>

class FakeTrayItem : public platform::TrayItem {
public:
    struct Picture {
        QImage image;
        bool isTemplate = false;
    };

    explicit FakeTrayItem(bool hasButton, bool darkBar = false) : button(hasButton), dark(darkBar) {}

    bool hasButton() const override { return button; }
    double thickness() const override { return barThickness; }
    double length() const override { return currentLength; }
    void setLength(double length) override
    {
        currentLength = length;
        lengths.append(length);
    }
    void setImage(const QImage &image, bool isTemplate) override { pictures.append({image, isTemplate}); }
    bool isDarkBar() const override { return dark; }
    void popUpMenu(QMenu *menu) override
    {
        popups.append(menu);
        menu->popup(QPoint(0, 0));
    }

    void click(ClickType type, Qt::KeyboardModifiers modifiers = {}) { emit clicked({type, modifiers}); }

    bool button;
    bool dark;
    double barThickness = 22;
    double currentLength = -1;
    QList<double> lengths;
    QList<Picture> pictures;
    QList<QPointer<QMenu>> popups;
};
