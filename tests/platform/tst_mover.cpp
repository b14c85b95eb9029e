// The move-to-Applications step: which executable locations count as installed.
#include <QtTest>

#include "platform/mover/ExecutableLocationMover.h"

using platform::ApplicationMover;
using platform::ExecutableLocationMover;

class TestMover : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
};

void TestMover::verdicts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("verdict");
    QTest::newRow("/usr/bin") << "/usr/bin/umbrato" << int(ApplicationMover::Installed);
    QTest::newRow("/usr/local/bin") << "/usr/local/bin/umbrato" << int(ApplicationMover::Installed);
    QTest::newRow("~/.local/bin") << "/home/u/.local/bin/umbrato" << int(ApplicationMover::Installed);
    QTest::newRow("/opt/<name>/bin") << "/opt/umbrato/bin/umbrato" << int(ApplicationMover::Installed);
    QTest::newRow("cleaned first") << "/usr/bin/../lib/umbrato/umbrato"
                                   << int(ApplicationMover::NotInstalled);
    QTest::newRow("build folder") << "/work/umbrato/build/src/app/umbrato"
                                  << int(ApplicationMover::NotInstalled);
    QTest::newRow("a folder merely named like bin")
        << "/home/u/binaries/umbrato" << int(ApplicationMover::NotInstalled);
    QTest::newRow("relative") << "bin/umbrato" << int(ApplicationMover::NotInstalled);
}

void TestMover::verdicts()
{
    QFETCH(QString, path);
    QFETCH(int, verdict);
    ExecutableLocationMover mover(path);
    if (verdict == ApplicationMover::NotInstalled)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nothing moved")));
    QCOMPARE(int(mover.moveToApplicationsFolderIfNecessary()), verdict);
    QCOMPARE(ExecutableLocationMover::isInstalledPath(path), verdict == ApplicationMover::Installed);
}

QTEST_GUILESS_MAIN(TestMover)
#include "tst_mover.moc"
