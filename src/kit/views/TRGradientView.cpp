// TRGradientView: a two-colour linear fill.
#include "kit/views/TRGradientView.h"

#include "kit/views/Gradient.h"

#include <QPainter>

TRGradientView::TRGradientView(QWidget *parent) : QWidget(parent) {}

TRGradientView::TRGradientView(const QRect &frame, const QColor &startColor, const QColor &endColor,
                               QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setStartColor(startColor);
    setEndColor(endColor);
    // Comes last so that the hook finds the geometry and both colours already set.
    configure();
}

void TRGradientView::awakeFromNib()
{
    kit::NibAwaking::awakeFromNib();
    configure();
}

void TRGradientView::drawRect(QPainter &painter, const QRectF &)
{
    if (!m_startColor.isValid() || !m_endColor.isValid())
        return;
    // The kit's bottom-left coordinates: -90 degrees runs from the top edge down.
    painter.translate(0, height());
    // The flip is not undone here. paintEvent passes a painter made for this one call; any other
    // caller must save and restore its own.
    painter.scale(1, -1);
    kit::Gradient(m_startColor, m_endColor).drawInRect(painter, QRectF(rect()), m_isVertical ? -90 : 0);
}

void TRGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}
