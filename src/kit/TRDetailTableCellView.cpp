// TRDetailTableCellView: the detail label outlet.
#include "kit/TRDetailTableCellView.h"

#include <QLabel>

// Adds a detail label to the table cell, found among its children by object name unless one was
// set before the awake step.
TRDetailTableCellView::TRDetailTableCellView(QWidget *parent) : TRTableCellView(parent) {}

void TRDetailTableCellView::awakeFromNib()
{
    if (!m_detailTextLabel)
        m_detailTextLabel = findChild<QLabel *>(QStringLiteral("detailTextLabel"));
    // The label is looked up first, so whatever the base step reaches in this class already finds
    // it.
    TRTableCellView::awakeFromNib();
}

QLabel *TRDetailTableCellView::detailTextLabel() const
{
    return m_detailTextLabel;
}

void TRDetailTableCellView::setDetailTextLabel(QLabel *label)
{
    m_detailTextLabel = label;
}

void TRDetailTableCellView::showNamesAsPlainText()
{
    TRTableCellView::showNamesAsPlainText();
    if (m_detailTextLabel)
        m_detailTextLabel->setTextFormat(Qt::PlainText);
}
