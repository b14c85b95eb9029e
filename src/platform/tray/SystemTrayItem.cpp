// The tray item on Qt's system tray icon.
#include "platform/tray/SystemTrayItem.h"

#include "platform/Capabilities.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace platform {

namespace {
// A template icon keeps its shape (alpha) and takes the colour that reads on the bar.
QImage tinted(const QImage &image, const QColor &color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}
} // namespace

std::unique_ptr<TrayItem> TrayItem::createSystemItem()
{
    return std::make_unique<SystemTrayItem>(Capabilities::current().statusItemButtons);
}

SystemTrayItem::SystemTrayItem(bool hasButton) : m_hasButton(hasButton)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayItem::activated);
}

double SystemTrayItem::thickness() const
{
    const QRect geometry = m_icon.geometry();
    return geometry.height() > 0 ? geometry.height() : kDefaultThickness;
}

void SystemTrayItem::setImage(const QImage &image, bool isTemplate)
{
    const QImage shown =
        isTemplate && !image.isNull() ? tinted(image, isDarkBar() ? Qt::white : Qt::black) : image;
    m_icon.setIcon(QIcon(QPixmap::fromImage(shown)));
    // The item enters the bar with its first picture; Qt refuses to show an item without one.
    if (!shown.isNull() && !m_icon.isVisible())
        m_icon.show();
}

bool SystemTrayItem::isDarkBar() const
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void SystemTrayItem::popUpMenu(QMenu *menu)
{
    if (!menu)
        return;
    // An XEmbed icon knows where it is; a StatusNotifierItem host does not say, but it has just
    // been clicked, so the pointer is on the item.
    const QRect geometry = m_icon.geometry();
    menu->popup(geometry.isValid() ? geometry.bottomLeft() + QPoint(0, 1) : QCursor::pos());
}

void SystemTrayItem::activated(QSystemTrayIcon::ActivationReason reason)
{
    Click click;
    click.modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        click.type = ClickType::LeftPress;
        break;
    case QSystemTrayIcon::Context:
        // An XEmbed icon reports the right button as it goes down; a StatusNotifierItem host
        // reports a right click once it is complete, so it counts as the release.
        click.type = m_hasButton ? ClickType::RightRelease : ClickType::RightPress;
        break;
    case QSystemTrayIcon::MiddleClick:
        click.type = ClickType::OtherPress;
        break;
    default:
        return;
    }
    emit clicked(click);
}

} // namespace platform
