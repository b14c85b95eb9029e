// Update checks against the feed; results are told, never installed.
#include "platform/update/FeedUpdater.h"

#include "platform/PlatformLog.h"
#include "platform/defaults/UserDefaults.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSysInfo>
#include <QUrlQuery>

#include <memory>

namespace platform {

// Turns a feed document on a server into one verdict per check. The timer's automatic checks and
// the user's own both end in check(), which keeps a single request in flight and gathers its bytes
// under a size limit. When the reply finishes, evaluateFeed() judges those bytes, checkFinished is
// emitted, and present() follows if the user is waiting or an update exists. The store is held by
// reference and read at each check, so it must outlive this object.
FeedUpdater::FeedUpdater(UserDefaults &store, const QVersionNumber &currentVersion, QObject *parent)
    : QObject(parent), m_store(store), m_currentVersion(currentVersion),
      m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The first tick comes after a minute; changing the interval of the running timer restarts
        // it, so the next tick is a full day away.
        m_timer.setInterval(kAutomaticCheckIntervalMs);
        checkInBackground();
    });
}

FeedUpdater::~FeedUpdater() = default;

// Switching on twice leaves a running countdown alone, so repeated calls can't keep postponing the
// next check. Switching off stops the timer but lets a request already in flight finish and
// report.
void FeedUpdater::setAutomaticallyChecksForUpdates(bool checks)
{
    m_automaticChecks = checks;
    if (!checks) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        m_timer.setInterval(kFirstAutomaticCheckMs);
        m_timer.start();
    }
}

void FeedUpdater::checkForUpdates()
{
    check(true);
}

void FeedUpdater::checkInBackground()
{
    // A delegate that wants the user asked first gets no silent checks; the user's own checks
    // still run.
    if (!m_automaticChecks || (m_delegate && m_delegate->updaterShouldPromptForPermissionToCheckForUpdates()))
        return;
    check(false);
}

QUrl FeedUpdater::requestUrl() const
{
    QUrl url(m_store.stringForKey(QString::fromLatin1(kFeedURLKey)));
    if (m_sendsProfile && url.isValid()) {
        // The profile is the few facts that pick the right build, nothing that names the user.
        QUrlQuery query(url);
        // The query starts from the feed address's own items, so "?channel=beta" becomes
        // "?channel=beta&appVersion=1.2.0&..." and nothing already there is lost.
        query.addQueryItem(QStringLiteral("appVersion"), m_currentVersion.toString());
        query.addQueryItem(QStringLiteral("osName"), QSysInfo::productType());
        query.addQueryItem(QStringLiteral("osVersion"), QSysInfo::productVersion());
        query.addQueryItem(QStringLiteral("cpu"), QSysInfo::currentCpuArchitecture());
        url.setQuery(query);
    }
    return url;
}

// Needs no network or member state. The result starts as Failed, so each early error return only
// has to fill in the error text.
FeedUpdater::CheckResult FeedUpdater::evaluateFeed(const QByteArray &document,
                                                   const QVersionNumber &currentVersion)
{
    CheckResult result;
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (!json.isObject()) {
        result.error = QObject::tr("The update feed could not be read.");
        return result;
    }
    const QJsonObject feed = json.object();
    // A missing or non-string "version" reads as an empty string and gives a null version. Text
    // after the leading numbers is ignored: "1.2.0-beta" counts as 1.2.0.
    const QVersionNumber version =
        QVersionNumber::fromString(feed.value(QStringLiteral("version")).toString());
    if (version.isNull()) {
        result.error = QObject::tr("The update feed names no version.");
        return result;
    }
    result.version = version;
    result.notes = feed.value(QStringLiteral("notes")).toString();
    // Segments compare as numbers, so 1.10.0 is newer than 1.9.0. This comes before the address
    // test, so a feed that offers nothing newer needs no "url".
    if (QVersionNumber::compare(version, currentVersion) <= 0) {
        result.status = CheckResult::UpToDate;
        return result;
    }
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty()) {
        // Only a secure page is offered to the user; anything else could be tampered with.
        result.error = QObject::tr("The update feed gives no secure download address.");
        return result;
    }
    result.status = CheckResult::UpdateAvailable;
    result.downloadPage = page;
    return result;
}

// Without a usable feed address the result is emitted before this returns; otherwise it arrives
// later from the finished handler.
void FeedUpdater::check(bool userInitiated)
{
    if (m_checking) {
        // A user's check while an automatic one waits for the server: that answer is the one
        // the user asked for, so it is shown as a user check's would be.
        m_userWaiting = m_userWaiting || userInitiated;
        return;
    }
    const QUrl url = requestUrl();
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        CheckResult result;
        result.error = tr("No update feed is configured.");
        // Automatic checks fail quietly here: listeners get the signal, but only a user's check
        // shows the error.
        emit checkFinished(result, userInitiated);
        if (userInitiated)
            present(result, userInitiated);
        return;
    }
    m_checking = true;
    m_userWaiting = userInitiated;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // The one extra byte tells a feed of exactly 262144 bytes, which is accepted, from a longer
    // one.
    reply->setReadBufferSize(kMaxFeedBytes + 1);
    // The feed is read as it comes, and a transfer that announces or brings more than a feed
    // can hold is ended there: a rogue server must not fill our memory.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const auto stopWhenTooLarge = [reply, tooLarge](qint64 size) {
        // The flag is set before abort() because abort() can run the finished handler at once, and
        // that handler must already see why the transfer ended.
        if (size > kMaxFeedBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // A reply without a Content-Length gives 0 here and passes; the count of received bytes then
    // enforces the limit.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, stopWhenTooLarge] {
        stopWhenTooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, tooLarge, stopWhenTooLarge] {
        if (*tooLarge)
            return;
        body->append(reply->read(kMaxFeedBytes + 1 - body->size()));
        stopWhenTooLarge(body->size());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge] {
        reply->deleteLater();
        // Both flags are reset before any result goes out, so a listener can start a new check
        // from checkFinished. Who is waiting is read only now, to include a user who joined
        // midway.
        m_checking = false;
        const bool userInitiated = m_userWaiting;
        m_userWaiting = false;
        if (!*tooLarge) {
            // Picks up bytes that no readyRead delivered, under the same limit.
            body->append(reply->read(kMaxFeedBytes + 1 - body->size()));
            *tooLarge = body->size() > kMaxFeedBytes;
        }
        CheckResult result;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested first, since an aborted reply also carries a network error and would otherwise be
        // reported as an unreachable server.
        if (*tooLarge) {
            result.error = tr("The update feed is too large.");
            qCWarning(lcPlatform) << "update check failed: the feed is larger than" << kMaxFeedBytes
                                  << "bytes";
        } else if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            result.error = tr("The update server could not be reached.");
            qCWarning(lcPlatform) << "update check failed:" << reply->errorString() << "HTTP" << status;
        } else {
            result = evaluateFeed(*body, m_currentVersion);
            if (result.status == CheckResult::Failed)
                qCWarning(lcPlatform).noquote() << "update check failed:" << result.error;
        }
        emit checkFinished(result, userInitiated);
        if (userInitiated || result.status == CheckResult::UpdateAvailable)
            present(result, userInitiated);
    });
}

void FeedUpdater::present(const CheckResult &result, bool userInitiated)
{
    if (m_presenter)
        m_presenter(result, userInitiated);
    else
        showInMessageBox(result, userInitiated);
}

void FeedUpdater::showInMessageBox(const CheckResult &result, bool /*userInitiated*/)
{
    // The box has no parent and deletes itself on closing.
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    switch (result.status) {
    case CheckResult::UpToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(tr("You're up to date!"));
        box->setInformativeText(
            tr("Version %1 is the newest version available.").arg(result.version.toString()));
        box->addButton(QMessageBox::Ok);
        break;
    case CheckResult::UpdateAvailable: {
        box->setIcon(QMessageBox::Information);
        box->setText(tr("A new version is available!"));
        box->setInformativeText(
            tr("Version %1 is available. Open its download page?").arg(result.version.toString()));
        if (!result.notes.isEmpty())
            box->setDetailedText(result.notes);
        QPushButton *open = box->addButton(tr("Open Download Page"), QMessageBox::AcceptRole);
        box->addButton(tr("Later"), QMessageBox::RejectRole);
        // Copied because the click comes after this function has returned, when the result may be
        // gone.
        const QUrl page = result.downloadPage;
        QObject::connect(open, &QPushButton::clicked, [page] { QDesktopServices::openUrl(page); });
        break;
    }
    case CheckResult::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("Update Error!"));
        box->setInformativeText(result.error);
        box->addButton(QMessageBox::Ok);
        break;
    }
    // Returns without waiting for an answer, so the reply handler that led here isn't held up.
    box->open();
}

} // namespace platform
