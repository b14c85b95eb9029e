// The cell of a TRButton: it draws as Qt's own button does and only records whether the pointer
// is over the button.
#pragma once

#include "kit/buttons/ButtonCell.h"

class TRButtonCell : public kit::ButtonCell {
    Q_OBJECT
public:
    explicit TRButtonCell(QObject *parent = nullptr) : kit::ButtonCell(parent) {}

    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }

private:
    bool m_hovered = false;
};
