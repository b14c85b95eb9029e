// The Preferences page over real settings files: controls reflect the settings, every control
// writes its setting and then hands the value to the engine, the tint colour dialog's Cancel
// takes its previews back, the two observed keys refresh the page, and the Dock-icon box rests
// for 0.8 s after a click.
#include <QtTest>

#include <QAbstractButton>
#include <QColorDialog>
#include <QPushButton>
#include <QSlider>

#include "BuildSettings.h"
#include "app/pages/QMPreferencesModule.h"
#include "kit/tables/EJColorWell.h"
#include "support/ShellFixture.h"

#include <memory>

namespace {
// Looks a control up by object name and type, so a name that exists on another kind of widget
// counts as missing too. qFail records the failure but does not leave the calling test, which is
// why the function still has to return something that can be clicked and queried.
QAbstractButton *button(TRViewController *page, const QString &name)
{
    if (auto *found = page->view()->findChild<QAbstractButton *>(name))
        return found;
    // The test fails here, and goes on with a stand-in rather than a null pointer.
    QTest::qFail(qPrintable(QStringLiteral("no button %1 on the page").arg(name)), __FILE__, __LINE__);
    // Built at the first miss, when QTEST_MAIN's application already exists, since a QWidget
    // cannot be created before it. Later misses get the same button back, with whatever state an
    // earlier call left in it.
    static QPushButton standIn;
    return &standIn;
}

// Reads the engine property that a table row names. The two modes are widened to qint64 because
// the rows hold qint64 variants and the comparison is between QVariants. An empty or unknown field
// gives an invalid QVariant, which is also what rows without an engine side carry as their value
// before.
QVariant engineValue(const TRWindowIsolator &engine, const QString &field)
{
    if (field == "enabled")
        return engine.isEnabled();
    if (field == "screenMode")
        return qint64(engine.screenMode());
    if (field == "highlightMode")
        return qint64(engine.highlightMode());
    return QVariant();
}
} // namespace

// Qt Test runs a slot once per row of its _data twin, with init and cleanup around each run, so
// rows share no settings, engine or page. The page is not built in init: a test first stores what
// the page should find and then calls loadPage.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsShowTheStoredSettings_data();
    void controlsShowTheStoredSettings();
    void sliderAndWellShowTheirSettings();
    void appearingBeforeLoadingChangesNothing();
    void controlsWriteThenPushToTheEngine_data();
    void controlsWriteThenPushToTheEngine();
    void sliderAndWellWriteAndPush();
    void colourDialogPreviewsAndItsEnding_data();
    void colourDialogPreviewsAndItsEnding();
    void observedKeysRefreshEveryControl_data();
    void observedKeysRefreshEveryControl();
    void dockIconBoxRestsAfterAClick();

private:
    QMPreferencesModule *loadPage();
    // Declared before the page so that implicit destruction, which runs in reverse order, also
    // takes the page down first, the same order as in cleanup.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QMPreferencesModule> m_page;
};

void TestPreferences::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

// The page goes first because it works on the fixture's settings and engine, and must not outlive
// them.
void TestPreferences::cleanup()
{
    m_page.reset();
    m_fixture.reset();
}

// Call it after the settings are in place, as loading is when the controls first take their
// values. The returned pointer stays owned by m_page, and a second call destroys the page of the
// first.
QMPreferencesModule *TestPreferences::loadPage()
{
    m_page.reset(TRViewController::controller<QMPreferencesModule>());
    // Called for its effect: asking for the view is what loads it. Without this line the page
    // would have no controls to find.
    m_page->view();
    return m_page.get();
}

// An empty key stores nothing and so tests the defaults. The lists name just the controls a row is
// about; a control in neither list is not checked in that row.
void TestPreferences::controlsShowTheStoredSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("off");

    const QStringList radios{"highlightSingleWindowButton", "highlightActiveAppButton"};
    QTest::newRow("defaults") << QString() << QVariant()
                              << QStringList{"enabledCheckbox", "highlightSingleWindowButton"}
                              << QStringList{"startAtLoginCheckbox", "hideWindowCheckbox",
                                             "showDockIconCheckbox", "screenHighlightCheckbox",
                                             "highlightActiveAppButton"};
    QTest::newRow("disabled") << "isEnabled" << QVariant(false) << QStringList{}
                              << QStringList{"enabledCheckbox"};
    QTest::newRow("dock icon") << "showIconInDock" << QVariant(true) << QStringList{"showDockIconCheckbox"}
                               << QStringList{};
    QTest::newRow("hide window") << "hideWindowOnStartup" << QVariant(true)
                                 << QStringList{"hideWindowCheckbox"} << QStringList{};
    QTest::newRow("start at login") << "startAtLogin" << QVariant(true) << QStringList{"startAtLoginCheckbox"}
                                    << QStringList{};
    QTest::newRow("main screen") << "screenMode" << QVariant(qint64(1))
                                 << QStringList{"screenHighlightCheckbox"} << QStringList{};
    // The box stands for mode 1 alone. Any reading of the setting as "not zero" would tick it for
    // 2 and fail here.
    QTest::newRow("screen mode 2 acts as 0")
        << "screenMode" << QVariant(qint64(2)) << QStringList{} << QStringList{"screenHighlightCheckbox"};
    QTest::newRow("active app") << "windowMode" << QVariant(qint64(1))
                                << QStringList{"highlightActiveAppButton"}
                                << QStringList{"highlightSingleWindowButton"};
    QTest::newRow("window mode 2 acts as 0")
        << "windowMode" << QVariant(qint64(2)) << QStringList{"highlightSingleWindowButton"}
        << QStringList{"highlightActiveAppButton"};
    // A negative value catches a test such as "less than 1 or greater than 1" gone astray: -1 has
    // to land on the single-window button, just as 0 and 2 do.
    QTest::newRow("window mode -1 acts as 0")
        << "windowMode" << QVariant(qint64(-1)) << QStringList{"highlightSingleWindowButton"}
        << QStringList{"highlightActiveAppButton"};
}

void TestPreferences::controlsShowTheStoredSettings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);

    // Start at login goes through its setter. The other keys are put straight into the store, so
    // out-of-range numbers such as 2 or -1 reach the page as they are.
    if (key == "startAtLogin")
        m_fixture->defaults->setStartAtLogin(stored.toBool());
    else if (!key.isEmpty())
        QVERIFY(m_fixture->store->setObject(stored, key));
    QMPreferencesModule *page = loadPage();
    QVERIFY(page->tr_isLoaded());
    for (const QString &name : on)
        QVERIFY2(button(page, name)->isChecked(), qPrintable(name));
    for (const QString &name : off)
        QVERIFY2(!button(page, name)->isChecked(), qPrintable(name));
}

// A QSlider holds whole numbers, so the alpha is compared through the page's own conversion. It
// counts in thousandths: 0.35 is position 350, as 450 is 0.45 in the writing test below.
void TestPreferences::sliderAndWellShowTheirSettings()
{
    m_fixture->defaults->setAlphaValue(0.35);
    m_fixture->defaults->setTintColor(QColor(10, 20, 30));
    QMPreferencesModule *page = loadPage();
    QCOMPARE(QMPreferencesModule::doubleValue(page->view()->findChild<QSlider *>("alphaSlider")), 0.35);
    QCOMPARE(page->view()->findChild<EJColorWell *>("tintColorWell")->color(), QColor(10, 20, 30));
    // Refreshing from the settings is no change by the user: nothing is written back.
    QCOMPARE(m_fixture->defaults->alphaValue(), 0.35);
}

// An appearance before the view exists must neither load it nor touch controls that are not there
// yet. The test then shows the two moments at which the page does read the settings: loading and
// each later appearance.
void TestPreferences::appearingBeforeLoadingChangesNothing()
{
    m_page.reset(TRViewController::controller<QMPreferencesModule>());
    m_page->tr_viewWillAppear();
    QVERIFY(!m_page->isViewLoaded());
    QVERIFY(!m_page->tr_isLoaded());
    // Changed between the early appearance and the load. The box comes up unticked only if loading
    // reads the settings afresh.
    m_fixture->defaults->setIsEnabled(false);
    m_page->view();
    QVERIFY(!button(m_page.get(), "enabledCheckbox")->isChecked());
    // Later appearances refresh: a change nobody is told about shows then.
    m_fixture->defaults->setStartAtLogin(true);
    // Start at login is not an observed key, so the box is still stale here. This makes the tick
    // after the next appearance proof of a refresh.
    QVERIFY(!button(m_page.get(), "startAtLoginCheckbox")->isChecked());
    m_page->tr_viewWillAppear();
    QVERIFY(button(m_page.get(), "startAtLoginCheckbox")->isChecked());
}

// An empty engine field marks a setting the engine has no part in. For the others, the last column
// is what the engine must still hold while the setting is being written.
void TestPreferences::controlsWriteThenPushToTheEngine_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("engineField");
    QTest::addColumn<QVariant>("engineBefore");

    QTest::newRow("enable off") << "enabledCheckbox"
                                << "isEnabled" << QVariant(false) << "enabled" << QVariant(true);
    QTest::newRow("start at login") << "startAtLoginCheckbox"
                                    << "startAtLogin" << QVariant(true) << "" << QVariant();
    QTest::newRow("hide window") << "hideWindowCheckbox"
                                 << "hideWindowOnStartup" << QVariant(true) << "" << QVariant();
    QTest::newRow("dock icon") << "showDockIconCheckbox"
                               << "showIconInDock" << QVariant(true) << "" << QVariant();
    QTest::newRow("main screen") << "screenHighlightCheckbox"
                                 << "screenMode" << QVariant(qint64(1)) << "screenMode"
                                 << QVariant(qint64(0));
    QTest::newRow("active app") << "highlightActiveAppButton"
                                << "windowMode" << QVariant(qint64(1)) << "highlightMode"
                                << QVariant(qint64(0));
    // The setting is at its default 0, so this radio button is already on when it is clicked. The
    // click must write and push all the same; the engine starts at 1 to make the push visible.
    QTest::newRow("single window again")
        << "highlightSingleWindowButton"
        << "windowMode" << QVariant(qint64(0)) << "highlightMode" << QVariant(qint64(1));
}

void TestPreferences::controlsWriteThenPushToTheEngine()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(QString, engineField);
    QFETCH(QVariant, engineBefore);

    TRWindowIsolator &engine = *m_fixture->isolator;
    // The "enable off" row needs an engine that is on, or its value before and after the click
    // would both be false.
    engine.setEnabled_silently(true, true);
    // Only the highlight mode has a row that starts away from the engine's initial value; the
    // screen mode row starts from the 0 it already has.
    if (engineField == "highlightMode")
        engine.setHighlightMode(TRHighlightMode(engineBefore.toLongLong()));
    QMPreferencesModule *page = loadPage();
    QVariant engineAtWrite;
    bool notified = false;
    // The observer runs inside the write, so it samples the engine at that moment. For "main
    // screen" it must see 0, and the engine reads 1 once the click has returned. Pushing to the
    // engine first would make the sample 1.
    m_fixture->defaults->addObserver(key, [&](const QString &, const QVariant &) {
        notified = true;
        engineAtWrite = engineValue(engine, engineField);
    });

    button(page, control)->click();

    // Start at login is read back through its getter, the other keys from the raw store, so a
    // getter that corrects values cannot hide what was written.
    const QVariant stored = key == "startAtLogin" ? QVariant(m_fixture->defaults->startAtLogin())
                                                  : m_fixture->store->objectForKey(key);
    QCOMPARE(stored, written);
    // A fresh store over the same file sees the value: it was written through.
    if (key != "startAtLogin")
        QCOMPARE(platform::UserDefaults(m_fixture->store->filePath()).objectForKey(key), written);
    // The flag separates "nobody was told of the write" from "the engine had the wrong value",
    // since an observer that never ran would leave an invalid sample.
    if (!engineField.isEmpty()) {
        QVERIFY(notified);
        QCOMPARE(engineAtWrite, engineBefore); // the setting came first
        QCOMPARE(engineValue(engine, engineField), written);
    }
    if (key == "startAtLogin")
        QCOMPARE(m_fixture->login.calls.last(),
                 (FakeLoginItems::Call{QString::fromUtf8(build::kLoginBundleIdentifier), true}));
    // Checks both radio buttons, because choosing one has to release the other: 1 leaves just the
    // active-app button on, 0 just the single-window one.
    if (key == "windowMode") {
        const bool active = written.toLongLong() == 1;
        QCOMPARE(button(page, "highlightActiveAppButton")->isChecked(), active);
        QCOMPARE(button(page, "highlightSingleWindowButton")->isChecked(), !active);
    }
}

void TestPreferences::sliderAndWellWriteAndPush()
{
    QMPreferencesModule *page = loadPage();
    auto *slider = page->view()->findChild<QSlider *>("alphaSlider");
    // Changing the value emits valueChanged, the signal a drag gives as well. Position 450 of
    // thousandths is 0.45 for both the setting and the engine.
    slider->setValue(450); // as a drag does
    QCOMPARE(m_fixture->defaults->alphaValue(), 0.45);
    QCOMPARE(m_fixture->isolator->alphaValue(), 0.45);

    auto *well = page->view()->findChild<EJColorWell *>("tintColorWell");
    well->setColor(QColor(200, 10, 10));
    // The test sends the signal itself after setting the colour. It carries no colour, so the page
    // has to take the value from the well.
    emit well->action();
    QCOMPARE(m_fixture->defaults->tintColor(), QColor(200, 10, 10));
    QCOMPARE(m_fixture->isolator->tintColor(), QColor(200, 10, 10));
}

void TestPreferences::colourDialogPreviewsAndItsEnding_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QColor>("kept");
    // These repeat the tint the test stores before opening the dialog and the second of its two
    // previews. Change one place and the other must follow.
    const QColor opened(10, 20, 30), last(0, 200, 90);
    QTest::newRow("Cancel") << "cancel" << opened;
    QTest::newRow("closed by its window's close") << "close" << opened;
    QTest::newRow("OK") << "ok" << last;
}

void TestPreferences::colourDialogPreviewsAndItsEnding()
{
    QFETCH(QString, ending);
    QFETCH(QColor, kept);
    m_fixture->defaults->setTintColor(QColor(10, 20, 30));
    QMPreferencesModule *page = loadPage();
    auto *well = page->view()->findChild<EJColorWell *>("tintColorWell");
    well->activate();
    QColorDialog *dialog = well->colorDialog();
    // Checked before the dialog is used, as the lines below dereference it.
    QVERIFY(dialog && dialog->isVisible());
    // Every colour shown while choosing is tried on screen at once.
    for (const QColor &preview : {QColor(250, 0, 0), QColor(0, 200, 90)}) {
        dialog->setCurrentColor(preview);
        QCOMPARE(m_fixture->defaults->tintColor(), preview);
        QCOMPARE(m_fixture->isolator->tintColor(), preview);
    }
    // QDialog turns the close of a visible dialog into a rejection, so "close" must end like
    // "cancel", with (10, 20, 30) back. Accepting keeps the last preview, (0, 200, 90).
    if (ending == "cancel")
        dialog->reject();
    else if (ending == "close")
        dialog->close();
    else
        dialog->accept();
    // The well, the setting and the engine are compared separately: previews reached all of them,
    // so a Cancel that restored just one would leave the others on the preview.
    QCOMPARE(well->color(), kept);
    QCOMPARE(m_fixture->defaults->tintColor(), kept);
    QCOMPARE(m_fixture->isolator->tintColor(), kept);
}

void TestPreferences::observedKeysRefreshEveryControl_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("isEnabled") << "isEnabled" << true;
    QTest::newRow("showIconInDock") << "showIconInDock" << true;
    // The counter-example: this key is not observed, so writing it must leave the stale box alone.
    QTest::newRow("hideWindowOnStartup") << "hideWindowOnStartup" << false;
}

// The start-at-login box serves as the probe. It is made stale first, then another key is written,
// and whether the box catches up tells if the page refreshed all its controls or merely the one
// for that key.
void TestPreferences::observedKeysRefreshEveryControl()
{
    QFETCH(QString, key);
    QFETCH(bool, refreshes);
    QMPreferencesModule *page = loadPage();
    // A change nobody is told about: it shows only when the page refreshes.
    m_fixture->defaults->setStartAtLogin(true);
    QVERIFY(!button(page, "startAtLoginCheckbox")->isChecked());
    if (key == "isEnabled")
        m_fixture->defaults->setIsEnabled(false);
    else if (key == "showIconInDock")
        m_fixture->defaults->setShowIconInDock(true);
    else
        m_fixture->defaults->setHideWindowOnStartup(true);
    QCOMPARE(button(page, "startAtLoginCheckbox")->isChecked(), refreshes);
    if (key == "isEnabled")
        QVERIFY(!button(page, "enabledCheckbox")->isChecked());
}

void TestPreferences::dockIconBoxRestsAfterAClick()
{
    QMPreferencesModule *page = loadPage();
    QAbstractButton *box = button(page, "showDockIconCheckbox");
    QElapsedTimer clock;
    // Started before the click, so the measured time can be longer than the rest period but not
    // shorter.
    clock.start();
    box->click();
    QVERIFY(m_fixture->defaults->showIconInDock());
    QVERIFY(!box->isEnabled());
    // A disabled button ignores click(). Had this one counted, the box would have toggled back and
    // the setting would be false.
    box->click(); // ignored while it rests
    QVERIFY(m_fixture->defaults->showIconInDock());
    QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 3000);
    // The lower bound is 750 rather than 800 because a coarse Qt timer may be off by 5 %, which is
    // 40 ms here. The 3000 above is just the limit for waiting.
    QVERIFY2(clock.elapsed() >= 750, qPrintable(QString::number(clock.elapsed())));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
