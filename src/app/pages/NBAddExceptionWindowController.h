// The add-exception sheet: the regular running applications that are neither exempt already nor
// named by the ignore list, each with a check box, its icon and its name. Add makes an entry for
// every ticked application still running and ends the sheet; Cancel ends it unchanged. Either
// way the completion callback runs once: just before the sheet ends on Add, just after on Cancel.
#pragma once

#include "kit/controllers/TRWindowController.h"
#include "kit/tables/TableViewDataSource.h"
#include "kit/tables/TableViewDelegate.h"

#include "engine/RHBlacklistedApp.h"
#include "platform/workspace/RunningApplications.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

#include "kit/tables/TableColumn.h"
#include "kit/tables/TableView.h"

class NBAddExceptionWindowController : public TRWindowController,
                                       public kit::TableViewDataSource,
                                       public kit::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(kit::TableView *tableView MEMBER m_tableView)
    Q_PROPERTY(QAbstractButton *addButton MEMBER m_addButton)
    Q_PROPERTY(QLabel *refreshLabel MEMBER m_refreshLabel)

public:
    using RunningApplication = platform::RunningApplicationRecord;
    static constexpr char kCheckBoxColumnIdentifier[] = "NBCheckBoxColumn";
    static constexpr char kNameColumnIdentifier[] = "NBNameColumn";

    void awakeFromNib() override;
    // Runs once the window has loaded, after the base set-up.
    virtual void windowDidLoad();

    void updateRunningApplications();
    bool appIsBlacklisted(const RunningApplication &application) const;
    // The ticked applications still in the list; nothing before the first tick.
    std::optional<QList<RunningApplication>> blacklistedApps() const;

    // A sheet ended from outside (Escape, the window closed) counts as Cancel.
    void didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode, void *contextInfo) override;

    int numberOfRowsInTableView(kit::TableView *tableView) override;
    QWidget *tableView_viewForTableColumn_row(kit::TableView *tableView, kit::TableColumn *column,
                                              int row) override;

    std::function<void()> completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(std::function<void()> block) { m_completionBlock = std::move(block); }
    kit::TableView *tableView() const { return m_tableView; }
    QAbstractButton *addButton() const { return m_addButton; }
    kit::TableColumn *checkBoxTableColumn() const { return m_checkBoxTableColumn; }
    kit::TableColumn *nameTableColumn() const { return m_nameTableColumn; }
    QList<RunningApplication> runningApplications() const { return m_runningApplications; }
    QMap<QString, int> checkedApplications() const { return m_checkedApplications; }
    QList<RHBlacklistedAppPtr> existingBlacklist() const { return m_existingBlacklist; }
    std::optional<QStringList> ignoredApps() const { return m_ignoredApps; }

public slots:
    void didToggleChecked(QObject *sender);
    void refreshApps(QObject *sender);
    void add(QObject *sender);
    void cancel(QObject *sender);

private:
    void endSheet();

    std::function<void()> m_completionBlock;
    kit::TableView *m_tableView = nullptr;
    kit::TableColumn *m_checkBoxTableColumn = nullptr;
    kit::TableColumn *m_nameTableColumn = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QLabel *m_refreshLabel = nullptr;
    QList<RunningApplication> m_runningApplications;
    QMap<QString, int> m_checkedApplications;
    QList<RHBlacklistedAppPtr> m_existingBlacklist;
    std::optional<QStringList> m_ignoredApps;
    bool m_endingItself = false;
};
