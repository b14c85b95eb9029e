// The settings object over a real store file in a fresh home: defaults, held values, login
// item, observers, and stored values of the wrong type.
#include <QtTest>

#include "BuildSettings.h"
#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "platform/defaults/ColorArchive.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeLoginItems.h"
#include "support/TempHome.h"

#include <memory>

using platform::ColorArchive;
using platform::UserDefaults;

namespace {

// Every property by its key, read through its getter.
QVariant readProperty(const QMUserDefaults &d, const QString &key)
{
    // Each getter's result is wrapped in a QVariant, so one data table can hold booleans,
    // integers, a double, a colour and a list, and the tests can compare them all the same way.
    if (key == "isEnabled")
        return d.isEnabled();
    if (key == "startAtLogin")
        return d.startAtLogin();
    if (key == "showIconInDock")
        return d.showIconInDock();
    if (key == "hideWindowOnStartup")
        return d.hideWindowOnStartup();
    if (key == "tintColor")
        return d.tintColor();
    if (key == "alphaValue")
        return d.alphaValue();
    if (key == "windowMode")
        return d.windowMode();
    if (key == "screenMode")
        return d.screenMode();
    if (key == "windowHidingBehavior")
        return d.windowHidingBehavior();
    // An empty optional becomes an invalid QVariant, which the tables write as QVariant().
    // Dereferencing the optional without this check would be undefined when no list is stored.
    if (key == "blacklistedApps")
        return d.blacklistedApps() ? QVariant(*d.blacklistedApps()) : QVariant();
    // An unknown key yields a string that equals no expected value in the tables, so a mistyped
    // row fails instead of passing by accident.
    return QVariant::fromValue(QStringLiteral("no such property"));
}

const QString kLoginBundle = QString::fromLatin1(build::kLoginBundleIdentifier);

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain slot, so no row
// sees a file written by another. Most slots open several UserDefaults objects on the same path:
// one is under test, and the others seed the file or read back what reached it.
class TestQMUserDefaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshStoreAnswersTheDefaults_data();
    void freshStoreAnswersTheDefaults();
    void creationRegistersSevenDefaultsAndStoresOnlyTheTint();
    void alphaValueWrittenAsDoubleReadsBackExactly();
    void startAtLoginAtCreation_data();
    void startAtLoginAtCreation();
    void startAtLoginChangeAndFailureLog_data();
    void startAtLoginChangeAndFailureLog();
    void observerSeesTheNewValueBeforeTheSetterReturns_data();
    void observerSeesTheNewValueBeforeTheSetterReturns();
    void handWrittenSettersNotifyNobody();
    void settingNoBlacklistedAppsRemovesTheKey();
    void valuesPersistAcrossLaunches();
    void wrongTypedStoredValuesReadAsAbsent_data();
    void wrongTypedStoredValuesReadAsAbsent();
    void undecodableTintColorGivesBlack();
    void sharedObjectsAreMadeOnceOverTheStandardStore();

private:
    // Valid only between init() and cleanup(), since it dereferences m_home. Each call gives the
    // same path within one row, which lets a second store object find the first one's file.
    QString storePath() const { return m_home->configHome() + "/umbrato/test.plist"; }
    std::unique_ptr<TempHome> m_home;
};

void TestQMUserDefaults::init()
{
    m_home = std::make_unique<TempHome>();
}

void TestQMUserDefaults::cleanup()
{
    // The test's local stores and settings objects are already destroyed here, because they went
    // out of scope when the slot returned.
    m_home.reset();
}

void TestQMUserDefaults::freshStoreAnswersTheDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("isEnabled") << "isEnabled" << QVariant(true);
    QTest::newRow("startAtLogin") << "startAtLogin" << QVariant(false);
    QTest::newRow("showIconInDock") << "showIconInDock" << QVariant(false);
    QTest::newRow("hideWindowOnStartup") << "hideWindowOnStartup" << QVariant(false);
    QTest::newRow("tintColor") << "tintColor" << QVariant(QColor(0, 0, 0, 255));
    // The single-precision 0.8 written out in decimal. The test compares this row with a tolerance
    // of 1e-15 rather than through the general QVariant comparison.
    QTest::newRow("alphaValue") << "alphaValue" << QVariant(0.800000011920929);
    QTest::newRow("windowMode") << "windowMode" << QVariant(qint64(0));
    QTest::newRow("screenMode") << "screenMode" << QVariant(qint64(0));
    QTest::newRow("windowHidingBehavior") << "windowHidingBehavior" << QVariant(qint64(0));
    // No list at all is expected here, not an empty one; readProperty() turns the empty optional
    // into this invalid QVariant.
    QTest::newRow("blacklistedApps") << "blacklistedApps" << QVariant();
}

void TestQMUserDefaults::freshStoreAnswersTheDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);

    const QVariant actual = readProperty(defaults, key);
    // QCOMPARE on doubles accepts a relative difference of about 1e-12. The two forms of 0.8 lie
    // about 1.2e-8 apart, so a getter that answered the double 0.8 would fail the first check as
    // well as the second.
    if (key == "alphaValue") {
        // Exactly the single-precision 0.8, which is not the double 0.8.
        QCOMPARE(actual.toDouble(), double(0.8f));
        QVERIFY(actual.toDouble() != 0.8);
        QVERIFY(qAbs(actual.toDouble() - expected.toDouble()) < 1e-15);
    } else {
        QCOMPARE(actual, expected);
    }
    // With nothing stored under startAtLogin, creating the settings object must leave the login
    // items alone, neither adding nor removing an entry.
    QVERIFY(login.calls.isEmpty());
}

void TestQMUserDefaults::creationRegistersSevenDefaultsAndStoresOnlyTheTint()
{
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);

    const QVariantMap registered = defaults.setupDefaults();
    // QVariantMap keeps its keys sorted, so the expected list is alphabetical. startAtLogin,
    // windowHidingBehavior and blacklistedApps are not registered; their getters answer false, 0
    // and no list when the key is absent.
    QCOMPARE(registered.keys(), QStringList({"alphaValue", "hideWindowOnStartup", "isEnabled", "screenMode",
                                             "showIconInDock", "tintColor", "windowMode"}));
    // The float type is what makes a fresh alphaValue read as 0.800000011920929. Registering a
    // double 0.8 instead would change the value that freshStoreAnswersTheDefaults() expects.
    QCOMPARE(registered.value("alphaValue").metaType().id(), int(QMetaType::Float));
    QCOMPARE(store.registeredDefaults(), registered);

    // Registering wrote nothing; only the tint colour's setter did, and the file holds it.
    UserDefaults reread(storePath());
    // storedValues() leaves registered defaults out, and this second object reads only the file. A
    // default written to disk by mistake would therefore show up as an extra key.
    QCOMPARE(reread.storedValues().keys(), QStringList({"tintColor"}));
    QCOMPARE(ColorArchive::unarchive(reread.dataForKey("tintColor")),
             std::optional<QColor>(QColor(Qt::black)));
}

// A value set by the caller must stay a double all the way to the file and back. If it passed
// through a float, 0.8 would return as 0.800000011920929, which is outside QCOMPARE's tolerance.
void TestQMUserDefaults::alphaValueWrittenAsDoubleReadsBackExactly()
{
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    defaults.setAlphaValue(0.8);
    QCOMPARE(defaults.alphaValue(), 0.8);

    UserDefaults reread(storePath());
    QCOMPARE(reread.doubleForKey("alphaValue"), 0.8);
}

// enableCalls is the number expected at each launch, not the total over both, because every launch
// gets its own FakeLoginItems and its own write counter.
void TestQMUserDefaults::startAtLoginAtCreation_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("enableCalls");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("stored NO") << QVariant(false) << 0;
    QTest::newRow("stored YES") << QVariant(true) << 1;
}

void TestQMUserDefaults::startAtLoginAtCreation()
{
    QFETCH(QVariant, stored);
    QFETCH(int, enableCalls);
    {
        // The seeding store lives in its own block, so it is gone before the first launch opens
        // the file. In the absent row it is handed an invalid QVariant.
        UserDefaults store(storePath());
        store.setObject(stored, "startAtLogin");
    }
    // Two launches: a stored YES is enabled again at each, and written YES again each time.
    for (int launch = 0; launch < 2; ++launch) {
        UserDefaults store(storePath());
        FakeLoginItems login;
        int writes = 0;
        // The observer is attached to the store before the settings object exists; attached later,
        // it would miss the writes made during creation, which are the ones being counted.
        store.addObserver("startAtLogin", [&](const QString &, const QVariant &) { ++writes; });
        QMUserDefaults defaults(store, login);
        // An invalid QVariant converts to false, so the absent row and the stored NO row expect
        // the same answer from the getter.
        QCOMPARE(defaults.startAtLogin(), stored.toBool());
        QCOMPARE(login.calls.size(), enableCalls);
        QCOMPARE(writes, enableCalls);
        for (const auto &call : login.calls)
            QCOMPARE(call, (FakeLoginItems::Call{kLoginBundle, true}));
    }
}

void TestQMUserDefaults::startAtLoginChangeAndFailureLog_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("verb");
    QTest::newRow("add") << true << "add";
    QTest::newRow("remove") << false << "remove";
}

void TestQMUserDefaults::startAtLoginChangeAndFailureLog()
{
    QFETCH(bool, value);
    QFETCH(QString, verb);
    // Seeding the opposite value makes the later setter call a real change. For the add row the
    // file starts with false and the setter is given true; for the remove row it is the other way
    // round.
    UserDefaults(storePath()).setBool(!value, "startAtLogin");
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    QCOMPARE(defaults.startAtLogin(), !value);
    // In the remove row the seeded true has already caused one enabling call at creation. Clearing
    // the list leaves only the calls made by the setters below.
    login.calls.clear();

    // The held value again: no write, no call.
    int writes = 0;
    store.addObserver("startAtLogin", [&](const QString &, const QVariant &) { ++writes; });
    defaults.setStartAtLogin(!value);
    QVERIFY(login.calls.isEmpty());
    QCOMPARE(writes, 0);

    // The fake now reports failure. The expected warning has to be announced before the setter
    // runs, and Qt Test fails the slot if that exact text never arrives.
    login.answer = false;
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QString("DEBUG: Could not %1 %2 to the login items").arg(verb, kLoginBundle)));
    defaults.setStartAtLogin(value);
    QCOMPARE(login.calls, (QList<FakeLoginItems::Call>{{kLoginBundle, value}}));
    // A refused login item does not roll the setting back: the getter and the file both hold the
    // new value after the failure.
    QCOMPARE(defaults.startAtLogin(), value);
    QCOMPARE(UserDefaults(storePath()).storedValues().value("startAtLogin"), QVariant(value));
}

// Every value differs from what a fresh store answers, for example false against true for
// isEnabled and 0.25 against 0.8 for alphaValue, so a handler that still saw the old value would
// be caught.
void TestQMUserDefaults::observerSeesTheNewValueBeforeTheSetterReturns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("isEnabled") << "isEnabled" << QVariant(false);
    QTest::newRow("showIconInDock") << "showIconInDock" << QVariant(true);
    QTest::newRow("hideWindowOnStartup") << "hideWindowOnStartup" << QVariant(true);
    QTest::newRow("alphaValue") << "alphaValue" << QVariant(0.25);
    QTest::newRow("windowMode") << "windowMode" << QVariant(qint64(1));
    QTest::newRow("screenMode") << "screenMode" << QVariant(qint64(1));
    QTest::newRow("windowHidingBehavior") << "windowHidingBehavior" << QVariant(qint64(7));
}

void TestQMUserDefaults::observerSeesTheNewValueBeforeTheSetterReturns()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);

    // Filled inside the handler with three views of one change: what the getter answers, what the
    // observer is handed, and what a separate store object reads from the file at that moment.
    QVariantList seenInHandler, handed, onDisk;
    // QCOMPARE returns from the enclosing function on failure, which here is only the lambda. A
    // wrong key would be recorded as a failure and the appends below skipped.
    const auto token = defaults.addObserver(key, [&](const QString &k, const QVariant &newValue) {
        QCOMPARE(k, key);
        seenInHandler << readProperty(defaults, key);
        handed << newValue;
        onDisk << UserDefaults(storePath()).storedValues().value(key);
    });
    // This observer stays registered through every setter call in the slot, so it proves that
    // notification goes by key.
    defaults.addObserver("other", [&](const QString &, const QVariant &) { QFAIL("wrong key called"); });

    if (key == "isEnabled")
        defaults.setIsEnabled(value.toBool());
    else if (key == "showIconInDock")
        defaults.setShowIconInDock(value.toBool());
    else if (key == "hideWindowOnStartup")
        defaults.setHideWindowOnStartup(value.toBool());
    else if (key == "alphaValue")
        defaults.setAlphaValue(value.toDouble());
    else if (key == "windowMode")
        defaults.setWindowMode(value.toLongLong());
    else if (key == "screenMode")
        defaults.setScreenMode(value.toLongLong());
    else if (key == "windowHidingBehavior")
        defaults.setWindowHidingBehavior(value.toLongLong());

    // Comparing with one-element lists checks the count too: a second notification for the same
    // change would make each list longer and fail.
    QCOMPARE(seenInHandler, QVariantList{value});
    QCOMPARE(handed, QVariantList{value});
    QCOMPARE(onDisk, QVariantList{value}); // written to the file before the observers ran

    // Once the token is given back, further changes must not reach the handler. In the isEnabled
    // and windowHidingBehavior rows the two setters below change the watched key itself, from
    // false to true and from 7 to 0.
    defaults.removeObserver(token);
    defaults.setIsEnabled(true);
    defaults.setWindowHidingBehavior(0);
    QCOMPARE(seenInHandler.size(), 1);
}

// These observers are registered on the settings object. The startAtLogin tests above register on
// the store instead and do count writes, so the two kinds of observer must not be confused.
void TestQMUserDefaults::handWrittenSettersNotifyNobody()
{
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    int calls = 0;
    defaults.addObserver("tintColor", [&](const QString &, const QVariant &) { ++calls; });
    defaults.addObserver("startAtLogin", [&](const QString &, const QVariant &) { ++calls; });
    defaults.setTintColor(QColor(10, 20, 30, 40));
    defaults.setStartAtLogin(true);
    QCOMPARE(calls, 0);
    // Zero calls would prove little if the setter had done nothing, so the getter and the file are
    // checked for the new colour, with its alpha of 40.
    QCOMPARE(defaults.tintColor(), QColor(10, 20, 30, 40));
    QCOMPARE(ColorArchive::unarchive(UserDefaults(storePath()).dataForKey("tintColor")),
             std::optional<QColor>(QColor(10, 20, 30, 40)));
}

void TestQMUserDefaults::settingNoBlacklistedAppsRemovesTheKey()
{
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    const QVariantList apps{QVariantMap{{"name", "A"}, {"bundle", "a"}}};
    defaults.setBlacklistedApps(apps);
    QCOMPARE(defaults.blacklistedApps(), std::optional<QVariantList>(apps));
    defaults.setBlacklistedApps(std::nullopt);
    QCOMPARE(defaults.blacklistedApps(), std::nullopt);
    // Looks for the key itself through a second store, because an empty list left in the file
    // would not count as removed.
    QVERIFY(!UserDefaults(storePath()).hasStoredValue("blacklistedApps"));
}

void TestQMUserDefaults::valuesPersistAcrossLaunches()
{
    {
        UserDefaults store(storePath());
        FakeLoginItems login;
        QMUserDefaults defaults(store, login);
        defaults.setIsEnabled(false);
        defaults.setTintColor(QColor(200, 100, 50));
        defaults.setWindowMode(1);
        defaults.setAlphaValue(0.5);
    }
    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    // Stored values win over registered ones: isEnabled is false although its default is true. The
    // second creation must also leave the saved tint in place instead of writing the default black
    // over it.
    QCOMPARE(defaults.isEnabled(), false);
    QCOMPARE(defaults.tintColor(), QColor(200, 100, 50));
    QCOMPARE(defaults.windowMode(), qint64(1));
    QCOMPARE(defaults.alphaValue(), 0.5);
}

// A value of the wrong type is not converted: the string "1" reads as 0 rather than 1, and "NO"
// reads as the default true. The last row is the contrast, where 7 has the right type and comes
// back unchanged.
void TestQMUserDefaults::wrongTypedStoredValuesReadAsAbsent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("string under windowMode") << "windowMode" << QVariant("1") << QVariant(qint64(0));
    QTest::newRow("string under isEnabled") << "isEnabled" << QVariant("NO") << QVariant(true);
    QTest::newRow("array under alphaValue")
        << "alphaValue" << QVariant(QVariantList{1}) << QVariant(double(0.8f));
    QTest::newRow("number under blacklistedApps") << "blacklistedApps" << QVariant(qint64(3)) << QVariant();
    QTest::newRow("dictionary under windowHidingBehavior")
        << "windowHidingBehavior" << QVariant(QVariantMap{{"a", 1}}) << QVariant(qint64(0));
    QTest::newRow("string under tintColor") << "tintColor" << QVariant("red") << QVariant(QColor(Qt::black));
    QTest::newRow("other value under windowHidingBehavior")
        << "windowHidingBehavior" << QVariant(qint64(7)) << QVariant(qint64(7));
}

void TestQMUserDefaults::wrongTypedStoredValuesReadAsAbsent()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    // setObject() takes any type, so the odd value can be placed in the file before the settings
    // object is created over it.
    UserDefaults(storePath()).setObject(stored, key);

    UserDefaults store(storePath());
    FakeLoginItems login;
    QMUserDefaults defaults(store, login);
    QCOMPARE(readProperty(defaults, key), expected);
}

// Differs from the string row above: a byte array is the type the colour is stored as, but its
// content cannot be decoded. This case is expected to log a warning and fall back to opaque black.
void TestQMUserDefaults::undecodableTintColorGivesBlack()
{
    UserDefaults(storePath()).setObject(QByteArray("not a colour"), "tintColor");
    UserDefaults store(storePath());
    FakeLoginItems login;
    QTest::ignoreMessage(QtWarningMsg, "The stored tint colour does not decode; using opaque black");
    QMUserDefaults defaults(store, login);
    QCOMPARE(defaults.tintColor(), QColor(0, 0, 0, 255));
}

// Both shared objects last until the process ends and keep using this home's path after it is
// removed, so the other slots work on stores of their own.
void TestQMUserDefaults::sharedObjectsAreMadeOnceOverTheStandardStore()
{
    // The only test that makes the process-wide objects, inside this test's fresh home.
    QMUserDefaults &shared = QMUserDefaults::standardUserDefaults();
    QCOMPARE(&QMUserDefaults::standardUserDefaults(), &shared);
    QCOMPARE(&shared.store(), &UserDefaults::standardUserDefaults());
    const QString file = m_home->configHome() + "/umbrato/app.umbrato.Umbrato.plist";
    QCOMPARE(shared.store().filePath(), file);
    QVERIFY(UserDefaults(file).hasStoredValue("tintColor"));

    RHAppExceptionManager &manager = RHAppExceptionManager::sharedManager();
    QCOMPARE(&RHAppExceptionManager::sharedManager(), &manager);
    manager.addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon("A", "a.app", QImage()));
    // The manager is made without being given a store, yet its entry appears in the same file.
    // value_or() turns a missing array into size 0, so the check fails cleanly instead of
    // dereferencing nothing.
    QCOMPARE(UserDefaults(file).arrayForKey("blacklistedApps").value_or(QVariantList()).size(), 1);
}

// QColor and QImage need no GUI application object, so the tests run without a display.
QTEST_GUILESS_MAIN(TestQMUserDefaults)
#include "tst_qmuserdefaults.moc"
