// What a kit::TableView asks for its views and tells about its selection. Not owned by the
// table. Every answer has a default, so a delegate overrides only what it needs.
#pragma once

class QWidget;

namespace kit {

class TableColumn;
class TableRowView;
class TableView;

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The cell view of one row and column; the table takes it over. None leaves the cell empty.
    virtual QWidget *tableView_viewForTableColumn_row(TableView *, TableColumn *, int /*row*/)
    {
        return nullptr;
    }
    // The row view of a row; the table takes it over. None gives a plain row view.
    virtual TableRowView *tableView_rowViewForRow(TableView *, int /*row*/) { return nullptr; }
    // Asked before a click selects a row.
    virtual bool tableView_shouldSelectRow(TableView *, int /*row*/) { return true; }
    // After every change of the selection, by the user or by code.
    virtual void tableViewSelectionDidChange(TableView *) {}
};

} // namespace kit
