// The X server's bell (Bell request at the base volume), over a connection of its own opened on
// the first beep. Main thread only.
#pragma once

#include "platform/workspace/Beep.h"

#include <QString>

struct xcb_connection_t;

namespace platform::x11 {

class X11Beep final : public platform::Beep {
public:
    // `display` as for xcb_connect; $DISPLAY when empty.
    explicit X11Beep(const QString &display = {});
    ~X11Beep() override;
    X11Beep(const X11Beep &) = delete;
    X11Beep &operator=(const X11Beep &) = delete;

    // The process-wide bell on $DISPLAY.
    static X11Beep &shared();

    // Rings the bell; without a server it does nothing.
    void beep() override;

private:
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace platform::x11
