// The main window: loading on first show, page switching with its hook order, titles, the
// resizable flag and the size fitted to page and sidebar, the close alert with its suppression
// (only its button may store it), closing that hides every window of the program, quitting
// that ends at once with no alert, ordering out on losing key status, and where sheets attach.
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "app/ApplicationMain.h"
#include "app/QMMainWindowController.h"
#include "kit/controllers/TRModuleViewController.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableView.h"
#include "kit/windows/WindowHelpers.h"
#include "platform/Capabilities.h"
#include "platform/core/TRCWelcomeWindow.h"
#include "support/FakeProcessType.h"
#include "support/ShellFixture.h"

#include <memory>

namespace {
// Drives the main window controller through showing, page switching, resizing, closing and
// quitting, some tests with the program's real pages and others with pages made for the test. The
// recording pages append to this shared list, so comparing it with an expected list checks both
// which hooks ran and their order. init() empties it and builds a new ShellFixture for each test;
// the tests then create a controller into m_controller, and cleanup() takes both down. Page
// settings have to be in place before a page is first shown, because its view takes its size when
// it loads.
QStringList hookLog;

// A page that logs its hooks as "<title>:<hook>".
class RecordingPage : public TRModuleViewController {
    Q_OBJECT
public:
    QString moduleTitle() const override { return title; }
    QString moduleWindowTitle() const override { return windowTitle; }
    bool moduleIsResizable() const override { return resizable; }
    void tr_viewDidLoad() override
    {
        hookLog << title + ":load";
        // The size is applied once, at load, so changing the field later does not resize a view
        // that already exists.
        view()->resize(size);
    }
    void tr_viewWillAppear() override { hookLog << title + ":willAppear"; }
    void tr_viewDidAppear() override { hookLog << title + ":didAppear"; }
    void tr_viewWillDisappear() override { hookLog << title + ":willDisappear"; }
    void tr_viewDidDisappear() override { hookLog << title + ":didDisappear"; }

    QString title;
    // Null by default, which lets the page's title serve as the window title. An empty string that
    // is not null counts as a given title and leaves the window's present one standing.
    QString windowTitle;
    bool resizable = false;
    QSize size{300, 200};
};

// The real controller with its real interface file, but with pages supplied by the test.
class RecordingMainWindow : public QMMainWindowController {
    Q_OBJECT
public:
    // The base class's name is passed on so that its interface file is loaded; there is none named
    // after this subclass.
    RecordingMainWindow() : QMMainWindowController(QStringLiteral("QMMainWindowController")) {}
    // Hands over the same page objects that the test holds in pages, so a test can reach into a
    // page after the controller has taken it.
    QList<TRModuleViewController *> makeModules() override
    {
        QList<TRModuleViewController *> modules;
        for (RecordingPage *page : std::as_const(pages))
            modules << page;
        return modules;
    }
    // Must be filled before the controller asks for its modules. The list does not own the pages;
    // makeRecording() makes them children of the controller.
    QList<RecordingPage *> pages;
};

// Answers the next modal alert: ticks its box when asked, then presses its first button, or
// Escape, or closes it as the window manager's close button does.
void answerNextAlert(bool tick, bool *shown, const QString &how = QStringLiteral("button"))
{
    // Closing the window blocks in the alert's own event loop, and this timer fires inside that
    // loop. It therefore has to be armed before the close, and shown must point to something that
    // outlives the wait.
    QTimer::singleShot(0, [tick, shown, how] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert) {
            // No alert is up yet, so try again on the next turn of the loop. This goes on until
            // one appears, so the helper is for cases where an alert is certain to come.
            answerNextAlert(tick, shown, how);
            return;
        }
        *shown = true;
        // The box is ticked before the alert is answered in whichever way, so the Escape and close
        // cases really do leave with a ticked box.
        if (tick && alert->checkBox())
            alert->checkBox()->setChecked(true);
        if (how == QLatin1String("escape"))
            QTest::keyClick(alert, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            alert->close();
        else
            alert->buttons().first()->click();
    });
}
} // namespace

// Every test works on its own fixture and controller. The controller is held by the base type, and
// tests that need the recording extras use the pointer from makeRecording().
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectingBeforeLoadingDoesNothing();
    void firstShowLoadsAndShowsTheWelcomePage();
    void sidebarListsTheFourPagesInOrder_data();
    void sidebarListsTheFourPagesInOrder();
    void switchingSendsTheHooksInOrder();
    void titleAndResizableFollowThePage_data();
    void titleAndResizableFollowThePage();
    void windowFitsPageAndSidebar_data();
    void windowFitsPageAndSidebar();
    void fullScreenWindowIsNotResized();
    void pageChosenBeforeTheFirstShowKeepsItsSize();
    void closingShowsTheAlertUnlessSuppressed_data();
    void closingShowsTheAlertUnlessSuppressed();
    void closingHidesEveryWindowOfTheProgram();
    void quitEndsTheLoopAtOnceWithoutTheAlert();
    void losingKeyStatusOrdersOutWhileCanHide_data();
    void losingKeyStatusOrdersOutWhileCanHide();
    void sheetsAttachHigherWithoutTransparentTitleBars_data();
    void sheetsAttachHigherWithoutTransparentTitleBars();

private:
    RecordingMainWindow *makeRecording(int pageCount = 2);
    std::unique_ptr<ShellFixture> m_fixture;
    // Declared after the fixture, so it would also be destroyed before it if cleanup() had not
    // already done so.
    std::unique_ptr<QMMainWindowController> m_controller;
};

void TestMainWindow::init()
{
    hookLog.clear();
    m_fixture = std::make_unique<ShellFixture>();
}

void TestMainWindow::cleanup()
{
    // The controller goes first, while the fixture it runs against still stands.
    m_controller.reset();
    m_fixture.reset();
    // The capabilities are global to the process; this undoes what the sheet test sets, even when
    // that test fails halfway.
    platform::Capabilities::reset();
}

// Builds a controller with pages titled A, B and so on, but shows nothing, so the caller can still
// set the pages' fields. m_controller owns the result; the returned pointer is good until
// cleanup() or the next reset.
RecordingMainWindow *TestMainWindow::makeRecording(int pageCount)
{
    auto *controller = new RecordingMainWindow;
    for (int i = 0; i < pageCount; ++i) {
        auto *page = TRViewController::controller<RecordingPage>();
        // The controller becomes the page's parent and deletes it along with itself.
        page->setParent(controller);
        page->title = QString(QChar('A' + i));
        controller->pages << page;
    }
    m_controller.reset(controller);
    return controller;
}

void TestMainWindow::selectingBeforeLoadingDoesNothing()
{
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    // The test never calls window(), since that would load the window and spoil the precondition.
    m_controller->selectModuleAtRow(1);
    QVERIFY(!m_controller->isWindowLoaded());
    QVERIFY(!m_controller->tableView());
    QVERIFY(!m_controller->currentModule());
    QVERIFY(!m_controller->canHide());
    QVERIFY(m_controller->modules().isEmpty());
}

void TestMainWindow::firstShowLoadsAndShowsTheWelcomePage()
{
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    QWidget *window = m_controller->window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Welcome"));
    QVERIFY(m_controller->canHide());
    QCOMPARE(m_controller->modules().size(), 4);
    QCOMPARE(m_controller->currentModule(), m_controller->modules().first());
    // Only the shown page has loaded its view.
    QVERIFY(m_controller->modules().at(0)->isViewLoaded());
    for (int row = 1; row < 4; ++row)
        QVERIFY(!m_controller->modules().at(row)->isViewLoaded());
    // The page's view is placed directly in the content area, not wrapped in another widget.
    QCOMPARE(m_controller->currentModule()->view()->parentWidget(), m_controller->moduleContentView());
}

void TestMainWindow::sidebarListsTheFourPagesInOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("className");
    QTest::newRow("0") << 0 << "Welcome"
                       << "QMIntroModule";
    QTest::newRow("1") << 1 << "Preferences"
                       << "QMPreferencesModule";
    QTest::newRow("2") << 2 << "App Exceptions"
                       << "RHWindowBehaviorPreferencesViewController";
    QTest::newRow("3") << 3 << "About"
                       << "QMAboutModule";
}

void TestMainWindow::sidebarListsTheFourPagesInOrder()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QString, className);
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    kit::TableView *table = m_controller->tableView();
    QCOMPARE(table->numberOfRows(), 4);
    auto *cell = qobject_cast<kit::TableCellView *>(table->viewAtColumn_row(0, row));
    QVERIFY(cell && cell->textField());
    // The expected title serves twice: here for the sidebar's text and below for the window's
    // title once the row is selected.
    QCOMPARE(cell->textField()->text(), title);
    m_controller->selectModuleAtRow(row);
    QCOMPARE(QString(m_controller->currentModule()->metaObject()->className()), className);
    QCOMPARE(m_controller->window()->windowTitle(), title);
    // None of the four real pages is resizable, so the flag needs no column of its own.
    QVERIFY(!(kit::styleMask(m_controller->window()) & kit::WindowStyleMaskResizable));
    QCOMPARE(m_controller->currentModule()->parentWindow(), m_controller->window());
    QCOMPARE(m_controller->currentModule()->parentWindowController(), m_controller.get());
}

void TestMainWindow::switchingSendsTheHooksInOrder()
{
    RecordingMainWindow *controller = makeRecording();
    controller->actuallyShowWindow();
    // The first show: the page appears before its view loads, and gets a second did-appear
    // from the show itself.
    QCOMPARE(hookLog, (QStringList{"A:willAppear", "A:load", "A:didAppear", "A:didAppear"}));
    QCOMPARE(controller->window()->windowTitle(), QString("A"));

    hookLog.clear();
    RecordingPage *a = controller->pages[0];
    RecordingPage *b = controller->pages[1];
    controller->selectModuleAtRow(1);
    QCOMPARE(hookLog,
             (QStringList{"A:willDisappear", "B:willAppear", "A:didDisappear", "B:load", "B:didAppear"}));
    // The old view is only taken out of the window, not deleted, and is put back when its page is
    // selected again.
    QVERIFY(!a->view()->parentWidget());
    QCOMPARE(b->view()->parentWidget(), controller->moduleContentView());
    QVERIFY(!a->moduleIsVisible());
    QVERIFY(b->moduleIsVisible());
    QVERIFY(!a->parentWindowController());

    hookLog.clear();
    controller->selectModuleAtRow(1);
    // Selecting the page already shown sends no hooks at all.
    QVERIFY(hookLog.isEmpty());

    controller->selectModuleAtRow(0);
    // A kept its view from the first show, so no load appears this time and the did-disappear
    // still comes before the did-appear.
    QCOMPARE(hookLog, (QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));

    hookLog.clear();
    controller->actuallyShowWindow();
    // Showing a loaded window again gives the current page one pair of hooks, not the doubled
    // did-appear of the first show.
    QCOMPARE(hookLog, (QStringList{"A:willAppear", "A:didAppear"}));
}

void TestMainWindow::titleAndResizableFollowThePage_data()
{
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QString>("expectedTitle");
    QTest::newRow("page title") << QString() << false << "B";
    QTest::newRow("window title wins") << "Custom" << true << "Custom";
    // The literal becomes an empty string that is not null, unlike the QString() in the first row,
    // so the page's title B is not used as a fallback. A is left over from the first page.
    QTest::newRow("empty window title keeps the old title") << "" << true << "A";
}

void TestMainWindow::titleAndResizableFollowThePage()
{
    QFETCH(QString, windowTitle);
    QFETCH(bool, resizable);
    QFETCH(QString, expectedTitle);
    RecordingMainWindow *controller = makeRecording();
    controller->pages[1]->windowTitle = windowTitle;
    controller->pages[1]->resizable = resizable;
    controller->actuallyShowWindow();
    controller->selectModuleAtRow(1);
    QCOMPARE(controller->window()->windowTitle(), expectedTitle);
    QCOMPARE(bool(kit::styleMask(controller->window()) & kit::WindowStyleMaskResizable), resizable);
    const QSizeF proposed(999, 777);
    // A resizable page lets the proposed size through unchanged; for a fixed page the answer is
    // the size fitted to that page, whatever was proposed.
    const QSizeF answered = controller->windowWillResize_toSize(controller->window(), proposed);
    if (resizable)
        QCOMPARE(answered, proposed);
    else
        QCOMPARE(answered, controller->windowSizeWithController(controller->pages[1]));
}

void TestMainWindow::windowFitsPageAndSidebar_data()
{
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("content");
    // Sidebar 180 wide; four rows of rowHeight plus 2 points of spacing each.
    QTest::newRow("page taller than sidebar") << 40 << QSize(300, 200) << QSize(480, 200);
    // The sidebar needs 4 * (100 + 2) = 408, more than the page's 200, so it sets the height. In
    // the row above it needs only 4 * (40 + 2) = 168 and the page decides. The width is 180 + 300
    // = 480 in both.
    QTest::newRow("sidebar taller than page") << 100 << QSize(300, 200) << QSize(480, 408);
    // Here the rows take 4 * (20 + 2) = 88, less than the page's 150, and the width is 180 + 520 =
    // 700.
    QTest::newRow("wide page") << 20 << QSize(520, 150) << QSize(700, 150);
}

void TestMainWindow::windowFitsPageAndSidebar()
{
    QFETCH(int, rowHeight);
    QFETCH(QSize, page);
    QFETCH(QSize, content);
    RecordingMainWindow *controller = makeRecording(4);
    for (RecordingPage *recording : std::as_const(controller->pages))
        recording->size = page;
    // Asking for the window loads it, which must happen before the next line: until then
    // tableView() is null.
    QWidget *window = controller->window();
    controller->tableView()->setRowHeight(rowHeight);
    controller->actuallyShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The first page was fitted while the rows were still the file's; fit again.
    controller->selectModuleAtRow(1);
    // The resize may be animated, so the size is polled until it settles.
    QTRY_COMPARE(kit::contentView(window)->size(), content);
    // Compared with the content area and not with the page's own size, as a tall sidebar can make
    // the area higher than the page asked for.
    QTRY_COMPARE(controller->pages[1]->view()->size(), controller->moduleContentView()->size());
    QCOMPARE(controller->moduleContentView()->width(), page.width());
}

void TestMainWindow::fullScreenWindowIsNotResized()
{
    RecordingMainWindow *controller = makeRecording();
    // Differs from the first page's 300 by 200, so a resize on switching would show.
    controller->pages[1]->size = QSize(200, 120);
    QWidget *window = controller->window();
    controller->actuallyShowWindow();
    QTRY_COMPARE(kit::contentView(window)->size(), QSize(480, 200)); // the first page's fit ends
    window->setWindowState(Qt::WindowFullScreen);
    QVERIFY(tr_isFullScreen(window));
    // Full screen takes effect only after a while; the size noted below is of use only once the
    // frame fills the screen.
    QTRY_COMPARE(window->frameGeometry().size(), window->screen()->geometry().size());
    const QSize before = window->size();
    controller->selectModuleAtRow(1);
    QTest::qWait(kit::kPlatformResizeAnimationMs + 100); // an animated resize would have ended
    QCOMPARE(window->size(), before);
    // In full screen the answer is false, even with no controller given.
    QVERIFY(!controller->resizeWindowIfNeededForViewController_animated(nullptr, false));
}

void TestMainWindow::pageChosenBeforeTheFirstShowKeepsItsSize()
{
    // As the status menu's Preferences does with a window never shown: load, choose, show.
    RecordingMainWindow *controller = makeRecording();
    controller->pages[0]->size = QSize(300, 200);
    controller->pages[1]->size = QSize(360, 330);
    QWidget *window = controller->window();
    // Selecting works here because window() above has loaded the window; without that call it
    // would do nothing.
    controller->selectModuleAtRow(1);
    controller->actuallyShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The second page's 330 is expected, not the first page's 200, so the first show must not fall
    // back to the first page or its size.
    QTRY_COMPARE(kit::contentView(window)->size(), QSize(180 + 360, 330));
    QCOMPARE(controller->pages[1]->view()->size(), QSize(360, 330));
}

void TestMainWindow::closingShowsTheAlertUnlessSuppressed_data()
{
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("alertShown");
    QTest::addColumn<bool>("suppressedAfter");
    QTest::newRow("missing, box left") << false << false << "button" << true << false;
    QTest::newRow("missing, box ticked") << false << true << "button" << true << true;
    // Only the button answers the alert.
    QTest::newRow("missing, box ticked, Escape") << false << true << "escape" << true << false;
    QTest::newRow("missing, box ticked, closed") << false << true << "close" << true << false;
    // No alert comes up in this row, so tick and how play no part.
    QTest::newRow("suppressed") << true << false << "button" << false << true;
}

void TestMainWindow::closingShowsTheAlertUnlessSuppressed()
{
    QFETCH(bool, suppressed);
    QFETCH(bool, tick);
    QFETCH(QString, how);
    QFETCH(bool, alertShown);
    QFETCH(bool, suppressedAfter);
    if (suppressed)
        m_fixture->store->setBool(true, "SuppressQuitAlert");
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    QWidget *window = m_controller->window();
    bool shown = false;
    // Armed only when an alert is due, because the helper would otherwise keep trying forever. If
    // an alert came up regardless, the close below would wait in it.
    if (alertShown)
        answerNextAlert(tick, &shown, how);
    // The close goes through in every row, whether the alert was answered by its button, by Escape
    // or by closing it.
    QVERIFY(window->close());
    QCOMPARE(shown, alertShown);
    QCOMPARE(m_fixture->hides, 1);
    QVERIFY(!window->isVisible());
    // Read through a second object on the same file path, not through the fixture's store.
    QCOMPARE(platform::UserDefaults(m_fixture->store->filePath()).boolForKey("SuppressQuitAlert"),
             suppressedAfter);

    // The controller keeps its window and pages and shows them again.
    hookLog.clear();
    m_controller->actuallyShowWindow();
    QCOMPARE(m_controller->window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Welcome"));
}

void TestMainWindow::closingHidesEveryWindowOfTheProgram()
{
    QMShellServices::current().applicationHider = {}; // the real one
    // With the alert suppressed, the close below does not stop to wait for an answer.
    m_fixture->store->setBool(true, "SuppressQuitAlert");
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    QWidget *window = m_controller->window();
    TRCWelcomeWindow welcome(QStringLiteral("Umbrato"));
    QSignalSpy welcomeClosed(&welcome, &TRCWelcomeWindow::didClose);
    welcome.show();
    QMessageBox update; // an update check's answer
    update.setText(QStringLiteral("You're up to date!"));
    // Unlike exec(), open() returns at once, so the box stays up while the test goes on.
    update.open();
    QColorDialog colours;
    colours.show();
    // The tray's icon is a window of its own that bypasses the window manager; menus too.
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    trayIcon.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Quit Umbrato"));
    menu.popup(QPoint(10, 10));
    QVERIFY(menu.isVisible());

    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(!welcome.isVisible());
    QVERIFY(!update.isVisible());
    QVERIFY(!colours.isVisible());
    QVERIFY(trayIcon.isVisible());
    // Hidden, not closed: the welcome window's closing would show the main window again.
    QCOMPARE(welcomeClosed.count(), 0);
}

void TestMainWindow::quitEndsTheLoopAtOnceWithoutTheAlert()
{
    // The program's real Quit, with the real main window up and the alert not suppressed: the
    // loop ends, and the close alert never shows (quitting through the windows' close would
    // raise it, and wait for an answer).
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
    bool alertShown = false;
    QTimer watch;
    // Polls every 10 ms while the loop runs. Should an alert appear, it is noted and pressed away,
    // so the test fails on the flag instead of hanging.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            alertShown = true;
            alert->buttons().first()->click();
        }
    });
    watch.start(10);
    const AppDelegate::Services services = app::standardAppServices();
    // Posted through a timer so that it runs inside exec(): asking an event loop to exit before it
    // has started has no effect.
    QTimer::singleShot(0, this, [&] { services.terminate(); });
    QTimer safety;
    safety.setSingleShot(true);
    // If quitting does not end the loop within five seconds, this does, and the 99 then fails the
    // comparison with 0.
    connect(&safety, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    safety.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!alertShown);
    QVERIFY(!m_fixture->store->boolForKey("SuppressQuitAlert"));
    // Quitting does not take the closing path, which would have counted one hide.
    QCOMPARE(m_fixture->hides, 0);
}

void TestMainWindow::losingKeyStatusOrdersOutWhileCanHide_data()
{
    QTest::addColumn<bool>("canHide");
    QTest::addColumn<bool>("toOwnWindow");
    QTest::addColumn<bool>("keyboardStays");
    QTest::addColumn<bool>("staysVisible");
    QTest::newRow("can hide") << true << false << false << false;
    // Same loss of key status as the row above, with only canHide turned off.
    QTest::newRow("held") << false << false << false << true;
    QTest::newRow("key moved to a window of ours") << true << true << false << true;
    // A window manager that grabs the keyboard while it moves the window leaves it with us.
    QTest::newRow("keyboard still ours") << true << false << true << true;
}

void TestMainWindow::losingKeyStatusOrdersOutWhileCanHide()
{
    QFETCH(bool, canHide);
    QFETCH(bool, toOwnWindow);
    QFETCH(bool, keyboardStays);
    QFETCH(bool, staysVisible);
    // Declared before processType, which is built on it, so it is also destroyed after it.
    CallLog log;
    FakeProcessType processType(log);
    processType.keyboardFocus = keyboardStays;
    platform::ProcessType::setCurrent(&processType);
    // The global pointer refers to a local object. The guard clears it before that object dies,
    // also when a failing check returns early.
    const auto restore = qScopeGuard([] { platform::ProcessType::setCurrent(nullptr); });
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    m_controller->actuallyShowWindow();
    m_controller->setCanHide(canHide);
    QWidget *window = m_controller->window();
    QWidget colourDialog;
    if (toOwnWindow) {
        colourDialog.show();
        colourDialog.activateWindow();
        // The dialog must really be active before the event is sent, or the case would look the
        // same as losing the key to another program.
        QVERIFY(QTest::qWaitForWindowActive(&colourDialog));
    }
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event is delivered directly and handled before the call returns, so the outcome does not
    // depend on a window manager and can be checked at once.
    QApplication::sendEvent(window, &deactivate);
    QCOMPARE(window->isVisible(), staysVisible);
}

void TestMainWindow::sheetsAttachHigherWithoutTransparentTitleBars_data()
{
    QTest::addColumn<bool>("transparentTitleBars");
    QTest::addColumn<int>("y");
    // Without transparent title bars the top edge moves up by 22, from 100 to 78.
    QTest::newRow("none") << false << 100 - 22;
    QTest::newRow("transparent") << true << 100;
}

void TestMainWindow::sheetsAttachHigherWithoutTransparentTitleBars()
{
    QFETCH(bool, transparentTitleBars);
    QFETCH(int, y);
    // Starts from the current values and changes a single flag, so the other capabilities stay as
    // they were.
    platform::Capabilities capabilities = platform::Capabilities::current();
    capabilities.fullSizeContentView = transparentTitleBars;
    platform::Capabilities::setCurrent(capabilities);
    m_controller.reset(TRWindowController::controller<QMMainWindowController>());
    const QRect rect(40, 100, 300, 200);
    // Both window arguments are null, as the answer needs only the rectangle and the capabilities.
    // x, width and height come back unchanged.
    QCOMPARE(m_controller->window_willPositionSheet_usingRect(nullptr, nullptr, rect),
             QRect(40, y, 300, 200));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
