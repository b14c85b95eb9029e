// A connect-and-disconnect probe of the X display, and the display name in one form.
#include "platform/x11/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::x11 {

bool displayAnswers(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    const bool answers = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return answers;
}

QString displayKey(const QString &display)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display.toLocal8Bit();
    char *host = nullptr;
    int number = 0;
    int screen = 0;
    // The same parser xcb_connect() uses, so the key names the server the connection reaches.
    if (name.isEmpty() || !xcb_parse_display(name.constData(), &host, &number, &screen))
        return {};
    QString hostName = QString::fromLocal8Bit(host);
    std::free(host);
    if (hostName == QLatin1String("unix"))
        hostName.clear();
    return hostName + QLatin1Char(':') + QString::number(number);
}

} // namespace platform::x11
