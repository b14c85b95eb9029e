// What the status item asks of its delegate.
#pragma once

class OXStatusItemDelegate {
public:
    virtual ~OXStatusItemDelegate() = default;
    // Asked every time before the menu pops up. Not overriding it is the same as answering
    // false: that delegate never gets a menu.
    virtual bool menuShouldShow() { return false; }
    // Declared for delegates; the status item never sends it.
    virtual void menuIconWasClicked() {}
};
