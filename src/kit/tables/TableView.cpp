// kit::TableView: rows, cells, selection and clicks of the kit's view-based table.
#include "kit/tables/TableView.h"

#include "kit/support/KitLogging.h"
#include "kit/tables/TableColumn.h"
#include "kit/tables/TableRowView.h"
#include "kit/tables/TableViewDataSource.h"
#include "kit/tables/TableViewDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace kit {

namespace {
// Builds row and cell widgets from the data source's count and the delegate's answers, stacks them
// in one document widget, and turns mouse and key input into selection and actions. reloadData
// discards and rebuilds the rows, while the layout methods only move what exists. Selection
// changes all end in setSelection, which updates the rows before it notifies the delegate and then
// the signal's receivers. Layout and hit testing both rely on the same pitch, row height plus
// vertical spacing, so they have to change together.
TableView::CellInterfaceLoader &cellInterfaceLoader()
{
    // One loader serves all tables; being a function-local static, it exists from the first call,
    // however early that comes.
    static TableView::CellInterfaceLoader loader;
    return loader;
}

// Clears the clicked row when the action or menu that it belongs to is over, whichever way
// the handler leaves.
class ClickedRowScope {
public:
    // Holds references to the table's own fields, so the table has to outlive the scope.
    ClickedRowScope(int &row, int &column, int clickedRow, int clickedColumn) : m_row(row), m_column(column)
    {
        m_row = clickedRow;
        m_column = clickedColumn;
    }
    ~ClickedRowScope() { m_row = m_column = -1; }

private:
    int &m_row;
    int &m_column;
};
} // namespace

IndexSet makeIndexSet(QList<int> indexes)
{
    // std::unique removes only neighbouring duplicates, so the sort must come first: {3, 1, 3}
    // becomes {1, 3, 3}, then {1, 3}.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

TableView::TableView(QWidget *parent) : QScrollArea(parent), m_document(new QWidget)
{
    m_document->setObjectName(QStringLiteral("tableDocument"));
    setWidget(m_document);
    // layoutRows sizes the document itself and gives it the viewport's width, which is also why no
    // horizontal scroll bar is needed.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

TableView::~TableView() = default;

TableViewDataSource *TableView::dataSource() const
{
    return m_dataSource;
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
}

TableViewDelegate *TableView::delegate() const
{
    return m_delegate;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
}

void TableView::addTableColumn(TableColumn *column)
{
    column->setParent(this);
    m_columns.append(column);
    // Existing rows gain an empty slot; the new column's cells are made only by a later reload.
    for (TableRowView *row : std::as_const(m_rows))
        row->setNumberOfColumns(int(m_columns.size()));
}

void TableView::removeTableColumn(TableColumn *column)
{
    const int index = int(m_columns.indexOf(column));
    if (index < 0)
        return;
    m_columns.removeAt(index);
    for (TableRowView *row : std::as_const(m_rows)) {
        // Cells from the removed index on would now sit under the wrong column, so they are
        // dropped. Removing column 1 of 3 clears slot 1 here, and setNumberOfColumns(2) then drops
        // slot 2.
        for (int later = index; later < m_columns.size(); ++later)
            row->setViewAtColumn(later, nullptr);
        row->setNumberOfColumns(int(m_columns.size()));
    }
    column->deleteLater();
    reloadData();
}

QList<TableColumn *> TableView::tableColumns() const
{
    return m_columns;
}

TableColumn *TableView::tableColumnWithIdentifier(const QString &identifier) const
{
    const int index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : m_columns.at(index);
}

int TableView::columnWithIdentifier(const QString &identifier) const
{
    for (int index = 0; index < m_columns.size(); ++index)
        if (m_columns.at(index)->identifier() == identifier)
            return index;
    return -1;
}

QStringList TableView::columnIdentifiers() const
{
    QStringList identifiers;
    for (const TableColumn *column : m_columns)
        identifiers << column->identifier();
    return identifiers;
}

void TableView::setColumnIdentifiers(const QStringList &identifiers)
{
    // Each removal runs a full reload, but adding columns does not, so cells for the new columns
    // wait for the next reload.
    while (!m_columns.isEmpty())
        removeTableColumn(m_columns.last());
    for (const QString &identifier : identifiers)
        addTableColumn(new TableColumn(identifier));
}

int TableView::rowHeight() const
{
    return m_rowHeight;
}

void TableView::setRowHeight(int height)
{
    // A height of at least 1, with spacing kept at 0 or more, keeps the pitch positive; rowAtPoint
    // divides by it.
    m_rowHeight = qMax(1, height);
    layoutRows();
}

QSize TableView::intercellSpacing() const
{
    return m_intercellSpacing;
}

void TableView::setIntercellSpacing(const QSize &spacing)
{
    m_intercellSpacing = spacing.expandedTo(QSize(0, 0));
    layoutRows();
}

bool TableView::allowsMultipleSelection() const
{
    return m_allowsMultipleSelection;
}

void TableView::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
}

bool TableView::allowsEmptySelection() const
{
    return m_allowsEmptySelection;
}

void TableView::setAllowsEmptySelection(bool allows)
{
    m_allowsEmptySelection = allows;
}

QMenu *TableView::menu() const
{
    return m_menu;
}

void TableView::setMenu(QMenu *menu)
{
    m_menu = menu;
}

int TableView::numberOfRows() const
{
    return int(m_rows.size());
}

int TableView::numberOfColumns() const
{
    return int(m_columns.size());
}

void TableView::reloadData()
{
    m_loaded = true;
    // Old rows are hidden now but deleted later, since a signal from one of their cells may have
    // led to this call and its code may still be running.
    for (TableRowView *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // The list is already empty at this point, so a data source that queries the table sees no
    // rows. A negative count is treated as zero.
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfRowsInTableView(this)) : 0;
    const bool emphasized = isEmphasized();
    for (int row = 0; row < count; ++row) {
        TableRowView *rowView = m_delegate ? m_delegate->tableView_rowViewForRow(this, row) : nullptr;
        if (!rowView)
            rowView = new TableRowView;
        rowView->setParent(m_document);
        // Both flags are set before cells are placed, so each cell receives its final style once,
        // on placement.
        rowView->setEmphasized(emphasized);
        rowView->setSelected(m_selection.contains(row));
        rowView->setNumberOfColumns(int(m_columns.size()));
        // Appended before its cells are made, so that a delegate asking for rowViewAtRow(row)
        // while making a cell finds this row.
        m_rows.append(rowView);
        for (int column = 0; column < m_columns.size(); ++column)
            rowView->setViewAtColumn(column, makeCell(column, row));
        rowView->show();
    }
    layoutRows();
    // Trimming comes last so that selection handlers meet a complete, laid-out table. With 3 rows,
    // {1, 4} becomes {1} and is announced; a selection that still fits is passed on unchanged and
    // stays silent.
    IndexSet kept;
    for (int row : std::as_const(m_selection))
        if (row < count)
            kept << row;
    setSelection(kept);
}

void TableView::reloadDataForRowIndexes_columnIndexes(const IndexSet &rows, const IndexSet &columns)
{
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        for (int column : columns) {
            if (column < 0 || column >= m_columns.size())
                continue;
            m_rows.at(row)->setViewAtColumn(column, makeCell(column, row));
        }
        // Replacement cells have no position of their own until the row is laid out again.
        layoutCells(m_rows.at(row));
    }
}

QWidget *TableView::makeCell(int column, int row)
{
    return m_delegate ? m_delegate->tableView_viewForTableColumn_row(this, m_columns.at(column), row)
                      : nullptr;
}

TableRowView *TableView::rowViewAtRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

QWidget *TableView::viewAtColumn_row(int column, int row) const
{
    const TableRowView *rowView = rowViewAtRow(row);
    return rowView ? rowView->viewAtColumn(column) : nullptr;
}

int TableView::rowForView(const QWidget *view) const
{
    if (!view)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        const TableRowView *rowView = m_rows.at(row);
        if (rowView == view || rowView->columnOfView(view) >= 0)
            return row;
    }
    return -1;
}

int TableView::columnForView(const QWidget *view) const
{
    const int row = rowForView(view);
    // A row view itself belongs to a row but to no column, so it gives -1 here although rowForView
    // finds it.
    return row < 0 ? -1 : m_rows.at(row)->columnOfView(view);
}

int TableView::rowAtPoint(const QPoint &viewportPoint) const
{
    const QPoint point = m_document->mapFrom(viewport(), viewportPoint);
    // Negative y must be refused before the division, which rounds toward zero and would turn -5
    // into row 0.
    if (point.x() < 0 || point.x() >= m_document->width() || point.y() < 0)
        return -1;
    const int pitch = m_rowHeight + m_intercellSpacing.height();
    const int row = point.y() / pitch;
    // The second test rejects the gap below a row. With height 24 and spacing 2 the pitch is 26: y
    // 49 is offset 23 in row 1 and hits, y 50 is offset 24 and gives -1.
    if (row >= m_rows.size() || point.y() - row * pitch >= m_rowHeight)
        return -1;
    return row;
}

int TableView::columnAtPoint(const QPoint &viewportPoint) const
{
    const int row = rowAtPoint(viewportPoint);
    if (row < 0)
        return -1;
    const QPoint point = m_rows.at(row)->mapFrom(viewport(), viewportPoint);
    // Goes by the cells' actual geometry, so an empty slot or the space between two cells gives -1
    // even inside a row.
    for (int column = 0; column < m_columns.size(); ++column) {
        const QWidget *cell = m_rows.at(row)->viewAtColumn(column);
        if (cell && cell->geometry().contains(point))
            return column;
    }
    return -1;
}

QRect TableView::rectOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QRect();
    return QRect(0, row * (m_rowHeight + m_intercellSpacing.height()), m_document->width(), m_rowHeight);
}

QWidget *TableView::makeViewWithIdentifier_owner(const QString &identifier, QObject *owner)
{
    // A registered factory settles the matter: its result is returned even if null, and the shared
    // loader is not tried.
    if (const auto it = m_cellFactories.constFind(identifier); it != m_cellFactories.constEnd())
        return (*it)(owner);
    if (cellInterfaceLoader())
        if (QWidget *view = cellInterfaceLoader()(identifier, owner))
            return view;
    qCWarning(lcKit) << "No cell view for the identifier" << identifier;
    return nullptr;
}

void TableView::registerCellFactory_forIdentifier(CellFactory factory, const QString &identifier)
{
    m_cellFactories.insert(identifier, std::move(factory));
}

void TableView::setCellInterfaceLoader(CellInterfaceLoader loader)
{
    cellInterfaceLoader() = std::move(loader);
}

IndexSet TableView::selectedRowIndexes() const
{
    return m_selection;
}

int TableView::selectedRow() const
{
    // The set is ascending, so this is the lowest row on screen, not the one selected most
    // recently.
    return m_selection.isEmpty() ? -1 : m_selection.last();
}

bool TableView::isRowSelected(int row) const
{
    return m_selection.contains(row);
}

void TableView::selectRowIndexes_byExtendingSelection(const IndexSet &rows, bool extend)
{
    // Rows outside the table are dropped. The delegate's tableView_shouldSelectRow is not asked
    // here; the mouse and key handlers ask it before calling.
    IndexSet wanted = extend ? m_selection : IndexSet();
    for (int row : rows)
        if (row >= 0 && row < m_rows.size())
            wanted << row;
    wanted = makeIndexSet(wanted);
    if (!m_allowsMultipleSelection && wanted.size() > 1) {
        // One row at most: the row asked for wins over the one kept.
        const IndexSet asked = makeIndexSet(rows);
        // With {5} selected and {2} asked for by extension, wanted is {2, 5} and keep starts at 5,
        // then the loop moves it to 2. If several valid rows are asked for, the highest wins; the
        // starting value stands only if none is valid.
        int keep = wanted.last();
        for (int row : asked)
            if (row >= 0 && row < m_rows.size())
                keep = row;
        wanted = {keep};
    }
    setSelection(wanted);
}

void TableView::deselectRow(int row)
{
    IndexSet wanted = m_selection;
    wanted.removeAll(row);
    setSelection(wanted);
}

void TableView::deselectAll()
{
    if (m_allowsEmptySelection)
        setSelection({});
}

void TableView::setSelection(IndexSet rows)
{
    // Comparing lists works because both are sorted and free of duplicates. The early return also
    // ends the recursion when a handler sets the same selection again.
    if (rows == m_selection)
        return;
    m_selection = std::move(rows);
    // Rows take on their new state first, so a handler that reads a row view sees the selection it
    // is being told about.
    updateRowStates();
    if (m_delegate)
        m_delegate->tableViewSelectionDidChange(this);
    emit selectionDidChange();
}

int TableView::clickedRow() const
{
    return m_clickedRow;
}

int TableView::clickedColumn() const
{
    return m_clickedColumn;
}

bool TableView::acceptsFirstResponder() const
{
    return true;
}

void TableView::scrollRowToVisible(int row)
{
    const QRect rowRect = rectOfRow(row);
    if (rowRect.isNull())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    const int height = viewport()->height();
    // Moves by the least amount needed. In a viewport 100 high scrolled to 0, row 4 at the default
    // sizes spans 104 to 127, so the bar goes to 127 + 1 - 100 = 28.
    if (rowRect.top() < top)
        bar->setValue(rowRect.top());
    else if (rowRect.bottom() >= top + height)
        bar->setValue(rowRect.bottom() + 1 - height);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QScrollArea::mousePressEvent(event);
        return;
    }
    if (acceptsFirstResponder())
        setFocus(Qt::MouseFocusReason);
    // Set ahead of the early returns below, so the release still sends action() when the press hit
    // no row or the delegate refused it.
    m_pressed = true;
    const QPoint point = event->position().toPoint();
    const int row = rowAtPoint(point);
    // Kept aside until the release: the clicked row is only the action's, so the selection
    // handlers that this press runs see none.
    m_pressedRow = row;
    m_pressedColumn = columnAtPoint(point);
    if (row < 0) {
        deselectAll();
        return;
    }
    if (m_delegate && !m_delegate->tableView_shouldSelectRow(this, row))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (m_allowsMultipleSelection && (modifiers & Qt::ControlModifier)) {
        if (isRowSelected(row)) {
            // The last selected row can be toggled off only if an empty selection is allowed.
            if (m_selection.size() > 1 || m_allowsEmptySelection)
                deselectRow(row);
        } else {
            selectRowIndexes_byExtendingSelection({row}, true);
        }
    } else if (m_allowsMultipleSelection && (modifiers & Qt::ShiftModifier) && m_anchorRow >= 0) {
        // The range replaces the selection and runs either way from the anchor. With the anchor at
        // 2, a shift-click on 5 selects 2 to 5, and one on 1 then selects {1, 2}, because
        // shift-clicks leave the anchor in place.
        IndexSet range;
        for (int r = qMin(m_anchorRow, row); r <= qMax(m_anchorRow, row); ++r)
            range << r;
        selectRowIndexes_byExtendingSelection(range, false);
    } else {
        selectRowIndexes_byExtendingSelection({row}, false);
    }
    if (!(modifiers & Qt::ShiftModifier))
        m_anchorRow = row;
    scrollRowToVisible(row);
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers a double click as press, release, double click, release. The double click does
    // not set m_pressed, so its release ends here and sends no second action().
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // The row is the one pressed, wherever the button is released. The scope copies the values, so
    // the pressed fields can be reset before the signal goes out.
    const ClickedRowScope scope(m_clickedRow, m_clickedColumn, m_pressedRow, m_pressedColumn);
    m_pressedRow = m_pressedColumn = -1;
    emit action();
}

void TableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const ClickedRowScope scope(m_clickedRow, m_clickedColumn, rowAtPoint(point), columnAtPoint(point));
    emit doubleAction();
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    // A context click names a row without selecting it, so that a command can act on that row
    // alone (tr_selectedOrClickedIndexes).
    const ClickedRowScope scope(m_clickedRow, m_clickedColumn, rowAtPoint(event->pos()),
                                columnAtPoint(event->pos()));
    emit menuRequested(event->globalPos());
    // Read after the signal, so a menuRequested handler can still install or replace the menu.
    // exec returns once the menu has closed, which keeps clickedRow() valid for the commands it
    // runs.
    if (m_menu)
        m_menu->exec(event->globalPos());
    event->accept();
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || m_rows.isEmpty()) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    const int current = selectedRow();
    // With nothing selected, Down starts at the first row and Up at the last. Otherwise the step
    // is taken from the highest selected row and held within the table: in 5 rows, Down from row 4
    // stays at 4.
    const int row = current < 0 ? (step > 0 ? 0 : int(m_rows.size()) - 1)
                                : qBound(0, current + step, int(m_rows.size()) - 1);
    if (!m_delegate || m_delegate->tableView_shouldSelectRow(this, row)) {
        selectRowIndexes_byExtendingSelection({row}, false);
        m_anchorRow = row;
    }
    scrollRowToVisible(row);
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void TableView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // Gaining or losing the active window switches selected rows between the emphasized and normal
    // style.
    if (event->type() == QEvent::ActivationChange)
        updateRowStates();
}

void TableView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Without a data source the table stays unloaded, so a later show tries again.
    if (!m_loaded && m_dataSource)
        reloadData();
}

void TableView::layoutRows()
{
    const int pitch = m_rowHeight + m_intercellSpacing.height();
    const int width = viewport()->width();
    // No spacing follows the last row: 3 rows at the default sizes need 3 * 26 - 2 = 76. With no
    // rows the result would be -2, hence the floor of 0.
    m_document->resize(width, qMax(0, int(m_rows.size()) * pitch - m_intercellSpacing.height()));
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rows.at(row)->setGeometry(0, row * pitch, width, m_rowHeight);
        layoutCells(m_rows.at(row));
    }
}

void TableView::layoutCells(TableRowView *rowView)
{
    int x = 0;
    for (int column = 0; column < m_columns.size(); ++column) {
        const bool last = column == m_columns.size() - 1;
        // The last column's own width is ignored. Two columns of 100 in a row 300 wide, with
        // spacing 3, give the second x 103 and width 197; if the earlier columns already fill the
        // row, it gets 0.
        const int width = last ? qMax(0, rowView->width() - x) : m_columns.at(column)->width();
        if (QWidget *cell = rowView->viewAtColumn(column))
            cell->setGeometry(x, 0, width, m_rowHeight);
        // An empty slot still takes up its width, so cells keep their column positions.
        x += width + m_intercellSpacing.width();
    }
}

void TableView::updateRowStates()
{
    const bool emphasized = isEmphasized();
    for (int row = 0; row < m_rows.size(); ++row) {
        // Both setters ignore a value they already hold, so only rows whose state changes repaint.
        m_rows.at(row)->setEmphasized(emphasized);
        m_rows.at(row)->setSelected(m_selection.contains(row));
    }
}

bool TableView::isEmphasized() const
{
    // A window that was never shown is taken as the front one, so that rows built before the
    // first show already carry the emphasized style.
    return !window()->isVisible() || window()->isActiveWindow();
}

} // namespace kit
