// The red colour set of TRYosemiteButtonCell: white titles, half-transparent red outlines and
// red gradients; no fill colour of its own. Every getter makes its value anew and ignores what
// was stored.
#pragma once

#include "kit/buttons/TRYosemiteButtonCell.h"

class TRRedYosemiteButtonCell : public TRYosemiteButtonCell {
    Q_OBJECT
public:
    explicit TRRedYosemiteButtonCell(QObject *parent = nullptr) : TRYosemiteButtonCell(parent) {}

    QColor titleColor() const override;
    QColor titleColorPressed() const override;
    QColor strokeColor() const override;
    QColor strokeColorPressed() const override;
    kit::Gradient backgroundGradient() const override;
    kit::Gradient backgroundGradientPressed() const override;
};
