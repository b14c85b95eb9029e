// Colours from hue in degrees and saturation and brightness in percent, and colours to and
// from plain component colours (a colour model and its components as doubles).
#pragma once

#include <QColor>
#include <QList>

#include <optional>

namespace kit {

// A colour as its model and components, alpha last: four for Rgb, Hsv, Hsl and ExtendedRgb,
// five for Cmyk. The form colours take when they leave the kit (drawing code, files).
struct ComponentColor {
    QColor::Spec space = QColor::Invalid;
    QList<double> components;
    bool operator==(const ComponentColor &) const = default;
};

// Hue h / 360, saturation s / 100, brightness b / 100, alpha a, handed on as they are (a hue of
// 540 becomes 1.5). Qt's HSV colours refuse components outside 0..1, so the hue goes once round
// the hue circle for each whole turn, as a hue-based colour model reads it (1.5 -> 0.5, cyan;
// -0.25 -> 0.75), and the other components, which have no circle, are held at the nearer end.
QColor tr_colorWithEasyHue_saturation_brightness_alpha(double h, double s, double b, double a);
QColor tr_colorWithEasyHue_saturation_brightness(double h, double s, double b);

// The colour's components in its own model. An invalid colour has none.
ComponentColor tr_CGColorRef(const QColor &color);

// The colour of a component colour; nothing for a null pointer or components that do not fit
// the model. When Capabilities::colorsFromCGColors is false the colour is made through RGB.
std::optional<QColor> tr_colorWithCGColorRef(const ComponentColor *color);

} // namespace kit
