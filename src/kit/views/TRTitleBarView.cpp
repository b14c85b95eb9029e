// TRTitleBarView: the gradient band and its bottom line.
#include "kit/views/TRTitleBarView.h"

#include "platform/Capabilities.h"

#include <QPainter>

namespace {
constexpr double kCornerCurve = 10;
}

TRTitleBarView::TRTitleBarView(QWidget *parent) : QWidget(parent) {}

void TRTitleBarView::awakeFromNib()
{
    kit::NibAwaking::awakeFromNib();
    // Until this runs, or the setters are used, the gradient has no colours and the line colour is
    // invalid, so the band paints nothing. Values set before it are overwritten.
    m_gradient = kit::Gradient(QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f),
                               QColor::fromRgbF(0.8018f, 0.7873f, 0.8021f, 1.0f));
    m_shadowColor = QColor::fromRgbF(0.549f, 0.549f, 0.549f, 0.8f);
}

QPainterPath TRTitleBarView::path() const
{
    const double x0 = 0, x1 = width(), y0 = 0, y1 = height();
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1 - kCornerCurve, y0);
    // Both control points sit on the corner itself, which pulls the curve closer to it than a
    // quarter circle. At width 100 it goes from (90, 0) to (100, 10) through (98.75, 1.25).
    path.cubicTo(QPointF(x1, y0), QPointF(x1, y0), QPointF(x1, y0 + kCornerCurve));
    path.lineTo(x1, y1);
    path.lineTo(x0, y1);
    path.lineTo(x0, y0);
    return path;
}

void TRTitleBarView::verticallyFlippedPath_aroundPoint(QPainterPath &path, const QPointF &point)
{
    // Curve control points are elements too, so moving every element mirrors the curve exactly.
    // About y = 20, a point at 0 moves to 40 and one at 10 to 30.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        path.setElementPositionAt(i, element.x, 2 * point.y() - element.y);
    }
}

QPointF TRTitleBarView::centreOfBounds() const
{
    return QRectF(rect()).center();
}

QPainterPath TRTitleBarView::outline() const
{
    if (platform::Capabilities::current().visualEffectViews) {
        QPainterPath plain;
        plain.addRect(QRectF(rect()));
        return plain;
    }
    QPainterPath older = path();
    // Mirroring about the centre keeps the outline within the bounds and moves the curve from y =
    // 0 to y = height, which the flipped painter shows at the top.
    verticallyFlippedPath_aroundPoint(older, centreOfBounds());
    return older;
}

void TRTitleBarView::drawRect(QPainter &painter, const QRectF &)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, height());
    painter.scale(1, -1);
    m_gradient.drawInPath(painter, outline(), -90);
    // After the flip y = 0 is the bottom edge. The line is painted over the gradient, which shows
    // through where the colour is translucent.
    if (m_shadowColor.isValid())
        painter.fillRect(QRectF(0, 0, width(), 1.0), m_shadowColor);
}

void TRTitleBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}
