// Idle cost, in one private session (Xvfb, openbox, picom, a tray, 100 client windows and one
// active window): the X server's CPU over 30 s without umbrato, then the umbrato program, started
// with its overlay on and past its first automatic update check, next to two bare Qt programs with a 150 ms
// timer (a plain one, and a widgets application on the display, as umbrato is), all over the same 30 s, with
// the X server's CPU over those 30 s; three such windows one after the other, of which the figures shown are
// the median window's (a single wake-up costs about 0.1 ms on a virtual machine, and what else the machine
// does moves one window's figures by several percent). CPU times are the scheduler's own (schedstat), summed
// over every thread; percentages are of one core.
//
//   build/bench/idle_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>

#include "BenchDesktop.h"
#include "platform/core/TRCore.h"
#include "platform/defaults/UserDefaults.h"

namespace {

constexpr int kWindows = 100;
constexpr int kMeasureMs = 30000;
constexpr int kRounds = 3;
constexpr int kFirstUpdateCheckOverMs = 70000;

// Nanoseconds on a CPU, every thread of the process together.
std::uint64_t cpuNs(qint64 pid)
{
    std::uint64_t total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().split(' ').value(0).toULongLong();
    }
    return total;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU of each process over the same `ms` milliseconds, in percent of one core.
std::vector<double> measure(const std::vector<qint64> &pids, int ms)
{
    std::vector<std::uint64_t> before;
    for (const qint64 pid : pids)
        before.push_back(cpuNs(pid));
    QElapsedTimer clock;
    clock.start();
    runEventLoopFor(ms);
    const double elapsedNs = double(clock.nsecsElapsed());
    std::vector<double> percent;
    for (std::size_t i = 0; i < pids.size(); ++i)
        percent.push_back(100.0 * double(cpuNs(pids[i]) - before[i]) / elapsedNs);
    return percent;
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

void BM_IdleCpu(benchmark::State &state)
{
    BenchDesktop d = openBenchDesktop(kWindows, {.compositor = true, .tray = true});
    const auto front =
        d.client->open(QStringLiteral("front"), QStringLiteral("title=Front x=100 y=100 w=600 h=400"));
    if (!front || d.client->command(QStringLiteral("activate front")) != QLatin1String("ok"))
        qFatal("cannot open the front window");
    d.server.reset(); // the benchmark's own connection stays out of the X server's figures
    const qint64 xserver = d.session->processIds().value(0);

    QProcessEnvironment environment = d.session->environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), environment.value(QStringLiteral("HOME")));
    {
        // A later start: no welcome window, the main window stays hidden, the overlay is on.
        platform::UserDefaults store(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                                     QStringLiteral("/umbrato/app.umbrato.Umbrato.plist"));
        store.setBool(true, QString::fromLatin1(TRCore::kWelcomeShownKey));
        store.setBool(true, QStringLiteral("hideWindowOnStartup"));
        store.setBool(true, QStringLiteral("isEnabled"));
    }
    QProcess bare, bareGui, umbrato;
    for (QProcess *p : {&bare, &bareGui, &umbrato}) {
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
    }
    bare.start(QStringLiteral(BARE_TIMER_EXECUTABLE), {});
    bareGui.start(QStringLiteral(BARE_TIMER_EXECUTABLE), {QStringLiteral("--gui")});
    if (!bare.waitForStarted() || !bareGui.waitForStarted())
        qFatal("cannot start the bare timers");

    std::vector<double> without, with;
    for (auto _ : state) {
        runEventLoopFor(3000);
        without = measure({xserver}, kMeasureMs);

        umbrato.start(QStringLiteral(UMBRATO_EXECUTABLE), {});
        if (!umbrato.waitForStarted())
            qFatal("cannot start umbrato");
        // Measured once the first automatic update check (a minute after the start) is over:
        // what follows is the idle of the rest of the day.
        runEventLoopFor(kFirstUpdateCheckOverMs);
        QByteArray panels;
        if (umbrato.state() != QProcess::Running ||
            !d.session->run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--classname"), QStringLiteral("umbrato")},
                            &panels))
            qFatal("umbrato shows no overlay");
        std::vector<std::vector<double>> rounds;
        for (int i = 0; i < kRounds; ++i)
            rounds.push_back(
                measure({umbrato.processId(), bare.processId(), bareGui.processId(), xserver}, kMeasureMs));
        std::sort(rounds.begin(), rounds.end(),
                  [](const auto &a, const auto &b) { return a[0] / a[1] < b[0] / b[1]; });
        with = rounds[rounds.size() / 2];
        state.counters["umbrato / bare, lowest"] = rounds.front()[0] / rounds.front()[1];
        state.counters["umbrato / bare, highest"] = rounds.back()[0] / rounds.back()[1];
    }
    stop(umbrato);
    stop(bare);
    stop(bareGui);

    state.counters["umbrato %"] = with[0];
    state.counters["bare timer %"] = with[1];
    state.counters["bare GUI timer %"] = with[2];
    state.counters["umbrato / bare"] = with[0] / with[1];
    state.counters["umbrato / bare GUI"] = with[0] / with[2];
    // The X server's CPU over each 30 s, in milliseconds (often none at all).
    state.counters["X without ms"] = without[0] * kMeasureMs / 100.0;
    state.counters["X with ms"] = with[3] * kMeasureMs / 100.0;
}

} // namespace

BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

UMBRATO_BENCHMARK_MAIN()
