// A table cell view that turns its labels white while its row is drawn in the dark
// (emphasized) style, and gives them back the colours they had at set-up otherwise.
#pragma once

#include "kit/tables/TableCellView.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>

#include <QLabel>

class TRTableCellView : public kit::TableCellView {
    Q_OBJECT

public:
    // Each tracked field with its text colour at set-up, in subview order. A field that goes
    // away drops out.
    using LabelTextColors = QList<QPair<QPointer<QLabel>, QColor>>;

    explicit TRTableCellView(QWidget *parent = nullptr);

    void awakeFromNib() override;
    void setBackgroundStyle(int style) override;
    // Tracks the labels that are direct subviews now (the image view aside), with their colours.
    void saveTextFieldColors();
    void restoreLabelColors();
    void whiteoutLabels();

    LabelTextColors labelTextColors() const;
    void setLabelTextColors(const LabelTextColors &colors);

private:
    LabelTextColors m_labelTextColors;
};
