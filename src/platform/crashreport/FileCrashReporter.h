// The crash-report client: a crash (a fatal signal) leaves a small text report in
// $XDG_STATE_HOME/umbrato/; at the next start the waiting reports are sent to the report
// service only when the user agrees (or agreed once to always send), and discarded when the
// user declines. Usage analytics are accepted as a service name but nothing is collected.
// Main thread only, but for the signal handler, which only writes the report file.
#pragma once

#include "platform/crashreport/CrashReporter.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace platform {

class UserDefaults;

class FileCrashReporter final : public QObject, public CrashReporter {
    Q_OBJECT
public:
    // The stored choice to send without asking, in the user-defaults store.
    static constexpr char kAlwaysSendKey[] = "CrashReportsAlwaysSend";
    static constexpr char kReportSuffix[] = ".crash";
    // A report is a few kilobytes (a header and a backtrace); anything longer is not sent.
    static constexpr qint64 kMaxReportBytes = 256 * 1024;

    // Reports go to `endpoint` (POST, one report a request, the secret in a header); they
    // live in `folder`. `installSignalHandlers` is off in tests.
    FileCrashReporter(const QString &folder, const QUrl &endpoint, UserDefaults &store,
                      bool installSignalHandlers = true, QObject *parent = nullptr);
    ~FileCrashReporter() override;

    // Makes the folder, arms the crash handler (unless armCrashHandler() did already) and looks
    // for waiting reports from the event loop's next turn (so that the confirmation handler set
    // after start() is in place).
    void start(const QString &appSecret, const QList<Service> &services) override;
    void setUserConfirmationHandler(ConfirmationHandler handler) override;
    void notifyWithUserConfirmation(UserConfirmation confirmation) override;

    // Makes `folder` and installs the fatal-signal handler that writes this run's report there;
    // once per process, later calls do nothing. The program calls it first thing, before the
    // settings are read, so that a crash while they load leaves a report too.
    static void armCrashHandler(const QString &folder);

    // The reports from earlier runs not yet sent or discarded, oldest first: regular files
    // named as the crash handler names them ("crash-<time>-<pid>.crash"), up to
    // kMaxReportBytes. Other "*.crash" entries are left alone and, when asked, named in
    // `skipped` with the reason.
    QStringList waitingReports(QStringList *skipped = nullptr) const;
    bool isStarted() const { return m_started; }
    int requestsInFlight() const { return m_inFlight; }

signals:
    // After each attempt to send one report; a sent report's file is gone then.
    void reportSent(const QString &fileName, bool succeeded);
    // After the waiting reports were looked at and, where allowed, handed over for sending.
    void waitingReportsHandled();

private:
    void handleWaitingReports();
    void sendWaitingReports();
    void discardWaitingReports();

    QString m_folder;
    QUrl m_endpoint;
    UserDefaults &m_store;
    bool m_installSignalHandlers;
    QString m_appSecret;
    bool m_crashes = false;
    bool m_started = false;
    ConfirmationHandler m_handler;
    QNetworkAccessManager *m_network = nullptr;
    int m_inFlight = 0;
};

} // namespace platform
