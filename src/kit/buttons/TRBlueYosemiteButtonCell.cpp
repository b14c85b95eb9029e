// TRBlueYosemiteButtonCell: the blue colour set.
#include "kit/buttons/TRBlueYosemiteButtonCell.h"

// Answers the drawing code's virtual getters with fixed blues, normal and pressed; the fills are
// not overridden here, so the base's white goes down first and the opaque gradient, lighter at the
// top edge, is painted over it.
QColor TRBlueYosemiteButtonCell::titleColor() const
{
    return Qt::white;
}

QColor TRBlueYosemiteButtonCell::titleColorPressed() const
{
    return Qt::white;
}

QColor TRBlueYosemiteButtonCell::strokeColor() const
{
    return deviceRGB(0.1137, 0.451, 0.9961, 0.5);
}

QColor TRBlueYosemiteButtonCell::strokeColorPressed() const
{
    return deviceRGB(0.0353, 0.2588, 0.8784, 0.5);
}

kit::Gradient TRBlueYosemiteButtonCell::backgroundGradient() const
{
    return kit::Gradient(deviceRGB(0.4118, 0.698, 0.9922, 1.0), deviceRGB(0.0, 0.4784, 1.0, 1.0));
}

kit::Gradient TRBlueYosemiteButtonCell::backgroundGradientPressed() const
{
    return kit::Gradient(deviceRGB(0.3176, 0.6078, 0.9843, 1.0), deviceRGB(0.0824, 0.4196, 0.8784, 1.0));
}
