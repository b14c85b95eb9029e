// The exception list and its entries over real files in a fresh home: the stored array, icon
// files, lookups, snapshots, hostile bundle identifiers and tampered icon paths.
#include <QImageReader>
#include <QtTest>

#include "engine/QMUserDefaults.h"
#include "engine/RHAppExceptionManager.h"
#include "engine/RHBlacklistedApp.h"
#include "platform/AppPaths.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeLoginItems.h"
#include "support/TempHome.h"

#include <memory>

namespace {

// Fills the whole image with one colour, so reading any single pixel later tells which icon ended
// up in a file or an entry. The 16 by 16 default serves the tests that do not care about size.
QImage solidIcon(QColor color, QSize size = QSize(16, 16))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Every file under `folder`, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and system entries are included, so a file written under a name with a leading dot
    // cannot slip past the tests that count new files.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Directory iteration has no guaranteed order; sorting lets callers compare the result with a
    // fixed list.
    files.sort();
    return files;
}

} // namespace

// Drives the exception list from both ends: through RHAppExceptionManager, and through the stored
// array and icon files underneath it. Qt Test calls init() and cleanup() around each test function
// and each data row, so each starts with an empty home and no setting. Tests that need odd stored
// data write it through m_defaults and then call relaunch(), which gives them a manager built over
// that data. Expected warnings are announced before the call that causes them.
class TestExceptionList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyListThenAddCreatesTheSetting();
    void listReloadsWithIconsFromTheSetting();
    void duplicateBundleAppendsAndSharesTheIconFile();
    void removingOneOfTwoSharersDeletesTheFile();
    void removeAtIndexesKeepsTheRestInOrder_data();
    void removeAtIndexesKeepsTheRestInOrder();
    void lookupIsExact_data();
    void lookupIsExact();
    void snapshotsDoNotChange();
    void refusedWriteIsUndoneAndLaterChangesLast();
    void malformedEntriesLoadAsFarAsTheyCan_data();
    void malformedEntriesLoadAsFarAsTheyCan();
    void hostileBundleIdentifiersStayInsideAppIcons_data();
    void hostileBundleIdentifiersStayInsideAppIcons();
    void distinctBundleIdentifiersGetDistinctFiles();
    void tamperedIconPathIsNotDeleted_data();
    void tamperedIconPathIsNotDeleted();
    void symbolicLinkAsAppIconsIsRefused();
    void codingAndDescription();

private:
    QString iconsFolder() const { return platform::AppPaths::appIconsFolder(); }
    // Lies inside the temporary home, so m_home must exist before this is called.
    QString storePath() const { return m_home->configHome() + "/umbrato/test.plist"; }
    // A new launch: store, settings object and manager made afresh over the same file.
    RHAppExceptionManager &relaunch();
    QVariantList storedArray() const
    {
        // Opens a second store over the same file instead of asking m_store, so the answer does
        // not come from the object the manager writes through. An absent setting and an empty
        // array both come back as an empty list here.
        return platform::UserDefaults(storePath()).arrayForKey("blacklistedApps").value_or(QVariantList());
    }

    // The members are declared in order of dependence: the settings object is built over the store
    // and the login items, and the manager over the settings object. Destruction runs in reverse,
    // so nothing outlives what it was built on.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<platform::UserDefaults> m_store;
    // A plain member that neither relaunch() nor cleanup() recreates, so the same object serves
    // all the tests.
    FakeLoginItems m_login;
    std::unique_ptr<QMUserDefaults> m_defaults;
    std::unique_ptr<RHAppExceptionManager> m_manager;
};

void TestExceptionList::init()
{
    // The home comes first because relaunch() derives the store path from it.
    m_home = std::make_unique<TempHome>();
    relaunch();
}

void TestExceptionList::cleanup()
{
    // Users go before what they use: manager, settings object, store, and the home folder last,
    // once nothing is left that works on files in it.
    m_manager.reset();
    m_defaults.reset();
    m_store.reset();
    m_home.reset();
}

RHAppExceptionManager &TestExceptionList::relaunch()
{
    // The old manager and settings object must go before m_store is replaced, since both were
    // built on the old store. References returned by an earlier call are dangling from here on,
    // while entries held by shared pointer stay valid.
    m_manager.reset();
    m_defaults.reset();
    m_store = std::make_unique<platform::UserDefaults>(storePath());
    m_defaults = std::make_unique<QMUserDefaults>(*m_store, m_login);
    m_manager = std::make_unique<RHAppExceptionManager>(*m_defaults);
    return *m_manager;
}

void TestExceptionList::emptyListThenAddCreatesTheSetting()
{
    QVERIFY(m_manager->apps().isEmpty());
    // Tells a setting that was never written from one that holds an empty array, which
    // storedArray() cannot do.
    QVERIFY(!m_defaults->blacklistedApps());

    // Width and height differ, so a save that swapped them or scaled the icon to a square would
    // fail the size check below.
    const QImage icon = solidIcon(Qt::red, QSize(20, 12));
    auto app = RHBlacklistedApp::appWithName_bundle_icon("Firefox", "org.mozilla.firefox", icon);
    const QString path = iconsFolder() + "/org.mozilla.firefox.png";
    // The path is settled when the entry is made, before it joins the list.
    QCOMPARE(app->iconPath(), path);
    m_manager->addBlackListedApp(app);

    // Comparing the whole array also proves that exactly these three keys are stored: an extra key
    // or a second element would fail.
    QCOMPARE(storedArray(),
             QVariantList(
                 {QVariantMap{{"name", "Firefox"}, {"bundle", "org.mozilla.firefox"}, {"iconPath", path}}}));
    QCOMPARE(m_manager->apps().size(), 1);
    // A PNG of the icon at its own size.
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(20, 12));
    QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::red));
}

void TestExceptionList::listReloadsWithIconsFromTheSetting()
{
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("A", "a.app", solidIcon(Qt::green)));
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("B", "b.app", solidIcon(Qt::blue)));
    // Only the picture goes; the stored array still names its path. The reload must therefore keep
    // entry B and merely leave its icon null.
    QFile::remove(iconsFolder() + "/b.app.png");

    const auto apps = relaunch().apps();
    QCOMPARE(apps.size(), 2);
    QCOMPARE(apps[0]->name(), "A");
    QCOMPARE(apps[0]->bundle(), "a.app");
    QCOMPARE(apps[0]->icon().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(apps[1]->bundle(), "b.app");
    QVERIFY(apps[1]->icon().isNull()); // its file is gone: no icon
}

void TestExceptionList::duplicateBundleAppendsAndSharesTheIconFile()
{
    auto first = RHBlacklistedApp::appWithName_bundle_icon("One", "same.app", solidIcon(Qt::red));
    m_manager->addBlackListedApp(first);
    auto second = RHBlacklistedApp::appWithName_bundle_icon("Two", "same.app", solidIcon(Qt::blue));
    m_manager->addBlackListedApp(second);

    QCOMPARE(m_manager->apps().size(), 2);
    QCOMPARE(storedArray().size(), 2);
    // The icon file is named after the bundle identifier alone, so "One" and "Two" arrive at the
    // same path.
    QCOMPARE(first->iconPath(), second->iconPath());
    QCOMPARE(QImage(first->iconPath()).pixelColor(0, 0), QColor(Qt::blue)); // the second save replaced it
    // With two entries under one identifier, the lookup returns the earlier one. The comparison is
    // between pointers, so an equal copy would not pass.
    QCOMPARE(m_manager->blacklistedAppWithBundle("same.app"), first);
}

void TestExceptionList::removingOneOfTwoSharersDeletesTheFile()
{
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("One", "same.app", solidIcon(Qt::red)));
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Two", "same.app", solidIcon(Qt::blue)));
    // Taken before the removal, while index 0 is still "One"; both entries carry this path.
    const QString path = m_manager->apps().at(0)->iconPath();

    // Removal deletes the icon file without counting who else names it. "Two" keeps the picture it
    // holds in memory, but after the next launch it has no file to load from, which the second
    // half of the test pins down.
    m_manager->removeAppsAtIndexes({0});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(m_manager->apps().size(), 1);
    QCOMPARE(m_manager->apps().at(0)->name(), "Two");
    QVERIFY(!m_manager->apps().at(0)->icon().isNull()); // kept in memory

    const auto reloaded = relaunch().apps();
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(reloaded.at(0)->name(), "Two");
    QVERIFY(reloaded.at(0)->icon().isNull());
}

void TestExceptionList::removeAtIndexesKeepsTheRestInOrder_data()
{
    // Indexes refer to the list a, b, c, d as it stands before the call, not as it shrinks.
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("remaining");
    // Removing one at a time from the front would go wrong here: once a is gone, index 2 means d,
    // and b and c would be left instead of b and d.
    QTest::newRow("0 and 2") << QList<int>{0, 2} << QStringList{"b", "d"};
    // A repeated index counts once. Taken literally from the highest down, 2, 2, 0 would remove c,
    // then d, then a, and leave only b.
    QTest::newRow("unsorted with a repeat") << QList<int>{2, 0, 2} << QStringList{"b", "d"};
    QTest::newRow("last") << QList<int>{3} << QStringList{"a", "b", "c"};
    QTest::newRow("all") << QList<int>{3, 2, 1, 0} << QStringList{};
    // With four entries the valid indexes are 0 to 3, so 4 and -1 are skipped and only b, at index
    // 1, goes.
    QTest::newRow("past the end ignored") << QList<int>{1, 4, -1} << QStringList{"a", "c", "d"};
    QTest::newRow("none") << QList<int>{} << QStringList{"a", "b", "c", "d"};
}

void TestExceptionList::removeAtIndexesKeepsTheRestInOrder()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, remaining);
    const QStringList all{"a", "b", "c", "d"};
    // Name and bundle differ in case ("A" and "a"), so the checks below cannot pass by reading the
    // wrong field.
    for (const QString &b : all)
        m_manager->addBlackListedApp(
            RHBlacklistedApp::appWithName_bundle_icon(b.toUpper(), b, solidIcon(Qt::red)));

    m_manager->removeAppsAtIndexes(indexes);

    QStringList inList, inStore;
    for (const auto &app : m_manager->apps())
        inList << app->bundle();
    for (const QVariant &d : storedArray())
        inStore << d.toMap().value("bundle").toString();
    // Memory and store are checked separately, because a removal could update one and leave the
    // other behind or in another order.
    QCOMPARE(inList, remaining);
    QCOMPARE(inStore, remaining);
    // Checks both directions: the icon file of a removed entry is gone, and that of a remaining
    // entry is still there.
    for (const QString &b : all)
        QCOMPARE(QFileInfo::exists(iconsFolder() + "/" + b + ".png"), remaining.contains(b));
}

void TestExceptionList::lookupIsExact_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("foundAt"); // -1: not found
    QTest::newRow("exact first") << "com.example.Editor" << 0;
    QTest::newRow("exact second") << "org.gnome.Terminal" << 1;
    QTest::newRow("other case") << "com.example.editor" << -1;
    QTest::newRow("prefix") << "com.example" << -1;
    QTest::newRow("trailing space") << "org.gnome.Terminal " << -1;
    QTest::newRow("empty") << "" << -1;
    // Qt treats a null and an empty string as equal under ==, so this query needs its own row:
    // plain equality would match entries that have no identifier.
    QTest::newRow("null") << QString() << -1;
}

void TestExceptionList::lookupIsExact()
{
    QFETCH(QString, query);
    QFETCH(int, foundAt);
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Editor", "com.example.Editor", {}));
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Terminal", "org.gnome.Terminal", {}));
    // An entry without a bundle identifier matches nothing, not even the empty string.
    m_manager->addBlackListedApp(RHBlacklistedApp::appWithDictionary({{"name", "Nameless"}}));
    // Now index 2 has no bundle and index 3 an empty one. Both are there to tempt the "empty" and
    // "null" queries, which must still find nothing.
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithDictionary({{"name", "Classless"}, {"bundle", ""}}));

    const RHBlacklistedAppPtr found = m_manager->blacklistedAppWithBundle(query);
    // Compares pointers: the lookup hands out the very entry in the list, or null when there is
    // none.
    QCOMPARE(found, foundAt < 0 ? nullptr : m_manager->apps().at(foundAt));
    QCOMPARE(m_manager->appIsBlacklistedWithBundle(query), foundAt >= 0);
}

void TestExceptionList::refusedWriteIsUndoneAndLaterChangesLast()
{
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Editor", "org.example.Editor", solidIcon(Qt::red)));
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Terminal", "org.example.Terminal", solidIcon(Qt::blue)));

    // The settings file cannot hold a NUL: the store refuses the array, and the list goes back
    // to what the store holds, saying so once.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a property-list value"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exception list could not be stored"));
    // Each ignored message above covers one occurrence and must arrive. Any further warning, such
    // as the same complaint repeated by a later change, fails the test.
    QTest::failOnWarning(QRegularExpression("."));
    // The NUL is in the name and the bundle identifier is ordinary, so the refusal comes from
    // storing the array and not from naming an icon file.
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon(QString("Bad") + QChar(0) + "Name", "org.example.Bad", {}));
    QStringList names;
    for (const auto &app : m_manager->apps())
        names << app->name();
    // The refused entry must leave the list as well. If it stayed, each later write would carry
    // the same NUL and be refused too.
    QCOMPARE(names, QStringList({"Editor", "Terminal"}));
    QVERIFY(!m_manager->apps().at(0)->icon().isNull()); // the same entries, icons in memory kept

    // The user's next changes are written, and still there at the next start.
    m_manager->removeAppsAtIndexes({0});
    // After the removal of Editor the list is Terminal, and Mail is appended to it. Reading the
    // names back after a relaunch shows that both changes reached the file.
    m_manager->addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon("Mail", "org.example.Mail", {}));
    names.clear();
    for (const auto &app : relaunch().apps())
        names << app->name();
    QCOMPARE(names, QStringList({"Terminal", "Mail"}));
}

void TestExceptionList::snapshotsDoNotChange()
{
    m_manager->addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon("A", "a", {}));
    // Each snapshot is taken between two changes, so the next add or remove would show in it if
    // the list were shared.
    const auto before = m_manager->apps();
    m_manager->addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon("B", "b", {}));
    const auto middle = m_manager->apps();
    m_manager->removeAppsAtIndexes({0});

    QCOMPARE(before.size(), 1);
    QCOMPARE(before.at(0)->bundle(), "a");
    QCOMPARE(middle.size(), 2);
    QCOMPARE(m_manager->apps().size(), 1);
    // Only the list is separate; the entries are shared. B, at index 1 in the older snapshot, is
    // the same object now at index 0.
    QCOMPARE(m_manager->apps().at(0), middle.at(1));
}

void TestExceptionList::malformedEntriesLoadAsFarAsTheyCan_data()
{
    QTest::addColumn<QVariant>("element");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bundle");
    QTest::newRow("all fields") << QVariant(QVariantMap{
                                       {"name", "N"}, {"bundle", "b"}, {"iconPath", "/nonexistent.png"}})
                                << "N"
                                << "b";
    QTest::newRow("no name") << QVariant(QVariantMap{{"bundle", "b"}}) << QString() << "b";
    // A number is not turned into text: the expected bundle is empty, not "42".
    QTest::newRow("numeric bundle") << QVariant(QVariantMap{{"name", "N"}, {"bundle", 42}}) << "N"
                                    << QString();
    QTest::newRow("array name, data path")
        << QVariant(QVariantMap{{"name", QVariantList{1}}, {"bundle", "b"}, {"iconPath", QByteArray("/x")}})
        << QString() << "b";
    // Even an element that is no dictionary becomes an entry, with empty fields. This keeps
    // positions in the list in step with positions in the stored array.
    QTest::newRow("not a dictionary") << QVariant("just a string") << QString() << QString();
    // The path exists but cannot be read as an image, so the entry loads without an icon.
    QTest::newRow("icon path is a folder")
        << QVariant(QVariantMap{{"bundle", "b"}, {"iconPath", "/"}}) << QString() << "b";
}

void TestExceptionList::malformedEntriesLoadAsFarAsTheyCan()
{
    QFETCH(QVariant, element);
    QFETCH(QString, name);
    QFETCH(QString, bundle);
    // Written past the manager, which would not produce such elements itself. The good entry comes
    // second to show that a bad one does not stop the loading of those after it.
    m_defaults->setBlacklistedApps(QVariantList{element, QVariantMap{{"name", "Good"}, {"bundle", "good"}}});

    auto &manager = relaunch();
    QCOMPARE(manager.apps().size(), 2);
    QCOMPARE(manager.apps().at(0)->name(), name);
    QCOMPARE(manager.apps().at(0)->bundle(), bundle);
    QVERIFY(manager.apps().at(0)->icon().isNull());
    QVERIFY(manager.appIsBlacklistedWithBundle("good"));
    // Adding and removing still work around the odd entry.
    manager.addBlackListedApp(RHBlacklistedApp::appWithName_bundle_icon("New", "new", {}));
    // The odd entry, Good and New: adding rewrites the array without dropping the element that was
    // only partly understood.
    QCOMPARE(storedArray().size(), 3);
    manager.removeAppsAtIndexes({0});
    // Index 0 was the odd entry, so the store must now hold just Good and New, in the form
    // dictionaryValue() gives them.
    QCOMPARE(storedArray(), QVariantList({manager.apps().at(0)->dictionaryValue(),
                                          manager.apps().at(1)->dictionaryValue()}));
}

void TestExceptionList::hostileBundleIdentifiersStayInsideAppIcons_data()
{
    QTest::addColumn<QString>("bundle");
    // Whether the file name alone is enough to recover the identifier through
    // bundleForIconFileName().
    QTest::addColumn<bool>("reversible");
    QTest::newRow("parent path") << "../../escaped" << true;
    QTest::newRow("absolute path") << "/tmp/escaped" << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    QTest::newRow("slash inside") << "a/b" << true;
    // The explicit length of 11 is needed: without it the conversion would stop at the NUL and
    // yield only "evil".
    QTest::newRow("NUL inside") << QString::fromUtf16(u"evil\0.png/x", 11) << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("percent") << "100%" << true;
    QTest::newRow("non-ASCII") << "dé.ü.例" << true;
    // 300 characters do not fit the 255 that a file name may have here, so the name cannot carry
    // the whole identifier and nothing is expected back.
    QTest::newRow("overlong") << QString(300, 'x') << false;
    // 200 characters would fit as they stand; this row covers a name that outgrows the limit only
    // through encoding. Escapes of three characters each, for instance, would make 600.
    QTest::newRow("overlong with slashes") << QString(200, '/') << false;
}

void TestExceptionList::hostileBundleIdentifiersStayInsideAppIcons()
{
    QFETCH(QString, bundle);
    QFETCH(bool, reversible);
    const QString outside = m_home->path();
    // Taken before the entry is made, so a file written at any later step counts as new.
    const QStringList before = filesUnder(outside);

    auto app = RHBlacklistedApp::appWithName_bundle_icon("Hostile", bundle, solidIcon(Qt::red));
    const bool refused = bundle.contains(QChar(0));
    if (refused) {
        // A property list cannot hold the NUL: the store refuses the change rather than cut it.
        QTest::ignoreMessage(QtWarningMsg,
                             "Setting blacklistedApps not changed: the value is not a property-list value");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exception list could not be stored"));
    }
    m_manager->addBlackListedApp(app);

    const QFileInfo icon(app->iconPath());
    // A slash surviving in the file name would shift part of it into the folder part, and this
    // comparison would fail.
    QCOMPARE(icon.absolutePath(), iconsFolder());
    QVERIFY(icon.fileName().size() <= 255);
    // Exactly one new file outside the settings: the icon, inside AppIcons; none when the
    // change was refused and undone.
    QStringList added = filesUnder(outside);
    for (const QString &f : before)
        added.removeOne(f);
    added.removeAll(QDir(outside).relativeFilePath(storePath()));
    QCOMPARE(added, refused ? QStringList() : QStringList{QDir(outside).relativeFilePath(app->iconPath())});
    QCOMPARE(m_manager->apps().size(), refused ? 0 : 1);

    // Drops the four characters of ".png". The rest must not be empty even for an empty
    // identifier, which still needs a usable file name.
    const QString encoded = icon.fileName().chopped(4);
    QVERIFY(!encoded.isEmpty());
    // A shortened name must give no answer at all rather than a wrong identifier.
    QCOMPARE(RHBlacklistedApp::bundleForIconFileName(encoded),
             reversible ? std::optional<QString>(bundle) : std::nullopt);
    // After a refusal the list is empty and no icon file is left, so there is nothing to remove.
    if (refused)
        return;

    m_manager->removeAppsAtIndexes({0});
    QVERIFY(!QFileInfo::exists(app->iconPath()));
    QCOMPARE(filesUnder(outside).contains(QDir(outside).relativeFilePath(app->iconPath())), false);
}

void TestExceptionList::distinctBundleIdentifiersGetDistinctFiles()
{
    // Pairs that a lossy encoding (dropping or replacing characters, cutting long names) would merge.
    const QStringList bundles{"a/b",
                              "a%2Fb",
                              "a_b",
                              "a%b",
                              ".x",
                              "%2Ex",
                              "x",
                              "",
                              "%",
                              QString(300, 'y'),
                              QString(300, 'y') + "z",
                              QString(299, 'y') + "z",
                              QString::fromUtf16(u"a\0b", 3),
                              "a"};
    // A set merges equal strings, so the sizes match only if all 14 names differ. "a/b" beside
    // "a%2Fb" requires the escape character itself to be escaped, and the three long identifiers
    // share their first 299 characters, so cutting alone would make them equal.
    QSet<QString> names;
    for (const QString &b : bundles)
        names.insert(RHBlacklistedApp::iconFileNameForBundle(b));
    QCOMPARE(names.size(), bundles.size());
}

void TestExceptionList::tamperedIconPathIsNotDeleted_data()
{
    QTest::addColumn<QString>("relativeVictim"); // under the temporary home
    QTest::addColumn<QString>("iconPathForm");   // %1 = home, %2 = AppIcons folder
    QTest::newRow("elsewhere in home") << "victim.png"
                                       << "%1/victim.png";
    // The text of this path begins with the AppIcons folder, yet it names a file one level above.
    // Comparing prefixes without resolving the dot-dot would let it be deleted.
    QTest::newRow("dot-dot out of AppIcons") << "data/umbrato/victim.png"
                                             << "%2/../victim.png";
    QTest::newRow("relative path") << "victim.png"
                                   << "victim.png";
    // Here the stored path is the folder itself; the file inside shows that the folder is not
    // emptied either.
    QTest::newRow("AppIcons itself") << "data/umbrato/AppIcons/keep.png"
                                     << "%2";
    // Being somewhere below AppIcons is not enough: a file in a subfolder is left alone as well.
    QTest::newRow("folder inside AppIcons") << "data/umbrato/AppIcons/sub/victim.png"
                                            << "%2/sub/victim.png";
}

void TestExceptionList::tamperedIconPathIsNotDeleted()
{
    QFETCH(QString, relativeVictim);
    QFETCH(QString, iconPathForm);
    const QString victim = m_home->path() + "/" + relativeVictim;
    QDir().mkpath(QFileInfo(victim).absolutePath());
    // The folder must really exist, so that the paths through it resolve and the victim survives
    // because of the check, not because the path led nowhere.
    QDir().mkpath(iconsFolder());
    QVERIFY(solidIcon(Qt::red).save(victim, "PNG"));
    QDir::setCurrent(m_home->path()); // so that a relative path would name the victim
    const QString iconPath = QString(iconPathForm).replace("%1", m_home->path()).replace("%2", iconsFolder());
    // Set directly, because an entry made from a name and bundle works out its own path; only
    // stored data can bring in a foreign one.
    m_defaults->setBlacklistedApps(
        QVariantList{QVariantMap{{"name", "T"}, {"bundle", "t"}, {"iconPath", iconPath}}});

    auto &manager = relaunch();
    manager.removeAppsAtIndexes({0});
    // The entry is removed all the same: refusing to delete the file does not block the change to
    // the list.
    QVERIFY(manager.apps().isEmpty());
    QVERIFY(QFileInfo::exists(victim));
    QVERIFY(QFileInfo(iconsFolder()).isDir());
}

void TestExceptionList::symbolicLinkAsAppIconsIsRefused()
{
    // AppIcons pointing elsewhere, where a file lies that nothing of ours may touch.
    const QString target = m_home->path() + "/elsewhere";
    QVERIFY(QDir().mkpath(target));
    // Creates only the parent, since the link is about to take the name AppIcons and linking fails
    // where something already exists.
    QVERIFY(QDir().mkpath(QFileInfo(iconsFolder()).absolutePath()));
    QVERIFY(QFile::link(target, iconsFolder()));
    QVERIFY(solidIcon(Qt::blue).save(target + "/org.example.kept.png", "PNG"));

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^The icon folder .*/AppIcons is a symbolic link; "
                                            "application icons are neither written nor removed there$"));
    auto app = RHBlacklistedApp::appWithName_bundle_icon("Editor", "org.example.editor", solidIcon(Qt::red));
    // The entry still gets its usual path under AppIcons, though no file will be written there.
    QCOMPARE(app->iconPath(), iconsFolder() + "/org.example.editor.png");
    m_manager->addBlackListedApp(app);
    QTest::failOnWarning(QRegularExpression("symbolic link")); // said once only
    m_manager->addBlackListedApp(
        RHBlacklistedApp::appWithName_bundle_icon("Other", "org.example.other", solidIcon(Qt::red)));
    // Both entries join the list despite having no icon file, so the refusal concerns the pictures
    // only.
    QCOMPARE(m_manager->apps().size(), 2);
    QCOMPARE(filesUnder(target), QStringList{"org.example.kept.png"});

    // Nor does a removal delete anything through it.
    m_defaults->setBlacklistedApps(
        QVariantList{QVariantMap{{"name", "Kept"},
                                 {"bundle", "org.example.kept"},
                                 {"iconPath", iconsFolder() + "/org.example.kept.png"}}});
    // The ban on further symbolic link warnings is still in force, so this removal by a new
    // manager must be silent too.
    relaunch().removeAppsAtIndexes({0});
    QCOMPARE(filesUnder(target), QStringList{"org.example.kept.png"});
}

void TestExceptionList::codingAndDescription()
{
    auto app = RHBlacklistedApp::appWithName_bundle_icon("Editor", "com.example.Editor", solidIcon(Qt::red));
    platform::KeyedCoder coder;
    app->encodeWithCoder(coder);
    // The coder and the settings array use the same form, so name, bundle and icon path travel and
    // the picture itself does not.
    QCOMPARE(coder.archive(), app->dictionaryValue());
    auto decoded = RHBlacklistedApp::initWithCoder(coder);
    QCOMPARE(decoded->name(), "Editor");
    QCOMPARE(decoded->bundle(), "com.example.Editor");
    QCOMPARE(decoded->iconPath(), app->iconPath());
    QVERIFY(decoded->icon().isNull());
    QVERIFY(RHBlacklistedApp::supportsSecureCoding());
    // A value of the wrong type is not decoded.
    const auto tampered =
        RHBlacklistedApp::initWithCoder(platform::KeyedCoder({{"name", 5}, {"bundle", "b"}}));
    // Checks for null, not merely empty: the number 5 is neither converted to "5" nor replaced by
    // an empty string.
    QVERIFY(tampered->name().isNull());

    QCOMPARE(app->valueForKey("bundle"), QVariant("com.example.Editor"));
    QCOMPARE(app->valueForKey("name"), QVariant("Editor"));
    // The text contains the object's address, so the expected string is built from the same
    // pointer, with %p taking care of how the platform writes it.
    QCOMPARE(app->description(),
             QString::asprintf("<RHBlacklistedApp: %p name=Editor, bundle=com.example.Editor>",
                               static_cast<void *>(app.get())));
}

// The guiless main creates no GUI application, so the tests run without a display; QImage works
// without one. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestExceptionList)
#include "tst_exceptionlist.moc"
