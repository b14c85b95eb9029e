// TRGreenYosemiteButtonCell: the green colour set.
#include "kit/buttons/TRGreenYosemiteButtonCell.h"

// Answers the drawing code's virtual getters with fixed greens, darker when pressed; the fills are
// not overridden, so a background colour stored in the cell is still painted, but under a gradient
// whose two colours are both fully opaque.
QColor TRGreenYosemiteButtonCell::titleColor() const
{
    return Qt::white;
}

QColor TRGreenYosemiteButtonCell::titleColorPressed() const
{
    return Qt::white;
}

QColor TRGreenYosemiteButtonCell::strokeColor() const
{
    return deviceRGB(0.3608, 0.6627, 0.2549, 1.0);
}

QColor TRGreenYosemiteButtonCell::strokeColorPressed() const
{
    return deviceRGB(0.2745, 0.502, 0.1882, 1.0);
}

kit::Gradient TRGreenYosemiteButtonCell::backgroundGradient() const
{
    return kit::Gradient(deviceRGB(0.5373, 0.8627, 0.4235, 1.0), deviceRGB(0.3725, 0.6863, 0.2706, 1.0));
}

kit::Gradient TRGreenYosemiteButtonCell::backgroundGradientPressed() const
{
    return kit::Gradient(deviceRGB(0.4745, 0.7608, 0.3725, 1.0), deviceRGB(0.3216, 0.5882, 0.2314, 1.0));
}
