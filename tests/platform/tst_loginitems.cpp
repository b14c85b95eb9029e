// Login items as XDG autostart entries: the entry written (with the application's name and icon)
// and removed, Exec quoting, refused identifiers and failures answered NO.
#include <QtTest>

#include "platform/loginitems/AutostartLoginItems.h"
#include "support/DesktopEntryText.h"
#include "support/TempHome.h"

using platform::AutostartLoginItems;

class TestLoginItems : public QObject {
    Q_OBJECT
private slots:
    void enableWritesAnEntryAndDisableRemovesIt();
    void standardServiceWritesUnderXdgConfigHome();
    void execIsQuotedPerTheDesktopEntryRules_data();
    void execIsQuotedPerTheDesktopEntryRules();
    void refusedIdentifiersAndFailuresAnswerNo_data();
    void refusedIdentifiersAndFailuresAnswerNo();
};

void TestLoginItems::enableWritesAnEntryAndDisableRemovesIt()
{
    TempHome home;
    const QString folder = home.path() + "/autostart";
    AutostartLoginItems items(folder, "/usr/bin/umbrato");
    const QString path = folder + "/app.umbrato.Umbratohelper.desktop";
    QCOMPARE(items.entryPath("app.umbrato.Umbratohelper"), path);

    QVERIFY(items.setEnabled("app.umbrato.Umbratohelper", true));
    const QByteArray entry = readFile(path);
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QCOMPARE(desktopEntryValue(entry, "Type"), "Application");
    QCOMPARE(desktopEntryValue(entry, "Exec"), "\"/usr/bin/umbrato\"");
    QCOMPARE(desktopEntryValue(entry, "Name"), "Umbrato");
    QCOMPARE(desktopEntryValue(entry, "Icon"), "app.umbrato.Umbrato"); // the application's own icon
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{"app.umbrato.Umbratohelper.desktop"});

    QVERIFY(items.setEnabled("app.umbrato.Umbratohelper", true)); // again: still one entry
    QVERIFY(items.setEnabled("app.umbrato.Umbratohelper", false));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(items.setEnabled("app.umbrato.Umbratohelper", false)); // nothing to remove: already off
}

void TestLoginItems::standardServiceWritesUnderXdgConfigHome()
{
    TempHome home;
    QVERIFY(platform::LoginItems::standard().setEnabled("x.helper", true));
    const QByteArray entry = readFile(home.configHome() + "/autostart/x.helper.desktop");
    QCOMPARE(desktopEntryValue(entry, "Exec"),
             AutostartLoginItems::quotedExecArgument(QCoreApplication::applicationFilePath()));
    QVERIFY(platform::LoginItems::standard().setEnabled("x.helper", false));
    QVERIFY(!QFileInfo::exists(home.configHome() + "/autostart/x.helper.desktop"));
}

void TestLoginItems::execIsQuotedPerTheDesktopEntryRules_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("inFile"); // the Exec value as the file holds it
    QTest::newRow("plain") << "/usr/bin/umbrato"
                           << R"("/usr/bin/umbrato")";
    QTest::newRow("space") << "/opt/my apps/umbrato"
                           << R"("/opt/my apps/umbrato")";
    QTest::newRow("double quote") << R"(/a"b)"
                                  << R"("/a\\"b")";
    QTest::newRow("dollar and backtick") << "/a$b`c"
                                         << R"("/a\\$b\\`c")";
    QTest::newRow("backslash") << R"(/a\b)"
                               << R"("/a\\\\b")";
    QTest::newRow("percent") << "/a%fb"
                             << R"("/a%%fb")";
    QTest::newRow("semicolon and ampersand") << "/a;b&c"
                                             << R"("/a;b&c")";
    QTest::newRow("non-ASCII") << "/home/zoë/umbrato"
                               << R"("/home/zoë/umbrato")";
}

void TestLoginItems::execIsQuotedPerTheDesktopEntryRules()
{
    QFETCH(QString, program);
    QFETCH(QString, inFile);
    TempHome home;
    AutostartLoginItems items(home.path() + "/autostart", program);
    QVERIFY(items.setEnabled("a.helper", true));
    QCOMPARE(desktopEntryValue(readFile(items.entryPath("a.helper")), "Exec"), inFile);
}

void TestLoginItems::refusedIdentifiersAndFailuresAnswerNo_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("path in the identifier") << "../../escaped"
                                            << "/bin/u" << false;
    QTest::newRow("slash") << "a/b"
                           << "/bin/u" << false;
    QTest::newRow("leading dot") << ".hidden"
                                 << "/bin/u" << false;
    QTest::newRow("empty") << ""
                           << "/bin/u" << false;
    QTest::newRow("overlong") << QString(201, 'a') << "/bin/u" << false;
    QTest::newRow("newline in the program") << "a.helper"
                                            << "/bin/u\nX-Evil=1" << false;
    QTest::newRow("autostart folder is a file") << "a.helper"
                                                << "/bin/u" << true;
}

void TestLoginItems::refusedIdentifiersAndFailuresAnswerNo()
{
    QFETCH(QString, identifier);
    QFETCH(QString, program);
    QFETCH(bool, folderIsAFile);
    TempHome home;
    const QString folder = home.path() + "/autostart";
    if (folderIsAFile) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    AutostartLoginItems items(folder, program);
    if (!AutostartLoginItems::isValidIdentifier(identifier))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Refusing a login item with the identifier"));
    QVERIFY(!items.setEnabled(identifier, true));
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    QCOMPARE(files, folderIsAFile ? QStringList{folder} : QStringList{});
}

QTEST_GUILESS_MAIN(TestLoginItems)
#include "tst_loginitems.moc"
