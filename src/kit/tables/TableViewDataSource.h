// What a kit::TableView asks for its number of rows. Not owned by the table.
#pragma once

namespace kit {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInTableView(TableView *tableView) = 0;
};

} // namespace kit
