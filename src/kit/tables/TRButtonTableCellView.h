// A table cell view that holds a button (the check boxes of the add-exception sheet).
#pragma once

#include "kit/tables/TableCellView.h"

#include <QAbstractButton>

class TRButtonTableCellView : public kit::TableCellView {
    Q_OBJECT
    Q_PROPERTY(QAbstractButton *button READ button WRITE setButton)

public:
    explicit TRButtonTableCellView(QWidget *parent = nullptr);

    void awakeFromNib() override;
    QAbstractButton *button() const;
    void setButton(QAbstractButton *button);

private:
    QPointer<QAbstractButton> m_button;
};
