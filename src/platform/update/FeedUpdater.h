// The update controller: fetches the update feed (a small JSON document:
// {"version": "1.2.0", "url": "https://.../download", "notes": "..."}) over HTTP(S), compares
// its version with ours and tells the user when a newer one exists, offering its download page
// in the browser. It never downloads or runs code itself: installing stays with the user and
// the system's package tools, so nothing is ever relaunched from here.
// Main thread only.
#pragma once

#include "platform/update/Updater.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <functional>

class QNetworkAccessManager;

namespace platform {

class UserDefaults;

class FeedUpdater final : public QObject, public Updater {
    Q_OBJECT
public:
    struct CheckResult {
        enum Status { UpToDate, UpdateAvailable, Failed };
        Status status = Failed;
        QVersionNumber version; // the feed's version (UpdateAvailable, UpToDate)
        QUrl downloadPage;      // https only (UpdateAvailable)
        QString notes;
        QString error; // Failed: what went wrong, for the user and the log
    };
    // Shows a result; `userInitiated` checks always show one, automatic ones only news.
    using Presenter = std::function<void(const CheckResult &result, bool userInitiated)>;

    // Automatic checks: the first this long after they are switched on, then once a day.
    static constexpr int kFirstAutomaticCheckMs = 60 * 1000;
    static constexpr int kAutomaticCheckIntervalMs = 24 * 60 * 60 * 1000;
    // A feed is a few hundred bytes; a longer answer is no feed and is not read past this.
    static constexpr qint64 kMaxFeedBytes = 256 * 1024;

    // The feed address is read from `store` (kFeedURLKey) at every check; `currentVersion`
    // is ours. Without a presenter the results go to message boxes.
    FeedUpdater(UserDefaults &store, const QVersionNumber &currentVersion, QObject *parent = nullptr);
    ~FeedUpdater() override;

    void setDelegate(UpdaterDelegate *delegate) override { m_delegate = delegate; }
    void setAutomaticallyChecksForUpdates(bool checks) override;
    // Kept and answered, but downloads never happen here (see above).
    void setAutomaticallyDownloadsUpdates(bool downloads) override { m_automaticDownloads = downloads; }
    void setSendsSystemProfile(bool sends) override { m_sendsProfile = sends; }
    void checkForUpdates() override;

    bool automaticallyChecksForUpdates() const { return m_automaticChecks; }
    bool automaticallyDownloadsUpdates() const { return m_automaticDownloads; }
    bool sendsSystemProfile() const { return m_sendsProfile; }
    const QTimer &automaticCheckTimer() const { return m_timer; }
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    // One automatic (not user-started) check, as the timer runs it.
    void checkInBackground();

    // The feed request's address: the feed address with the system profile as query items
    // when that is switched on.
    QUrl requestUrl() const;
    // The verdict on a feed document.
    static CheckResult evaluateFeed(const QByteArray &document, const QVersionNumber &currentVersion);

signals:
    void checkFinished(const platform::FeedUpdater::CheckResult &result, bool userInitiated);

private:
    void check(bool userInitiated);
    void present(const CheckResult &result, bool userInitiated);
    static void showInMessageBox(const CheckResult &result, bool userInitiated);

    UserDefaults &m_store;
    QVersionNumber m_currentVersion;
    UpdaterDelegate *m_delegate = nullptr;
    QNetworkAccessManager *m_network;
    QTimer m_timer;
    Presenter m_presenter;
    bool m_automaticChecks = false;
    bool m_automaticDownloads = false;
    bool m_sendsProfile = false;
    bool m_checking = false;
    bool m_userWaiting = false; // the check in flight was started, or joined, by the user
};

} // namespace platform
