// The update controller against a local feed: verdicts on feed documents, the request with and
// without the system profile, user-started and automatic checks, and what is shown when.
#include <QtTest>

#include "platform/defaults/UserDefaults.h"
#include "platform/update/FeedUpdater.h"
#include "support/LocalHttpServer.h"
#include "support/TempHome.h"

#include <QUrlQuery>

using platform::FeedUpdater;
using Result = FeedUpdater::CheckResult;

namespace {

class AskingDelegate : public platform::UpdaterDelegate {
public:
    bool updaterShouldPromptForPermissionToCheckForUpdates() override { return ask; }
    void updaterWillRelaunchApplication() override { ++relaunches; }
    bool ask = false;
    int relaunches = 0;
};

struct UpdaterFixture {
    explicit UpdaterFixture(const QString &current = QStringLiteral("1.0.0"))
        : updater(store, QVersionNumber::fromString(current))
    {
        store.registerDefaults({{QString::fromLatin1(platform::Updater::kFeedURLKey),
                                 server.url(QStringLiteral("/feed/5a1f0c3e-9b7d")).toString()}});
        updater.setPresenter([this](const Result &result, bool userInitiated) {
            shown.append({result.status, userInitiated});
        });
    }
    TempHome home;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato/test.plist")};
    LocalHttpServer server;
    FeedUpdater updater;
    QList<std::pair<Result::Status, bool>> shown;
};

} // namespace

class TestFeedUpdater : public QObject {
    Q_OBJECT
private slots:
    void evaluateFeed_data();
    void evaluateFeed();
    void userCheckAgainstTheLocalFeed_data();
    void userCheckAgainstTheLocalFeed();
    void systemProfileGoesAsQueryItemsOnlyWhenSwitchedOn();
    void automaticChecksShowOnlyNews_data();
    void automaticChecksShowOnlyNews();
    void noFeedAddressIsAFailureTheUserSees();
    void userCheckDuringASlowAutomaticCheckShowsItsResult_data();
    void userCheckDuringASlowAutomaticCheckShowsItsResult();
    void oversizedFeedIsRefused_data();
    void oversizedFeedIsRefused();
};

void TestFeedUpdater::evaluateFeed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("version");
    QTest::newRow("newer") << QByteArray(R"({"version":"1.2.0","url":"https://umbrato.app/download"})")
                           << int(Result::UpdateAvailable) << "1.2.0";
    QTest::newRow("same") << QByteArray(R"({"version":"1.0.0","url":"https://umbrato.app/download"})")
                          << int(Result::UpToDate) << "1.0.0";
    QTest::newRow("older") << QByteArray(R"({"version":"0.9"})") << int(Result::UpToDate) << "0.9";
    QTest::newRow("numeric, not textual, order")
        << QByteArray(R"({"version":"1.10.0","url":"https://u.example/d"})") << int(Result::UpdateAvailable)
        << "1.10.0";
    QTest::newRow("newer on a plain http page is not offered")
        << QByteArray(R"({"version":"2.0","url":"http://umbrato.app/download"})") << int(Result::Failed)
        << "2.0";
    QTest::newRow("newer without a page")
        << QByteArray(R"({"version":"2.0"})") << int(Result::Failed) << "2.0";
    QTest::newRow("no version") << QByteArray(R"({"url":"https://umbrato.app"})") << int(Result::Failed)
                                << "";
    QTest::newRow("not JSON") << QByteArray("<rss/>") << int(Result::Failed) << "";
    QTest::newRow("an array") << QByteArray("[1,2]") << int(Result::Failed) << "";
}

void TestFeedUpdater::evaluateFeed()
{
    QFETCH(QByteArray, document);
    QFETCH(int, status);
    QFETCH(QString, version);
    const Result result = FeedUpdater::evaluateFeed(document, QVersionNumber(1, 0, 0));
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.version.toString(), version);
    QCOMPARE(result.error.isEmpty(), status != int(Result::Failed));
    QCOMPARE(result.downloadPage.isValid(), status == int(Result::UpdateAvailable));
}

void TestFeedUpdater::userCheckAgainstTheLocalFeed_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::newRow("update available")
        << 200 << QByteArray(R"({"version":"1.1","url":"https://umbrato.app/d"})")
        << int(Result::UpdateAvailable);
    QTest::newRow("up to date") << 200 << QByteArray(R"({"version":"1.0.0"})") << int(Result::UpToDate);
    QTest::newRow("server error") << 503 << QByteArray("{}") << int(Result::Failed);
    QTest::newRow("broken feed") << 200 << QByteArray("garbage") << int(Result::Failed);
}

void TestFeedUpdater::userCheckAgainstTheLocalFeed()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    UpdaterFixture f;
    f.server.setResponse(httpStatus, body);
    QSignalSpy finished(&f.updater, &FeedUpdater::checkFinished);
    if (expected == int(Result::Failed))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed")));

    f.updater.checkForUpdates();
    QVERIFY(finished.wait(5000));

    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.server.requests().first().method, QByteArray("GET"));
    QVERIFY(f.server.requests().first().target.startsWith("/feed/5a1f0c3e-9b7d"));
    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(int(f.shown.first().first), expected);
    QVERIFY(f.shown.first().second);
}

void TestFeedUpdater::systemProfileGoesAsQueryItemsOnlyWhenSwitchedOn()
{
    UpdaterFixture f(QStringLiteral("1.0.0"));
    f.server.setResponse(200, R"({"version":"1.0.0"})");
    QSignalSpy finished(&f.updater, &FeedUpdater::checkFinished);
    f.updater.checkForUpdates();
    QVERIFY(finished.wait(5000));
    QCOMPARE(f.server.requests().last().target, QByteArray("/feed/5a1f0c3e-9b7d"));

    f.updater.setSendsSystemProfile(true);
    f.updater.checkForUpdates();
    QVERIFY(finished.wait(5000));
    const QUrlQuery query(QUrl(QString::fromLatin1(f.server.requests().last().target)));
    QCOMPARE(query.queryItemValue(QStringLiteral("appVersion")), QStringLiteral("1.0.0"));
    QVERIFY(query.hasQueryItem(QStringLiteral("osName")));
    QVERIFY(query.hasQueryItem(QStringLiteral("cpu")));
    QCOMPARE(query.queryItems().size(), 4);
}

void TestFeedUpdater::automaticChecksShowOnlyNews_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("delegateAsks");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("shown");
    QTest::newRow("news is shown") << QByteArray(R"({"version":"3.0","url":"https://umbrato.app/d"})")
                                   << false << 1 << 1;
    QTest::newRow("up to date stays quiet") << QByteArray(R"({"version":"1.0.0"})") << false << 1 << 0;
    QTest::newRow("a delegate that wants the user asked: no silent check")
        << QByteArray(R"({"version":"3.0","url":"https://umbrato.app/d"})") << true << 0 << 0;
}

void TestFeedUpdater::automaticChecksShowOnlyNews()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, delegateAsks);
    QFETCH(int, requests);
    QFETCH(int, shown);
    UpdaterFixture f;
    AskingDelegate delegate;
    delegate.ask = delegateAsks;
    f.updater.setDelegate(&delegate);
    f.server.setResponse(200, body);
    f.updater.setAutomaticallyChecksForUpdates(true);
    f.updater.setAutomaticallyDownloadsUpdates(true);
    QVERIFY(f.updater.automaticCheckTimer().isActive());
    QCOMPARE(f.updater.automaticCheckTimer().interval(), FeedUpdater::kFirstAutomaticCheckMs);

    QSignalSpy finished(&f.updater, &FeedUpdater::checkFinished);
    f.updater.checkInBackground();
    if (requests > 0)
        QVERIFY(finished.wait(5000));
    QCOMPARE(f.server.requests().size(), requests);
    QCOMPARE(f.shown.size(), shown);
    if (shown > 0)
        QVERIFY(!f.shown.first().second);
    // Nothing is ever installed here, so nothing is relaunched.
    QCOMPARE(delegate.relaunches, 0);

    f.updater.setAutomaticallyChecksForUpdates(false);
    QVERIFY(!f.updater.automaticCheckTimer().isActive());
}

void TestFeedUpdater::noFeedAddressIsAFailureTheUserSees()
{
    TempHome home;
    platform::UserDefaults store(home.configHome() + QStringLiteral("/umbrato/test.plist"));
    FeedUpdater updater(store, QVersionNumber(1));
    QList<Result> shown;
    updater.setPresenter([&](const Result &result, bool) { shown.append(result); });
    updater.checkForUpdates();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().status, Result::Failed);
    updater.checkInBackground(); // automatic checks are off: nothing happens
    QCOMPARE(shown.size(), 1);
}

void TestFeedUpdater::userCheckDuringASlowAutomaticCheckShowsItsResult_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::newRow("up to date") << 200 << QByteArray(R"({"version":"1.0.0"})") << int(Result::UpToDate);
    QTest::newRow("newer version") << 200 << QByteArray(R"({"version":"1.1","url":"https://umbrato.app/d"})")
                                   << int(Result::UpdateAvailable);
    QTest::newRow("server error") << 503 << QByteArray("{}") << int(Result::Failed);
}

void TestFeedUpdater::userCheckDuringASlowAutomaticCheckShowsItsResult()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    UpdaterFixture f;
    f.server.setResponse(httpStatus, body);
    f.server.setResponseDelay(500);
    f.updater.setAutomaticallyChecksForUpdates(true);
    QSignalSpy finished(&f.updater, &FeedUpdater::checkFinished);
    if (expected == int(Result::Failed))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update check failed")));

    f.updater.checkInBackground();
    // The automatic check is still waiting for the server when the user asks.
    QTRY_COMPARE(f.server.requests().size(), 1);
    f.updater.checkForUpdates();
    QVERIFY(finished.wait(5000));

    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(1).toBool(), true);
    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(int(f.shown.first().first), expected);
    QVERIFY(f.shown.first().second);
}

void TestFeedUpdater::oversizedFeedIsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("declaredLength");
    const QByteArray feed = R"({"version":"3.0","url":"https://umbrato.app/d"})";
    QTest::newRow("a whole feed padded past the cap")
        << feed + QByteArray(4 * FeedUpdater::kMaxFeedBytes, ' ') << qint64(-1);
    QTest::newRow("announces a gigabyte and never ends") << feed << (qint64(1) << 30);
}

void TestFeedUpdater::oversizedFeedIsRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, declaredLength);
    UpdaterFixture f;
    f.server.setResponse(200, body);
    f.server.setDeclaredLength(declaredLength);
    QSignalSpy finished(&f.updater, &FeedUpdater::checkFinished);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^update check failed: the feed is larger")));

    f.updater.checkForUpdates();
    // Well before the transfer timeout: the transfer is ended, not waited out.
    QVERIFY(finished.wait(5000));

    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(int(f.shown.first().first), int(Result::Failed));
    QCOMPARE(finished.first().at(0).value<Result>().error, QStringLiteral("The update feed is too large."));
}

QTEST_MAIN(TestFeedUpdater)
#include "tst_feedupdater.moc"
