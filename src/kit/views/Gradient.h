// A linear gradient of two or more colours spread evenly, drawn in a rectangle or inside a path
// at an angle: 0 degrees runs from the first colour at the left edge to the last at the right,
// and positive angles turn towards growing y of the painter's coordinates (so, in a painter
// flipped to a bottom-left origin, -90 runs from the top edge down).
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>

class QPainter;
class QPainterPath;
class QRectF;

namespace kit {

class Gradient {
public:
    Gradient() = default;
    explicit Gradient(const QList<QColor> &colors) : m_colors(colors) {}
    Gradient(const QColor &start, const QColor &end) : m_colors{start, end} {}

    QList<QColor> colors() const { return m_colors; }
    // Two colours or more, all of them valid.
    bool isValid() const;

    bool operator==(const Gradient &other) const = default;

    // The Qt gradient that spans `rect` along `angle`, in the coordinates `rect` is given in.
    QLinearGradient linearGradient(const QRectF &rect, double angle) const;
    void drawInRect(QPainter &painter, const QRectF &rect, double angle) const;
    // Painting stays inside the path; the gradient spans the path's bounding rectangle.
    void drawInPath(QPainter &painter, const QPainterPath &path, double angle) const;

private:
    QList<QColor> m_colors;
};

} // namespace kit
