// The blue colour set: white titles, half-transparent blue outlines and blue gradients over the
// white fills of TRNormalYosemiteButton, its base. Every getter makes its value anew and
// ignores what was stored.
#pragma once

#include "kit/buttons/TRNormalYosemiteButton.h"

class TRBlueYosemiteButtonCell : public TRNormalYosemiteButton {
    Q_OBJECT
public:
    explicit TRBlueYosemiteButtonCell(QObject *parent = nullptr) : TRNormalYosemiteButton(parent) {}

    QColor titleColor() const override;
    QColor titleColorPressed() const override;
    QColor strokeColor() const override;
    QColor strokeColorPressed() const override;
    kit::Gradient backgroundGradient() const override;
    kit::Gradient backgroundGradientPressed() const override;
};
