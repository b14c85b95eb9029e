// Colour helpers.
#include "kit/support/ColorUtilities.h"

#include "platform/Capabilities.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Builds colours from degree and percent values, and converts between QColor and a list of
// components tagged with its colour model. The list's length must match the model in both
// directions, so one count function serves the reading and the writing side. Numbers coming in are
// mostly forced into 0 to 1 before Qt sees them.
double unit(double value)
{
    // NaN needs its own test: it fails both comparisons in clamp and would come through unchanged.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

int componentCount(QColor::Spec space)
{
    switch (space) {
    case QColor::Rgb:
    case QColor::Hsv:
    case QColor::Hsl:
    case QColor::ExtendedRgb:
        return 4;
    case QColor::Cmyk:
        return 5;
    case QColor::Invalid:
        break;
    }
    return 0;
}

std::optional<QColor> colorInModel(const ComponentColor &color)
{
    const QList<double> &c = color.components;
    // Guards the indexing below. An Invalid colour with no components passes, 0 against 0, and
    // gets nothing from the switch.
    if (c.size() != componentCount(color.space))
        return std::nullopt;
    switch (color.space) {
    case QColor::Rgb:
        return QColor::fromRgbF(float(unit(c[0])), float(unit(c[1])), float(unit(c[2])), float(unit(c[3])));
    // Extended RGB may go outside 0 to 1, so its colour channels stay unclamped; alpha does not.
    case QColor::ExtendedRgb:
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(unit(c[3])));
    case QColor::Hsv:
        return QColor::fromHsvF(float(unit(c[0])), float(unit(c[1])), float(unit(c[2])), float(unit(c[3])));
    case QColor::Hsl:
        return QColor::fromHslF(float(unit(c[0])), float(unit(c[1])), float(unit(c[2])), float(unit(c[3])));
    case QColor::Cmyk:
        return QColor::fromCmykF(float(unit(c[0])), float(unit(c[1])), float(unit(c[2])), float(unit(c[3])),
                                 float(unit(c[4])));
    case QColor::Invalid:
        break;
    }
    return std::nullopt;
}

} // namespace

QColor tr_colorWithEasyHue_saturation_brightness_alpha(double h, double s, double b, double a)
{
    const double turns = h / 360.0;
    // Wraps the hue into one turn: -90 gives -0.25 - (-1) = 0.75, which is 270 degrees, and 360
    // gives 0. An infinite or NaN hue becomes 0.
    const double hue = std::isfinite(turns) ? turns - std::floor(turns) : 0.0;
    return QColor::fromHsvF(float(hue), float(unit(s / 100.0)), float(unit(b / 100.0)), float(unit(a)));
}

QColor tr_colorWithEasyHue_saturation_brightness(double h, double s, double b)
{
    return tr_colorWithEasyHue_saturation_brightness_alpha(h, s, b, 1.0);
}

ComponentColor tr_CGColorRef(const QColor &color)
{
    ComponentColor result;
    result.space = color.spec();
    float c[5] = {};
    switch (color.spec()) {
    case QColor::Rgb:
    case QColor::ExtendedRgb:
        color.getRgbF(&c[0], &c[1], &c[2], &c[3]);
        break;
    case QColor::Hsv:
        color.getHsvF(&c[0], &c[1], &c[2], &c[3]);
        break;
    case QColor::Hsl:
        color.getHslF(&c[0], &c[1], &c[2], &c[3]);
        break;
    case QColor::Cmyk:
        color.getCmykF(&c[0], &c[1], &c[2], &c[3], &c[4]);
        break;
    case QColor::Invalid:
        break;
    }
    // Alpha is the last component copied; an invalid colour leaves the list empty.
    for (int i = 0; i < componentCount(result.space); ++i)
        result.components.append(double(c[i]));
    return result;
}

std::optional<QColor> tr_colorWithCGColorRef(const ComponentColor *color)
{
    if (!color)
        return std::nullopt;
    std::optional<QColor> made = colorInModel(*color);
    if (!made || platform::Capabilities::current().colorsFromCGColors)
        return made;
    // The older path goes through an RGB intermediate, as a device colour would.
    float r = 0, g = 0, b = 0, a = 0;
    // The result no longer carries its original model: an HSV or CMYK colour comes back as RGB.
    made->toRgb().getRgbF(&r, &g, &b, &a);
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace kit
