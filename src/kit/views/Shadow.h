// A drop shadow (colour, offset, blur radius) and the painting that makes everything drawn while
// it is in force cast it, as a graphics state with a current shadow does.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

class QImage;
class QPainter;

namespace kit {

class Shadow {
public:
    Shadow() = default;
    Shadow(const QColor &color, const QPointF &offset, double blurRadius)
        : m_color(color), m_offset(offset), m_blurRadius(blurRadius)
    {
    }

    QColor shadowColor() const { return m_color; }
    void setShadowColor(const QColor &color) { m_color = color; }
    // Positive y lifts the shadow, negative y drops it below the shape, whichever way the
    // view's own y axis runs.
    QPointF shadowOffset() const { return m_offset; }
    void setShadowOffset(const QPointF &offset) { m_offset = offset; }
    double shadowBlurRadius() const { return m_blurRadius; }
    void setShadowBlurRadius(double radius) { m_blurRadius = radius; }

    bool operator==(const Shadow &other) const = default;

    // Runs `draw` into a layer over `area` (in the painter's coordinates), paints the layer's
    // shadow, then the layer itself. Without a shadow, `draw` paints directly.
    static void paintCasting(QPainter &painter, const std::optional<Shadow> &shadow, const QRectF &area,
                             const std::function<void(QPainter &)> &draw);

    // The shadow that `alpha`'s coverage casts: this colour, blurred by `radius` device pixels.
    QImage shadowImage(const QImage &alpha, double radius) const;

private:
    QColor m_color = QColor(0, 0, 0, 85); // black at one third
    QPointF m_offset;
    double m_blurRadius = 0;
};

} // namespace kit
