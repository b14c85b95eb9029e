// The add-exception sheet.
#include "app/pages/NBAddExceptionWindowController.h"

#include "app/QMShellServices.h"
#include "app/pages/QMTableCells.h"
#include "engine/RHAppExceptionManager.h"
#include "kit/controllers/Sheets.h"
#include "kit/support/ArrayUtilities.h"
#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableColumn.h"
#include "kit/tables/TableView.h"
#include "platform/workspace/Beep.h"

#include <algorithm>

namespace {
// Offers running applications for exemption, remembers which are ticked and turns those into
// entries of the exception manager. windowDidLoad takes the ignore list and the existing entries
// first, because updateRunningApplications filters against both. The table's rows are positions in
// that filtered list, while ticks are kept by bundle identifier, so they outlast a rebuild that
// moves the rows. blacklistedApps joins the ticks with the current list, and both the Add button's
// state and add itself rest on its answer.
constexpr char kTagProperty[] = "tag";
} // namespace

void NBAddExceptionWindowController::awakeFromNib()
{
    TRWindowController::awakeFromNib();
    windowDidLoad();
}

void NBAddExceptionWindowController::windowDidLoad()
{
    // Without the list m_ignoredApps stays empty as an optional, and updateRunningApplications
    // then skips that filter.
    if (const std::optional<QVariantList> list =
            kit::tr_arrayFromPropertyListWithName(QStringLiteral("ExceptionIgnoreList"))) {
        QStringList names;
        for (const QVariant &element : *list) {
            if (element.typeId() == QMetaType::QString)
                names.append(element.toString());
        }
        m_ignoredApps = names;
    }
    // A snapshot for filtering; a later refresh does not read the manager again, which is why add
    // asks the manager itself before it makes an entry.
    m_existingBlacklist = QMShellServices::current().exceptions().apps();
    m_checkedApplications.clear();
    if (m_tableView) {
        // The column pointers and the cell factories are in place before the table gets its
        // delegate, since filling a cell compares its column with these pointers and asks for a
        // view by identifier.
        m_checkBoxTableColumn =
            m_tableView->tableColumnWithIdentifier(QString::fromLatin1(kCheckBoxColumnIdentifier));
        m_nameTableColumn =
            m_tableView->tableColumnWithIdentifier(QString::fromLatin1(kNameColumnIdentifier));
        // The box needs no more room than itself; the name column, the last, takes the rest.
        if (m_checkBoxTableColumn)
            m_checkBoxTableColumn->setWidth(app::checkBoxCellWidth());
        app::registerCheckBoxCell(m_tableView, QString::fromLatin1(kCheckBoxColumnIdentifier));
        app::registerImageAndTextCell(m_tableView, QString::fromLatin1(kNameColumnIdentifier));
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    updateRunningApplications();
    if (m_addButton)
        m_addButton->setEnabled(false);
}

void NBAddExceptionWindowController::updateRunningApplications()
{
    QList<RunningApplication> all = QMShellServices::current().runningApplications().runningApplications();
    // Records lacking an identifier or a name go first: the sort below, the filters and add all
    // dereference both without a further test.
    all.removeIf([](const RunningApplication &app) { return !app.bundleIdentifier || !app.localizedName; });
    // Case is ignored, so "editor" and "Editor" compare equal, and the stable sort leaves such
    // equals in the order they were reported.
    std::stable_sort(all.begin(), all.end(), [](const RunningApplication &a, const RunningApplication &b) {
        return QString::compare(*a.localizedName, *b.localizedName, Qt::CaseInsensitive) < 0;
    });
    QList<RunningApplication> kept;
    for (const RunningApplication &app : std::as_const(all)) {
        if (app.activationPolicy != platform::ActivationPolicyRegular || appIsBlacklisted(app))
            continue;
        if (m_ignoredApps &&
            (m_ignoredApps->contains(*app.localizedName) || m_ignoredApps->contains(*app.bundleIdentifier)))
            continue;
        kept.append(app);
    }
    m_runningApplications = kept;
}

// A match on either the identifier or the name is enough: an entry named "Editor" also hides a
// running "Editor" with a different identifier. Both comparisons respect case, and null entries
// are passed over.
bool NBAddExceptionWindowController::appIsBlacklisted(const RunningApplication &application) const
{
    return std::any_of(
        m_existingBlacklist.cbegin(), m_existingBlacklist.cend(), [&](const RHBlacklistedAppPtr &entry) {
            return entry &&
                   ((application.bundleIdentifier && entry->bundle() == *application.bundleIdentifier) ||
                    (application.localizedName && entry->name() == *application.localizedName));
        });
}

// The result distinguishes no tick yet (nothing) from ticks that lead to no listed application (an
// empty list); callers treat both as nothing to add. The order is that of the map's sorted
// identifiers, not of the table.
std::optional<QList<NBAddExceptionWindowController::RunningApplication>>
NBAddExceptionWindowController::blacklistedApps() const
{
    if (m_checkedApplications.isEmpty())
        return std::nullopt;
    QList<RunningApplication> ticked;
    for (auto it = m_checkedApplications.cbegin(); it != m_checkedApplications.cend(); ++it) {
        // An unticked box leaves its key behind with 0, so the value decides and not the key's
        // presence.
        if (!it.value())
            continue;
        const auto found =
            std::find_if(m_runningApplications.cbegin(), m_runningApplications.cend(),
                         [&](const RunningApplication &app) { return app.bundleIdentifier == it.key(); });
        if (found != m_runningApplications.cend())
            ticked.append(*found);
    }
    return ticked;
}

int NBAddExceptionWindowController::numberOfRowsInTableView(kit::TableView *)
{
    return int(m_runningApplications.size());
}

QWidget *NBAddExceptionWindowController::tableView_viewForTableColumn_row(kit::TableView *tableView,
                                                                          kit::TableColumn *column, int row)
{
    QWidget *view = tableView->makeViewWithIdentifier_owner(column->identifier(), this);
    // A row outside the list still gets its view, but unfilled.
    if (row < 0 || row >= m_runningApplications.size())
        return view;
    const RunningApplication &app = m_runningApplications.at(row);
    if (column == m_checkBoxTableColumn) {
        auto *cell = qobject_cast<TRButtonTableCellView *>(view);
        if (QAbstractButton *button = cell ? cell->button() : nullptr) {
            button->setEnabled(true);
            button->setCheckable(true);
            // The state comes from the map each time the cell is filled, so a rebuilt table shows
            // earlier ticks again; an identifier not in the map counts as 0, unticked.
            button->setChecked(m_checkedApplications.value(app.bundleIdentifier.value_or(QString()), 0) != 0);
            // The row travels with the button so that didToggleChecked can find the application;
            // it is valid for the list the cell was filled from.
            button->setProperty(kTagProperty, row);
            // Qt emits clicked for the user's action but not for setChecked, so filling a cell
            // above does not write back into the map.
            connect(button, &QAbstractButton::clicked, this, [this, button] { didToggleChecked(button); });
        }
    } else if (column == m_nameTableColumn) {
        app::setCellTextAndImage(qobject_cast<kit::TableCellView *>(view),
                                 app.localizedName.value_or(QString()), app.icon);
    }
    return view;
}

void NBAddExceptionWindowController::didToggleChecked(QObject *sender)
{
    auto *button = qobject_cast<QAbstractButton *>(sender);
    if (!button)
        return;
    const int row = button->property(kTagProperty).toInt();
    if (row < 0 || row >= m_runningApplications.size())
        return;
    // Ticking a single application stores 1 and enables Add; unticking it stores 0,
    // blacklistedApps then gives an empty list and Add is disabled again.
    m_checkedApplications.insert(m_runningApplications.at(row).bundleIdentifier.value_or(QString()),
                                 button->isChecked() ? 1 : 0);
    if (m_addButton) {
        const auto ticked = blacklistedApps();
        m_addButton->setEnabled(ticked && !ticked->isEmpty());
    }
}

void NBAddExceptionWindowController::refreshApps(QObject *)
{
    // The list is rebuilt before the reload, because the table reads its row count and cells from
    // it.
    updateRunningApplications();
    if (m_tableView)
        m_tableView->reloadData();
}

void NBAddExceptionWindowController::add(QObject *)
{
    // An application may have quit since it was ticked. Rebuilding the list first makes
    // blacklistedApps drop it: with two ticked and one gone, one entry is made.
    updateRunningApplications();
    const auto ticked = blacklistedApps();
    // With nothing left to add, the table is brought up to date, the beep sounds and the sheet
    // stays open without the callback.
    if (!ticked || ticked->isEmpty()) {
        refreshApps(nullptr);
        QMShellServices::current().beep().beep();
        return;
    }
    RHAppExceptionManager &exceptions = QMShellServices::current().exceptions();
    for (const RunningApplication &app : *ticked) {
        // Skips what the manager has gained since the snapshot was taken, so an identifier does
        // not get a second entry here.
        if (exceptions.blacklistedAppWithBundle(*app.bundleIdentifier))
            continue;
        exceptions.addBlackListedApp(
            RHBlacklistedApp::appWithName_bundle_icon(*app.localizedName, *app.bundleIdentifier, app.icon));
    }
    if (m_completionBlock)
        m_completionBlock();
    endSheet();
}

void NBAddExceptionWindowController::cancel(QObject *)
{
    endSheet();
    if (m_completionBlock)
        m_completionBlock();
}

void NBAddExceptionWindowController::endSheet()
{
    // Set around the call so that an end reported during it is not taken for one from outside; add
    // and cancel run the callback themselves, and it would otherwise run twice.
    m_endingItself = true;
    if (QWidget *sheet = window())
        kit::endSheet(sheet);
    m_endingItself = false;
}

void NBAddExceptionWindowController::didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode,
                                                                        void *contextInfo)
{
    TRWindowController::didEndSheet_returnCode_contextInfo(sheet, returnCode, contextInfo);
    // Without this the page would hold the sheet, and the main window would stay, for good.
    if (!m_endingItself && m_completionBlock)
        m_completionBlock();
}
