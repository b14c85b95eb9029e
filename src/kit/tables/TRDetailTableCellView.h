// A TRTableCellView with a second label for details.
#pragma once

#include "kit/tables/TRTableCellView.h"

// Adds only the outlet for the second label; the base class whitens and restores it if it is a
// direct child at set-up.
class TRDetailTableCellView : public TRTableCellView {
    Q_OBJECT
    Q_PROPERTY(QLabel *detailTextLabel READ detailTextLabel WRITE setDetailTextLabel)

public:
    explicit TRDetailTableCellView(QWidget *parent = nullptr);

    void awakeFromNib() override;
    QLabel *detailTextLabel() const;
    void setDetailTextLabel(QLabel *label);

private:
    QPointer<QLabel> m_detailTextLabel;
};
