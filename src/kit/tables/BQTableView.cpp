// BQTableView: no focus, no automatic scrolling.
#include "kit/tables/BQTableView.h"

BQTableView::BQTableView(QWidget *parent) : kit::TableView(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

bool BQTableView::acceptsFirstResponder() const
{
    return false;
}

void BQTableView::scrollRowToVisible(int) {}
