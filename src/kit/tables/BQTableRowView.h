// A row view that draws only while its row is selected, and fills the selection with one
// fixed blue in place of the platform's highlight. The sidebar makes one per row in code.
#pragma once

#include "kit/tables/TableRowView.h"

class BQTableRowView : public kit::TableRowView {
    Q_OBJECT

public:
    // Device RGB 0.2199, 0.4789, 0.9542.
    static QColor selectionColor();

    explicit BQTableRowView(QWidget *parent = nullptr);

    void drawRect(QPainter &painter, const QRect &dirtyRect) override;
    // Replaces the pixels of exactly the given rectangle.
    void drawSelectionInRect(QPainter &painter, const QRect &rect) override;
};
