// The core: the welcome window on the first launch only, the main-window answer while it is
// open, its notifications in order (a hide that is no close closes nothing), Enter for its
// "Continue", and the run-at-login switch.
#include <QtTest>

#include "platform/core/TRCWelcomeNotifications.h"
#include "platform/core/TRCWelcomeWindow.h"
#include "platform/core/TRCore.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Drives TRCore through its welcome window and checks what it posts, what it stores and whether
// the main window may show. CoreFixture listens to the welcome notifications before the core is
// launched and notes the index of each name that arrives, so a test can compare a whole sequence:
// 0 comes with opening, 2 and then 1 with closing, 3 with a click on the run-at-login switch. The
// window tests make a fixture each, launch the core and then work the window. Members are built in
// the order declared: the store needs the folder of home, the core needs center and store.
struct CoreFixture {
    CoreFixture()
    {
        const QStringList names = TRCWelcomeNotifications();
        for (int i = 0; i < names.size(); ++i) {
            center.addObserver(names[i], nullptr, [this, i](const platform::Notification &n) {
                posted.append(i);
                userInfos.append(n.userInfo);
            });
        }
    }
    TRCConfig config(bool runsAtLogin = false, bool showsButton = true)
    {
        TRCConfig c;
        c.setAppStoreID(QStringLiteral("1"));
        c.setShowsRunAtLoginButton(showsButton);
        c.setAppRunsAtLogin(runsAtLogin);
        return c;
    }
    TempHome home;
    platform::UserDefaults store{home.configHome() + QStringLiteral("/umbrato/test.plist")};
    platform::NotificationCenter center;
    TRCore core{center, store};
    // Indexes into TRCWelcomeNotifications() in order of arrival; userInfos grows with it, entry
    // for entry.
    QList<int> posted;
    QList<QVariantMap> userInfos;
};

} // namespace

class TestTRCore : public QObject {
    Q_OBJECT
private slots:
    void notificationNames();
    void welcomeWindowOnTheFirstLaunchOnly_data();
    void welcomeWindowOnTheFirstLaunchOnly();
    void closingPostsWillCloseThenDidClose();
    void hidingIsNoClosing();
    void enterPressesContinue_data();
    void enterPressesContinue();
    void runAtLoginSwitch_data();
    void runAtLoginSwitch();
    void showWindowWhileOpenPostsNothingNew();
};

void TestTRCore::notificationNames()
{
    const QStringList names = TRCWelcomeNotifications();
    // The tests go by index up to 3, so four names must exist; two equal names would make a single
    // post count twice in posted.
    QVERIFY(names.size() >= 4);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void TestTRCore::welcomeWindowOnTheFirstLaunchOnly_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("first launch") << false;
    QTest::newRow("later launch") << true;
}

void TestTRCore::welcomeWindowOnTheFirstLaunchOnly()
{
    QFETCH(bool, shownBefore);
    CoreFixture f;
    if (shownBefore)
        f.store.setBool(true, QString::fromLatin1(TRCore::kWelcomeShownKey));
    // Before the launch even a first start allows the main window; the welcome window takes that
    // away once it opens.
    QVERIFY(f.core.canShowMainWindow());

    f.core.applicationDidLaunchWithConfig(f.config());

    QCOMPARE(f.core.config().appStoreID(), QStringLiteral("1"));
    const bool open = !shownBefore;
    QCOMPARE(f.posted, open ? QList<int>{0} : QList<int>{});
    QCOMPARE(f.core.canShowMainWindow(), !open);
    // No window at all and a window out of sight both count as not open.
    QCOMPARE(f.core.welcomeWindow() != nullptr && f.core.welcomeWindow()->isVisible(), open);
    // Holds in both rows: the first launch has to record itself, or the window would come up again
    // at the next one.
    QVERIFY(f.store.boolForKey(QString::fromLatin1(TRCore::kWelcomeShownKey)));
}

void TestTRCore::closingPostsWillCloseThenDidClose()
{
    CoreFixture f;
    f.core.applicationDidLaunchWithConfig(f.config());
    // The main window's answer is already yes when the closing is told.
    bool allowedAtClose = false;
    // Index 1 is the later of the two closing posts; the question is asked while that post is
    // being delivered.
    f.center.addObserver(TRCWelcomeNotifications().at(1), nullptr, [&](const platform::Notification &) {
        allowedAtClose = f.core.canShowMainWindow();
    });
    f.core.welcomeWindow()->continueButton()->click();
    QCOMPARE(f.posted, (QList<int>{0, 2, 1}));
    QVERIFY(allowedAtClose);
    QVERIFY(f.core.canShowMainWindow());

    // Shown again from the menu: open and closed once more.
    f.core.showWindow();
    f.core.welcomeWindow()->close();
    QCOMPARE(f.posted, (QList<int>{0, 2, 1, 0, 2, 1}));
}

void TestTRCore::hidingIsNoClosing()
{
    CoreFixture f;
    f.core.applicationDidLaunchWithConfig(f.config());
    // The program hides all its windows when its main window closes; the welcome window stays
    // open, only out of sight, so that nothing shows the main window again for its closing.
    f.core.welcomeWindow()->hide();
    QCOMPARE(f.posted, QList<int>{0});
    f.core.showWindow();
    QVERIFY(f.core.welcomeWindow()->isVisible());
    // Showing a window that was merely hidden is no new opening, so no second 0 arrives; the
    // closing pair waits for the real close().
    QCOMPARE(f.posted, QList<int>{0});
    f.core.welcomeWindow()->close();
    QCOMPARE(f.posted, (QList<int>{0, 2, 1}));
}

void TestTRCore::enterPressesContinue_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("another key") << int(Qt::Key_X) << false;
}

void TestTRCore::enterPressesContinue()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    CoreFixture f;
    f.core.applicationDidLaunchWithConfig(f.config());
    TRCWelcomeWindow *window = f.core.welcomeWindow();
    // setFocus() gives a widget the real keyboard focus only in an active window, so the window is
    // made active first.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The focus starts on the check box, which does not take Enter.
    window->runAtLoginButton()->setFocus();
    // Qt reports the Enter key of the number pad with KeypadModifier, so that row sends it too.
    QTest::keyClick(window->runAtLoginButton(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(f.posted, closes ? (QList<int>{0, 2, 1}) : (QList<int>{0}));
    // The key must reach the button without switching the check box on the way.
    QVERIFY(!window->runAtLoginButton()->isChecked());
}

void TestTRCore::runAtLoginSwitch_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("runsAtLogin");
    QTest::newRow("offered, off") << true << false;
    QTest::newRow("offered, on") << true << true;
    QTest::newRow("not offered") << false << false;
}

void TestTRCore::runAtLoginSwitch()
{
    QFETCH(bool, offered);
    QFETCH(bool, runsAtLogin);
    CoreFixture f;
    f.core.applicationDidLaunchWithConfig(f.config(runsAtLogin, offered));
    QCheckBox *button = f.core.welcomeWindow()->runAtLoginButton();
    QCOMPARE(button->isVisible(), offered);
    QCOMPARE(button->isChecked(), runsAtLogin);
    QCOMPARE(f.posted, QList<int>{0}); // the starting state is no toggle
    if (!offered)
        return;

    button->click();
    QCOMPARE(f.posted, (QList<int>{0, 3}));
    // The post carries the new state: for "offered, off" the first click gives true and the second
    // false.
    QCOMPARE(f.userInfos.last().value(QString::fromLatin1(kTRCRunAtLoginEnabledKey)), QVariant(!runsAtLogin));
    button->click();
    QCOMPARE(f.userInfos.last().value(QString::fromLatin1(kTRCRunAtLoginEnabledKey)), QVariant(runsAtLogin));
}

void TestTRCore::showWindowWhileOpenPostsNothingNew()
{
    CoreFixture f;
    // Makes this a later launch, so that it opens nothing and the window below comes from
    // showWindow() alone.
    f.store.setBool(true, QString::fromLatin1(TRCore::kWelcomeShownKey));
    f.core.applicationDidLaunchWithConfig(f.config());
    f.core.showAnyVisibleWindows(); // nothing open: nothing to bring forward
    QVERIFY(f.core.welcomeWindow() == nullptr);
    f.core.showWindow();
    f.core.showWindow();
    f.core.showAnyVisibleWindows();
    // One 0 for two showWindow() calls: the second finds the window open.
    QCOMPARE(f.posted, QList<int>{0});
    QVERIFY(!f.core.canShowMainWindow());
}

QTEST_MAIN(TestTRCore)
#include "tst_trcore.moc"
