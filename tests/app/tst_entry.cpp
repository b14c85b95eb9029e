// The umbrato program without an X display: one line on standard error and a failing status,
// whatever the display variable holds.
#include <QtTest>

#include <QProcess>
#include <QProcessEnvironment>

// Runs the built executable as a child process once for each data row, under an environment edited
// for that row, then checks how it ended and what it wrote. The row's string decides both the
// DISPLAY handed to the child and the message expected back.
class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void noDisplay_data();
    void noDisplay();
};

void TestEntry::noDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("unset") << QString();
    QTest::newRow("nobody answers") << QStringLiteral(":89");
}

void TestEntry::noDisplay()
{
    QFETCH(QString, display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform plugin named in the caller's environment would be inherited, and the child could
    // then start without needing X.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // Trimming comes first: a final newline would otherwise split off an empty second element and
    // break the count.
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    const QByteArray expected = display.isEmpty()
                                    ? QByteArray("umbrato: no X display answers (DISPLAY is not set)")
                                    : "umbrato: no X display answers at " + display.toLocal8Bit();
    QCOMPARE(lines.first(), expected);
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
