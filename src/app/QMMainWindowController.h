// The main window: a sidebar of four pages (Welcome, Preferences, App Exceptions, About) and the
// page area that shows the selected one. It switches pages with the kit's appearance hooks in a
// fixed order, fits the window to the page and the sidebar, tells the user on close that the
// program keeps running, and orders the window out when it loses key status while canHide.
#pragma once

#include "kit/controllers/TRWindowController.h"
#include "kit/tables/TableViewDataSource.h"
#include "kit/tables/TableViewDelegate.h"

#include <QList>
#include <QRect>
#include <QSizeF>

class TRModuleViewController;
#include "kit/tables/TableView.h"

class QMMainWindowController : public TRWindowController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QWidget *contentView MEMBER m_contentView)
    Q_PROPERTY(QWidget *moduleContentView MEMBER m_moduleContentView)
    Q_PROPERTY(kit::TableView *tableView MEMBER m_tableView)
    Q_PROPERTY(bool canHide READ canHide WRITE setCanHide)

public:
    static constexpr char kSidebarColumnIdentifier[] = "QMSidebarColumn";
    // Where the desktop has no transparent title bars, sheets attach this much lower.
    static constexpr int kSheetOffset = 22;
    static constexpr int kAutoresizeWidthAndHeight = 18;

    using TRWindowController::TRWindowController;
    ~QMMainWindowController() override;

    void tr_viewDidLoad() override;

    // Shows the window as key and in front, loading it on first use.
    void actuallyShowWindow();
    // Selects exactly that sidebar row, which switches the page; nothing before the window loads.
    void selectModuleAtRow(int row);

    void configureWindow();
    void setCurrentModule(TRModuleViewController *module);
    // The window content size that fits the page.
    QSizeF windowSizeWithController(TRModuleViewController *module);
    // Fits the window to the page and the sidebar; false when it could not (no window, no size).
    bool resizeWindowIfNeededForViewController_animated(TRModuleViewController *module, bool animated);

    // Sidebar.
    int numberOfRowsInTableView(kit::TableView *tableView) override;
    kit::TableRowView *tableView_rowViewForRow(kit::TableView *tableView, int row) override;
    QWidget *tableView_viewForTableColumn_row(kit::TableView *tableView, kit::TableColumn *column,
                                              int row) override;
    bool tableView_shouldSelectRow(kit::TableView *tableView, int row) override;
    void tableViewSelectionDidChange(kit::TableView *tableView) override;

    // Window delegate.
    QSizeF windowWillResize_toSize(QWidget *window, const QSizeF &proposed);
    Q_INVOKABLE QRect window_willPositionSheet_usingRect(QWidget *window, QWidget *sheet, QRect rect);
    // Shows the keeps-running alert unless suppressed, hides the application; answers true.
    bool windowShouldClose(QWidget *window);
    void windowDidResignKey();

    TRModuleViewController *currentModule() const { return m_currentModule; }
    QList<TRModuleViewController *> modules() const { return m_modules; }
    kit::TableView *tableView() const { return m_tableView; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *moduleContentView() const { return m_moduleContentView; }
    bool canHide() const { return m_canHide; }
    void setCanHide(bool canHide) { m_canHide = canHide; }

protected:
    // The pages in sidebar order, created without loading their views; the controller owns them.
    virtual QList<TRModuleViewController *> makeModules();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSizeF minimumSizeOf(TRModuleViewController *module);
    // The page area in the window content view's coordinates, and the height around it.
    QRectF pageAreaRect();
    double chromeHeight(const QRectF &pageArea);

    TRModuleViewController *m_currentModule = nullptr;
    QWidget *m_contentView = nullptr;
    QWidget *m_moduleContentView = nullptr;
    kit::TableView *m_tableView = nullptr;
    bool m_canHide = false;
    QList<TRModuleViewController *> m_modules;
};
