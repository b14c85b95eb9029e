// BQTableRowView: the sidebar's selection blue.
#include "kit/tables/BQTableRowView.h"

#include <QPainter>

QColor BQTableRowView::selectionColor()
{
    return QColor::fromRgbF(0.2199f, 0.4789f, 0.9542f, 1.0f);
}

BQTableRowView::BQTableRowView(QWidget *parent) : kit::TableRowView(parent) {}

void BQTableRowView::drawRect(QPainter &painter, const QRect &dirtyRect)
{
    // Not even a background while unselected: whatever lies behind the row shows through.
    if (isSelected())
        kit::TableRowView::drawRect(painter, dirtyRect);
}

void BQTableRowView::drawSelectionInRect(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, selectionColor());
    painter.restore();
}
