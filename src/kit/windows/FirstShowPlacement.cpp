// The first show's placement of a window.
#include "kit/windows/FirstShowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kit {

namespace {
constexpr char kPlacedProperty[] = "tr.placedForFirstShow";
} // namespace

void placeForFirstShow(QWidget *window)
{
    if (!window || window->property(kPlacedProperty).toBool())
        return;
    window->setProperty(kPlacedProperty, true);
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before its first show a window has no decorations yet; those of a shown one stand in for
    // them (the same window manager draws every frame), and none are known before any show.
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins decorations(client.left() - outer.left(), client.top() - outer.top(),
                               outer.right() - client.right(), outer.bottom() - client.bottom());
    const QSize frameSize = client.size().grownBy(decorations);
    const QPoint frameTopLeft(area.x() + std::max(0, (area.width() - frameSize.width()) / 2),
                              area.y() + std::max(0, (area.height() - frameSize.height()) / 2));
    window->move(frameTopLeft);
}

} // namespace kit
