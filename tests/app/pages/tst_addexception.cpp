// The add-exception sheet over fake running applications and a real exception list: which
// applications it offers and in what order, ticks, Add (with vanished applications, duplicates
// and the completion before the sheet ends), Cancel, the keyboard (Enter for Add, Escape for
// Cancel) and the check-box column's width.
#include <QtTest>

#include <QAbstractButton>

#include "app/pages/NBAddExceptionWindowController.h"
#include "kit/controllers/Sheets.h"
#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableView.h"
#include "support/ShellFixture.h"

#include <memory>

using App = platform::RunningApplicationRecord;
// Drives the sheet through a changing set of running applications. A test fills the fixture's fake
// list, opens the sheet with openSheet(), ticks rows and then calls add() or cancel() or sends
// keys. What came of it is read from the sheet's own lists, the real exception list, the beep
// count and m_events, where the completion block notes whether the sheet was still visible. Rows
// are numbered in the sheet's sorted order, not in the order a test lists the applications.
Q_DECLARE_METATYPE(App)

namespace {
// Both name and bundle are set here, even when empty; a test that needs one missing resets the
// optional afterwards.
App app(const QString &name, const QString &bundle, int policy = platform::ActivationPolicyRegular)
{
    App record = FakeRunningApplications::regular(name, bundle);
    record.activationPolicy = policy;
    return record;
}

QStringList names(const QList<App> &apps)
{
    // A missing name turns into a visible word, so that it cannot be mistaken for an empty one in
    // a failed comparison.
    QStringList list;
    for (const App &a : apps)
        list << a.localizedName.value_or("<none>");
    return list;
}

QImage icon(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so the fill is what makes the
    // picture the same on each run.
    image.fill(color);
    return image;
}
} // namespace

class TestAddException : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offersRegularUnlistedApplications_data();
    void offersRegularUnlistedApplications();
    void sortsByNameIgnoringCase();
    void ticksEnableAdd();
    void ticksAreKeptByBundleAcrossRefreshes();
    void addWithNothingStillRunningBeepsAndStays();
    void addMakesEntriesOnceAndCallsBackBeforeTheSheetEnds();
    void cancelAddsNothingAndCallsBackAfterTheSheetEnds_data();
    void cancelAddsNothingAndCallsBackAfterTheSheetEnds();
    void enterPressesAdd_data();
    void enterPressesAdd();
    void checkBoxColumnIsAsWideAsItsBox();

private:
    NBAddExceptionWindowController *openSheet();
    QAbstractButton *checkBox(int row);
    void tick(int row);

    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<NBAddExceptionWindowController> m_sheet;
    // What the completion block reported, in order. Comparing the whole list also catches a
    // completion that is called twice.
    QStringList m_events;
};

void TestAddException::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(500, 400);
    m_parent->show();
    // Qt Test runs all tests and data rows on one object, so events of the previous run would
    // otherwise still be here.
    m_events.clear();
}

void TestAddException::cleanup()
{
    // Torn down in reverse order of making: the sheet before the window it was attached to, and
    // both before the fixture whose lists they work with.
    m_sheet.reset();
    m_parent.reset();
    m_fixture.reset();
}

NBAddExceptionWindowController *TestAddException::openSheet()
{
    m_sheet.reset(TRWindowController::controller<NBAddExceptionWindowController>());
    // The block is set before the sheet begins. It reads m_sheet when it is called, so the sheet
    // has to be alive then; the visibility at that moment is what tells Add, which calls back
    // first, from Cancel, which ends the sheet first.
    m_sheet->setCompletionBlock([this] {
        m_events << (m_sheet->window()->isVisible() ? "completion while up" : "completion after end");
    });
    m_sheet->beginSheetInWindow(m_parent.get());
    return m_sheet.get();
}

QAbstractButton *TestAddException::checkBox(int row)
{
    // The column comes before the row in this call, and column 0 holds the check boxes. A cell of
    // another type, or none, gives null.
    auto *cell = qobject_cast<TRButtonTableCellView *>(m_sheet->tableView()->viewAtColumn_row(0, row));
    return cell ? cell->button() : nullptr;
}

void TestAddException::tick(int row)
{
    QAbstractButton *box = checkBox(row);
    // A failed check leaves just this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    QVERIFY(box);
    // A click toggles, so a second tick() on the same row takes the tick away.
    box->click();
}

void TestAddException::offersRegularUnlistedApplications_data()
{
    QTest::addColumn<App>("candidate");
    QTest::addColumn<bool>("offered");
    QTest::newRow("regular") << app("Editor", "org.example.Editor") << true;
    QTest::newRow("accessory") << app("Helper", "org.example.Helper", platform::ActivationPolicyAccessory)
                               << false;
    QTest::newRow("no window") << app("Daemon", "org.example.Daemon", platform::ActivationPolicyProhibited)
                               << false;
    // The listed entry is "Listed" with org.example.Listed. This row shares just its bundle and
    // the next just its name, and either match is enough to leave the application out.
    QTest::newRow("listed bundle") << app("Other Name", "org.example.Listed") << false;
    QTest::newRow("listed name only") << app("Listed", "org.example.Different") << false;
    // Names are matched by exact case, so "listed" is not the entry "Listed" and is offered.
    QTest::newRow("name differs in case") << app("listed", "org.example.Different") << true;
    QTest::newRow("ignored bundle") << app("Anything", "app.umbrato.Umbrato") << false;
    QTest::newRow("ignored name") << app("Umbrato", "org.example.Self") << false;
    QTest::newRow("desktop shell") << app("plasmashell", "org.kde.plasmashell") << false;
    // The bundle "x" is a filler: the reset makes it absent, which is a different case from the
    // empty string in the last row.
    App noBundle = app("Nameless", "x");
    noBundle.bundleIdentifier.reset();
    QTest::newRow("no bundle") << noBundle << false;
    App noName = app("x", "org.example.NoName");
    noName.localizedName.reset();
    QTest::newRow("no name") << noName << false;
    QTest::newRow("empty strings count as present") << app("", "") << true;
}

void TestAddException::offersRegularUnlistedApplications()
{
    QFETCH(App, candidate);
    QFETCH(bool, offered);
    // Both the exception and the candidate are in place before the sheet opens, as the checks
    // below read the lists it has then.
    m_fixture->exceptions->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Listed", "org.example.Listed", icon(Qt::red)));
    m_fixture->running.applications = {candidate};
    NBAddExceptionWindowController *sheet = openSheet();
    QVERIFY(sheet->ignoredApps().has_value());
    QCOMPARE(sheet->existingBlacklist().size(), 1);
    QCOMPARE(sheet->runningApplications().size(), offered ? 1 : 0);
    QCOMPARE(sheet->tableView()->numberOfRows(), offered ? 1 : 0);
    // Being offered is not enough: with no row ticked, Add is disabled in all the cases.
    QVERIFY(!sheet->addButton()->isEnabled());
    if (offered) {
        auto *cell = qobject_cast<kit::TableCellView *>(sheet->tableView()->viewAtColumn_row(1, 0));
        QVERIFY(cell && cell->textField());
        QCOMPARE(cell->textField()->text(), *candidate.localizedName);
        // Plain text keeps a name that contains markup from being rendered as rich text.
        QCOMPARE(cell->textField()->textFormat(), Qt::PlainText);
    }
}

void TestAddException::sortsByNameIgnoringCase()
{
    // A case-sensitive sort would put the capitals first: Apricot, Banana, Cherry, apple, banana.
    // The two bananas differ just in case, so their order here, "banana" first, must survive the
    // sort.
    m_fixture->running.applications = {app("banana", "b"), app("Cherry", "c"), app("apple", "a"),
                                       app("Apricot", "p"), app("Banana", "B2")};
    NBAddExceptionWindowController *sheet = openSheet();
    // Equal names keep the order the workspace gave.
    QCOMPARE(names(sheet->runningApplications()),
             (QStringList{"apple", "Apricot", "banana", "Banana", "Cherry"}));
}

void TestAddException::ticksEnableAdd()
{
    m_fixture->running.applications = {app("Alpha", "a"), app("Beta", "b")};
    NBAddExceptionWindowController *sheet = openSheet();
    // There is no value at all before the first tick. Once ticks have been made and taken back,
    // the last two checks find a value that is empty.
    QVERIFY(!sheet->blacklistedApps().has_value());
    tick(0);
    QVERIFY(sheet->addButton()->isEnabled());
    tick(1);
    tick(0); // unticked: the key stays with 0
    QVERIFY(sheet->addButton()->isEnabled());
    QCOMPARE(sheet->checkedApplications(), (QMap<QString, int>{{"a", 0}, {"b", 1}}));
    // Now both keys stand at 0. Add goes by the ticked values and not by how many keys the map
    // holds.
    tick(1);
    QVERIFY(!sheet->addButton()->isEnabled());
    QVERIFY(sheet->blacklistedApps().has_value());
    QVERIFY(sheet->blacklistedApps()->isEmpty());
}

void TestAddException::ticksAreKeptByBundleAcrossRefreshes()
{
    // Two running instances of one bundle. They get a row each but share one tick, because ticks
    // are keyed by bundle.
    m_fixture->running.applications = {app("Twin", "org.example.Twin"), app("Twin", "org.example.Twin"),
                                       app("Zed", "z")};
    NBAddExceptionWindowController *sheet = openSheet();
    tick(0);
    QVERIFY(!checkBox(1)->isChecked()); // until the next reload
    sheet->refreshApps(nullptr);
    QVERIFY(checkBox(0)->isChecked());
    QVERIFY(checkBox(1)->isChecked());
    // Two ticked rows, one bundle, so one application to add.
    QCOMPARE(sheet->blacklistedApps()->size(), 1);

    // It quits and starts again while the sheet is open.
    m_fixture->running.applications = {app("Zed", "z")};
    sheet->refreshApps(nullptr);
    // Row 0 is now Zed, which was never ticked: the tick belongs to the bundle and does not stay
    // with the row number.
    QVERIFY(!checkBox(0)->isChecked());
    m_fixture->running.applications = {app("Twin", "org.example.Twin"), app("Zed", "z")};
    sheet->refreshApps(nullptr);
    // The tick outlived the time its bundle was not running and shows again on the new row.
    QVERIFY(checkBox(0)->isChecked());
}

void TestAddException::addWithNothingStillRunningBeepsAndStays()
{
    m_fixture->running.applications = {app("Gone", "g"), app("Stays", "s")};
    NBAddExceptionWindowController *sheet = openSheet();
    tick(0);
    // The list changes without a refresh of the sheet, so add() itself has to find out that the
    // ticked application is gone.
    m_fixture->running.applications = {app("Stays", "s")};
    sheet->add(nullptr);
    QCOMPARE(m_fixture->beep.count, 1);
    QVERIFY(m_events.isEmpty());
    QVERIFY(sheet->window()->isVisible());
    QVERIFY(kit::isSheet(sheet->window()));
    // The tick for the vanished bundle is still kept, and one tick is enough to enable Add.
    QVERIFY(sheet->addButton()->isEnabled());
    QCOMPARE(sheet->tableView()->numberOfRows(), 1); // rebuilt and reloaded
    QVERIFY(m_fixture->exceptions->apps().isEmpty());

    // Add before any tick beeps too.
    m_sheet.reset();
    // Calls add() directly, because the button of a fresh sheet is disabled and a click on it
    // would do nothing.
    openSheet()->add(nullptr);
    QCOMPARE(m_fixture->beep.count, 2);
}

void TestAddException::addMakesEntriesOnceAndCallsBackBeforeTheSheetEnds()
{
    App painter = app("Painter", "org.example.Painter");
    // The one candidate given an icon by this test; the icon file of its entry is looked for at
    // the end.
    painter.icon = icon(Qt::blue);
    m_fixture->running.applications = {painter, app("Viewer", "org.example.Viewer"),
                                       app("Gone", "org.example.Gone")};
    NBAddExceptionWindowController *sheet = openSheet();
    tick(0); // Gone
    tick(1); // Painter
    tick(2); // Viewer
    // Listed meanwhile by someone else: not added twice. Quit meanwhile: not added at all.
    m_fixture->exceptions->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Viewer", "org.example.Viewer", QImage()));
    // Painter is thus the one ticked application that is both still running and not yet listed.
    m_fixture->running.applications = {painter, app("Viewer", "org.example.Viewer")};
    sheet->add(nullptr);

    QCOMPARE(m_fixture->beep.count, 0);
    QCOMPARE(m_events, QStringList{"completion while up"});
    QVERIFY(!sheet->window()->isVisible());
    QVERIFY(!kit::isSheet(sheet->window()));
    const QList<RHBlacklistedAppPtr> entries = m_fixture->exceptions->apps();
    // Viewer, put in by the test itself, comes first, and Painter from the sheet second. A count
    // of 3 would mean that Viewer was entered twice or Gone was let in.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1]->name(), QString("Painter"));
    QCOMPARE(entries[1]->bundle(), QString("org.example.Painter"));
    QVERIFY(QFileInfo::exists(entries[1]->iconPath()));
    // The entries must have reached the settings as well as the list in memory.
    QCOMPARE(m_fixture->defaults->blacklistedApps()->size(), 2);
}

void TestAddException::cancelAddsNothingAndCallsBackAfterTheSheetEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

void TestAddException::cancelAddsNothingAndCallsBackAfterTheSheetEnds()
{
    QFETCH(QString, how);
    m_fixture->running.applications = {app("Alpha", "a")};
    NBAddExceptionWindowController *sheet = openSheet();
    // With a row ticked there is something to throw away, so the empty list at the end means that
    // cancelling dropped it.
    tick(0);
    if (how == "cancel")
        sheet->cancel(nullptr);
    else if (how == "escape") {
        sheet->window()->activateWindow();
        // Activation arrives through the event loop, so the test waits for it before sending the
        // key.
        QVERIFY(QTest::qWaitForWindowActive(sheet->window()));
        QTest::keyClick(sheet->window(), Qt::Key_Escape);
    } else
        sheet->window()->close();
    QTRY_COMPARE(m_events, QStringList{"completion after end"}); // Escape clicks Cancel with its animation
    QVERIFY(!sheet->window()->isVisible());
    QVERIFY(m_fixture->exceptions->apps().isEmpty());
}

void TestAddException::enterPressesAdd_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("a box ticked") << true;
    QTest::newRow("nothing ticked: Add disabled") << false;
}

void TestAddException::enterPressesAdd()
{
    QFETCH(bool, ticked);
    m_fixture->running.applications = {app("Alpha", "a"), app("Beta", "b")};
    NBAddExceptionWindowController *sheet = openSheet();
    sheet->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet->window()));
    // Ticked from the keyboard, as a user does: the focus stays on the box.
    QAbstractButton *box = checkBox(1);
    // Row 1 is Beta, the second name in order.
    box->setFocus();
    if (ticked)
        QTest::keyClick(box, Qt::Key_Space);
    // Makes sure that Space reached the box, or that it was left alone, before Enter is tried.
    QCOMPARE(box->isChecked(), ticked);
    // Sent to the box and not to the button, so it has to find its way from the focused box to
    // Add.
    QTest::keyClick(box, Qt::Key_Return);
    if (ticked) {
        QCOMPARE(m_events, QStringList{"completion while up"});
        QVERIFY(!sheet->window()->isVisible());
        QCOMPARE(m_fixture->exceptions->apps().size(), 1);
        QCOMPARE(m_fixture->exceptions->apps().first()->name(), QString("Beta"));
    } else {
        QVERIFY(m_events.isEmpty());
        QVERIFY(sheet->window()->isVisible());
        // A direct call to add() without ticks beeps, so silence here shows that Enter did not get
        // as far as add().
        QCOMPARE(m_fixture->beep.count, 0);
    }
}

void TestAddException::checkBoxColumnIsAsWideAsItsBox()
{
    m_fixture->running.applications = {app("Alpha", "a")};
    NBAddExceptionWindowController *sheet = openSheet();
    QWidget *boxCell = sheet->tableView()->viewAtColumn_row(0, 0);
    QWidget *nameCell = sheet->tableView()->viewAtColumn_row(1, 0);
    QVERIFY(boxCell && nameCell);
    QAbstractButton *box = checkBox(0);
    // The box with its margin, no more; the name takes the rest of the row.
    QCOMPARE(boxCell->width(), boxCell->sizeHint().width());
    // Eight pixels are allowed around the box. With a box 20 wide the cell may be at most 28, and
    // for a cell of 28 the name next to it must be wider than 112.
    QVERIFY2(boxCell->width() <= box->sizeHint().width() + 8, qPrintable(QString::number(boxCell->width())));
    QVERIFY(nameCell->width() > 4 * boxCell->width());
    // The column has to report the width its cell really got.
    QCOMPARE(sheet->checkBoxTableColumn()->width(), boxCell->width());
}

QTEST_MAIN(TestAddException)
#include "tst_addexception.moc"
