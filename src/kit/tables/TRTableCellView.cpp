// TRTableCellView: whitened labels on a dark row.
#include "kit/tables/TRTableCellView.h"

#include "kit/tables/TextField.h"

#include <QLabel>

// Records the text colours of the direct child labels at set-up, then switches them between white
// and those colours as the row's style changes. The recorded list is not altered by whitening, so
// repeated style calls are harmless.
TRTableCellView::TRTableCellView(QWidget *parent) : kit::TableCellView(parent) {}

void TRTableCellView::awakeFromNib()
{
    // The base goes first because it finds the image view, which saveTextFieldColors must leave
    // out.
    kit::TableCellView::awakeFromNib();
    saveTextFieldColors();
}

void TRTableCellView::setBackgroundStyle(int style)
{
    kit::TableCellView::setBackgroundStyle(style);
    if (style == kit::BackgroundStyleEmphasized)
        whiteoutLabels();
    else
        restoreLabelColors();
}

void TRTableCellView::saveTextFieldColors()
{
    // Starts afresh with the colours showing now; calling this while the labels are white would
    // record white as their own colour.
    m_labelTextColors.clear();
    for (QObject *child : children()) {
        auto *label = qobject_cast<QLabel *>(child);
        if (label && label != imageView())
            m_labelTextColors.append({label, kit::TextField::textColorOf(label)});
    }
}

void TRTableCellView::restoreLabelColors()
{
    for (const auto &[label, color] : std::as_const(m_labelTextColors))
        if (label)
            kit::TextField::setTextColorOf(label, color);
}

void TRTableCellView::whiteoutLabels()
{
    for (const auto &[label, color] : std::as_const(m_labelTextColors))
        if (label)
            kit::TextField::setTextColorOf(label, Qt::white);
}

TRTableCellView::LabelTextColors TRTableCellView::labelTextColors() const
{
    return m_labelTextColors;
}

void TRTableCellView::setLabelTextColors(const LabelTextColors &colors)
{
    m_labelTextColors = colors;
}
