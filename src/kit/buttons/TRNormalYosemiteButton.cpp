// TRNormalYosemiteButton: the white colour set.
#include "kit/buttons/TRNormalYosemiteButton.h"

// Answers the drawing code's virtual getters with fixed colours, except for the normal gradient,
// which still comes from the stored value; the pressed outline and gradient use the same numbers
// as the normal ones of TRBlueYosemiteButtonCell.
QColor TRNormalYosemiteButton::titleColor() const
{
    return deviceRGB(0.15, 0.15, 0.15, 1.0); // calibrated white 0.15
}

QColor TRNormalYosemiteButton::titleColorPressed() const
{
    return Qt::white;
}

QColor TRNormalYosemiteButton::strokeColor() const
{
    return deviceRGB(0.7725, 0.7725, 0.7725, 1.0);
}

QColor TRNormalYosemiteButton::strokeColorPressed() const
{
    return deviceRGB(0.1137, 0.451, 0.9961, 0.5);
}

QColor TRNormalYosemiteButton::backgroundColor() const
{
    return Qt::white;
}

QColor TRNormalYosemiteButton::backgroundColorPressed() const
{
    return Qt::white;
}

kit::Gradient TRNormalYosemiteButton::backgroundGradientPressed() const
{
    return kit::Gradient(deviceRGB(0.4118, 0.698, 0.9922, 1.0), deviceRGB(0.0, 0.4784, 1.0, 1.0));
}
