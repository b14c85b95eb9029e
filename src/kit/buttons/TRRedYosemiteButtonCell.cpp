// TRRedYosemiteButtonCell: the red colour set.
#include "kit/buttons/TRRedYosemiteButtonCell.h"

// Answers the drawing code's virtual getters with fixed reds, normal and pressed; the outlines
// have alpha 0.5 and are stroked along the face's edge, so their inner half blends with the
// gradient and their outer half with what lies behind.
QColor TRRedYosemiteButtonCell::titleColor() const
{
    return Qt::white;
}

QColor TRRedYosemiteButtonCell::titleColorPressed() const
{
    return Qt::white;
}

QColor TRRedYosemiteButtonCell::strokeColor() const
{
    return deviceRGB(0.9398, 0.2536, 0.334, 0.5);
}

QColor TRRedYosemiteButtonCell::strokeColorPressed() const
{
    return deviceRGB(0.8375, 0.0, 0.0534, 0.5);
}

kit::Gradient TRRedYosemiteButtonCell::backgroundGradient() const
{
    return kit::Gradient(deviceRGB(0.9639, 0.3425, 0.3925, 1.0), deviceRGB(0.9725, 0.2471, 0.2824, 1.0));
}

kit::Gradient TRRedYosemiteButtonCell::backgroundGradientPressed() const
{
    return kit::Gradient(deviceRGB(0.9765, 0.3451, 0.3765, 1.0), deviceRGB(0.9882, 0.2, 0.1137, 1.0));
}
