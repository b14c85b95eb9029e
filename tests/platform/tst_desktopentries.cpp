// Desktop-entry lookup from WM_CLASS and the /proc process table, on real files in a fresh
// temporary XDG data folder.
#include "platform/workspace/DesktopEntryIndex.h"
#include "platform/workspace/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Writes small .desktop files into a temporary folder, points the XDG variables at it and asks the
// shared DesktopEntryIndex which application a window class belongs to. init() and cleanup() run
// around each test and each data row, and both invalidate the index because it outlives them.
// write() puts a file under one of three roots: home for the user, sys1 and sys2 for the system.
// processIdentity() needs none of these files and checks the shared ProcessTable against this
// process and a child it starts and kills.
class TestDesktopEntries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void match_data();
    void match();
    void userEntryShadowsSystemEntry();
    void processIdentity();

private:
    void write(const QString &dir, const QString &relative, const QByteArray &text);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDesktopEntries::init()
{
    // Assigning the new folder deletes the one from the previous test or row, so no entry carries
    // over.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS",
            (m_dir->filePath(QStringLiteral("sys1")) + u':' + m_dir->filePath(QStringLiteral("sys2")))
                .toLocal8Bit());
    // The index is shared by the whole process and may still hold entries found under the earlier
    // variables.
    platform::DesktopEntryIndex::shared().invalidate();
}

void TestDesktopEntries::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    platform::DesktopEntryIndex::shared().invalidate();
}

void TestDesktopEntries::write(const QString &dir, const QString &relative, const QByteArray &text)
{
    const QString path = m_dir->filePath(dir + QStringLiteral("/applications/") + relative);
    // The relative path may have a subfolder of its own, as in "kde/konsole.desktop", so the
    // file's parent is created and not just "applications".
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestDesktopEntries::match_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<QString>("name");

    // Has no Name, so a row that adds none tests the fallback for the name.
    const QByteArray app = "[Desktop Entry]\nType=Application\n";
    QTest::newRow("StartupWMClass equals the class")
        << "org.ex.Edit.desktop" << app + "Name=Edit\nStartupWMClass=Ed\n"
        << "ed"
        << "Ed"
        << "org.ex.Edit"
        << "Edit";
    QTest::newRow("StartupWMClass equals the instance")
        << "org.ex.Edit.desktop" << app + "Name=Edit\nStartupWMClass=ed\n"
        << "ed"
        << "Ed"
        << "org.ex.Edit"
        << "Edit";
    // The instance "Navigator" matches nothing here; the class finds the id although its first
    // letter differs in case.
    QTest::newRow("id equals the class, any case") << "firefox-esr.desktop" << app + "Name=Firefox ESR\n"
                                                   << "Navigator"
                                                   << "Firefox-esr"
                                                   << "firefox-esr"
                                                   << "Firefox ESR";
    // The slash of the subfolder becomes a dash in the id, so "kde/konsole.desktop" is found as
    // "kde-konsole".
    QTest::newRow("subfolder id") << "kde/konsole.desktop" << app + "Name=Konsole\n"
                                  << "konsole"
                                  << "kde-konsole"
                                  << "kde-konsole"
                                  << "Konsole";
    // With no matching entry the class itself serves as both identifier and name, hence "Ed"
    // twice.
    QTest::newRow("key in another group does not count")
        << "a.desktop" << app + "Name=A\n[Desktop Action x]\nStartupWMClass=Ed\n"
        << "ed"
        << "Ed"
        << "Ed"
        << "Ed";
    // The id "ed" would match the class if the type were right. The identifier's case tells the
    // outcomes apart: "ed" comes from the file, "Ed" is the fallback to the class.
    QTest::newRow("not an application")
        << "ed.desktop" << QByteArray("[Desktop Entry]\nType=Link\nName=E\n") << "ed"
        << "Ed"
        << "Ed"
        << "Ed";
    QTest::newRow("hidden") << "ed.desktop" << app + "Name=E\nHidden=true\n"
                            << "ed"
                            << "Ed"
                            << "Ed"
                            << "Ed";
    // The lower-case identifier shows that the entry was found; only its missing name is taken
    // from the class.
    QTest::newRow("no name falls back to the class") << "ed.desktop" << app << "ed"
                                                     << "Ed"
                                                     << "ed"
                                                     << "Ed";
    QTest::newRow("empty class: the instance finds the id") << "ed.desktop" << app + "Name=Edit\n"
                                                            << "ed"
                                                            << ""
                                                            << "ed"
                                                            << "Edit";
    QTest::newRow("empty class, no name: the instance names it") << "ed.desktop" << app << "ed"
                                                                 << ""
                                                                 << "ed"
                                                                 << "ed";
    // An empty key must not be taken as equal to an empty class or instance, or this entry would
    // match windows that have neither.
    QTest::newRow("no WM_CLASS: nothing, not even an empty StartupWMClass")
        << "ed.desktop" << app + "Name=Edit\nStartupWMClass=\n"
        << ""
        << ""
        << ""
        << "";
    // The length is given because the literal would otherwise end at its NUL: 11 bytes for the
    // Name line and 18 for the StartupWMClass line make 29. The name is cut to "Ed", yet the next
    // line is still read, since the entry matches by it.
    QTest::newRow("a NUL ends the value")
        << "org.ex.Edit.desktop" << app + QByteArray("Name=Ed\0it\nStartupWMClass=Ed\n", 29) << "ed"
        << "Ed"
        << "org.ex.Edit"
        << "Ed";
}

void TestDesktopEntries::match()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, instance);
    QFETCH(QString, windowClass);
    QFETCH(QString, bundle);
    QFETCH(QString, name);
    // The index was invalidated in init(), before this file existed, so it has to read the folders
    // no earlier than the lookup below.
    write(QStringLiteral("sys1"), file, text);
    const auto match = platform::DesktopEntryIndex::shared().matchForWindowClass(instance, windowClass);
    QCOMPARE(match.bundleIdentifier, bundle);
    QCOMPARE(match.name, name);
}

void TestDesktopEntries::userEntryShadowsSystemEntry()
{
    write(QStringLiteral("sys2"), QStringLiteral("org.ex.Edit.desktop"),
          "[Desktop Entry]\nType=Application\nName=System\nStartupWMClass=Ed\n");
    // The same relative path gives both files the same id, and the one under XDG_DATA_HOME wins
    // although it was written second.
    write(QStringLiteral("home"), QStringLiteral("org.ex.Edit.desktop"),
          "[Desktop Entry]\nType=Application\nName=Mine\nStartupWMClass=Ed\n");
    QCOMPARE(platform::DesktopEntryIndex::shared().matchForWindowClass("ed", "Ed").name,
             QStringLiteral("Mine"));

    // A user entry that hides the id hides the system one too.
    platform::DesktopEntryIndex::shared().invalidate();
    // Opening for writing empties the file, so this replaces the visible user entry from above.
    write(QStringLiteral("home"), QStringLiteral("org.ex.Edit.desktop"),
          "[Desktop Entry]\nType=Application\nHidden=true\n");
    // "Ed" is the fallback to the class; the system entry would have given "org.ex.Edit".
    QCOMPARE(platform::DesktopEntryIndex::shared().matchForWindowClass("ed", "Ed").bundleIdentifier,
             QStringLiteral("Ed"));
}

void TestDesktopEntries::processIdentity()
{
    auto &table = platform::ProcessTable::shared();
    const auto self = table.identityForPid(std::int32_t(::getpid()));
    QCOMPARE(self.pid, ::getpid());
    QVERIFY(self.startTime > 0);
    QCOMPARE(table.identityForPid(std::int32_t(::getpid())), self);
    // Zero and negative numbers name no single process and give the empty identity.
    QCOMPARE(table.identityForPid(0), platform::ProcessIdentity{});
    QCOMPARE(table.identityForPid(-5), platform::ProcessIdentity{});

    // A process that ends is noticed at the next check, not answered from the cache.
    QProcess child;
    // Sleeps far longer than the checks take, so the child ends only when it is killed below.
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    const auto pid = std::int32_t(child.processId());
    const auto identity = table.identityForPid(pid);
    QCOMPARE(identity.pid, pid);
    // Equal start times are allowed, because the clock may not have advanced between the two
    // starts.
    QVERIFY(identity.startTime >= self.startTime);
    QCOMPARE(table.commandName(pid), QStringLiteral("sleep"));
    // The table is shared, so ends are counted from this value and not from zero.
    const auto ends = table.endCount();
    table.checkForEnds();
    QCOMPARE(table.endCount(), ends);
    QCOMPARE(table.identityForPid(pid), identity);
    child.kill();
    // Also collects the child's exit status. Until then a killed process stays in /proc as a
    // zombie.
    QVERIFY(child.waitForFinished());
    table.checkForEnds();
    // This process was looked up too but is still running, so exactly one end is added.
    QCOMPARE(table.endCount(), ends + 1);
    QCOMPARE(table.identityForPid(pid), platform::ProcessIdentity{});
}

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
