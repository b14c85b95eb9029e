// One item in the desktop's status area (the system tray), as the kit's status item sees it:
// a picture, a length, the clicks the tray reports on it and a menu shown by it.
//
// Two kinds of tray exist on X11 desktops. A StatusNotifierItem host (on the session bus)
// draws a button for the item from its icon: button mode. Without one, the item is an XEmbed
// icon that the program draws itself: the whole picture is the program's. Which kind an item
// is, is fixed when it is made. Main thread only.
#pragma once

#include <QImage>
#include <QObject>

#include <memory>

class QMenu;

namespace platform {

class TrayItem : public QObject {
    Q_OBJECT
public:
    // A mouse event the tray reports on the item.
    enum class ClickType { LeftPress, RightPress, RightRelease, OtherPress };
    struct Click {
        ClickType type = ClickType::LeftPress;
        Qt::KeyboardModifiers modifiers;
    };

    // The tray item in use on this desktop: button mode when Capabilities::statusItemButtons.
    static std::unique_ptr<TrayItem> createSystemItem();

    ~TrayItem() override = default;

    // Whether the tray draws a button for the item from its icon.
    virtual bool hasButton() const = 0;
    // The height of the tray's bar, in points.
    virtual double thickness() const = 0;
    // The item's width in points; -1 (variable) until set.
    virtual double length() const = 0;
    virtual void setLength(double length) = 0;
    // In button mode the button's icon (a template icon is one shape in one colour, which the
    // tray may recolour to suit the bar); otherwise the whole drawn item.
    virtual void setImage(const QImage &image, bool isTemplate) = 0;
    // Whether the bar is dark, so that light icons suit it.
    virtual bool isDarkBar() const = 0;
    // Shows the menu by the item and returns at once; the menu hides when the user closes it.
    virtual void popUpMenu(QMenu *menu) = 0;

signals:
    void clicked(const platform::TrayItem::Click &click);
};

} // namespace platform
