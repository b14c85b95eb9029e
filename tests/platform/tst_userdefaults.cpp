// The user-defaults store on real files: the registered layer, typed reads, writes that reach
// the disk before the setter returns and survive a kill, unreadable files moved aside, and
// key observers.
#include <QtTest>

#include "platform/AppPaths.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "support/CraftedPropertyLists.h"
#include "support/TempHome.h"

#include <csignal>
#include <memory>

using platform::PropertyList;
using platform::UserDefaults;

namespace {

// Puts UserDefaults through real files in a temporary home made anew for each test row. Many tests
// change one store and then open a second on the same path, because that shows what reached the
// disk and not just what the first store remembers. The program has two roles: given
// kWriterArgument and a path, main() runs writeForever() in place of the tests, and
// writesSurviveAKill() starts it that way, counts the rounds it prints and kills it. Expected log
// lines are announced with ignoreMessage() before the call that makes them, or gathered by
// SettingsLog.
constexpr char kWriterArgument[] = "--write-forever";

// The child side of the kill test: rewrite a large value under one key forever, printing the
// round number after each write has returned.
int writeForever(const QString &path)
{
    UserDefaults store(path);
    QTextStream out(stdout);
    for (qint64 round = 1;; ++round) {
        // The round goes into the same value as the payload, so a reader can tell which write the
        // 512 KiB belong to. The fill letter changes with the round: round 1 gives 'b', round 26
        // gives 'a' again.
        store.setObject(
            QVariantMap{{"round", round}, {"payload", QByteArray(512 * 1024, char('a' + round % 26))}},
            "big");
        // Written second, so a kill between the two setters leaves "big" one round ahead of
        // "round", never behind it.
        store.setInteger(round, "round");
        // Qt::endl flushes, so the parent sees a number as soon as both setters of that round have
        // returned, and not before.
        out << round << Qt::endl;
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check in here leaves only this helper; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The store's own log lines ("Settings file ...") while it lives, passed on to Qt Test too.
class SettingsLog {
public:
    // Only one SettingsLog may live at a time. A second would take handle() itself for the
    // previous handler, and handle() would then call itself without end.
    SettingsLog() { s_previous = qInstallMessageHandler(&SettingsLog::handle), s_lines.clear(); }
    ~SettingsLog() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith("Settings file "))
            s_lines << message;
        // Passing the line on keeps Qt Test's own message handling at work, such as
        // ignoreMessage() and failOnWarning().
        s_previous(type, context, message);
    }
    // Qt takes a plain function pointer as message handler, with no room for an object, so the
    // state has to be static.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

class TestUserDefaults : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row, so no row sees the files of the one
    // before.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void standardFileFollowsXdgConfigHome();
    void registeredLayerAnswersOnlyWhileAbsent();
    void typedReadsOfAbsentKeys_data();
    void typedReadsOfAbsentKeys();
    void typedReadsByStoredType_data();
    void typedReadsByStoredType();
    void everyWriteIsOnDiskWhenTheSetterReturns();
    void observersSeeTheWriteAndCanLeave();
    void refusedValueChangesNothing();
    void unreadableFileIsMovedAside_data();
    void unreadableFileIsMovedAside();
    void craftedFilesAreMovedAsideOrWriteBack_data();
    void craftedFilesAreMovedAsideOrWriteBack();
    void staleTemporariesAreClearedAtStart();
    void readsABinaryFile();
    void writeFailureIsReportedAndKeepsTheValue();
    void writesSurviveAKill();

private:
    QString path() const { return m_home->configHome() + "/umbrato/test.plist"; }
    std::unique_ptr<TempHome> m_home;
};

void TestUserDefaults::standardFileFollowsXdgConfigHome()
{
    // The path follows the environment as it is at the time of the call, which is why the changes
    // to the variables below take effect at once.
    QCOMPARE(UserDefaults::standardFilePath(), m_home->configHome() + "/umbrato/app.umbrato.Umbrato.plist");
    QCOMPARE(platform::AppPaths::appIconsFolder(), m_home->dataHome() + "/umbrato/AppIcons");
    QCOMPARE(platform::AppPaths::autostartFolder(), m_home->configHome() + "/autostart");
    // The XDG rules want absolute paths; a relative one counts as unset, and .config under the
    // home folder is used.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    QCOMPARE(platform::AppPaths::configHome(), m_home->path() + "/.config");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(platform::AppPaths::appDataFolder(), m_home->path() + "/.local/share/umbrato");
}

void TestUserDefaults::registeredLayerAnswersOnlyWhileAbsent()
{
    UserDefaults store(path());
    store.registerDefaults({{"a", true}, {"n", qint64(5)}});
    QVERIFY(!QFileInfo::exists(path())); // registering writes nothing
    QCOMPARE(store.boolForKey("a"), true);
    QCOMPARE(store.integerForKey("n"), qint64(5));
    QVERIFY(!store.hasStoredValue("a"));

    store.setBool(false, "a");
    QCOMPARE(store.boolForKey("a"), false);
    // Removing takes away the stored false only, so the registered true shows through again.
    store.removeObjectForKey("a");
    QCOMPARE(store.boolForKey("a"), true);

    UserDefaults reread(path());
    // Empty because "a" was removed again and "n" was only ever registered.
    QCOMPARE(reread.storedValues(), QVariantMap{}); // the registered layer never reaches the file
    // This store has registered nothing itself, so it answers with the plain default for a missing
    // key.
    QCOMPARE(reread.boolForKey("a"), false);
}

void TestUserDefaults::typedReadsOfAbsentKeys_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("bool") << "bool" << QVariant(false);
    QTest::newRow("integer") << "integer" << QVariant(qint64(0));
    QTest::newRow("double") << "double" << QVariant(0.0);
    QTest::newRow("string") << "string" << QVariant(QString());
    QTest::newRow("data") << "data" << QVariant(QByteArray());
    // Arrays and dictionaries have a real "nothing" as their answer, shown here as an invalid
    // QVariant; the other readers fall back to zero, false or empty.
    QTest::newRow("array") << "array" << QVariant();
    QTest::newRow("dictionary") << "dictionary" << QVariant();
}

static QVariant readAs(const UserDefaults &store, const QString &reader, const QString &key)
{
    if (reader == "bool")
        return store.boolForKey(key);
    if (reader == "integer")
        return store.integerForKey(key);
    if (reader == "double")
        return store.doubleForKey(key);
    if (reader == "string")
        return store.stringForKey(key);
    if (reader == "data")
        return store.dataForKey(key);
    // An array reader without a result becomes an invalid QVariant, which keeps "no array" apart
    // from an empty array.
    if (reader == "array")
        return store.arrayForKey(key) ? QVariant(*store.arrayForKey(key)) : QVariant();
    if (reader == "dictionary")
        return store.dictionaryForKey(key) ? QVariant(*store.dictionaryForKey(key)) : QVariant();
    // A misspelt reader name in a table gives this text, which no row expects, so the row fails
    // and is noticed.
    return "unknown reader";
}

void TestUserDefaults::typedReadsOfAbsentKeys()
{
    QFETCH(QString, reader);
    QFETCH(QVariant, expected);
    UserDefaults store(path());
    QCOMPARE(readAs(store, reader, "absent"), expected);
}

void TestUserDefaults::typedReadsByStoredType_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("registered");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer as bool") << QVariant(qint64(2)) << QVariant() << "bool" << QVariant(true);
    QTest::newRow("real as integer truncates")
        << QVariant(2.9) << QVariant() << "integer" << QVariant(qint64(2));
    // Far beyond what a qint64 can hold, so the answer is 0 and not a cut-off number.
    QTest::newRow("huge real as integer")
        << QVariant(1e300) << QVariant() << "integer" << QVariant(qint64(0));
    QTest::newRow("integer as double") << QVariant(qint64(3)) << QVariant() << "double" << QVariant(3.0);
    // Text is not parsed as a number: "12" counts as the wrong type, and the registered 4 answers
    // instead of 12.
    QTest::newRow("string as integer falls to registered")
        << QVariant("12") << QVariant(qint64(4)) << "integer" << QVariant(qint64(4));
    QTest::newRow("string as bool, nothing registered")
        << QVariant("YES") << QVariant() << "bool" << QVariant(false);
    QTest::newRow("number as array") << QVariant(qint64(1)) << QVariant() << "array" << QVariant();
    QTest::newRow("array as string") << QVariant(QVariantList{"x"}) << QVariant("reg") << "string"
                                     << QVariant("reg");
    QTest::newRow("string as data") << QVariant("x") << QVariant() << "data" << QVariant(QByteArray());
    // Neither layer holds a number here, so the reader ends at its own default of 0.
    QTest::newRow("wrong registered type too")
        << QVariant("x") << QVariant("y") << "integer" << QVariant(qint64(0));
}

void TestUserDefaults::typedReadsByStoredType()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, registered);
    QFETCH(QString, reader);
    QFETCH(QVariant, expected);
    // The value is set through a store that is gone by the end of the line, so the next one has to
    // read it from the file.
    UserDefaults(path()).setObject(stored, "k");
    UserDefaults store(path()); // as read back from the file
    // An invalid QVariant in the table means that nothing is registered for the row.
    if (registered.isValid())
        store.registerDefaults({{"k", registered}});
    QCOMPARE(readAs(store, reader, "k"), expected);
    // Reported at most once, however often it is read (the engine reads some keys every tick).
    QTest::failOnWarning(QRegularExpression("wrong type"));
    QCOMPARE(readAs(store, reader, "k"), expected);
}

void TestUserDefaults::everyWriteIsOnDiskWhenTheSetterReturns()
{
    UserDefaults store(path());
    const QVariantMap values{{"b", true},
                             {"i", qint64(-3)},
                             {"d", 0.25},
                             {"s", "text"},
                             {"x", QByteArray("\x01", 1)},
                             {"a", QVariantList{1, "two"}},
                             {"m", QVariantMap{{"k", 1}}}};
    QVariantMap expected;
    // QVariantMap goes through its keys in order, so "a" is written first and "x" last, and the
    // file is checked after each single write.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QVERIFY(store.setObject(it.value(), it.key()));
        expected.insert(it.key(), it.value());
        // The file is read twice, once by the parser alone and once through a new store; both must
        // find the same values.
        QCOMPARE(PropertyList::readFile(path()).value.toMap(), UserDefaults(path()).storedValues());
        // Compares the keys alone, to show that a write adds its own key and loses none of the
        // earlier ones.
        QCOMPARE(UserDefaults(path()).storedValues().keys(), expected.keys());
    }
    QVERIFY(store.removeObjectForKey("s"));
    QVERIFY(!UserDefaults(path()).hasStoredValue("s"));
}

void TestUserDefaults::observersSeeTheWriteAndCanLeave()
{
    UserDefaults store(path());
    store.registerDefaults({{"k", qint64(9)}});
    QVariantList seen;
    QList<bool> onDisk;
    // The observer opens a second store on the file while the setter is still running, to see
    // whether the write came before the call.
    const auto token = store.addObserver("k", [&](const QString &key, const QVariant &value) {
        QCOMPARE(key, "k");
        seen << value;
        onDisk << (UserDefaults(path()).storedValues().value("k") == value);
    });
    store.addObserver("other", [&](const QString &, const QVariant &) { seen << "other"; });
    store.setInteger(1, "k");
    store.removeObjectForKey("k"); // the observer then sees the registered value
    // The list also shows that the observer of "other" was not called, since it would have added
    // its own entry.
    QCOMPARE(seen, (QVariantList{qint64(1), qint64(9)}));
    // After the write the file holds 1, the value the observer was given. After the removal the
    // file has no "k" while the observer is given the registered 9, so the comparison is false.
    QCOMPARE(onDisk, (QList<bool>{true, false}));
    store.removeObserver(token);
    store.setInteger(2, "k");
    // Still the two earlier entries: the write of 2 came after the observer had left.
    QCOMPARE(seen.size(), 2);
}

void TestUserDefaults::refusedValueChangesNothing()
{
    UserDefaults store(path());
    store.setInteger(1, "k");
    int calls = 0;
    store.addObserver("k", [&](const QString &, const QVariant &) { ++calls; });
    QTest::ignoreMessage(QtWarningMsg, "Setting k not changed: the value is not a property-list value");
    // A QColor has no place in a property list, so the setter answers false, the stored 1 stays
    // and the observer is not called.
    QVERIFY(!store.setObject(QColor(Qt::red), "k"));
    QCOMPARE(store.integerForKey("k"), qint64(1));
    QCOMPARE(calls, 0);
}

void TestUserDefaults::unreadableFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("garbage") << QByteArray("{ not a plist");
    QTest::newRow("half-written XML")
        << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>isEn");
    // Sound XML, but the store needs a dictionary at the top, so a list counts as unreadable too.
    QTest::newRow("top level array") << PropertyList::toXml(QVariantList{1, 2});
    QTest::newRow("binary garbage") << QByteArray("bplist00\x01\x02\x03", 11);
    // An existing file without content is treated as damaged and moved aside, unlike a file that
    // is not there.
    QTest::newRow("empty file") << QByteArray();
    // One byte over the limit, the smallest size that has to be refused.
    QTest::newRow("too large") << QByteArray(PropertyList::kMaxFileSize + 1, '<');
}

void TestUserDefaults::unreadableFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    writeFile(path(), content);
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression("^Settings file .*test\\.plist cannot be read .* moved it to "
                           ".*test\\.plist\\.corrupt-\\d{8}T\\d{6}Z and starting from the defaults$"));
    UserDefaults store(path());
    QVERIFY(!store.movedAsideTo().isEmpty());
    QVERIFY(!QFileInfo::exists(path()));
    QFile aside(store.movedAsideTo());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content); // the user's data is kept as it was
    QCOMPARE(store.storedValues(), QVariantMap{});

    // Defaults are registered after the bad file is gone, and the store must then work and write
    // as after a first start.
    store.registerDefaults({{"isEnabled", true}});
    QCOMPARE(store.boolForKey("isEnabled"), true);
    QVERIFY(store.setBool(false, "isEnabled"));
    QCOMPARE(UserDefaults(path()).boolForKey("isEnabled"), false);
    // The new settings file must not replace or remove the one moved aside.
    QVERIFY(QFileInfo::exists(store.movedAsideTo()));

    // A second bad file in the same second gets its own name.
    writeFile(path(), content);
    // The end of the name is left open in this pattern, because a second file in the same second
    // cannot have the plain time stamp as its whole ending.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings file .* moved it to .*"));
    UserDefaults again(path());
    QVERIFY(QFileInfo::exists(again.movedAsideTo()));
    QVERIFY(again.movedAsideTo() != store.movedAsideTo());
}

void TestUserDefaults::craftedFilesAreMovedAsideOrWriteBack_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("movedAside");
    QTest::addColumn<QVariantMap>("loaded");
    QTest::addColumn<QString>("logged"); // a pattern of the one line logged; empty: nothing
    const QString aside = "cannot be read .*; moved it to .* and starting from the defaults$";
    QTest::newRow("closers hidden in a comment, 300,000 deep")
        << crafted::nestedXmlBehind("comment", 300000) << true << QVariantMap() << aside;
    QTest::newRow("chain of 24 shared references")
        << crafted::sharedChain(24) << true << QVariantMap() << aside;
    // Small enough to read but not to write back. In CDATA a '<' takes one byte, and written as an
    // entity it takes four, so a quarter of the limit plus one comes out above it: with a limit of
    // 100, 26 characters would become 104 bytes.
    QTest::newRow("CDATA that writes back larger than the limit")
        << crafted::plistXml("<dict><key>text</key><string><![CDATA[" +
                             QByteArray(PropertyList::kMaxFileSize / 4 + 1, '<') + "]]></string></dict>")
        << true << QVariantMap() << "could not be written back: larger than";
    // Each character takes four bytes as an entity, so 1,280,000 of them make 5,120,000 bytes. The
    // file is large but within the limit, so it loads whole and nothing is logged.
    QTest::newRow("1.28 million entities (5 MB)")
        << crafted::entityFlood(1280000) << false << QVariantMap{{"text", QString(1280000, '<')}} << "";
    // The closing tags in the comment must not count: the list after it is sound and has to load
    // as usual.
    QTest::newRow("closers hidden in a comment, sound list")
        << crafted::plistXml("<!-- </dict></dict> --><dict><key>isEnabled</key><false/></dict>") << false
        << QVariantMap{{"isEnabled", false}} << "";
    // For files that are sound but for one value: that value is left out and named in the log, the
    // rest is kept, and the file is not moved aside.
    const QString dropped = "holds 1 value\\(s\\) that cannot be written back; left them out \\(the first, "
                            "when: a date out of range\\)$";
    QTest::newRow("binary NaN date") << crafted::binaryWithDate(qQNaN()) << false
                                     << QVariantMap{{"isEnabled", false}} << dropped;
    QTest::newRow("binary date far out of range")
        << crafted::binaryWithDate(-1e12) << false << QVariantMap{{"isEnabled", false}} << dropped;
    QTest::newRow("XML date past 2069")
        << crafted::plistXml(
               "<dict><key>isEnabled</key><false/><key>when</key><date>2100-01-01T00:00:00Z</date></dict>")
        << false << QVariantMap{{"isEnabled", false}} << dropped;
}

void TestUserDefaults::craftedFilesAreMovedAsideOrWriteBack()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, movedAside);
    QFETCH(QVariantMap, loaded);
    QFETCH(QString, logged);
    writeFile(path(), content);
    QStringList lines;
    std::unique_ptr<UserDefaults> store;
    {
        SettingsLog log;
        store = std::make_unique<UserDefaults>(path());
        // The lines are copied before log goes out of scope, so they cover the opening of the
        // store and nothing after it.
        lines = log.lines();
    }
    QCOMPARE(lines.size(), logged.isEmpty() ? 0 : 1);
    if (!logged.isEmpty())
        QVERIFY2(lines.first().contains(QRegularExpression(logged)), qPrintable(lines.first()));
    QCOMPARE(!store->movedAsideTo().isEmpty(), movedAside);
    if (movedAside) {
        QFile kept(store->movedAsideTo());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file moved aside must match the input byte for byte, however odd it was.
        QCOMPARE(kept.readAll(), content);
    }
    QCOMPARE(store->storedValues(), loaded);

    // Whichever way it went, a change is written and is there at the next start.
    QVERIFY(store->setInteger(7, "windowMode"));
    // The map for the next start is what was loaded plus this key; a value left out at loading
    // must not come back.
    loaded.insert("windowMode", qint64(7));
    const UserDefaults next(path());
    QVERIFY(next.movedAsideTo().isEmpty());
    QCOMPARE(next.storedValues(), loaded);
}

void TestUserDefaults::staleTemporariesAreClearedAtStart()
{
    // Makes the folder and a sound settings file, so the store below has a normal start with only
    // the extra files around it.
    UserDefaults(path()).setInteger(1, "k");
    const QDir folder = QFileInfo(path()).absoluteDir();
    // What a writer killed between writing its temporary file and renaming it leaves.
    const QStringList stale{"test.plist.writing-Ab12Cd", "test.plist.writing-zzzzzz"};
    // Names writeFile() never makes, which may be the user's own.
    const QStringList kept{
        "test.plist.writing-Ab12C", "test.plist.writing-Ab12Cde",          "test.plist.backup",
        "test.plist.AbCdEf",        "test.plist.corrupt-20240101T000000Z", "other.plist.writing-Ab12Cd"};
    for (const QString &name : stale + kept)
        writeFile(folder.filePath(name), "<?xml version=\"1.0\"?><plist><dict/></plist>");

    UserDefaults store(path());
    QCOMPARE(store.integerForKey("k"), qint64(1));
    QStringList expected = kept + QStringList{"test.plist"};
    expected.sort();
    // The whole folder is compared, so the test fails for a leftover that stays, for a file
    // wrongly removed and for a new one that appears. Both lists are sorted so that they can
    // match.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestUserDefaults::readsABinaryFile()
{
    // Written by another tool in the binary form: {"isEnabled": false, "windowMode": 1, ...}.
    writeFile(path(), QByteArray::fromHex(
                          "62706c6973743030d201020304596973456e61626c65645a77696e646f774d6f6465081001"
                          "080d1722230000000000000101000000000000000500000000000000000000000000000025"));
    UserDefaults store(path());
    // The binary form is a sound settings file and must not be mistaken for a damaged one.
    QVERIFY(store.movedAsideTo().isEmpty());
    QCOMPARE(store.boolForKey("isEnabled"), false);
    QCOMPARE(store.integerForKey("windowMode"), qint64(1));
    store.setInteger(2, "windowMode"); // and it is written back as XML
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("<?xml"));
}

void TestUserDefaults::writeFailureIsReportedAndKeepsTheValue()
{
    // A plain file stands where the settings folder would have to be, so the folder cannot be made
    // and the write has to fail.
    writeFile(m_home->path() + "/blocker", "a file where a folder should be");
    UserDefaults store(m_home->path() + "/blocker/settings.plist");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Could not write the settings to .*blocker/settings\\.plist:"));
    // The setter reports the failure by answering false, yet the new value stays in memory and is
    // read back below.
    QVERIFY(!store.setInteger(3, "k"));
    QCOMPARE(store.integerForKey("k"), qint64(3));
}

void TestUserDefaults::writesSurviveAKill()
{
    // A child process rewrites the file as fast as it can; it is killed at once after a
    // varying number of acknowledged writes, so the kill lands inside some later write.
    for (int attempt = 0; attempt < 12; ++attempt) {
        QProcess writer;
        // Starts this same program again; the two arguments lead main() into writeForever() and
        // past the tests.
        writer.start(QCoreApplication::applicationFilePath(), {kWriterArgument, path()});
        QVERIFY(writer.waitForStarted());
        qint64 acknowledged = 0;
        // Gives 1, 2, 3, 4 and then 1 again, so the twelve attempts kill after each count three
        // times. It is never 0: with at least one round acknowledged, both keys come from this
        // child and not from an earlier attempt.
        const qint64 wanted = 1 + attempt % 4;
        while (acknowledged < wanted) {
            if (!writer.canReadLine())
                QVERIFY(writer.waitForReadyRead(10000));
            // Takes in whatever lines have already arrived, so acknowledged may end up higher than
            // wanted; the checks below go by the number really read.
            while (writer.canReadLine())
                acknowledged = writer.readLine().trimmed().toLongLong();
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());

        // Read with the parser and not through a store, since a store would move a damaged file
        // aside and hide the very failure looked for.
        const auto result = PropertyList::readFile(path());
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QVariantMap stored = result.value.toMap();
        // The next start clears whatever temporary file the kill left.
        UserDefaults(path()).storedValues();
        QCOMPARE(QFileInfo(path()).absoluteDir().entryList({"*.writing-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        // Every acknowledged write is there; at most the one in progress may be missing.
        QVERIFY(stored.value("round").toLongLong() >= acknowledged);
        const QVariantMap big = stored.value("big").toMap();
        // May be ahead of "round" by one: after a kill between the two setters of round 4, "big"
        // holds 4 and "round" still 3.
        QVERIFY(big.value("round").toLongLong() >= acknowledged);
        // A payload of full length shows that the value was replaced as a whole and not cut off by
        // the kill.
        QCOMPARE(big.value("payload").toByteArray().size(), 512 * 1024);
    }
}

int main(int argc, char **argv)
{
    // Checked before Qt Test sees the arguments, as it would not know this one. Three arguments
    // are the program, the flag and the path.
    if (argc == 3 && qstrcmp(argv[1], kWriterArgument) == 0) {
        QCoreApplication app(argc, argv);
        // The loop in writeForever() has no end; the child stops when the parent kills it.
        return writeForever(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestUserDefaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userdefaults.moc"
