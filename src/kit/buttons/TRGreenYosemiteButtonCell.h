// The green colour set of TRYosemiteButtonCell: white titles, green outlines and green
// gradients; no fill colour of its own. Every getter makes its value anew and ignores what was
// stored.
#pragma once

#include "kit/buttons/TRYosemiteButtonCell.h"

class TRGreenYosemiteButtonCell : public TRYosemiteButtonCell {
    Q_OBJECT
public:
    explicit TRGreenYosemiteButtonCell(QObject *parent = nullptr) : TRYosemiteButtonCell(parent) {}

    QColor titleColor() const override;
    QColor titleColorPressed() const override;
    QColor strokeColor() const override;
    QColor strokeColorPressed() const override;
    kit::Gradient backgroundGradient() const override;
    kit::Gradient backgroundGradientPressed() const override;
};
