// The About page: name and version from the build settings, the clock's year in the system's time
// zone in the copyright line, and the four links.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>

#include "BuildSettings.h"
#include "app/pages/QMAboutModule.h"
#include "support/FakeClock.h"
#include "support/ShellFixture.h"

#include <memory>

// Loads the About page afresh for each test and compares its labels and links with the build
// settings. init() sets up the shell fixture and a fake clock, and a test calls loadPage() once
// the clock and time zone are as it wants them. After that it reads the labels by object name, or
// clicks a button and looks at the addresses the fixture recorded.
class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        // Noon in mid-June falls in 2031 in every time zone, so tests that leave the clock alone
        // do not depend on the machine's zone.
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2031, 6, 15), QTime(12, 0), Qt::UTC));
    }
    void cleanup()
    {
        // The page goes first, while the clock and fixture it worked with still exist.
        m_page.reset();
        m_clock.reset();
        m_fixture.reset();
    }

    void showsNameVersionAndYear_data();
    void showsNameVersionAndYear();
    void copyrightPlaceholderIsReplacedEverywhere_data();
    void copyrightPlaceholderIsReplacedEverywhere();
    void linksOpenTheirPages_data();
    void linksOpenTheirPages();

private:
    QMAboutModule *loadPage()
    {
        m_page.reset(TRViewController::controller<QMAboutModule>());
        // Asked for its effect: the view is loaded here, under the clock and zone the test has
        // set.
        m_page->view();
        return m_page.get();
    }
    QLabel *label(const QString &name) { return m_page->view()->findChild<QLabel *>(name); }

    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<QMAboutModule> m_page;
};

void TestAbout::showsNameVersionAndYear_data()
{
    QTest::addColumn<QByteArray>("timeZone");
    QTest::addColumn<QString>("year");
    // New Year's Eve, 20:00 UTC.
    QTest::newRow("UTC") << QByteArray("UTC0") << "2031";
    // The sign in a POSIX zone string is reversed, so JST-9 is nine hours ahead of UTC: 20:00 on
    // 31 December 2031 is 05:00 on 1 January 2032 there.
    QTest::newRow("nine hours east: the new year already") << QByteArray("JST-9") << "2032";
}

void TestAbout::showsNameVersionAndYear()
{
    QFETCH(QByteArray, timeZone);
    QFETCH(QString, year);
    m_clock->instant = QDateTime(QDate(2031, 12, 31), QTime(20, 0), Qt::UTC);
    // A named object, so the zone holds until the end of the test, for the page's loading and for
    // the later call to year().
    const ScopedTimeZone zone(timeZone);
    loadPage();
    QCOMPARE(m_page->moduleTitle(), QString("About"));
    QCOMPARE(label("appNameLabel")->text(), QString::fromUtf8(build::kBundleName));
    QCOMPARE(label("appVersionLabel")->text(), "Version " + QString::fromUtf8(build::kShortVersionString));
    QCOMPARE(QMAboutModule::year(), year.toInt());
    const QString copyright = label("copyrightLabel")->text();
    QVERIFY2(copyright.contains(year), qPrintable(copyright));
    QVERIFY(!copyright.contains("CURRENT_YEAR"));
}

void TestAbout::copyrightPlaceholderIsReplacedEverywhere_data()
{
    const QString year = QStringLiteral("2031"); // the test clock's
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "Made by hand"
                          << "Made by hand";
    QTest::newRow("once") << "© CURRENT_YEAR"
                          << "© " + year;
    QTest::newRow("twice") << "CURRENT_YEAR-CURRENT_YEAR" << year + "-" + year;
    // Side by side, the two give 20312031, with nothing between them and no thousands separator.
    QTest::newRow("no grouping") << "CURRENT_YEARCURRENT_YEAR" << year + year;
}

void TestAbout::copyrightPlaceholderIsReplacedEverywhere()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    loadPage();
    // Replaces the text the page loaded with, then runs the step by hand: setCopyright() works on
    // what the label holds at the time.
    label("copyrightLabel")->setText(text);
    m_page->setCopyright();
    QCOMPARE(label("copyrightLabel")->text(), expected);
}

void TestAbout::linksOpenTheirPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::newRow("support") << "faqButton" << QString::fromUtf8(build::kSupportUrl);
    QTest::newRow("facebook") << "fanButton" << QString::fromUtf8(build::kFacebookUrl);
    QTest::newRow("twitter") << "twitterButton" << QString::fromUtf8(build::kTwitterUrl);
    QTest::newRow("web site") << "tolvarButton" << QString::fromUtf8(build::kWebsiteUrl);
}

void TestAbout::linksOpenTheirPages()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    loadPage();
    auto *link = m_page->view()->findChild<QAbstractButton *>(button);
    QVERIFY(link);
    link->click();
    // The whole list is compared, so a second opened address fails too.
    QCOMPARE(m_fixture->urls.opened, QList<QUrl>{QUrl(address)});
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
