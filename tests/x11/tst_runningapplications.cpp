// Running applications: client windows grouped by process with names and icons from desktop
// entries (real files in a fresh home), _NET_WM_ICON decoding, and the client list of a real X
// server read through a private Xvfb.
#include <QtTest>

#include "platform/workspace/DesktopEntryIndex.h"
#include "platform/workspace/RunningApplications.h"
#include "platform/x11/X11RunningApplications.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

#include <memory>
#include <vector>

using platform::ClientWindowInfo;
using platform::RunningApplicationRecord;

namespace {
// Builds the input for grouping without an X server. The icon stays null unless a test sets it,
// and a pid of 0 stands for a window whose process is unknown.
ClientWindowInfo client(std::int32_t pid, const QString &instance, const QString &windowClass,
                        bool inTaskbar = true)
{
    ClientWindowInfo info;
    info.pid = pid;
    info.instance = instance;
    info.windowClass = windowClass;
    info.inTaskbar = inTaskbar;
    return info;
}

// An opaque square of one colour, so that its size and a single pixel are enough to tell which
// source an icon came from.
QImage solid(QColor color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// "pid bundle name policy" per record, in order.
QStringList describe(const QList<RunningApplicationRecord> &records)
{
    // A missing identifier or name is written as "-", so "16 - - 0" is a record with neither. The
    // last number is 0 when at least one window of the process is in the taskbar and 1 when none
    // is.
    QStringList lines;
    for (const RunningApplicationRecord &r : records)
        lines << QString("%1 %2 %3 %4")
                     .arg(r.pid)
                     .arg(r.bundleIdentifier.value_or("-"), r.localizedName.value_or("-"))
                     .arg(r.activationPolicy);
    return lines;
}

// Lays images out as _NET_WM_ICON does: width, height, then width times height ARGB pixels, one
// image after the other. A 16x16 image takes 2 + 256 = 258 words, which is what the truncation
// rows count from.
std::vector<std::uint32_t> iconValue(const QList<QSize> &sizes)
{
    std::vector<std::uint32_t> value;
    for (const QSize &size : sizes) {
        value.push_back(std::uint32_t(size.width()));
        value.push_back(std::uint32_t(size.height()));
        // Each pixel is opaque and carries its image's width in the low bits, 0xff000010 for width
        // 16, so one pixel shows which image was decoded and that the reading started at the right
        // word.
        value.insert(value.end(), std::size_t(size.width() * size.height()),
                     0xff000000u | std::uint32_t(size.width()));
    }
    return value;
}
} // namespace

// QtTest runs init() and cleanup() around each test function and each data row, so a row that
// rewrites a desktop entry cannot influence the next one.
class TestRunningApplications : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void groupsWindowsByProcess_data();
    void groupsWindowsByProcess();
    void desktopEntryIconWinsOverTheWindowIcon();
    void desktopEntryIdsThatLeaveTheFolderAreRefused_data();
    void desktopEntryIdsThatLeaveTheFolderAreRefused();
    void netWmIconPicksAFittingImage_data();
    void netWmIconPicksAFittingImage();
    void readsTheClientListOfARealServer();
    void noServerGivesNoApplications();

private:
    void writeDesktopEntry(const QString &id, const QString &body);
    // Replaced by init() for every row; writeDesktopEntry() and the tests that write icons take
    // their paths from it, so it must exist before they run.
    std::unique_ptr<TempHome> m_home;
};

// The order matters: the home comes first because the paths below derive from it, and the index is
// invalidated last, once the entry is on disk. XDG_DATA_DIRS points into the home too, which keeps
// the machine's installed applications out of the lookups.
void TestRunningApplications::init()
{
    m_home = std::make_unique<TempHome>();
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home->path() + "/system"));
    QDir().mkpath(m_home->dataHome() + "/applications");
    writeDesktopEntry("org.example.Notes", "Name=Notes App\nStartupWMClass=Notes\n");
    platform::DesktopEntryIndex::shared().invalidate();
}

// The index is shared by the whole process and outlives the home, so it is told to forget the
// entries it read from there.
void TestRunningApplications::cleanup()
{
    m_home.reset();
    platform::DesktopEntryIndex::shared().invalidate();
}

// The body must be whole "Key=value" lines, as it is appended to the header unchanged. An existing
// entry with the same id is overwritten. The file is closed on return, but a caller that changes
// an entry after init() must invalidate the index itself.
void TestRunningApplications::writeDesktopEntry(const QString &id, const QString &body)
{
    QFile file(m_home->dataHome() + "/applications/" + id + ".desktop");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("[Desktop Entry]\nType=Application\nExec=true\n" + body).toUtf8());
}

void TestRunningApplications::groupsWindowsByProcess_data()
{
    QTest::addColumn<QList<ClientWindowInfo>>("windows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one window") << QList<ClientWindowInfo>{client(10, "notes", "Notes")}
                                << QStringList{"10 org.example.Notes Notes App 0"};
    QTest::newRow("no desktop entry: the class names it")
        << QList<ClientWindowInfo>{client(11, "xterm", "XTerm")} << QStringList{"11 XTerm XTerm 0"};
    // The first window of process 12 is not in the taskbar and the second is, which gives policy 0
    // for the whole process. Its windows are split by one of process 13, yet 12 stays first:
    // records follow the first appearance of each pid.
    QTest::newRow("two windows of one process")
        << QList<ClientWindowInfo>{client(12, "notes", "Notes", false), client(13, "xterm", "XTerm"),
                                   client(12, "notes", "Notes")}
        << QStringList{"12 org.example.Notes Notes App 0", "13 XTerm XTerm 0"};
    QTest::newRow("no taskbar window")
        << QList<ClientWindowInfo>{client(14, "tip", "Tip", false)} << QStringList{"14 Tip Tip 1"};
    // The first window has neither instance nor class, so the search for a name goes on to the
    // second instead of settling for "-".
    QTest::newRow("first named window names the process")
        << QList<ClientWindowInfo>{client(15, "", ""), client(15, "notes", "Notes")}
        << QStringList{"15 org.example.Notes Notes App 0"};
    QTest::newRow("no class at all") << QList<ClientWindowInfo>{client(16, "", "")}
                                     << QStringList{"16 - - 0"};
    // An instance alone is not used as an identifier. The next row shows what it can still do:
    // match the file name of a desktop entry.
    QTest::newRow("only an instance, no entry: no identifier")
        << QList<ClientWindowInfo>{client(17, "lonely", "")} << QStringList{"17 - - 0"};
    QTest::newRow("only an instance that names an entry")
        << QList<ClientWindowInfo>{client(18, "org.example.Notes", "")}
        << QStringList{"18 org.example.Notes Notes App 0"};
    // If 0 were treated as an ordinary pid, these two windows would merge into one record named A.
    QTest::newRow("windows without a pid stay apart")
        << QList<ClientWindowInfo>{client(0, "a", "A"), client(0, "b", "B")}
        << QStringList{"0 A A 0", "0 B B 0"};
}

void TestRunningApplications::groupsWindowsByProcess()
{
    QFETCH(QList<ClientWindowInfo>, windows);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(platform::groupClientWindows(windows)), expected);
}

// Both windows bring an icon of their own, but only Notes has a desktop entry with one. The sizes
// differ, 16 against 8, so the first record's size alone tells the file's image from the window's.
void TestRunningApplications::desktopEntryIconWinsOverTheWindowIcon()
{
    const QString iconPath = m_home->path() + "/notes.png";
    QVERIFY(solid(Qt::green, 16).save(iconPath));
    writeDesktopEntry("org.example.Notes", "Name=Notes App\nStartupWMClass=Notes\nIcon=" + iconPath + "\n");
    // init() invalidated the index before this entry had an Icon key; doing it again makes the
    // grouping below read the new content.
    platform::DesktopEntryIndex::shared().invalidate();

    ClientWindowInfo notes = client(20, "notes", "Notes");
    notes.icon = solid(Qt::red, 8);
    ClientWindowInfo term = client(21, "xterm", "XTerm");
    term.icon = solid(Qt::blue, 8);
    const QList<RunningApplicationRecord> records = platform::groupClientWindows({notes, term});
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].icon.size(), QSize(16, 16));
    QCOMPARE(records[0].icon.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(records[1].icon.pixelColor(0, 0), QColor(Qt::blue));
}

void TestRunningApplications::desktopEntryIdsThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("parent") << "../outside";
    QTest::newRow("hidden") << ".hidden";
    QTest::newRow("absolute") << "/tmp/x";
    QTest::newRow("empty") << "";
}

// Real entries with a real icon are put where "../outside" and ".hidden" would lead if the id were
// simply joined to the applications folder. A null icon for these two therefore means the id was
// refused, not that nothing was found.
void TestRunningApplications::desktopEntryIdsThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, id);
    const QString iconPath = m_home->path() + "/evil.png";
    QVERIFY(solid(Qt::red, 4).save(iconPath));
    const QString body = "[Desktop Entry]\nName=X\nIcon=" + iconPath + "\n";
    for (const QString &path :
         {m_home->dataHome() + "/outside.desktop", m_home->dataHome() + "/applications/.hidden.desktop"}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
    }
    QVERIFY(platform::desktopEntryIcon(id).isNull());
}

// An invalid QSize() in the last column means that no image is expected at all.
void TestRunningApplications::netWmIconPicksAFittingImage_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("truncateBy");
    QTest::addColumn<QSize>("picked");
    QTest::newRow("one") << QList<QSize>{{16, 16}} << 0 << QSize(16, 16);
    QTest::newRow("largest up to 128")
        << QList<QSize>{{16, 16}, {256, 256}, {48, 48}, {128, 128}} << 0 << QSize(128, 128);
    QTest::newRow("only large: the smallest") << QList<QSize>{{512, 512}, {256, 256}} << 0 << QSize(256, 256);
    // 258 words for the first image and 1026 for the second make 1284; with one word less the
    // second is incomplete, and the first must still be returned.
    QTest::newRow("truncated second image is dropped")
        << QList<QSize>{{16, 16}, {32, 32}} << 1 << QSize(16, 16);
    QTest::newRow("truncated only image") << QList<QSize>{{16, 16}} << 5 << QSize();
    QTest::newRow("empty") << QList<QSize>{} << 0 << QSize();
    // The value is just the two words 0 and 16, with no pixels after them.
    QTest::newRow("zero size") << QList<QSize>{{0, 16}} << 0 << QSize();
}

void TestRunningApplications::netWmIconPicksAFittingImage()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, truncateBy);
    QFETCH(QSize, picked);
    std::vector<std::uint32_t> value = iconValue(sizes);
    // The cut is limited to the length of the value, because the subtraction is unsigned and would
    // wrap round to a huge size.
    value.resize(value.size() - std::size_t(std::min<int>(truncateBy, int(value.size()))));
    const QImage image = platform::x11::iconFromNetWmIcon(value.data(), value.size());
    if (!picked.isValid()) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(image.size(), picked);
    QCOMPARE(image.pixel(0, 0), 0xff000000u | std::uint32_t(picked.width()));
}

// The session is declared before the reader, so the reader is destroyed first, while its X server
// still runs.
void TestRunningApplications::readsTheClientListOfARealServer()
{
    XvfbSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    // Three processes that all declare one _NET_WM_PID: the server's pids keep them apart.
    XvfbSession::Client *notes = x.startClient();
    XvfbSession::Client *tool = x.startClient();
    XvfbSession::Client *term = x.startClient();
    QVERIFY(notes && tool && term);
    QVERIFY(notes->open("notes", "title=Notes class=notes,Notes pid=4000"));
    QVERIFY(notes->open("dialog", "title=Find class=notes,Notes pid=4000 type=dialog"));
    QVERIFY(tool->open("tool", "title=Tool class=tool,Tool pid=4000 state=skip_taskbar"));
    QVERIFY(term->open("term", "title=Term class=xterm,XTerm pid=4000"));

    platform::x11::X11RunningApplications applications(x.display());
    // The window manager lists a client once it has managed its window, which can come after the
    // client's own map.
    QList<RunningApplicationRecord> records;
    // The assignment inside the macro is evaluated again at each try, so `records` holds the list
    // that finally had three entries. The two windows of the first client count as one.
    QTRY_COMPARE((records = applications.runningApplications()).size(), 3);
    // The reader's order follows the window manager's list, while QMap yields its values by
    // ascending key. Sorting by pid makes both sides comparable, whatever pids the clients were
    // given.
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; });
    const QMap<qint64, QString> expected{
        {notes->pid(), QString("%1 org.example.Notes Notes App 0").arg(notes->pid())},
        {tool->pid(), QString("%1 Tool Tool 1").arg(tool->pid())},
        {term->pid(), QString("%1 XTerm XTerm 0").arg(term->pid())}};
    QCOMPARE(describe(records), QStringList(expected.values()));
    // The next request sees the list as it is then.
    QCOMPARE(term->command("close term"), QString("ok"));
    QTRY_COMPARE(applications.runningApplications().size(), 2);
}

void TestRunningApplications::noServerGivesNoApplications()
{
    platform::x11::X11RunningApplications applications(QStringLiteral(":59999"));
    // QtTest fails the test if this message does not appear, so a silent empty list would not
    // pass.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No X server for the running applications"));
    QVERIFY(applications.runningApplications().isEmpty());
    QVERIFY(applications.runningApplications().isEmpty()); // reported once
}

QTEST_MAIN(TestRunningApplications)
#include "tst_runningapplications.moc"
