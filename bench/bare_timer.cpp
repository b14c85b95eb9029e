// A bare Qt program with a 150 ms timer and nothing else: what the idle benchmark holds the
// program's own idle cost against (the engine's refresh timer runs at that interval). With
// --gui it is a widgets application on the display, as umbrato is, still showing nothing.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    const bool gui = argc > 1 && std::strcmp(argv[1], "--gui") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (gui)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(150);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    return app->exec();
}
