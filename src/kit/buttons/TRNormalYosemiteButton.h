// The white colour set of TRYosemiteButtonCell (a cell, whatever its name says): a white face
// with a grey outline and a dark title; pressed, a blue gradient over white, a half-transparent
// blue outline and a white title. Every getter makes its value anew and ignores what was
// stored.
#pragma once

#include "kit/buttons/TRYosemiteButtonCell.h"

class TRNormalYosemiteButton : public TRYosemiteButtonCell {
    Q_OBJECT
public:
    explicit TRNormalYosemiteButton(QObject *parent = nullptr) : TRYosemiteButtonCell(parent) {}

    QColor titleColor() const override;
    QColor titleColorPressed() const override;
    QColor strokeColor() const override;
    QColor strokeColorPressed() const override;
    QColor backgroundColor() const override;
    QColor backgroundColorPressed() const override;
    kit::Gradient backgroundGradientPressed() const override;
};
