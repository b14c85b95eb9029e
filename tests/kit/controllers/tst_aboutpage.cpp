// The kit's About page: its texts from its own interface file, the clock's year in the system's
// time zone in the copyright line, what a second awake step changes, and its four links through
// the link opener.
#include <QtTest>

#include "support/FakeClock.h"
#include "support/FakeUrlOpener.h"

#include "BuildSettings.h"
#include "kit/controllers/TRAboutViewController.h"

#include <QPushButton>

namespace {
// A page with a fixed year and bundle, its labels given by the test.
class FixedAboutPage : public TRAboutViewController {
    Q_OBJECT
public:
    // Takes the clock and the time zone out of the result, so the tests on this page can expect
    // 2031 on whatever day they run.
    int year() const override { return 2031; }
    // Counts the call and does not pass it on to the base class, so a test can tell how often the
    // load step came.
    void tr_viewDidLoad() override { ++loads; }
    // Public, so that a test can change or empty the values between two awake steps.
    BundleInfo info{QStringLiteral("Shade"), QStringLiteral("2.1")};
    int loads = 0;

protected:
    // Hands out a copy of info as it is at the time of the call, so a change made by a test shows
    // at the next awake step.
    BundleInfo bundleInfo() const override { return info; }
};
} // namespace

class TestAboutPage : public QObject {
    Q_OBJECT
private slots:
    void showsTheApplicationFromItsOwnFile();
    // Qt Test runs the slot without the suffix once for each row that its _data partner adds; the
    // _data slot is not a test itself.
    void yearIsTheClocksInTheSystemTimeZone_data();
    void yearIsTheClocksInTheSystemTimeZone();
    void replacesEveryYearPlaceholder_data();
    void replacesEveryYearPlaceholder();
    void aSecondAwakeSetsOnlyNameAndVersion();
    void missingBundleValuesLeaveTheLabels();
    void linkButtonsOpenTheirPages_data();
    void linkButtonsOpenTheirPages();
    void refusesWhatIsNoWebAddress_data();
    void refusesWhatIsNoWebAddress();
};

void TestAboutPage::showsTheApplicationFromItsOwnFile()
{
    // Noon in the middle of June: no time zone of the machine can shift this moment out of 2029,
    // so this test needs no zone of its own.
    const FakeClock clock(QDateTime(QDate(2029, 6, 15), QTime(12, 0), Qt::UTC));
    // The factory hands the page over to the caller, and the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<TRAboutViewController> page(TRViewController::controller<TRAboutViewController>());
    QCOMPARE(page->nibNameForInstance(), QStringLiteral("TRAboutViewController"));
    QVERIFY(!page->appNameLabel()); // nothing loads until the view is wanted
    page->view();
    QVERIFY(page->appNameLabel() && page->appVersionLabel() && page->copyrightLabel());
    QCOMPARE(page->appNameLabel()->text(), QStringLiteral("Umbrato"));
    // Name and version come from the real bundle values here, so the version is compared with the
    // build setting and not with a literal.
    QCOMPARE(page->appVersionLabel()->text(), QStringLiteral("Version %1").arg(build::kShortVersionString));
    QVERIFY(page->copyrightLabel()->text().contains(QStringLiteral("2029")));
    QVERIFY(!page->copyrightLabel()->text().contains("CURRENT_YEAR"));
}

void TestAboutPage::yearIsTheClocksInTheSystemTimeZone_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("timeZone");
    QTest::addColumn<int>("year");
    const QDateTime eve(QDate(2031, 12, 31), QTime(20, 0), Qt::UTC);
    const QDateTime newYear(QDate(2032, 1, 1), QTime(2, 0), Qt::UTC);
    QTest::newRow("UTC, New Year's Eve") << eve << QByteArray("UTC0") << 2031;
    // The sign in such a zone string is reversed: "JST-9" lies nine hours ahead of UTC. 20:00 on
    // 31 December plus 9 hours is 05:00 on 1 January 2032.
    QTest::newRow("nine hours east: the new year already") << eve << QByteArray("JST-9") << 2032;
    QTest::newRow("UTC, just after midnight") << newYear << QByteArray("UTC0") << 2032;
    // "EST5" lies five hours behind UTC: 02:00 on 1 January minus 5 hours is 21:00 on 31 December
    // 2031.
    QTest::newRow("five hours west: the old year still") << newYear << QByteArray("EST5") << 2031;
}

void TestAboutPage::yearIsTheClocksInTheSystemTimeZone()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, timeZone);
    QFETCH(int, year);
    const FakeClock clock(now);
    // Has to be in force before the page works out its year, and holds until the end of the row.
    const ScopedTimeZone zone(timeZone);
    // The plain class and not FixedAboutPage, because its own year() is what is tested.
    TRAboutViewController page;
    QCOMPARE(page.year(), year);
    QLabel copyright(QStringLiteral("© CURRENT_YEAR"));
    page.setCopyrightLabel(&copyright);
    page.awakeFromNib();
    QCOMPARE(copyright.text(), QStringLiteral("© %1").arg(year));
}

void TestAboutPage::replacesEveryYearPlaceholder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("once") << "© CURRENT_YEAR Umbrato"
                          << "© 2031 Umbrato";
    QTest::newRow("twice") << "CURRENT_YEAR–CURRENT_YEAR"
                           << "2031–2031";
    QTest::newRow("none") << "© Umbrato"
                          << "© Umbrato";
    // A space for the underscore, and lower case: only the exact spelling counts as a placeholder,
    // so the text stays as it is.
    QTest::newRow("a near miss") << "CURRENT YEAR, current_year"
                                 << "CURRENT YEAR, current_year";
}

void TestAboutPage::replacesEveryYearPlaceholder()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    FixedAboutPage page;
    QLabel copyright(text);
    page.setCopyrightLabel(&copyright);
    // Called directly, without loading an interface file: the page works on whatever labels it was
    // given before this call.
    page.awakeFromNib();
    QCOMPARE(copyright.text(), shown);
}

void TestAboutPage::aSecondAwakeSetsOnlyNameAndVersion()
{
    FixedAboutPage page;
    QLabel name, version, copyright(QStringLiteral("© CURRENT_YEAR"));
    page.setAppNameLabel(&name);
    page.setAppVersionLabel(&version);
    page.setCopyrightLabel(&copyright);
    page.awakeFromNib();
    QCOMPARE(name.text(), QStringLiteral("Shade"));
    QCOMPARE(version.text(), QStringLiteral("Version 2.1"));
    QCOMPARE(copyright.text(), QStringLiteral("© 2031"));

    // Overwriting both labels makes the second awake visible: the name has to come back as
    // "Shade", and the version has to follow the changed info to 2.2.
    name.setText("changed");
    version.setText("changed");
    page.info.shortVersion = QStringLiteral("2.2");
    page.awakeFromNib();
    QCOMPARE(name.text(), QStringLiteral("Shade"));
    QCOMPARE(version.text(), QStringLiteral("Version 2.2"));
    QCOMPARE(copyright.text(), QStringLiteral("© 2031"));
    // Two awake steps, but just one load step.
    QCOMPARE(page.loads, 1);
}

void TestAboutPage::missingBundleValuesLeaveTheLabels()
{
    FixedAboutPage page;
    // Leaves both strings null. The page has to skip such a value; writing it would blank the name
    // or leave a bare "Version ".
    page.info = {};
    QLabel name(QStringLiteral("from the file")), version(QStringLiteral("from the file"));
    page.setAppNameLabel(&name);
    page.setAppVersionLabel(&version);
    page.awakeFromNib(); // no copyright label: nothing to replace, nothing breaks
    QCOMPARE(name.text(), QStringLiteral("from the file"));
    QCOMPARE(version.text(), QStringLiteral("from the file"));
}

void TestAboutPage::linkButtonsOpenTheirPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    // The addresses are the build settings themselves, so the rows keep matching when a setting
    // changes.
    QTest::newRow("support") << "faqButton" << build::kSupportUrl;
    QTest::newRow("Facebook") << "fanButton" << build::kFacebookUrl;
    QTest::newRow("Twitter") << "twitterButton" << build::kTwitterUrl;
    QTest::newRow("web site") << "tolvarButton" << build::kWebsiteUrl;
}

void TestAboutPage::linkButtonsOpenTheirPages()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    FakeUrlOpener opener;
    std::unique_ptr<TRAboutViewController> page(TRViewController::controller<TRAboutViewController>());
    // view() loads the interface file, which creates the buttons; before that there would be
    // nothing to find.
    auto *pressed = page->view()->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    pressed->click();
    // Compares the whole list, so a click that opened the page twice would fail too.
    QCOMPARE(opener.opened, QList<QUrl>({QUrl(address)}));
    // The prefix accepts both http and https.
    QVERIFY(opener.opened.first().scheme().startsWith("http"));
}

void TestAboutPage::refusesWhatIsNoWebAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "not a web address";
    // Without a scheme QUrl reads this as a relative path, host name included, so it parses but is
    // no web address.
    QTest::newRow("relative") << "umbrato.app/support";
}

void TestAboutPage::refusesWhatIsNoWebAddress()
{
    QFETCH(QString, address);
    FakeUrlOpener opener;
    TRAboutViewController page;
    // Also demands the warning: the test fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Not a web address:"));
    page.openURL(address);
    QVERIFY(opener.opened.isEmpty());
}

// The classes with Q_OBJECT are declared in this source file, so their generated code has to be
// included after it.
QTEST_MAIN(TestAboutPage)
#include "tst_aboutpage.moc"
