// The main window and its page switching.
#include "app/QMMainWindowController.h"

#include "BuildSettings.h"
#include "app/QMShellServices.h"
#include "app/pages/QMAboutModule.h"
#include "app/pages/QMIntroModule.h"
#include "app/pages/QMPreferencesModule.h"
#include "app/pages/QMTableCells.h"
#include "app/pages/RHWindowBehaviorPreferencesViewController.h"
#include "kit/controllers/Sheets.h"
#include "kit/tables/BQTableRowView.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableColumn.h"
#include "kit/tables/TableView.h"
#include "kit/windows/FirstShowPlacement.h"
#include "kit/windows/MovableByWindowBackground.h"
#include "kit/windows/WindowHelpers.h"
#include "platform/Capabilities.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/workspace/ProcessType.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {
constexpr char kSuppressQuitAlertKey[] = "SuppressQuitAlert";

// The keeps-running alert. Only its button answers it: Escape, or the window manager's close,
// dismisses it with no button clicked (a message box takes either for its only button).
class KeepsRunningAlert : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            dismiss();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!clickedButton())
            dismiss();
        event->accept();
    }

private:
    void dismiss() { QDialog::done(QDialog::Rejected); }
};

template <typename T> TRModuleViewController *makeModule(QObject *owner)
{
    T *module = TRViewController::controller<T>();
    module->setParent(owner);
    return module;
}

// Lays out every container of a window that has not been shown yet, so that frames measured
// before the first show are the ones the layouts give.
void layOutNow(QWidget *window)
{
    // A hidden window is told of its resizes only when it shows; the views that follow its size
    // must follow it now.
    if (!window->isVisible()) {
        QResizeEvent resize(window->size(), window->size());
        QCoreApplication::sendEvent(window, &resize);
    }
    // Their layouts saw no resize, so they are told to lay out afresh.
    const QList<QLayout *> layouts = window->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        layout->invalidate();
        layout->activate();
    }
}
} // namespace

QMMainWindowController::~QMMainWindowController() = default;

void QMMainWindowController::tr_viewDidLoad()
{
    TRWindowController::tr_viewDidLoad();
    m_canHide = true;
    m_modules = makeModules();
    configureWindow();
    if (m_tableView) {
        app::registerImageAndTextCell(m_tableView, QString::fromLatin1(kSidebarColumnIdentifier));
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        m_tableView->reloadData();
    }
    if (QWidget *w = window())
        layOutNow(w);
    selectModuleAtRow(0);
}

QList<TRModuleViewController *> QMMainWindowController::makeModules()
{
    return {makeModule<QMIntroModule>(this), makeModule<QMPreferencesModule>(this),
            makeModule<RHWindowBehaviorPreferencesViewController>(this), makeModule<QMAboutModule>(this)};
}

void QMMainWindowController::configureWindow()
{
    QWidget *w = window();
    if (!w)
        return;
    w->setWindowTitle(QString::fromUtf8(build::kBundleName));
    kit::setMovableByWindowBackground(w, true);
    // The base controller already filters the window's events, which makes this controller the
    // window's delegate; the page area's own resizes fit the page's view to it.
    if (m_moduleContentView)
        m_moduleContentView->installEventFilter(this);
}

void QMMainWindowController::actuallyShowWindow()
{
    if (m_currentModule)
        m_currentModule->tr_viewWillAppear();
    if (QWidget *w = window()) {
        kit::placeForFirstShow(w);
        // A minimized window (the user's doing, or its sheet's, which takes it along) comes back.
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        // A sheet up on the window holds the keyboard, not the window it blocks. The window is
        // then not activated at all: Qt defers the activation of a window that is not mapped yet
        // (one coming back from a minimize) until it maps, which may come after the sheet's.
        if (QWidget *sheet = kit::attachedSheet(w); sheet && sheet->isVisible()) {
            if (platform::ProcessType *processType = platform::ProcessType::current();
                processType && sheet->windowHandle())
                processType->activateWindow(sheet->windowHandle());
            else
                sheet->activateWindow();
        } else {
            w->activateWindow();
        }
        // A window fitted before its first show was measured without its frame; fit it again
        // once the show has been processed and the frame is known.
        QTimer::singleShot(0, this, [this] {
            QWidget *shown = window();
            if (m_currentModule && !m_currentModule->moduleIsResizable() && shown->isVisible() &&
                !tr_isFullScreen(shown))
                resizeWindowIfNeededForViewController_animated(m_currentModule, false);
        });
    }
    if (m_currentModule)
        m_currentModule->tr_viewDidAppear();
}

void QMMainWindowController::selectModuleAtRow(int row)
{
    if (!m_tableView)
        return;
    m_tableView->selectRowIndexes_byExtendingSelection({row}, false);
}

void QMMainWindowController::setCurrentModule(TRModuleViewController *module)
{
    if (module == m_currentModule)
        return;
    TRModuleViewController *old = m_currentModule;
    if (old)
        old->tr_viewWillDisappear();
    if (module)
        module->tr_viewWillAppear();
    if (old) {
        if (old->isViewLoaded()) {
            QWidget *oldView = old->view();
            oldView->hide();
            oldView->setParent(nullptr);
        }
        old->setParentWindowController(nullptr);
        old->tr_viewDidDisappear();
        old->setModuleIsVisible(false);
    }
    if (module)
        module->setModuleIsVisible(true);
    m_currentModule = module;
    if (!module)
        return;
    module->setParentWindowController(this);
    QWidget *w = window();
    module->setParentWindow(w);
    QWidget *view = module->view();
    view->setProperty("tr.autoresizingMask", kAutoresizeWidthAndHeight);
    if (w) {
        tr_setResizable(w, module->moduleIsResizable());
        if (!module->moduleIsResizable() && !tr_isFullScreen(w))
            resizeWindowIfNeededForViewController_animated(module, w->isVisible());
        // A hidden window lays itself out only when it shows: the page area must take the new
        // size now, or the page would be given the old one (and the window fitted to that).
        if (!w->isVisible())
            layOutNow(w);
    }
    if (m_moduleContentView) {
        view->setParent(m_moduleContentView);
        view->setGeometry(QRect(QPoint(0, 0), m_moduleContentView->size()));
        view->show();
    }
    module->tr_viewDidAppear();
    const QString windowTitle = module->moduleWindowTitle();
    const QString title = windowTitle.isNull() ? module->moduleTitle() : windowTitle;
    if (w && !title.isEmpty())
        w->setWindowTitle(title);
}

QSizeF QMMainWindowController::minimumSizeOf(TRModuleViewController *module)
{
    if (!module)
        return QSizeF(0, 0);
    const QSizeF size = module->viewMinSize();
    if (size.width() != 0 || size.height() != 0)
        return size;
    return module->isViewLoaded() ? QSizeF(module->view()->size()) : QSizeF(0, 0);
}

QRectF QMMainWindowController::pageAreaRect()
{
    QWidget *w = isWindowLoaded() ? window() : nullptr;
    QWidget *content = w ? kit::contentView(w) : nullptr;
    if (!content || !m_moduleContentView)
        return QRectF();
    const QPoint origin = content == m_moduleContentView || content->isAncestorOf(m_moduleContentView)
                              ? m_moduleContentView->mapTo(content, QPoint(0, 0))
                              : content->mapFromGlobal(m_moduleContentView->mapToGlobal(QPoint(0, 0)));
    return QRectF(origin, QSizeF(m_moduleContentView->size()));
}

double QMMainWindowController::chromeHeight(const QRectF &pageArea)
{
    QWidget *w = isWindowLoaded() ? window() : nullptr;
    QWidget *content = w ? kit::contentView(w) : nullptr;
    return (content ? content->height() : 0) - pageArea.height();
}

QSizeF QMMainWindowController::windowSizeWithController(TRModuleViewController *module)
{
    const QSizeF m = minimumSizeOf(module);
    const QRectF r = pageAreaRect();
    return QSizeF(m.width() + r.x(), m.height() + chromeHeight(r));
}

bool QMMainWindowController::resizeWindowIfNeededForViewController_animated(TRModuleViewController *module,
                                                                            bool animated)
{
    const QSizeF m = minimumSizeOf(module);
    if (!isWindowLoaded())
        return false;
    if (m.width() == 0 && m.height() == 0)
        return false;
    double sidebar = 0;
    if (m_tableView) {
        const double rows =
            double(m_modules.size()) * (m_tableView->rowHeight() + m_tableView->intercellSpacing().height());
        sidebar = (m_contentView ? m_contentView->height() : 0) - m_tableView->height() + rows;
    }
    const QRectF r = pageAreaRect();
    const double width = m.width() + r.x();
    const double height = std::max(sidebar, m.height() + chromeHeight(r));
    tr_originalSetContentSize_animated(window(), QSizeF(width, height), animated);
    return true;
}

int QMMainWindowController::numberOfRowsInTableView(kit::TableView *)
{
    return int(m_modules.size());
}

kit::TableRowView *QMMainWindowController::tableView_rowViewForRow(kit::TableView *, int)
{
    return new BQTableRowView;
}

QWidget *QMMainWindowController::tableView_viewForTableColumn_row(kit::TableView *tableView,
                                                                  kit::TableColumn *column, int row)
{
    QWidget *view = tableView->makeViewWithIdentifier_owner(column->identifier(), nullptr);
    if (row >= 0 && row < m_modules.size()) {
        TRModuleViewController *module = m_modules.at(row);
        app::setCellTextAndImage(qobject_cast<kit::TableCellView *>(view), module->moduleTitle(),
                                 module->moduleImage());
    }
    return view;
}

bool QMMainWindowController::tableView_shouldSelectRow(kit::TableView *, int)
{
    return true;
}

void QMMainWindowController::tableViewSelectionDidChange(kit::TableView *tableView)
{
    const int row = tableView->selectedRow();
    if (row < 0 || row >= m_modules.size())
        return;
    TRModuleViewController *module = m_modules.at(row);
    module->setParentWindow(window());
    setCurrentModule(module);
}

QSizeF QMMainWindowController::windowWillResize_toSize(QWidget *, const QSizeF &proposed)
{
    if (m_currentModule && !m_currentModule->moduleIsResizable())
        return windowSizeWithController(m_currentModule);
    return proposed;
}

QRect QMMainWindowController::window_willPositionSheet_usingRect(QWidget *, QWidget *, QRect rect)
{
    // The kit's vertical axis grows upwards; Qt's grows downwards.
    if (!platform::Capabilities::current().fullSizeContentView)
        rect.translate(0, -kSheetOffset);
    return rect;
}

bool QMMainWindowController::windowShouldClose(QWidget *w)
{
    platform::UserDefaults &store = QMShellServices::current().store();
    if (!store.boolForKey(QString::fromLatin1(kSuppressQuitAlertKey))) {
        KeepsRunningAlert alert(w);
        alert.setTextFormat(Qt::PlainText);
        alert.setText(QStringLiteral("%1 will continue to run in the background")
                          .arg(QString::fromUtf8(build::kBundleName)));
        alert.setInformativeText(QStringLiteral(
            "You can access the preferences by clicking on the icon located in the top menubar."));
        alert.setIcon(QMessageBox::Warning);
        QPushButton *okay = alert.addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
        alert.setDefaultButton(okay);
        auto *suppression = new QCheckBox(QStringLiteral("Do not show this message again"), &alert);
        alert.setCheckBox(suppression);
        alert.exec();
        if (alert.clickedButton() == okay && suppression->isChecked()) {
            store.setBool(true, QString::fromLatin1(kSuppressQuitAlertKey));
            store.synchronize();
        }
    }
    QMShellServices::current().hideApplication();
    return true;
}

void QMMainWindowController::windowDidResignKey()
{
    if (!m_canHide || !isWindowLoaded())
        return;
    // Key status that moved to another window of ours (the colour dialog of the tint well, an
    // alert) is no click into another application; the window stays for it.
    QWidget *active = QApplication::activeWindow();
    if (active && active != window())
        return;
    // Nor is a window manager's hold on the keyboard while it moves the window (by its title
    // bar or its background): the keyboard stays with the window and comes back after.
    if (const platform::ProcessType *processType = platform::ProcessType::current();
        processType && processType->holdsKeyboardFocus())
        return;
    window()->hide();
}

bool QMMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_moduleContentView && event->type() == QEvent::Resize && m_currentModule &&
        m_currentModule->isViewLoaded()) {
        QWidget *view = m_currentModule->view();
        if (view->parentWidget() == m_moduleContentView)
            view->setGeometry(QRect(QPoint(0, 0), m_moduleContentView->size()));
    }
    if (isWindowLoaded() && watched == window()) {
        if (event->type() == QEvent::Close) {
            if (!windowShouldClose(window()))
                event->ignore();
        } else if (event->type() == QEvent::WindowDeactivate) {
            windowDidResignKey();
        }
    }
    return TRWindowController::eventFilter(watched, event);
}
