// The tr_ helpers that every kit::TableView gets. Main thread only.
#pragma once

#include "kit/tables/TableView.h"

// The rows a command acts on: the clicked row alone when a row was clicked (or context-clicked)
// that is not part of the selection, else the selected rows, which may be none.
kit::IndexSet tr_selectedOrClickedIndexes(const kit::TableView *tableView);
// Reloads the selected row's cells; nothing without a selection.
void tr_reloadCurrentRow(kit::TableView *tableView);
// Reloads every cell of one row; a table without columns, or a row it does not have, is left alone.
void tr_reloadRow(kit::TableView *tableView, int row);
void tr_selectFirstRow(kit::TableView *tableView);
// Reloads and selects the rows selected before, those that still exist.
void tr_reloadDataMaintainingSelection(kit::TableView *tableView);
void tr_reloadDataAndSelectFirstRow(kit::TableView *tableView);
