// A table that never takes keyboard focus and never scrolls a row into view by itself.
#pragma once

#include "kit/tables/TableView.h"

class BQTableView : public kit::TableView {
    Q_OBJECT

public:
    explicit BQTableView(QWidget *parent = nullptr);

    bool acceptsFirstResponder() const override;
    // Does nothing: the scroll position stays wherever the user left it.
    void scrollRowToVisible(int row) override;
};
