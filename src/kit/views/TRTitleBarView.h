// A title-bar band: a white-to-grey gradient from the top edge down, and a one-point grey line
// along the bottom edge. Where the desktop has no visual-effect views the band keeps its older
// outline, with a curved top-right corner of 10 points.
//
// The outline is built in bottom-left coordinates, as the numbers read; the painter is flipped
// once to draw it.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/views/Gradient.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>

class TRTitleBarView : public QWidget, public kit::NibAwaking {
    Q_OBJECT
public:
    explicit TRTitleBarView(QWidget *parent = nullptr);

    // Sets the gradient and the line colour.
    void awakeFromNib() override;
    // The older outline, before mirroring: a curve at the bottom-right corner.
    QPainterPath path() const;
    // Mirrors `path` in place about the horizontal line through `point`: (x, y) -> (x, 2 p.y - y).
    static void verticallyFlippedPath_aroundPoint(QPainterPath &path, const QPointF &point);
    QPointF centreOfBounds() const;
    // The outline drawn: the plain bounds, or the mirrored older one.
    QPainterPath outline() const;
    virtual void drawRect(QPainter &painter, const QRectF &dirtyRect);

    kit::Gradient gradient() const { return m_gradient; }
    void setGradient(const kit::Gradient &gradient) { m_gradient = gradient; }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color) { m_shadowColor = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kit::Gradient m_gradient;
    QColor m_shadowColor;
};
