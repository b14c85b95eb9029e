// The App Exceptions page over a real exception list: the hiding behaviour, Remove with selected
// or context-clicked rows and the beep on none, Remove enabled only while clicks leave rows to act
// on, and the add-exception sheet held, with the main
// window kept on screen, until 0.3 s after the sheet's completion.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>

#include "app/QMMainWindowController.h"
#include "app/pages/NBAddExceptionWindowController.h"
#include "app/pages/RHWindowBehaviorPreferencesViewController.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableView.h"
#include "support/ShellFixture.h"

#include <memory>

namespace {
// Works the exceptions page either alone, through loadPage(), or inside the real main window,
// through showInMainWindow(), for the tests about hiding that window. Lists and stored values are
// set up first, then the page is loaded and acted on with calls, mouse clicks or context-menu
// events sent straight to the table's viewport. Results are compared across the page, its table,
// the exception list and the stored settings. The sheet tests also run the event loop, since the
// page lets go of a sheet just after a delay.
void contextClick(kit::TableView *table, int row)
{
    // rectOfRow() is measured in the table's inner widget, while the viewport receives the event,
    // so the point is carried over from one to the other.
    const QPoint point = table->widget()->mapTo(table->viewport(), table->rectOfRow(row).center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, table->viewport()->mapToGlobal(point));
    // sendEvent() delivers at once: slots directly connected to the table's signals have run when
    // this returns.
    QApplication::sendEvent(table->viewport(), &event);
}

QStringList entryNames(const QList<RHBlacklistedAppPtr> &apps)
{
    QStringList names;
    for (const RHBlacklistedAppPtr &app : apps)
        names << app->name();
    return names;
}
} // namespace

class TestExceptionsPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dropdownShowsAndWritesTheHidingBehaviour_data();
    void dropdownShowsAndWritesTheHidingBehaviour();
    void tableShowsTheEntries();
    void removeActsOnSelectedOrClickedRows_data();
    void removeActsOnSelectedOrClickedRows();
    void removeIsEnabledOnlyWithRowsToActOn_data();
    void removeIsEnabledOnlyWithRowsToActOn();
    void sheetIsHeldUntilAfterItsCompletion_data();
    void sheetIsHeldUntilAfterItsCompletion();
    void aNewerSheetKeepsItsHold();

private:
    RHWindowBehaviorPreferencesViewController *loadPage();
    RHWindowBehaviorPreferencesViewController *showInMainWindow();
    void addEntries(const QStringList &names);

    std::unique_ptr<ShellFixture> m_fixture;
    // Set by loadPage() alone. A page obtained through showInMainWindow() is reached through
    // m_main, and this stays null.
    std::unique_ptr<RHWindowBehaviorPreferencesViewController> m_page;
    std::unique_ptr<QMMainWindowController> m_main;
};

void TestExceptionsPage::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void TestExceptionsPage::cleanup()
{
    // The page and main window go while the fixture's settings and exception list are still there.
    m_page.reset();
    m_main.reset();
    m_fixture.reset();
}

void TestExceptionsPage::addEntries(const QStringList &names)
{
    // Different names give different bundles, so they do not collide as duplicates. Entries go in
    // as listed, and the tests count rows in that order.
    for (const QString &name : names)
        m_fixture->exceptions->addBlackListedApp(
            RHBlacklistedApp::appWithName_bundle_icon(name, "org.example." + name, QImage()));
}

RHWindowBehaviorPreferencesViewController *TestExceptionsPage::loadPage()
{
    m_page.reset(TRViewController::controller<RHWindowBehaviorPreferencesViewController>());
    QWidget *view = m_page->view();
    // The page needs a size and must be shown before its rows have places that can be clicked.
    view->resize(400, 400);
    view->show();
    return m_page.get();
}

RHWindowBehaviorPreferencesViewController *TestExceptionsPage::showInMainWindow()
{
    m_main.reset(TRWindowController::controller<QMMainWindowController>());
    m_main->actuallyShowWindow();
    // Row 2 is the exceptions page; if another type of page came up, the cast below would return
    // null.
    m_main->selectModuleAtRow(2);
    return qobject_cast<RHWindowBehaviorPreferencesViewController *>(m_main->currentModule());
}

void TestExceptionsPage::dropdownShowsAndWritesTheHidingBehaviour_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    // An invalid QVariant stands for "store nothing", so the page is loaded with the key missing.
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("except listed") << QVariant(qint64(0)) << 0;
    QTest::newRow("only listed") << QVariant(qint64(1)) << 1;
    // The dropdown has two items, 0 and 1. A stored value outside that range, 7 or -1, is shown as
    // item 0.
    QTest::newRow("no such item") << QVariant(qint64(7)) << 0;
    QTest::newRow("negative") << QVariant(qint64(-1)) << 0;
}

void TestExceptionsPage::dropdownShowsAndWritesTheHidingBehaviour()
{
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    // Written before the page loads, because the index is compared right after loading.
    if (stored.isValid())
        m_fixture->store->setObject(stored, "windowHidingBehavior");
    RHWindowBehaviorPreferencesViewController *page = loadPage();
    QComboBox *dropdown = page->hidingDropdown();
    QCOMPARE(dropdown->count(), 2);
    QCOMPARE(dropdown->currentIndex(), shown);
    // The other of the two items: 0 gives 1 and 1 gives 0, so the choice below is a real change.
    const int other = 1 - shown;
    // Setting the index from code does not emit activated, which Qt keeps for the user's own
    // choice; hence the signal sent by hand after it.
    dropdown->setCurrentIndex(other);
    emit dropdown->activated(other); // as the user's choice sends it
    QCOMPARE(m_fixture->defaults->windowHidingBehavior(), qint64(other));
    // A second settings object opened on the same path checks that the value can be read back from
    // there, not just from the object that wrote it.
    QCOMPARE(platform::UserDefaults(m_fixture->store->filePath()).integerForKey("windowHidingBehavior"),
             qint64(other));
}

void TestExceptionsPage::tableShowsTheEntries()
{
    addEntries({"Alpha", "<b>Bold</b>"});
    RHWindowBehaviorPreferencesViewController *page = loadPage();
    QCOMPARE(page->tableView()->numberOfRows(), 2);
    // Column 0, row 1: the entry whose name looks like markup. It has to appear letter for letter,
    // tags included.
    auto *cell = qobject_cast<kit::TableCellView *>(page->tableView()->viewAtColumn_row(0, 1));
    QVERIFY(cell && cell->textField());
    QCOMPARE(cell->textField()->text(), QString("<b>Bold</b>"));
    QCOMPARE(cell->textField()->textFormat(), Qt::PlainText);
    // Remove follows the selection: disabled on loading, enabled with one row selected, disabled
    // again when that is cleared.
    QVERIFY(!page->removeButton()->isEnabled());
    page->tableView()->selectRowIndexes_byExtendingSelection({0}, false);
    QVERIFY(page->removeButton()->isEnabled());
    page->tableView()->deselectAll();
    QVERIFY(!page->removeButton()->isEnabled());
}

void TestExceptionsPage::removeActsOnSelectedOrClickedRows_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("selected");
    // The row that is context-clicked, or -1 when Remove is called without a click.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("beeps");
    const QStringList four{"A", "B", "C", "D"};
    // Rows count from 0, so 1 and 2 are B and C, and A and D are left.
    QTest::newRow("selected rows") << four << QList<int>{1, 2} << -1 << QStringList{"A", "D"} << 0;
    // A click on row 3, outside the selection, acts on that row alone: D goes, while the selected
    // B and C stay.
    QTest::newRow("clicked outside the selection")
        << four << QList<int>{1, 2} << 3 << QStringList{"A", "B", "C"} << 0;
    // A click on row 2, which is part of the selection, acts on the whole selection: B and C both
    // go.
    QTest::newRow("clicked inside the selection")
        << four << QList<int>{1, 2} << 2 << QStringList{"A", "D"} << 0;
    QTest::newRow("clicked, nothing selected")
        << four << QList<int>{} << 0 << QStringList{"B", "C", "D"} << 0;
    QTest::newRow("nothing") << four << QList<int>{} << -1 << four << 1;
    QTest::newRow("empty list") << QStringList{} << QList<int>{} << -1 << QStringList{} << 1;
}

void TestExceptionsPage::removeActsOnSelectedOrClickedRows()
{
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selected);
    QFETCH(int, clicked);
    QFETCH(QStringList, left);
    QFETCH(int, beeps);
    addEntries(entries);
    RHWindowBehaviorPreferencesViewController *page = loadPage();
    kit::TableView *table = page->tableView();
    // The clicks below aim at row positions, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(page->view()));
    // Nothing is selected yet, so extending the selection gives exactly these rows, and an empty
    // list leaves none.
    table->selectRowIndexes_byExtendingSelection(selected, true);
    if (clicked >= 0) {
        // As a context menu's Remove does: the clicked row is known while the menu is up.
        connect(table, &kit::TableView::menuRequested, page, [page] { page->removeException(nullptr); });
        // Remove runs inside this call, through the connection above, so the checks below already
        // see its result.
        contextClick(table, clicked);
    } else {
        page->removeException(nullptr);
    }
    QCOMPARE(m_fixture->beep.count, beeps);
    QCOMPARE(entryNames(m_fixture->exceptions->apps()), left);
    QCOMPARE(entryNames(page->apps()), left);
    QCOMPARE(table->numberOfRows(), left.size());
    // Before anything has been stored there is no list to read, which counts as empty here, as in
    // the last data row.
    QCOMPARE(m_fixture->defaults->blacklistedApps().value_or(QVariantList()).size(), left.size());
}

void TestExceptionsPage::removeIsEnabledOnlyWithRowsToActOn_data()
{
    QTest::addColumn<QStringList>("clicks"); // a row, "ctrl <row>", or "below" the rows
    // One value for each click, at the same index, so the two lists must be equally long.
    QTest::addColumn<QList<bool>>("enabledAfter");
    QTest::newRow("a click selects") << QStringList{"0"} << QList<bool>{true};
    QTest::newRow("ctrl-click deselects the last selected row")
        << QStringList{"1", "ctrl 1"} << QList<bool>{true, false};
    // The selection goes from {0} to {0, 2}, then {2}, then nothing, and Remove is disabled just
    // at the last step.
    QTest::newRow("ctrl-clicks add, then take both away")
        << QStringList{"0", "ctrl 2", "ctrl 0", "ctrl 2"} << QList<bool>{true, true, true, false};
    QTest::newRow("a click below the rows") << QStringList{"0", "below"} << QList<bool>{true, false};
}

void TestExceptionsPage::removeIsEnabledOnlyWithRowsToActOn()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<bool>, enabledAfter);
    addEntries({"A", "B", "C"});
    RHWindowBehaviorPreferencesViewController *page = loadPage();
    kit::TableView *table = page->tableView();
    QVERIFY(QTest::qWaitForWindowExposed(page->view()));
    // Without multiple selection, a ctrl-click could not add a row to the one selected before.
    QVERIFY(table->allowsMultipleSelection());
    for (int i = 0; i < clicks.size(); ++i) {
        // "ctrl 2" splits into "ctrl" and "2". A plain "0" is both first and last part, so last()
        // yields the row in either form.
        const QStringList click = clicks.at(i).split(' ');
        const bool ctrl = click.first() == "ctrl";
        QPoint at;
        // Row 2 is the last of the three entries; the point lies 20 pixels under its bottom edge
        // and 10 in from the left.
        if (click.last() == "below")
            at = table->widget()->mapTo(table->viewport(), table->rectOfRow(2).bottomLeft() + QPoint(10, 20));
        else
            at = table->widget()->mapTo(table->viewport(), table->rectOfRow(click.last().toInt()).center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, at);
        // Checked after each click, with the click's text as the message, so a failure tells which
        // step went wrong.
        QVERIFY2(page->removeButton()->isEnabled() == enabledAfter.at(i), qPrintable(clicks.at(i)));
        QCOMPARE(page->removeButton()->isEnabled(), !table->selectedRowIndexes().isEmpty());
    }
}

void TestExceptionsPage::sheetIsHeldUntilAfterItsCompletion_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("Add") << true;
    QTest::newRow("Cancel") << false;
}

void TestExceptionsPage::sheetIsHeldUntilAfterItsCompletion()
{
    QFETCH(bool, add);
    m_fixture->running.applications = {FakeRunningApplications::regular("Editor", "org.example.Editor")};
    RHWindowBehaviorPreferencesViewController *page = showInMainWindow();
    QVERIFY(page);
    QWidget *mainWindow = m_main->window();

    page->addException(nullptr);
    NBAddExceptionWindowController *sheet = page->addWindowController();
    QVERIFY(sheet);
    // While the page holds a sheet, the main window may not hide.
    QVERIFY(!m_main->canHide());
    QVERIFY(sheet->window()->isVisible());
    QCOMPARE(sheet->tableView()->numberOfRows(), 1); // the list was built before the sheet showed

    // The sheet takes key status: the main window stays.
    QEvent deactivate(QEvent::WindowDeactivate);
    // Tells the main window by hand that it lost the focus. The same event hides it at the end of
    // this test, so staying visible here is due to the hold.
    QApplication::sendEvent(mainWindow, &deactivate);
    QVERIFY(mainWindow->isVisible());

    // Started just before add() or cancel() and not when the sheet opens, because the delay is
    // counted from the completion.
    QElapsedTimer clock;
    if (add) {
        // Ticks the one row on offer; without a tick, add() would beep and leave the sheet up.
        qobject_cast<QAbstractButton *>(
            sheet->tableView()->viewAtColumn_row(0, 0)->findChild<QAbstractButton *>())
            ->click();
        clock.start();
        sheet->add(nullptr);
        QCOMPARE(page->tableView()->numberOfRows(), 1); // already there as the sheet goes
    } else {
        clock.start();
        sheet->cancel(nullptr);
        QCOMPARE(page->tableView()->numberOfRows(), 0);
    }
    // The completion has been called, yet the page still keeps the same controller, and with it
    // the hold on the main window.
    QCOMPARE(page->addWindowController(), sheet);
    QVERIFY(!m_main->canHide());
    QApplication::sendEvent(mainWindow, &deactivate);
    QVERIFY(mainWindow->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!page->addWindowController(), 2000);
    // Fifty milliseconds less than 0.3 s leave room for a timer that fires slightly early.
    QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_main->canHide());
    // With the hold released, the event that was ignored twice now hides the window.
    QApplication::sendEvent(mainWindow, &deactivate);
    QVERIFY(!mainWindow->isVisible());
}

void TestExceptionsPage::aNewerSheetKeepsItsHold()
{
    RHWindowBehaviorPreferencesViewController *page = showInMainWindow();
    page->addException(nullptr);
    NBAddExceptionWindowController *first = page->addWindowController();
    // Its clean-up is now pending. The second sheet is opened straight away, with no wait between,
    // so that clean-up falls due while the second is up.
    first->cancel(nullptr);
    page->addException(nullptr);
    NBAddExceptionWindowController *second = page->addWindowController();
    QVERIFY(second && second != first);
    // The first clean-up runs and leaves the second sheet, and the main window, held.
    QTest::qWait(RHWindowBehaviorPreferencesViewController::kSheetCleanupDelayMs + 200);
    // The clean-up of the first sheet must not clear the page's pointer when that already refers
    // to a newer one.
    QCOMPARE(page->addWindowController(), second);
    QVERIFY(!m_main->canHide());
    QVERIFY(second->window()->isVisible());
    // The second sheet's own completion starts the clean-up that finally releases both the
    // controller and the main window.
    second->cancel(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!page->addWindowController(), 2000);
    QVERIFY(m_main->canHide());
}

QTEST_MAIN(TestExceptionsPage)
#include "tst_exceptionspage.moc"
