// A connect-and-disconnect probe of the X display.
#include "platform/x11/DisplayProbe.h"

#include <xcb/xcb.h>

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

}  // namespace platform::x11
