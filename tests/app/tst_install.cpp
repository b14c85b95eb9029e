// The program as `cmake --install` lays it out: a valid desktop entry that names the program and
// its icon, the icon in the hicolor theme at every size, a start-at-login entry that looks the
// same, and the entry's Exec, found inside the prefix, starting the program on a private X server.
#include <QtTest>

#include "platform/loginitems/AutostartLoginItems.h"
#include "support/DesktopEntryText.h"
#include "support/XvfbSession.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// Installs the build tree once into a temporary prefix, then checks the result from several sides.
// initTestCase() has to succeed first, since Qt Test skips the other slots when it fails; from
// then on the slots share m_prefix and need no order among themselves. The installed desktop entry
// is the starting point for most checks: its Icon value leads to the image files, its Exec to the
// program and its StartupWMClass to the window. Only installedEntryStarts() runs the installed
// program, as a child on its own X session.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void desktopEntryKeys_data();
    void desktopEntryKeys();
    void entriesValidate_data();
    void entriesValidate();
    void iconFiles_data();
    void iconFiles();
    void scalableIcon();
    void loginItemLooksLikeTheApplication();
    void installedEntryStarts();

private:
    QString entryPath() const
    {
        return m_prefix.filePath(QStringLiteral("share/applications/app.umbrato.Umbrato.desktop"));
    }
    // Taken from the installed entry instead of being written out again, so the icon tests look
    // for the very files the entry asks for.
    QString iconName() const { return desktopEntryValue(readFile(entryPath()), QStringLiteral("Icon")); }

    QTemporaryDir m_prefix;
    // Holds the start-at-login entry, apart from the prefix so that the installed tree stays as
    // the install step left it.
    QTemporaryDir m_scratch;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid() && m_scratch.isValid());
    QProcess install;
    // With both channels merged, the readAll() in the failure message below shows errors as well
    // as normal output.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(UMBRATO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(UMBRATO_BUILD_DIR), QStringLiteral("--prefix"),
                   m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    // An exit code means something only after a normal exit, so the status is tested along with
    // it.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
    QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/umbrato"))).isExecutable());
}

void TestInstall::desktopEntryKeys_data()
{
    // The row's name is the key.
    QTest::addColumn<QString>("value");
    QTest::newRow("Type") << QStringLiteral("Application");
    QTest::newRow("Name") << QStringLiteral("Umbrato");
    QTest::newRow("Exec") << QStringLiteral("umbrato");
    QTest::newRow("Icon") << QStringLiteral("app.umbrato.Umbrato");
    QTest::newRow("Categories") << QStringLiteral("Utility;");
    // Qt's WM_CLASS class is the application name: it ties the windows to this entry.
    QTest::newRow("StartupWMClass") << QStringLiteral("Umbrato");
}

void TestInstall::desktopEntryKeys()
{
    QFETCH(QString, value);
    const QByteArray entry = readFile(entryPath());
    // The group header must be the very first line, with no blank line or comment ahead of it.
    QVERIFY2(entry.startsWith("[Desktop Entry]\n"), qPrintable(entryPath()));
    QCOMPARE(desktopEntryValue(entry, QString::fromLatin1(QTest::currentDataTag())), value);
    // The wording of Comment is free; it only has to be there.
    QVERIFY(!desktopEntryValue(entry, QStringLiteral("Comment")).isEmpty());
}

void TestInstall::entriesValidate_data()
{
    QTest::addColumn<bool>("startAtLogin");
    QTest::newRow("application") << false;
    QTest::newRow("start at login") << true;
}

void TestInstall::entriesValidate()
{
    QFETCH(bool, startAtLogin);
    QString path = entryPath();
    if (startAtLogin) {
        // This entry is not part of the install. Switching the item on creates it, and entryPath()
        // then says where the validator should look.
        platform::AutostartLoginItems items(m_scratch.path(),
                                            m_prefix.filePath(QStringLiteral("bin/umbrato")));
        QVERIFY(items.setEnabled(QStringLiteral("app.umbrato.Umbratohelper"), true));
        path = items.entryPath(QStringLiteral("app.umbrato.Umbratohelper"));
    }
    QVERIFY(QFileInfo::exists(path));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    // waitForFinished() also returns false when the tool could not be started at all, which is why
    // the message names the package.
    QVERIFY2(validate.waitForFinished(20000), "desktop-file-validate (desktop-file-utils) did not run");
    const QByteArray said = validate.readAll();
    // Warnings and hints count too: a clean entry gives no output at all.
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
}

void TestInstall::iconFiles_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstall::iconFiles()
{
    QFETCH(int, size);
    QVERIFY(!iconName().isEmpty());
    // The first arg() fills both places of %1 and the second fills %2, so size 48 with the icon
    // app.umbrato.Umbrato gives 48x48/apps/app.umbrato.Umbrato.png.
    const QString path =
        m_prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(iconName()));
    const QImage image(path);
    // A missing file and one that cannot be decoded both end up as a null image.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    // The picture: a ring with its left half shaded and its right half clear, outside see-through.
    const QColor shaded = image.pixelColor(size / 4, size / 2);
    // The two samples lie in the middle of each half, at half height. For size 48 they are (12,
    // 24) and (36, 24); for size 22 integer division gives (5, 11) and (16, 11).
    const QColor clear = image.pixelColor(3 * size / 4, size / 2);
    QCOMPARE(shaded.alpha(), 255);
    QVERIFY(shaded.lightness() < 64);
    QCOMPARE(clear.alpha(), 255);
    QVERIFY(clear.lightness() > 200);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TestInstall::scalableIcon()
{
    QFile file(m_prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(iconName())));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader svg(&file);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    QCOMPARE(svg.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    QVERIFY(!svg.attributes().value(QStringLiteral("viewBox")).isEmpty());
    // The reader parses only as far as it is asked to, so damage further down shows up only by
    // reading on. atEnd() also turns true on an error, so a broken file ends the loop too.
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

void TestInstall::loginItemLooksLikeTheApplication()
{
    const QByteArray application = readFile(entryPath());
    // Builds the login entry's text in memory, for the program's path inside the prefix; no file
    // is written.
    const QByteArray login =
        platform::AutostartLoginItems::desktopEntry(m_prefix.filePath(QStringLiteral("bin/umbrato")));
    for (const QString &key : {QStringLiteral("Name"), QStringLiteral("Icon")}) {
        // Without this check, two empty values would compare equal and pass.
        QVERIFY(!desktopEntryValue(application, key).isEmpty());
        QCOMPARE(desktopEntryValue(login, key), desktopEntryValue(application, key));
    }
}

void TestInstall::installedEntryStarts()
{
    // As a launcher would: the Exec's program looked up on a PATH that holds the prefix's bin.
    const QByteArray entry = readFile(entryPath());
    const QStringList command = QProcess::splitCommand(desktopEntryValue(entry, QStringLiteral("Exec")));
    QVERIFY(!command.isEmpty());
    const QString bin = m_prefix.filePath(QStringLiteral("bin"));
    // Only the prefix's bin is searched, so a copy installed elsewhere on the machine cannot be
    // picked up by mistake.
    const QString program = QStandardPaths::findExecutable(command.first(), {bin});
    QCOMPARE(program, bin + QStringLiteral("/umbrato"));

    XvfbSession session;
    QVERIFY2(session.isRunning(), qPrintable(session.errorString()));
    QProcessEnvironment environment = session.environment();
    // An inherited platform choice, such as offscreen, would keep the windows off the private X
    // server.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), environment.value(QStringLiteral("HOME")));
    // The prefix's bin goes in front, so it wins over any other directory on the PATH.
    environment.insert(QStringLiteral("PATH"),
                       bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    // The installed share directory comes first for the same reason; /usr/share stays for the
    // system's own data.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       m_prefix.filePath(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    QProcess umbrato;
    umbrato.setProcessEnvironment(environment);
    umbrato.setProcessChannelMode(QProcess::ForwardedChannels);
    umbrato.start(program, command.mid(1));
    QVERIFY(umbrato.waitForStarted());

    // It answers: its first window maps, with the class the entry names.
    QStringList windows;
    // The assignment sits inside the polled condition, so windows holds the answer of the last
    // poll, the first that was not empty.
    QTRY_VERIFY_WITH_TIMEOUT(!(windows = session.managedWindowsOf(umbrato.processId())).isEmpty(), 20000);
    const QString windowClass = desktopEntryValue(entry, QStringLiteral("StartupWMClass"));
    QVERIFY(!windowClass.isEmpty());
    // WM_CLASS holds two strings, the instance and then the class, so the class is compared at the
    // end. Including the opening quote makes it match whole: a class that merely ends in the same
    // letters fails.
    QVERIFY(session.windowProperty(windows.first(), QStringLiteral("WM_CLASS"))
                .trimmed()
                .endsWith('"' + windowClass.toUtf8() + '"'));
    // Catches a program that maps its window and then dies.
    QCOMPARE(umbrato.state(), QProcess::Running);

    // On Unix this sends SIGTERM. The program has ten seconds to go, and how it exits is not
    // checked.
    umbrato.terminate();
    QVERIFY(umbrato.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
