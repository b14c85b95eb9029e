// TRDetailTableCellView: the detail label outlet.
#include "kit/tables/TRDetailTableCellView.h"

#include <QLabel>

// Finds the detail label by object name unless one was set earlier, and makes it show plain text,
// so markup in details appears literally. The base class then does its own set-up.
TRDetailTableCellView::TRDetailTableCellView(QWidget *parent) : TRTableCellView(parent) {}

void TRDetailTableCellView::awakeFromNib()
{
    if (!m_detailTextLabel)
        setDetailTextLabel(findChild<QLabel *>(QStringLiteral("detailTextLabel")));
    TRTableCellView::awakeFromNib();
}

QLabel *TRDetailTableCellView::detailTextLabel() const
{
    return m_detailTextLabel;
}

void TRDetailTableCellView::setDetailTextLabel(QLabel *label)
{
    m_detailTextLabel = label;
    if (label)
        label->setTextFormat(Qt::PlainText);
}
