// An overlay panel on X11: an override-redirect InputOutput window of ours, painted with its
// background pixel, with _NET_WM_WINDOW_OPACITY for the opacity, an empty input shape so every
// click falls through, _COMPTON_SHADOW 0 so compositors add no shadow, WM_HINTS without input
// and the skip-taskbar/pager states. Ordering goes through the window server, which knows the
// stacking and sends a request only when the panel is not where it is asked to be.
#pragma once

#include "platform/WindowServer.h"

#include <QColor>
#include <QPointer>
#include <QRect>

#include <cstdint>

namespace platform::x11 {

class X11WindowServer;

class X11OverlayPanel final : public platform::OverlayPanel {
public:
    X11OverlayPanel(X11WindowServer *server, const QRect &frame);
    ~X11OverlayPanel() override;

    WindowNumber windowNumber() const override { return m_window; }
    void setBackgroundColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    void setFrame(const QRect &frame) override;
    QRect frame() const override { return m_frame; }
    std::optional<ScreenInfo> screen() const override;
    void orderOut() override;
    void orderFrontRegardless() override;
    void orderBelow(WindowNumber number) override;
    void center() override;
    bool isVisible() const override;

private:
    void applyOpacity();
    // The server, while the connection the window was made on lasts; nothing after.
    X11WindowServer *server() const;

    QPointer<X11WindowServer> m_server;
    std::uint64_t m_generation = 0;
    std::uint32_t m_window = 0;
    QRect m_frame;
    QColor m_color = Qt::black;
    double m_alpha = 1.0;
    bool m_visible = false; // ordered in and not out since
};

} // namespace platform::x11
