// The App Exceptions page.
#include "app/pages/RHWindowBehaviorPreferencesViewController.h"

#include "app/QMShellServices.h"
#include "app/pages/NBAddExceptionWindowController.h"
#include "app/pages/QMTableCells.h"
#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableColumn.h"
#include "kit/tables/TableView.h"
#include "kit/tables/TableViewHelpers.h"
#include "platform/workspace/Beep.h"

#include <QPointer>
#include <QTimer>

// Shows the exception list in a table, removes entries, opens the add sheet and stores the hiding
// behaviour. The table reads m_apps, a copy of the manager's list that reloadData() refreshes.
// Selected rows go back to the manager as list positions, so the copy must be refreshed after a
// change. Adding goes through a sheet controller the page owns: its completion block reloads the
// table at once, and a timer releases the controller later.
RHWindowBehaviorPreferencesViewController::RHWindowBehaviorPreferencesViewController() = default;
RHWindowBehaviorPreferencesViewController::~RHWindowBehaviorPreferencesViewController() = default;

void RHWindowBehaviorPreferencesViewController::tr_viewDidLoad()
{
    TRModuleViewController::tr_viewDidLoad();
    if (m_tableView) {
        // tableView_viewForTableColumn_row() asks for a cell by the column's own identifier, so
        // the column must carry this one for the maker to be found.
        app::registerImageAndTextCell(m_tableView, QString::fromLatin1(kColumnIdentifier));
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    if (m_hidingDropdown) {
        // The engine takes any value but 1 as 0; a stored value without an item shows as that.
        const qint64 stored = QMShellServices::current().defaults().windowHidingBehavior();
        // The range test runs on the 64-bit value before the cast, so a huge number cannot wrap
        // into a valid index. With two items, a stored 1 selects item 1, while 5 or -1 selects
        // item 0.
        m_hidingDropdown->setCurrentIndex(stored >= 0 && stored < m_hidingDropdown->count() ? int(stored)
                                                                                            : 0);
    }
    reloadData();
}

void RHWindowBehaviorPreferencesViewController::reloadData()
{
    m_apps = QMShellServices::current().exceptions().apps();
    if (m_tableView)
        m_tableView->reloadData();
}

int RHWindowBehaviorPreferencesViewController::numberOfRowsInTableView(kit::TableView *)
{
    return int(m_apps.size());
}

QWidget *
RHWindowBehaviorPreferencesViewController::tableView_viewForTableColumn_row(kit::TableView *tableView,
                                                                            kit::TableColumn *column, int row)
{
    QWidget *view = tableView->makeViewWithIdentifier_owner(column->identifier(), nullptr);
    if (row >= 0 && row < m_apps.size() && m_apps.at(row))
        app::setCellTextAndImage(qobject_cast<kit::TableCellView *>(view), m_apps.at(row)->name(),
                                 m_apps.at(row)->icon());
    return view;
}

void RHWindowBehaviorPreferencesViewController::tableViewSelectionDidChange(kit::TableView *tableView)
{
    if (m_removeButton)
        m_removeButton->setEnabled(!tr_selectedOrClickedIndexes(tableView).isEmpty());
}

void RHWindowBehaviorPreferencesViewController::hidingDropDownDidChange(QObject *)
{
    if (m_hidingDropdown)
        QMShellServices::current().defaults().setWindowHidingBehavior(m_hidingDropdown->currentIndex());
}

void RHWindowBehaviorPreferencesViewController::removeException(QObject *)
{
    const kit::IndexSet rows = m_tableView ? tr_selectedOrClickedIndexes(m_tableView) : kit::IndexSet();
    if (rows.isEmpty()) {
        QMShellServices::current().beep().beep();
        return;
    }
    QMShellServices::current().exceptions().removeAppsAtIndexes(rows);
    // Needed whatever the outcome: when the store refuses the write, the manager's list becomes
    // what the store holds.
    reloadData();
}

void RHWindowBehaviorPreferencesViewController::setMainWindowCanHide(QObject *mainWindowController,
                                                                     bool canHide)
{
    if (mainWindowController)
        mainWindowController->setProperty("canHide", canHide);
}

void RHWindowBehaviorPreferencesViewController::addException(QObject *)
{
    // A sheet whose clean-up is still pending keeps its controller until that clean-up runs.
    if (m_addWindowController)
        m_retiredControllers.push_back(std::move(m_addWindowController));
    m_addWindowController.reset(TRWindowController::controller<NBAddExceptionWindowController>());
    NBAddExceptionWindowController *sheet = m_addWindowController.get();
    // The main window's controller may go away before the clean-up; this pointer then turns null
    // and setMainWindowCanHide() does nothing.
    QPointer<QObject> mainWindowController(parentWindowController());
    setMainWindowCanHide(mainWindowController, false);

    QPointer<RHWindowBehaviorPreferencesViewController> self(this);
    sheet->setCompletionBlock([self, sheet, mainWindowController] {
        if (!self)
            return;
        self->reloadData();
        // Releasing the controller here could destroy this block while it still runs. With self as
        // its context the timer does not fire once the page is gone, so the inner block needs no
        // null test.
        QTimer::singleShot(kSheetCleanupDelayMs, self, [self, sheet, mainWindowController] {
            // If sheet A completes and Add opens B within 300 ms, A has already moved to
            // m_retiredControllers: A's timer removes it there, and canHide turns true only with
            // B's own clean-up.
            if (self->m_addWindowController.get() == sheet) {
                self->m_addWindowController.reset();
                self->setMainWindowCanHide(mainWindowController, true);
                return;
            }
            // A newer sheet is up: release this one only, and leave the main window held.
            auto &retired = self->m_retiredControllers;
            std::erase_if(retired, [sheet](const auto &held) { return held.get() == sheet; });
        });
    });
    // Comes last, so the completion block and the hold on the main window are in place before the
    // sheet can end.
    sheet->beginSheetInWindow(parentWindow());
}
