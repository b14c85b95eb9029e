// The tr_ table helpers.
#include "kit/tables/TableViewHelpers.h"

// Stateless shortcuts over the table's public calls: choosing the rows a command acts on, and
// reloading with or without reselecting.
kit::IndexSet tr_selectedOrClickedIndexes(const kit::TableView *tableView)
{
    const kit::IndexSet selected = tableView->selectedRowIndexes();
    const int clicked = tableView->clickedRow();
    // With {1, 2} selected, a click on 5 gives {5}, while a click on 2 gives {1, 2}.
    if (clicked != -1 && !selected.contains(clicked))
        return {clicked};
    return selected;
}

void tr_reloadCurrentRow(kit::TableView *tableView)
{
    const int row = tableView->selectedRow();
    if (row != -1)
        tr_reloadRow(tableView, row);
}

void tr_reloadRow(kit::TableView *tableView, int row)
{
    // The columns are 0 to count - 1; with no columns that range is empty, not 0 to a wrapped
    // unsigned "minus one".
    kit::IndexSet columns;
    for (int column = 0; column < tableView->numberOfColumns(); ++column)
        columns << column;
    if (columns.isEmpty())
        return;
    tableView->reloadDataForRowIndexes_columnIndexes({row}, columns);
}

void tr_selectFirstRow(kit::TableView *tableView)
{
    // In an empty table row 0 is filtered out, which clears the selection.
    tableView->selectRowIndexes_byExtendingSelection({0}, false);
}

void tr_reloadDataMaintainingSelection(kit::TableView *tableView)
{
    // Copied first, because reloadData trims the selection and may run handlers that change it.
    const kit::IndexSet selected = tableView->selectedRowIndexes();
    tableView->reloadData();
    tableView->selectRowIndexes_byExtendingSelection(selected, false);
}

void tr_reloadDataAndSelectFirstRow(kit::TableView *tableView)
{
    tableView->reloadData();
    tr_selectFirstRow(tableView);
}
