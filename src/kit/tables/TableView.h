// The kit's view-based table on a scroll area: one row view per row, holding one cell view per
// column, made through a data source and a delegate. Rows are stacked top to bottom at
// rowHeight plus the intercell spacing's height. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSize>

#include <functional>

class QMenu;

namespace kit {

class TableColumn;
class TableRowView;
class TableViewDataSource;
class TableViewDelegate;

// Row or column indexes, ascending, each at most once.
using IndexSet = QList<int>;
IndexSet makeIndexSet(QList<int> indexes);

class TableView : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(QSize intercellSpacing READ intercellSpacing WRITE setIntercellSpacing)
    Q_PROPERTY(bool allowsMultipleSelection READ allowsMultipleSelection WRITE setAllowsMultipleSelection)
    Q_PROPERTY(bool allowsEmptySelection READ allowsEmptySelection WRITE setAllowsEmptySelection)
    Q_PROPERTY(QStringList columnIdentifiers READ columnIdentifiers WRITE setColumnIdentifiers)

public:
    // Makes a cell view; owner is whoever asked (it may be nullptr).
    using CellFactory = std::function<QWidget *(QObject *owner)>;
    // Makes a cell view from the interface file named by an identifier, for tables whose
    // identifiers have no factory of their own; installed once by the interface-file loader.
    using CellInterfaceLoader = std::function<QWidget *(const QString &identifier, QObject *owner)>;

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    TableViewDataSource *dataSource() const;
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const;
    void setDelegate(TableViewDelegate *delegate);

    // Columns, left to right; the table owns them.
    void addTableColumn(TableColumn *column);
    void removeTableColumn(TableColumn *column);
    QList<TableColumn *> tableColumns() const;
    TableColumn *tableColumnWithIdentifier(const QString &identifier) const;
    int columnWithIdentifier(const QString &identifier) const;
    QStringList columnIdentifiers() const;
    // One column per identifier, replacing the columns there are (for interface files).
    void setColumnIdentifiers(const QStringList &identifiers);

    int rowHeight() const;
    void setRowHeight(int height);
    QSize intercellSpacing() const;
    void setIntercellSpacing(const QSize &spacing);
    bool allowsMultipleSelection() const;
    void setAllowsMultipleSelection(bool allows);
    bool allowsEmptySelection() const;
    void setAllowsEmptySelection(bool allows);
    QMenu *menu() const;
    void setMenu(QMenu *menu);

    // The rows as of the last reload.
    int numberOfRows() const;
    int numberOfColumns() const;
    // Asks the data source for the rows and the delegate for every row and cell view anew.
    // A table that was never reloaded does this when it first shows.
    // Selected rows that no longer exist leave the selection.
    void reloadData();
    // Asks the delegate anew for the cell views at these rows and columns; indexes outside the
    // table are ignored.
    void reloadDataForRowIndexes_columnIndexes(const IndexSet &rows, const IndexSet &columns);

    TableRowView *rowViewAtRow(int row) const;
    QWidget *viewAtColumn_row(int column, int row) const;
    // The row or column of a view inside the table's current cells, or -1 for any other view,
    // a cell that was replaced by a reload among them.
    int rowForView(const QWidget *view) const;
    int columnForView(const QWidget *view) const;
    // In the viewport's coordinates; -1 outside every row.
    int rowAtPoint(const QPoint &viewportPoint) const;
    // In the document's (scrolled content's) coordinates.
    QRect rectOfRow(int row) const;

    // A cell view for an identifier: the table's own factory for it, else the interface-file
    // loader's, else none.
    QWidget *makeViewWithIdentifier_owner(const QString &identifier, QObject *owner);
    void registerCellFactory_forIdentifier(CellFactory factory, const QString &identifier);
    static void setCellInterfaceLoader(CellInterfaceLoader loader);

    IndexSet selectedRowIndexes() const;
    // The last selected row, or -1.
    int selectedRow() const;
    bool isRowSelected(int row) const;
    void selectRowIndexes_byExtendingSelection(const IndexSet &rows, bool extend);
    void deselectRow(int row);
    // Does nothing while the table must keep a selection.
    void deselectAll();

    // The row of the click that is sending the table's action or showing its menu, for the
    // length of that action or menu; -1 at every other time.
    int clickedRow() const;
    int clickedColumn() const;

    // Whether a click gives the table keyboard focus.
    virtual bool acceptsFirstResponder() const;
    // Scrolls so that the row is wholly visible.
    virtual void scrollRowToVisible(int row);

signals:
    void selectionDidChange();
    // Sent on the release of a click inside the table, and on a double click.
    void action();
    void doubleAction();
    // Sent on a context-menu request, before the menu, if any, shows.
    void menuRequested(const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeCell(int column, int row);
    void layoutRows();
    void layoutCells(TableRowView *rowView);
    void setSelection(IndexSet rows);
    void updateRowStates();
    int columnAtPoint(const QPoint &viewportPoint) const;
    bool isEmphasized() const;

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    QList<TableColumn *> m_columns;
    QList<TableRowView *> m_rows;
    QHash<QString, CellFactory> m_cellFactories;
    IndexSet m_selection;
    QPointer<QMenu> m_menu;
    QWidget *m_document;
    int m_rowHeight = 24;
    QSize m_intercellSpacing{3, 2};
    bool m_allowsMultipleSelection = false;
    bool m_allowsEmptySelection = true;
    int m_clickedRow = -1;
    int m_clickedColumn = -1;
    int m_pressedRow = -1;
    int m_pressedColumn = -1;
    int m_anchorRow = -1;
    bool m_pressed = false;
    bool m_loaded = false;
};

} // namespace kit
