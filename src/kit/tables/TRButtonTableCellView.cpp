// TRButtonTableCellView: the button outlet.
#include "kit/tables/TRButtonTableCellView.h"

#include <QAbstractButton>

// Holds the cell's button without owning it; the guarded pointer reads as null once the button is
// deleted.
TRButtonTableCellView::TRButtonTableCellView(QWidget *parent) : kit::TableCellView(parent) {}

void TRButtonTableCellView::awakeFromNib()
{
    kit::TableCellView::awakeFromNib();
    // A button set earlier wins; otherwise any descendant with this object name is taken.
    if (!m_button)
        m_button = findChild<QAbstractButton *>(QStringLiteral("button"));
}

QAbstractButton *TRButtonTableCellView::button() const
{
    return m_button;
}

void TRButtonTableCellView::setButton(QAbstractButton *button)
{
    m_button = button;
}
