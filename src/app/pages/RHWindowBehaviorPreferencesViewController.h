// The App Exceptions page: the hiding behaviour, the list of exempt applications with Remove,
// and Add, which opens the add-exception sheet over the main window. While the sheet is up, and
// for 0.3 s after its completion, the page holds the sheet's controller and keeps the main
// window from ordering itself out.
#pragma once

#include "kit/controllers/TRModuleViewController.h"
#include "kit/tables/TableViewDataSource.h"
#include "kit/tables/TableViewDelegate.h"

#include "engine/RHBlacklistedApp.h"

#include <QAbstractButton>
#include <QComboBox>

#include <memory>
#include <vector>

class NBAddExceptionWindowController;
#include "kit/tables/TableView.h"

class RHWindowBehaviorPreferencesViewController : public TRModuleViewController,
                                                  public kit::TableViewDataSource,
                                                  public kit::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(kit::TableView *tableView MEMBER m_tableView)
    Q_PROPERTY(QAbstractButton *removeButton MEMBER m_removeButton)
    Q_PROPERTY(QComboBox *hidingDropdown MEMBER m_hidingDropdown)

public:
    static constexpr char kColumnIdentifier[] = "RHExceptionColumn";
    // How long the sheet's controller, and the main window's stay, outlast the sheet.
    static constexpr int kSheetCleanupDelayMs = 300;

    RHWindowBehaviorPreferencesViewController();
    ~RHWindowBehaviorPreferencesViewController() override;

    QString moduleTitle() const override { return QStringLiteral("App Exceptions"); }
    bool moduleIsResizable() const override { return false; }

    void tr_viewDidLoad() override;
    void reloadData();

    int numberOfRowsInTableView(kit::TableView *tableView) override;
    QWidget *tableView_viewForTableColumn_row(kit::TableView *tableView, kit::TableColumn *column,
                                              int row) override;
    void tableViewSelectionDidChange(kit::TableView *tableView) override;

    kit::TableView *tableView() const { return m_tableView; }
    QAbstractButton *removeButton() const { return m_removeButton; }
    QComboBox *hidingDropdown() const { return m_hidingDropdown; }
    NBAddExceptionWindowController *addWindowController() const { return m_addWindowController.get(); }
    QList<RHBlacklistedAppPtr> apps() const { return m_apps; }

public slots:
    void hidingDropDownDidChange(QObject *sender);
    void removeException(QObject *sender);
    void addException(QObject *sender);

private:
    void setMainWindowCanHide(QObject *mainWindowController, bool canHide);

    kit::TableView *m_tableView = nullptr;
    QAbstractButton *m_removeButton = nullptr;
    QComboBox *m_hidingDropdown = nullptr;
    std::unique_ptr<NBAddExceptionWindowController> m_addWindowController;
    // Controllers of earlier sheets whose clean-up has not run yet: a newer sheet took their place.
    std::vector<std::unique_ptr<NBAddExceptionWindowController>> m_retiredControllers;
    QList<RHBlacklistedAppPtr> m_apps;
};
