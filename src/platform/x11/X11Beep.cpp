// The X server's bell.
#include "platform/x11/X11Beep.h"

#include <xcb/xcb.h>

namespace platform::x11 {

X11Beep::X11Beep(const QString &display) : m_display(display) {}

X11Beep::~X11Beep()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

X11Beep &X11Beep::shared()
{
    static X11Beep beep;
    return beep;
}

void X11Beep::beep()
{
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection) {
        const QByteArray display = m_display.toLocal8Bit();
        m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    }
    if (xcb_connection_has_error(m_connection))
        return;
    // Percent 0: the bell at the server's base volume, as a desktop beep sounds.
    xcb_bell(m_connection, 0);
    xcb_flush(m_connection);
}

} // namespace platform::x11
