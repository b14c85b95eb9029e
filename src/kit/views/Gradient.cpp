// Linear gradients at an angle.
#include "kit/views/Gradient.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kit {

bool Gradient::isValid() const
{
    if (m_colors.size() < 2)
        return false;
    for (const QColor &color : m_colors) {
        if (!color.isValid())
            return false;
    }
    return true;
}

QLinearGradient Gradient::linearGradient(const QRectF &rect, double angle) const
{
    const double radians = angle * std::numbers::pi / 180.0;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the rectangle's extent along the direction, so the end colours touch its corners.
    const double half =
        (std::abs(rect.width() * direction.x()) + std::abs(rect.height() * direction.y())) / 2;
    const QPointF centre = rect.center();
    // At 0 degrees a 200 by 100 rectangle gives a half of 100, so the line runs from the left edge
    // to the right. At -90 the direction is (0, -1) and half is 50, so it starts at the greatest y
    // and ends at the least.
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    const int last = int(m_colors.size()) - 1;
    // Stops sit at i / last: three colours land at 0, 0.5 and 1. This method does not check
    // isValid() itself, so the test on last keeps a single colour from dividing by zero.
    for (int i = 0; i <= last; ++i)
        gradient.setColorAt(last > 0 ? double(i) / last : 0.0, m_colors.at(i));
    return gradient;
}

void Gradient::drawInRect(QPainter &painter, const QRectF &rect, double angle) const
{
    if (!isValid())
        return;
    painter.fillRect(rect, QBrush(linearGradient(rect, angle)));
}

void Gradient::drawInPath(QPainter &painter, const QPainterPath &path, double angle) const
{
    if (!isValid())
        return;
    painter.fillPath(path, QBrush(linearGradient(path.boundingRect(), angle)));
}

} // namespace kit
