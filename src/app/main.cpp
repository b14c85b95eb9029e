// The umbrato program's entry point. Until the application shell exists it runs the overlay
// engine alone: the real X11 window server on the current display, configured from the stored
// settings in the shell's start-up order, then the event loop.
#include <QCoreApplication>
#include <QTextStream>

#include "BuildSettings.h"
#include "engine/QMUserDefaults.h"
#include "engine/TRWindowIsolator.h"
#include "platform/x11/CreateWindowServer.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(build::kBundleName));

    const std::unique_ptr<platform::WindowServer> server = platform::x11::createWindowServer();
    if (!server) {
        const QString display = qEnvironmentVariable("DISPLAY");
        QTextStream(stderr) << "umbrato: no X display answers"
                            << (display.isEmpty() ? QStringLiteral(" (DISPLAY is not set)")
                                                  : QStringLiteral(" at ") + display)
                            << "\n";
        return 1;
    }
    TRWindowIsolator::installWindowServer(*server);

    QMUserDefaults &defaults = QMUserDefaults::standardUserDefaults();
    TRWindowIsolator &engine = TRWindowIsolator::sharedInstance();
    engine.setEnabled_silently(defaults.isEnabled(), true);
    engine.setTintColor(defaults.tintColor());
    engine.setAlphaValue(defaults.alphaValue());
    engine.setHighlightMode(TRHighlightMode(defaults.windowMode()));
    engine.setScreenMode(TRScreenMode(defaults.screenMode()));
    if (defaults.isEnabled())
        engine.start();

    return app.exec();
}
