// The store helper: identifier formatting, the launch configuration of crash reporting and the
// update controller, the consent alert's answers, user-started checks and the relaunch notice.
#include <QtTest>

#include "BuildSettings.h"
#include "app/TRStoreHelper.h"
#include "platform/crashreport/FileCrashReporter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/CallLog.h"
#include "support/FakeCrashReporter.h"
#include "support/FakeUpdater.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

// Drives TRStoreHelper through its public calls and checks what it does to its crash reporter, its
// updater, the settings store and the notification center. Most tests build a HelperFixture, whose
// fakes write to one shared CallLog, so a single list shows the order of calls across both
// services. Configuring comes first in nearly every test, because it hands the reporter its
// consent handler and creates the updater. The consent tests queue an answer before the modal
// alert blocks, and one of them uses the real file-based reporter to see what happens to a report
// on disk.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Members are built in declaration order and destroyed in reverse, so helper stays last: it takes
// references to the reporter, store and center above it. The factory captures this, so a fixture
// must stay where it was built.
struct HelperFixture {
    HelperFixture()
        : helper(
              reporter,
              [this]() -> std::unique_ptr<platform::Updater> {
                  // Reads the feed address at the moment of creation, so the log entry also proves
                  // that the address was registered before the updater was made.
                  log.add(QStringLiteral("updater.create feed=%1")
                              .arg(store.stringForKey(QString::fromLatin1(platform::Updater::kFeedURLKey))));
                  auto made = std::make_unique<FakeUpdater>(log);
                  // A borrowed pointer, since ownership leaves with the return value. It stays
                  // null until configuring runs the factory.
                  updater = made.get();
                  return made;
              },
              store, center)
    {
    }
    TempHome home;
    CallLog log;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato/test.plist")};
    platform::NotificationCenter center;
    FakeCrashReporter reporter{log};
    FakeUpdater *updater = nullptr;
    TRStoreHelper helper;
};

// Ends the next modal message box as a user would: "Escape" presses that key, "close" closes
// its window as the window manager's close button does, anything else clicks that button.
void answerNextAlert(const QString &how, QString *text = nullptr, QString *informative = nullptr,
                     QStringList *buttons = nullptr)
{
    // The zero timer fires in the next event loop to run, which is the alert's own loop once it is
    // modal. The pointers are copied into the lambda, so the caller's variables must outlive the
    // alert. A failing QVERIFY here leaves only the lambda, though the test is still marked
    // failed.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (text)
            *text = box->text();
        if (informative)
            *informative = box->informativeText();
        for (QAbstractButton *b : box->buttons()) {
            if (buttons)
                buttons->append(b->text());
        }
        // The key press and the close below go to the native window, which has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        if (how == QLatin1String("Escape")) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            box->windowHandle()->close();
        } else {
            // The label must match exactly; a text that fits no button leaves the alert open.
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == how)
                    b->click();
            }
        }
    });
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after.
class TestStoreHelper : public QObject {
    Q_OBJECT
private slots:
    void formattedUUID_data();
    void formattedUUID();
    void configureStartsBothServicesInOrder();
    void configureWithAnUnusableIdentifierStartsNothing();
    void consentAnswers_data();
    void consentAnswers();
    void dismissingTheConsentAlertKeepsTheReports_data();
    void dismissingTheConsentAlertKeepsTheReports();
    void checkForUpdatesReachesTheControllerOnlyOnceConfigured();
    void updaterDelegateAnswers();
    void sharedHelperIsOneInstance();
};

void TestStoreHelper::formattedUUID_data()
{
    QTest::addColumn<QString>("input");
    // An optional keeps "no identifier" apart from an empty string.
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("32 hex digits") << "5a1f0c3e9b7d4e2a8c6f1b3d5e7a9c0b"
                                   << std::optional<QString>("5a1f0c3e-9b7d-4e2a-8c6f-1b3d5e7a9c0b");
    QTest::newRow("32 characters of anything")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"
        << std::optional<QString>("ABCDEFGH-IJKL-MNOP-QRST-UVWXYZ012345");
    // Length 32 decides before dashes are looked at. The cuts fall after characters 8, 12, 16 and
    // 20, giving 12345678, -123, 4-12, 34-1 and 234-12345678, which are then joined by dashes.
    QTest::newRow("32 characters holding dashes are still cut")
        << "12345678-1234-1234-1234-12345678"
        << std::optional<QString>("12345678--123-4-12-34-1-234-12345678");
    QTest::newRow("already formatted") << "5a1f0c3e-9b7d-4e2a-8c6f-1b3d5e7a9c0b"
                                       << std::optional<QString>("5a1f0c3e-9b7d-4e2a-8c6f-1b3d5e7a9c0b");
    // At any length tried here other than 32, one dash is enough for the text to come back
    // unchanged; without a dash there is no result.
    QTest::newRow("short with a dash") << "a-b" << std::optional<QString>("a-b");
    QTest::newRow("31 characters, no dash") << "5a1f0c3e9b7d4e2a8c6f1b3d5e7a9c0" << std::optional<QString>();
    QTest::newRow("33 characters, no dash")
        << "5a1f0c3e9b7d4e2a8c6f1b3d5e7a9c0bb" << std::optional<QString>();
    QTest::newRow("empty") << "" << std::optional<QString>();
}

void TestStoreHelper::formattedUUID()
{
    QFETCH(QString, input);
    QFETCH(std::optional<QString>, expected);
    const std::optional<QString> got = TRStoreHelper::formattedUUIDWithString(input);
    // A mismatch returns from the test here, so got is dereferenced below only when it holds a
    // value.
    QCOMPARE(got.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*got, *expected);
        // Four dashes added to 32 characters make 36.
        if (input.size() == 32)
            QCOMPARE(got->size(), 36);
    }
}

void TestStoreHelper::configureStartsBothServicesInOrder()
{
    HelperFixture f;
    const QString secret = QString::fromLatin1(build::kCrashReportSecret);
    // Dereferenced unchecked, so the build's identifier must be one that formats: 32 characters,
    // or text with a dash.
    const QString formatted = *TRStoreHelper::formattedUUIDWithString(secret);
    // The crash switch is registered before the client starts.
    bool crashSwitchBeforeStart = false;
    // Establishes that the switch is absent beforehand, so finding it later is configuring's
    // doing.
    QVERIFY(
        !f.store.registeredDefaults().contains(QString::fromLatin1(TRStoreHelper::kCrashOnExceptionsKey)));
    // Samples the store from inside the client's start. A look after configuring has returned
    // could not tell which came first.
    f.reporter.onStart = [&] {
        crashSwitchBeforeStart =
            f.store.boolForKey(QString::fromLatin1(TRStoreHelper::kCrashOnExceptionsKey));
    };

    f.helper.configureWithCrashReportingIdentifier(secret);

    const QString feed = QString::fromLatin1(build::kUpdateFeedBase) + QLatin1Char('/') + formatted;
    // The whole list is compared, so an extra, missing or reordered call fails. Crash reporting
    // comes up before the updater exists, and the updater gets its delegate before its automatic
    // checks are set.
    QCOMPARE(f.log.take(), (QStringList{
                               QStringLiteral("crash.start %1 Analytics,Crashes").arg(formatted),
                               QStringLiteral("crash.handler"),
                               QStringLiteral("updater.create feed=%1").arg(feed),
                               QStringLiteral("updater.delegate"),
                               QStringLiteral("updater.autoCheck 1"),
                               QStringLiteral("updater.autoDownload 1"),
                               QStringLiteral("updater.profile 1"),
                           }));
    QVERIFY(crashSwitchBeforeStart);
    QVERIFY(f.reporter.handler);
    QCOMPARE(f.updater->delegate, &f.helper);
    QCOMPARE(f.helper.updater(), f.updater);
    // Registered, not stored: nothing of it reaches the settings file.
    QVERIFY(!f.store.hasStoredValue(QString::fromLatin1(platform::Updater::kFeedURLKey)));
    QVERIFY(!f.store.hasStoredValue(QString::fromLatin1(TRStoreHelper::kCrashOnExceptionsKey)));
}

void TestStoreHelper::configureWithAnUnusableIdentifierStartsNothing()
{
    HelperFixture f;
    // Must precede the call; the test also fails if this warning never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("crash reporting and update checks stay off")));
    // 14 characters and no dash, so formatting yields nothing.
    f.helper.configureWithCrashReportingIdentifier(QStringLiteral("nothing usable"));
    QCOMPARE(f.log.take(), QStringList{});
    QVERIFY(f.helper.updater() == nullptr);
    // With no updater made, a user's check has to pass quietly.
    f.helper.checkForUpdates();
    QCOMPARE(f.log.take(), QStringList{});
}

void TestStoreHelper::consentAnswers_data()
{
    QTest::addColumn<QString>("button");
    // An empty list means the client was told nothing, which differs from a list holding 0, the
    // explicit refusal.
    QTest::addColumn<QList<int>>("confirmations");
    QTest::newRow("Always Send") << "Always Send" << QList<int>{2};
    QTest::newRow("Send") << "Send" << QList<int>{1};
    QTest::newRow("Don't Send") << "Don't Send" << QList<int>{0};
    QTest::newRow("Escape") << "Escape" << QList<int>{};
    QTest::newRow("window closed") << "close" << QList<int>{};
}

void TestStoreHelper::consentAnswers()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, confirmations);
    HelperFixture f;
    f.helper.configureWithCrashReportingIdentifier(QString::fromLatin1(build::kCrashReportSecret));
    QString text, informative;
    QStringList buttons;
    // Queued before the handler is called, because the handler does not return until the alert is
    // answered.
    answerNextAlert(button, &text, &informative, &buttons);

    // The client runs the handler it was given; the handler answers the prompt's result.
    QVERIFY(f.reporter.handler());

    QCOMPARE(text, QStringLiteral("Umbrato encountered a problem and crashed"));
    QCOMPARE(
        informative,
        QStringLiteral("Would you like to send an anonymous crash report so that we can fix this issue?"));
    QCOMPARE(buttons, (QStringList{"Always Send", "Send", "Don't Send"}));
    QCOMPARE(f.reporter.confirmations, confirmations);
}

void TestStoreHelper::dismissingTheConsentAlertKeepsTheReports_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Escape") << "Escape" << true;
    QTest::newRow("window closed") << "close" << true;
    QTest::newRow("Don't Send") << "Don't Send" << false;
}

// Follows one report on disk through the real client, where the test above sees only the
// confirmation passed on.
void TestStoreHelper::dismissingTheConsentAlertKeepsTheReports()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    TempHome home;
    CallLog log;
    platform::UserDefaults store(home.configHome() + QStringLiteral("/umbrato/test.plist"));
    platform::NotificationCenter center;
    const QString folder = home.stateHome() + QStringLiteral("/umbrato");
    QVERIFY(QDir().mkpath(folder));
    const QString report = folder + QStringLiteral("/crash-1-1.crash");
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Signal: 11\n");
    // Closing flushes the text, so the report is complete before the client looks for it.
    file.close();
    // The real client, sending nowhere: nothing here is agreed to.
    platform::FileCrashReporter reporter(folder, QUrl(QStringLiteral("http://127.0.0.1:9/reports")), store,
                                         false);
    TRStoreHelper helper(
        reporter,
        [&log]() -> std::unique_ptr<platform::Updater> { return std::make_unique<FakeUpdater>(log); }, store,
        center);
    QSignalSpy handled(&reporter, &platform::FileCrashReporter::waitingReportsHandled);

    // The client looks for waiting reports on the event loop's next turn; the alert then comes.
    helper.configureWithCrashReportingIdentifier(QString::fromLatin1(build::kCrashReportSecret));
    // Queued after configuring so that the client's look at the folder comes first and the alert
    // is already up when this timer fires. In the opposite order it would find no modal box.
    answerNextAlert(how);
    // This wait runs the event loop in which both the client's look and the answer take place.
    QVERIFY(handled.wait(5000));

    QCOMPARE(QFile::exists(report), kept);
    // The client's own list must agree with the disk: one report when kept, none after a refusal.
    QCOMPARE(reporter.waitingReports().size(), kept ? 1 : 0);
}

void TestStoreHelper::checkForUpdatesReachesTheControllerOnlyOnceConfigured()
{
    HelperFixture f;
    f.helper.checkForUpdates();
    QCOMPARE(f.log.take(), QStringList{});
    f.helper.configureWithCrashReportingIdentifier(QString::fromLatin1(build::kCrashReportSecret));
    // Discards the entries from configuring, so the next take holds only what the check adds.
    f.log.take();
    f.helper.checkForUpdates();
    QCOMPARE(f.log.take(), QStringList{QStringLiteral("updater.check")});
}

void TestStoreHelper::updaterDelegateAnswers()
{
    HelperFixture f;
    f.helper.configureWithCrashReportingIdentifier(QString::fromLatin1(build::kCrashReportSecret));
    platform::UpdaterDelegate *delegate = f.updater->delegate;
    QVERIFY(!delegate->updaterShouldPromptForPermissionToCheckForUpdates());

    QList<platform::Notification> posted;
    f.center.addObserver(QString::fromLatin1(TRUpdaterWillInstallUpdateNotification), nullptr,
                         [&](const platform::Notification &n) { posted.append(n); });
    // The count is read straight afterwards with no event loop in between, so the notification has
    // to be delivered during this call.
    delegate->updaterWillRelaunchApplication();
    QCOMPARE(posted.size(), 1);
    QVERIFY(posted.first().object == nullptr);
    QVERIFY(posted.first().userInfo.isEmpty());
}

void TestStoreHelper::sharedHelperIsOneInstance()
{
    // Stands before the first use of the shared helper, which is created outside any fixture.
    TempHome home;
    QCOMPARE(&TRStoreHelper::sharedHelper(), &TRStoreHelper::sharedHelper());
    // The other tests configure helpers of their own, so the shared one has no updater yet.
    QVERIFY(TRStoreHelper::sharedHelper().updater() == nullptr);
}

// The alerts are widgets and need a QApplication, which this macro creates and the guiless one
// does not.
QTEST_MAIN(TestStoreHelper)
#include "tst_storehelper.moc"
