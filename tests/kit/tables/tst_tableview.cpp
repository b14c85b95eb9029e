// The view-based table: rows a command acts on (selected or clicked), clicks and the clicked
// row's lifetime, reloading rows and cells, stale cells, scrolling, and the sidebar's row view.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include "kit/tables/BQTableRowView.h"
#include "kit/tables/BQTableView.h"
#include "kit/tables/TRTableCellView.h"
#include "kit/tables/TableColumn.h"
#include "kit/tables/TableRowView.h"
#include "kit/tables/TableViewDataSource.h"
#include "kit/tables/TableViewDelegate.h"
#include "kit/tables/TableViewHelpers.h"
#include "kit/tables/TextField.h"

using kit::IndexSet;

namespace {
const QColor kSetUpColor(200, 0, 0);

// A cell as the interface-file loader builds it: children first, then the awake step.
TRTableCellView *makeNameCell()
{
    // Name and colour must be set before awakeFromNib(), which looks the label up by name and
    // records its colour as the one to restore. The cell has no parent yet; the table that asked
    // for it places it.
    auto *cell = new TRTableCellView;
    auto *label = new QLabel(cell);
    label->setObjectName("textField");
    kit::TextField::setTextColorOf(label, kSetUpColor);
    cell->awakeFromNib();
    return cell;
}

// Plays both data source and delegate, and counts what the table asks and reports. Tests set the
// counters back to zero after set-up, so that they see only the calls they mean to check.
struct Rows : kit::TableViewDataSource, kit::TableViewDelegate {
    QStringList names;
    bool sidebarRows = false;
    int cellRequests = 0;
    int selectionChanges = 0;

    int numberOfRowsInTableView(kit::TableView *) override { return int(names.size()); }
    // The table asks for a cell, this asks the table back for a view by the column's identifier,
    // and the table runs the factory registered under it. The row's name is then filled in, so
    // names must have an entry for each row the table knows.
    QWidget *tableView_viewForTableColumn_row(kit::TableView *table, kit::TableColumn *column,
                                              int row) override
    {
        ++cellRequests;
        auto *cell = qobject_cast<kit::TableCellView *>(
            table->makeViewWithIdentifier_owner(column->identifier(), nullptr));
        if (cell && cell->textField())
            cell->textField()->setText(names.at(row));
        return cell;
    }
    // Null leaves the table to use a row view of its own, which is what rowViewAtRow() gives in
    // the tests below.
    kit::TableRowView *tableView_rowViewForRow(kit::TableView *, int) override
    {
        return sidebarRows ? new BQTableRowView : nullptr;
    }
    void tableViewSelectionDidChange(kit::TableView *) override { ++selectionChanges; }
};

// Builds a filled table. The table is given the address of rows, so a test declares rows first:
// locals are destroyed in reverse order, and the table goes before its data source and delegate.
std::unique_ptr<kit::TableView> makeTable(Rows &rows, int count, int columns = 1, bool sidebar = false)
{
    std::unique_ptr<kit::TableView> table(sidebar ? new BQTableView : new kit::TableView);
    // Kept low on purpose: 50 rows cannot fit in 100 points, which the scrolling test relies on.
    table->resize(300, 100);
    for (int column = 0; column < columns; ++column) {
        table->addTableColumn(new kit::TableColumn(QString("Name%1").arg(column)));
        // The identifier must match the column's own, since the delegate looks up cells by
        // column->identifier().
        table->registerCellFactory_forIdentifier([](QObject *) { return makeNameCell(); },
                                                 QString("Name%1").arg(column));
    }
    rows.names.clear();
    for (int row = 0; row < count; ++row)
        rows.names << QString("App %1").arg(row);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setAllowsMultipleSelection(true);
    // Comes last, because it asks the data source for rows and the delegate for cells, one request
    // for each row and column.
    table->reloadData();
    return table;
}

// rectOfRow() is in the coordinates of the scrolled content. Mapping it to the viewport takes the
// scroll position into account, which mouse events need.
QPoint centreOfRow(const kit::TableView *table, int row)
{
    return table->widget()->mapTo(table->viewport(), table->rectOfRow(row).center());
}

// sendEvent() delivers directly, so the table's handlers, and any menu they run, are finished when
// this returns.
void contextClick(kit::TableView *table, int row)
{
    const QPoint point = centreOfRow(table, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, table->viewport()->mapToGlobal(point));
    QApplication::sendEvent(table->viewport(), &event);
}
} // namespace

class TestTableView : public QObject {
    Q_OBJECT
private slots:
    void selectedOrClickedIndexes_data();
    void selectedOrClickedIndexes();
    void clickSendsActionWithClickedRow_data();
    void clickSendsActionWithClickedRow();
    void contextMenuActsOnClickedRow();
    void reloadRow_data();
    void reloadRow();
    void staleCellHasNoRow();
    void reloadKeepsExistingSelection();
    void selectionNotifiesOnlyOnChange();
    void cellSources();
    void scrollingRowsIntoView_data();
    void scrollingRowsIntoView();
    void selectedRowWhitensItsCells();
    void namesArePlainText();
    void rowDrawing_data();
    void rowDrawing();
    void selectionFillReplacesExactlyItsRect();
};

// A clicked row of -1 stands for no click. A click inside the selection acts on the whole
// selection, one outside it on the clicked row alone: with {1, 2} selected, row 2 gives {1, 2} and
// row 3 gives {3}.
void TestTableView::selectedOrClickedIndexes_data()
{
    QTest::addColumn<IndexSet>("selection");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<IndexSet>("expected");
    QTest::newRow("nothing") << IndexSet{} << -1 << IndexSet{};
    QTest::newRow("click outside the selection") << IndexSet{1, 2} << 3 << IndexSet{3};
    QTest::newRow("click inside the selection") << IndexSet{1, 2} << 2 << IndexSet{1, 2};
    QTest::newRow("click without selection") << IndexSet{} << 0 << IndexSet{0};
    QTest::newRow("selection without click") << IndexSet{1} << -1 << IndexSet{1};
}

void TestTableView::selectedOrClickedIndexes()
{
    QFETCH(IndexSet, selection);
    QFETCH(int, clicked);
    QFETCH(IndexSet, expected);
    Rows rows;
    auto table = makeTable(rows, 5);
    table->selectRowIndexes_byExtendingSelection(selection, false);
    QCOMPARE(table->selectedRowIndexes(), selection);

    if (clicked < 0) {
        QCOMPARE(tr_selectedOrClickedIndexes(table.get()), expected);
        return;
    }
    // -99 is neither a row nor the -1 of "no click", so the test fails if menuRequested is not
    // sent at all.
    IndexSet seen{-99};
    int seenClickedRow = -99;
    // Both values are read inside the handler, as the clicked row lasts only while the request is
    // being handled.
    connect(table.get(), &kit::TableView::menuRequested, this, [&] {
        seen = tr_selectedOrClickedIndexes(table.get());
        seenClickedRow = table->clickedRow();
    });
    contextClick(table.get(), clicked);
    QCOMPARE(seenClickedRow, clicked);
    QCOMPARE(seen, expected);
    // A context click selects nothing, and its row is forgotten once the menu is over.
    QCOMPARE(table->selectedRowIndexes(), selection);
    QCOMPARE(table->clickedRow(), -1);
    QCOMPARE(tr_selectedOrClickedIndexes(table.get()), selection);
}

// The rows tell apart what the action sees and what stays selected. The two differ when a
// ctrl-click removes a row: 3 leaves {1, 2, 3}, so it now lies outside the selection and the
// action gets {3} while {1, 2} stays.
void TestTableView::clickSendsActionWithClickedRow_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<IndexSet>("selection");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");
    QTest::addColumn<IndexSet>("duringAction");
    QTest::addColumn<IndexSet>("selectionAfter");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("plain click") << true << IndexSet{0, 1} << 0 << 2 << IndexSet{2} << IndexSet{2};
    QTest::newRow("ctrl-click deselects")
        << true << IndexSet{1, 2, 3} << ctrl << 3 << IndexSet{3} << IndexSet{1, 2};
    QTest::newRow("ctrl-click adds") << true << IndexSet{1} << ctrl << 0 << IndexSet{0, 1} << IndexSet{0, 1};
    // With multiple selection off, Ctrl does not add: row 3 replaces row 1.
    QTest::newRow("single selection") << false << IndexSet{1} << ctrl << 3 << IndexSet{3} << IndexSet{3};
}

void TestTableView::clickSendsActionWithClickedRow()
{
    QFETCH(bool, multiple);
    QFETCH(IndexSet, selection);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    QFETCH(IndexSet, duringAction);
    QFETCH(IndexSet, selectionAfter);
    Rows rows;
    auto table = makeTable(rows, 5);
    // Taller than makeTable() leaves it, to give the lower rows room inside the viewport where a
    // click can reach them.
    table->resize(300, 200);
    table->setAllowsMultipleSelection(multiple);
    table->selectRowIndexes_byExtendingSelection(selection, false);

    int actions = 0;
    IndexSet seen;
    // The press changes the selection before the action: its handlers see no clicked row, and
    // so act on the selection as it now stands.
    QList<int> clickedAtSelectionChange;
    connect(table.get(), &kit::TableView::selectionDidChange, this,
            [&] { clickedAtSelectionChange << table->clickedRow(); });
    connect(table.get(), &kit::TableView::action, this, [&] {
        ++actions;
        // A failed QCOMPARE here returns from the lambda only. The failure is still recorded, and
        // the checks after the click go on.
        QCOMPARE(table->clickedRow(), row);
        seen = tr_selectedOrClickedIndexes(table.get());
    });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      centreOfRow(table.get(), row));
    // The checks inside the handler prove nothing if it does not run, so the number of actions is
    // tested first.
    QCOMPARE(actions, 1);
    QCOMPARE(clickedAtSelectionChange, QList<int>{-1}); // every row here changes the selection once
    QCOMPARE(seen, duringAction);
    QCOMPARE(table->selectedRowIndexes(), selectionAfter);
    QCOMPARE(table->clickedRow(), -1);
}

// Covers the path with a real menu: an item triggered while the menu is open must still find the
// clicked row, 2, and not act on the selection {0, 1}.
void TestTableView::contextMenuActsOnClickedRow()
{
    Rows rows;
    auto table = makeTable(rows, 5);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    table->selectRowIndexes_byExtendingSelection({0, 1}, false);
    QMenu menu;
    QAction *remove = menu.addAction("Remove");
    table->setMenu(&menu);
    IndexSet acted;
    connect(remove, &QAction::triggered, this, [&] { acted = tr_selectedOrClickedIndexes(table.get()); });
    // Has to be queued before the context click, because that call does not return until the menu
    // closes. The timer fires in the menu's own event loop, triggers the item and closes the menu,
    // which lets the click return.
    QTimer::singleShot(0, &menu, [&] {
        remove->trigger();
        menu.close();
    });
    contextClick(table.get(), 2);
    QCOMPARE(acted, IndexSet{2});
    QCOMPARE(table->clickedRow(), -1);
}

// Reloading a row asks for one cell per column. Rows outside the table, such as 7 or -1 with three
// rows, must be ignored without a request.
void TestTableView::reloadRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("expectedRequests");
    QTest::newRow("no columns") << 0 << 1 << 0;
    QTest::newRow("two columns") << 2 << 1 << 2;
    QTest::newRow("row the table does not have") << 2 << 7 << 0;
    QTest::newRow("negative row") << 2 << -1 << 0;
}

void TestTableView::reloadRow()
{
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, expectedRequests);
    Rows rows;
    auto table = makeTable(rows, 3, columns);
    QCOMPARE(rows.cellRequests, 3 * columns);
    // Holds the cells row by row, so the cell at column c of row r is at r * columns + c. With two
    // columns, row 1 has entries 2 and 3.
    QList<QWidget *> before;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < columns; ++c)
            before << table->viewAtColumn_row(c, r);
    rows.cellRequests = 0;

    // Replaced cells are told by their address. That works because an old cell lives on until the
    // event loop runs, so a new one cannot be given the same memory in the meantime.
    tr_reloadRow(table.get(), row);
    QCOMPARE(rows.cellRequests, expectedRequests);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < columns; ++c)
            QCOMPARE(table->viewAtColumn_row(c, r) != before.at(r * columns + c),
                     expectedRequests > 0 && r == row);

    rows.cellRequests = 0;
    table->selectRowIndexes_byExtendingSelection({2}, false);
    tr_reloadCurrentRow(table.get());
    QCOMPARE(rows.cellRequests, columns);
    // With nothing selected there is no current row to reload. The counter is not reset here, so
    // it must still show the requests of the reload before: 2 for two columns.
    table->selectRowIndexes_byExtendingSelection({}, false);
    tr_reloadCurrentRow(table.get());
    QCOMPARE(rows.cellRequests, columns);
}

// A handler may hold a cell, or a label inside one, from before a reload. Asking for its row must
// give -1 then, not the row it used to show.
void TestTableView::staleCellHasNoRow()
{
    Rows rows;
    auto table = makeTable(rows, 3);
    // QPointer turns null when the cell is destroyed, which lets the test see both that it
    // outlives the reload and that it goes later.
    QPointer<QWidget> old = table->viewAtColumn_row(0, 1);
    QLabel *oldLabel = old->findChild<QLabel *>();
    QCOMPARE(table->rowForView(old), 1);
    QCOMPARE(table->rowForView(oldLabel), 1);
    QCOMPARE(table->columnForView(oldLabel), 0);

    table->reloadData();
    QVERIFY(old); // still alive until the event loop: a signal from it may be running
    QCOMPARE(table->rowForView(old), -1);
    QCOMPARE(table->rowForView(oldLabel), -1);
    // The new cell in the same place does have the row, so the -1 above belongs to the old cell
    // and not to row 1.
    QCOMPARE(table->rowForView(table->viewAtColumn_row(0, 1)), 1);
    QCOMPARE(table->rowForView(table.get()), -1);
    // The retry runs the event loop, where the deferred deletion takes place.
    QTRY_VERIFY(!old);
}

// A reload keeps the selected rows that still exist and reports a change only if some are lost.
void TestTableView::reloadKeepsExistingSelection()
{
    Rows rows;
    auto table = makeTable(rows, 4);
    table->selectRowIndexes_byExtendingSelection({1, 3}, false);
    // The selection made in set-up counted as a change; from here on only reloads are counted.
    rows.selectionChanges = 0;
    tr_reloadDataMaintainingSelection(table.get());
    QCOMPARE(table->selectedRowIndexes(), (IndexSet{1, 3}));
    QCOMPARE(rows.selectionChanges, 0);

    // Four rows become two. Of the selection {1, 3}, row 3 is gone and row 1 stays, and the loss
    // is reported once.
    rows.names.removeLast();
    rows.names.removeLast();
    table->reloadData();
    QCOMPARE(table->numberOfRows(), 2);
    QCOMPARE(table->selectedRowIndexes(), IndexSet{1});
    QCOMPARE(rows.selectionChanges, 1);

    tr_reloadDataAndSelectFirstRow(table.get());
    QCOMPARE(table->selectedRowIndexes(), IndexSet{0});
    // The row views carry their own selected flag, which must follow the table's selection as
    // well.
    QVERIFY(table->rowViewAtRow(0)->isSelected());
    QVERIFY(!table->rowViewAtRow(1)->isSelected());
}

// Three changes are expected in all: nothing to {0}, then {0, 2}, then {3}. Selecting the first
// row again, turning off multiple selection and the refused deselectAll() add none.
void TestTableView::selectionNotifiesOnlyOnChange()
{
    Rows rows;
    auto table = makeTable(rows, 4);
    QSignalSpy spy(table.get(), &kit::TableView::selectionDidChange);
    tr_selectFirstRow(table.get());
    tr_selectFirstRow(table.get());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(rows.selectionChanges, 1);
    // Row 9 does not exist in a table of four and is dropped; row 2 from the same call is still
    // added.
    table->selectRowIndexes_byExtendingSelection({2, 9}, true);
    QCOMPARE(table->selectedRowIndexes(), (IndexSet{0, 2}));
    table->setAllowsMultipleSelection(false);
    // Extending is asked for, but with multiple selection off the new row replaces the old ones.
    table->selectRowIndexes_byExtendingSelection({3}, true);
    QCOMPARE(table->selectedRowIndexes(), IndexSet{3});
    table->setAllowsEmptySelection(false);
    // An empty selection is not allowed now, so the call leaves row 3 selected.
    table->deselectAll();
    QCOMPARE(table->selectedRow(), 3);
    QCOMPARE(spy.count(), 3);
}

// A registered factory is used first and gets the caller's owner. The interface loader is asked
// only for an identifier without a factory, and if it returns null too, the result is null with a
// warning.
void TestTableView::cellSources()
{
    kit::TableView table;
    QObject owner;
    QObject *factoryOwner = nullptr;
    QString loaderIdentifier;
    table.registerCellFactory_forIdentifier(
        [&](QObject *o) {
            factoryOwner = o;
            return new QWidget;
        },
        "Check");
    // The loader is set on the class, so it serves all tables. It captures a local by reference,
    // which is why the test clears it at the end.
    kit::TableView::setCellInterfaceLoader([&](const QString &identifier, QObject *) -> QWidget * {
        loaderIdentifier = identifier;
        return identifier == "FromFile" ? new QWidget : nullptr;
    });
    // A view made this way has no parent here, so the test has to own it.
    std::unique_ptr<QWidget> fromFactory(table.makeViewWithIdentifier_owner("Check", &owner));
    QVERIFY(fromFactory);
    QCOMPARE(factoryOwner, &owner);
    QCOMPARE(loaderIdentifier, QString());
    std::unique_ptr<QWidget> fromFile(table.makeViewWithIdentifier_owner("FromFile", &owner));
    QVERIFY(fromFile);
    // Must come before the call that warns. It also makes the test fail if the warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No cell view for the identifier"));
    QVERIFY(!table.makeViewWithIdentifier_owner("Unknown", &owner));
    kit::TableView::setCellInterfaceLoader({});
}

void TestTableView::scrollingRowsIntoView_data()
{
    QTest::addColumn<bool>("sidebar");
    QTest::newRow("table") << false;
    QTest::newRow("BQTableView") << true;
}

// The plain table scrolls to show a row; BQTableView takes the same calls and clicks but stays at
// 0 and accepts no focus.
void TestTableView::scrollingRowsIntoView()
{
    QFETCH(bool, sidebar);
    Rows rows;
    auto table = makeTable(rows, 50, 1, sidebar);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QScrollBar *bar = table->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(table->acceptsFirstResponder(), !sidebar);
    QCOMPARE(table->focusPolicy(), sidebar ? Qt::NoFocus : Qt::StrongFocus);

    // The row cut off at the bottom of the viewport.
    int partly = 0;
    while (table->rectOfRow(partly + 1).top() < table->viewport()->height())
        ++partly;
    QVERIFY(table->rectOfRow(partly).bottom() >= table->viewport()->height());
    // Two points above the lower edge, so the click lands on the cut-off row. Both kinds of table
    // select it, but only the plain one scrolls it into view.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, table->viewport()->height() - 2));
    QCOMPARE(table->selectedRowIndexes(), IndexSet{partly});
    QCOMPARE(bar->value() > 0, !sidebar);

    table->scrollRowToVisible(40);
    // The scroll is the smallest that shows the row, ending flush with the viewport's lower edge.
    // QRect::bottom() is the last line inside the rect, hence the + 1: a last line at 819 in a
    // viewport 100 high would give 720.
    QCOMPARE(bar->value(), sidebar ? 0 : table->rectOfRow(40).bottom() + 1 - table->viewport()->height());
    // Selecting from code does not scroll: row 45 is further down, yet the bar stays where row 40
    // put it.
    table->selectRowIndexes_byExtendingSelection({45}, false);
    QCOMPARE(bar->value(), sidebar ? 0 : table->rectOfRow(40).bottom() + 1 - table->viewport()->height());
}

// The style travels from table to row view to cell to label: selecting a row emphasizes its row
// view, and the cells in it turn their labels white.
void TestTableView::selectedRowWhitensItsCells()
{
    Rows rows;
    auto table = makeTable(rows, 3);
    // Looks the label up anew on each call, so it would still find the current cell if the table
    // replaced one.
    auto label = [&](int row) { return table->viewAtColumn_row(0, row)->findChild<QLabel *>(); };
    QCOMPARE(kit::TextField::textColorOf(label(1)), kSetUpColor);

    table->selectRowIndexes_byExtendingSelection({1}, false);
    QCOMPARE(table->rowViewAtRow(1)->interiorBackgroundStyle(), int(kit::BackgroundStyleEmphasized));
    QCOMPARE(kit::TextField::textColorOf(label(1)), QColor(Qt::white));
    QCOMPARE(kit::TextField::textColorOf(label(0)), kSetUpColor);

    table->selectRowIndexes_byExtendingSelection({0}, false);
    QCOMPARE(kit::TextField::textColorOf(label(1)), kSetUpColor);
    QCOMPARE(kit::TextField::textColorOf(label(0)), QColor(Qt::white));

    // A row that loses emphasis (its window went to the back) gives its cells their colours.
    table->rowViewAtRow(0)->setEmphasized(false);
    QCOMPARE(kit::TextField::textColorOf(label(0)), kSetUpColor);
}

// Names come from outside the table, so markup in them must be shown as text and not interpreted.
void TestTableView::namesArePlainText()
{
    Rows rows;
    auto table = makeTable(rows, 0);
    rows.names = QStringList{"<b>Mail</b>", "<img src=x>"};
    table->reloadData();
    for (int row = 0; row < 2; ++row) {
        auto *cell = qobject_cast<kit::TableCellView *>(table->viewAtColumn_row(0, row));
        QCOMPARE(cell->textField()->textFormat(), Qt::PlainText);
        QCOMPARE(cell->textField()->text(), rows.names.at(row));
    }
    // Shown as typed: the tags take room of their own.
    QLabel rich("<b>Mail</b>");
    auto *plain = table->viewAtColumn_row(0, 0)->findChild<QLabel *>();
    QVERIFY(plain->sizeHint().width() > rich.sizeHint().width());
}

// The red fill stands for what lies behind the row. An unselected sidebar row lets it through, a
// selected one covers it with the selection colour, and a plain row paints its own green
// background.
void TestTableView::rowDrawing_data()
{
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("expected");
    const QColor behind(255, 0, 0);
    QTest::newRow("sidebar row, unselected") << true << false << behind;
    QTest::newRow("sidebar row, selected") << true << true << QColor(56, 122, 243);
    QTest::newRow("plain row, unselected") << false << false << QColor(0, 255, 0);
}

void TestTableView::rowDrawing()
{
    QFETCH(bool, sidebar);
    QFETCH(bool, selected);
    QFETCH(QColor, expected);
    std::unique_ptr<kit::TableRowView> row(sidebar ? new BQTableRowView : new kit::TableRowView);
    row->resize(120, 24);
    // The sidebar row is given the green as well, so the test shows that it does not paint a
    // background colour even when one is set.
    row->setBackgroundColor(QColor(0, 255, 0));
    row->setSelected(selected);
    QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 0));
    row->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The middle and two opposite corners of a 120 by 24 row: the fill has to reach the edges,
    // without rounding or inset.
    for (const QPoint &point : {QPoint(0, 0), QPoint(60, 12), QPoint(119, 23)})
        QCOMPARE(image.pixelColor(point), expected);
}

void TestTableView::selectionFillReplacesExactlyItsRect()
{
    BQTableRowView row;
    QImage image(40, 20, QImage::Format_ARGB32);
    // Half transparent, so that a fill that blended or left some of the old colour behind would be
    // noticed in the result.
    const QColor translucent(255, 0, 0, 128);
    image.fill(translucent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        row.drawSelectionInRect(painter, QRect(5, 2, 10, 6));
    }
    QCOMPARE(image.pixelColor(5, 2), QColor(56, 122, 243));
    // The last pixel inside the rect: 5 + 10 - 1 = 14 across and 2 + 6 - 1 = 7 down. The points
    // checked after it lie one pixel beyond each side and must be untouched.
    QCOMPARE(image.pixelColor(14, 7), QColor(56, 122, 243));
    for (const QPoint &outside : {QPoint(4, 2), QPoint(15, 2), QPoint(5, 8), QPoint(5, 1)})
        QCOMPARE(image.pixelColor(outside), translucent);
}

QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
