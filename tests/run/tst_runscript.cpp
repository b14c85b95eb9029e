// scripts/run without a display: it must start a private session, show the overlay dimming the
// windows behind the front one, write a screenshot per step and stop everything it started.
#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

class TestRunScript : public QObject {
    Q_OBJECT
private slots:
    void privateSessionDimsAllButTheFrontWindow();
};

static int brightness(const QImage &image, QPoint p)
{
    return qGray(image.pixel(p));
}

void TestRunScript::privateSessionDimsAllButTheFrontWindow()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString shots = home.filePath("shots");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_STATE_HOME", home.filePath("state"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("UMBRATO_BINARY", QStringLiteral(UMBRATO_BINARY));

    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("bash",
              {QStringLiteral(UMBRATO_SOURCE_DIR "/scripts/run"), "--once", "--no-build", "--shots", shots});
    QVERIFY(run.waitForFinished(180'000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains("DISPLAY is not set, so starting a private X session"), qPrintable(output));

    // The sample windows' places are fixed by the script: the terminal at the top left, the
    // logo overlapping it, the calculator overlapping the logo.
    const QPoint terminal(200, 250), logo(420, 560), calculator(900, 340);
    struct Step {
        QString file;
        QPoint front;
        QPoint behind;
    };
    const QList<Step> steps = {
        {"step-1-sample-terminal.png", terminal, logo},
        {"step-3-calculator.png", calculator, terminal},
    };
    for (const Step &step : steps) {
        QImage shot(shots + "/" + step.file);
        QVERIFY2(!shot.isNull(), qPrintable(step.file + "\n" + output));
        QVERIFY2(brightness(shot, step.front) > 200,
                 qPrintable(QString("%1: front pixel %2").arg(step.file).arg(brightness(shot, step.front))));
        QVERIFY2(
            brightness(shot, step.behind) < 120,
            qPrintable(QString("%1: pixel behind %2").arg(step.file).arg(brightness(shot, step.behind))));
    }
}

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
