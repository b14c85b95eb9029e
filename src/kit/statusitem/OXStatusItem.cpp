// The kit's status-bar item.
#include "kit/statusitem/OXStatusItem.h"

#include "kit/statusitem/OXStatusItemDelegate.h"
#include "kit/support/Images.h"
#include "kit/support/TRTimer.h"

#include "platform/Capabilities.h"
#include "platform/notifications/NotificationCenter.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <cmath>

namespace {
// Shows an icon and an optional badge in the system tray and opens a menu when clicked. It works
// in one of two ways, fixed at construction: in button mode the tray draws the image it is given
// and clicks come back through LocalEventMonitor, otherwise this widget paints itself into an
// image that display() hands to the tray. The bits of m_iconState, with the icon colour, choose
// the image by name. State setters end in setNeedsDisplay(), while a new badge also goes through
// recalculateLength(), which announces a changed length.
constexpr qint64 kActive = OXStatusItem::OXStatusItemIconStateActive;
constexpr qint64 kBlinking = OXStatusItem::OXStatusItemIconStateBlinking;
constexpr qint64 kDark = OXStatusItem::OXStatusItemIconStateDarkMenuBar;
constexpr qint64 kBlinkPhase = OXStatusItem::OXStatusItemIconStateBlinkPhase;
constexpr double kImageInset = 3;
constexpr double kBadgeGap = 6;

// The kit's rectangles have their origin at the bottom left; the painter's at the top left.
QRectF flipped(const QRectF &rect, double height)
{
    // In a bar 22 high, a rectangle at y 4 with height 16 moves to y 22 - 4 - 16 = 2.
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

QSizeF pointSize(const QImage &image)
{
    // Layout is done in points, so a 36 by 36 pixel image with a device pixel ratio of 2 counts as
    // 18 by 18.
    return image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize();
}
} // namespace

OXStatusItem::OXStatusItem() : OXStatusItem(platform::TrayItem::createSystemItem()) {}

OXStatusItem::OXStatusItem(std::unique_ptr<platform::TrayItem> statusItem)
    : m_statusItem(std::move(statusItem))
{
    Q_ASSERT(m_statusItem);
    resize(int(kMinimumLength), qRound(m_statusItem->thickness()));
    // Set before the calls below, because setCurrentImage() and setNeedsDisplay() both branch on
    // it.
    m_buttonMode = m_statusItem->hasButton();
    // iconColor and iconState start at 0 without their setters, iconVisible at true.
    updateDarkModeState();
    // The image has to be in place before configureStatusButton(), which records its key as that
    // of the template.
    setCurrentImage(iconImage());
    connect(m_statusItem.get(), &platform::TrayItem::clicked, this, &OXStatusItem::trayClicked);
    if (shouldUseStatusButton())
        configureStatusButton();
    recalculateLength();
}

OXStatusItem::~OXStatusItem()
{
    // A menu of ours still open hides as it is deleted, after this object has gone.
    if (m_contextMenu)
        disconnect(m_contextMenu, nullptr, this, nullptr);
    // The handler captures this object, so it must not stay registered after it.
    if (m_clickMonitor)
        kit::LocalEventMonitor::removeMonitor(m_clickMonitor);
    if (m_blinkTimer)
        m_blinkTimer->invalidate();
}

bool OXStatusItem::shouldUseStatusButton() const
{
    return m_buttonMode;
}

QMenu *OXStatusItem::contextMenu() const
{
    return m_contextMenu;
}

void OXStatusItem::setContextMenu(QMenu *menu)
{
    // Setting the same menu again must stop here, or an owned menu would be scheduled for deletion
    // and then kept in use.
    if (m_contextMenu == menu)
        return;
    if (m_contextMenu) {
        disconnect(m_contextMenu, nullptr, this, nullptr);
        if (m_ownsContextMenu)
            m_contextMenu->deleteLater();
    }
    m_contextMenu = menu;
    // A menu without a parent becomes ours, and is deleted when replaced. This is read before
    // setParent() below, after which every menu taken over has a parent.
    m_ownsContextMenu = menu && !menu->parent();
    if (!menu)
        return;
    // The flags are passed along because setParent() with a parent alone would clear the window
    // flags and turn the popup into an embedded child.
    if (m_ownsContextMenu)
        menu->setParent(this, menu->windowFlags());
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { menuDidClose(menu); });
}

void OXStatusItem::setIconColor(qint64 color)
{
    m_iconColor = color;
    setNeedsDisplay();
}

void OXStatusItem::setIconState(qint64 state)
{
    m_iconState = state;
    setNeedsDisplay();
}

void OXStatusItem::setActive(bool active)
{
    m_active = active;
    // Only the active bit changes; the dark, blinking and phase bits are kept. m_active is held
    // separately because drawRect() takes the highlight from it.
    setIconState((m_iconState & ~kActive) | (active ? kActive : 0));
}

void OXStatusItem::setBadge(const QString &badge)
{
    m_badge = badge;
    recalculateLength();
    setNeedsDisplay();
}

void OXStatusItem::showMenu()
{
    // The item turns active before the delegate is asked, and menuDidClose() turns it off when the
    // menu hides.
    setActive(true);
    if (m_delegate && m_delegate->menuShouldShow() && m_contextMenu)
        m_statusItem->popUpMenu(m_contextMenu);
}

void OXStatusItem::mouseDown(QMouseEvent *event)
{
    rightMouseDown(event);
}

// The event is not used, which lets the tray paths pass nullptr here and to mouseDown().
void OXStatusItem::rightMouseDown(QMouseEvent *)
{
    showMenu();
}

void OXStatusItem::menuDidClose(QMenu *)
{
    setActive(false);
}

void OXStatusItem::setCurrentImage(const QImage &image)
{
    m_currentImage = image;
    // Only the image marked at creation is a template; handed out again, it keeps the mark.
    if (shouldUseStatusButton())
        m_statusItem->setImage(image, !image.isNull() && image.cacheKey() == m_templateImageKey);
}

const QObject *OXStatusItem::window() const
{
    // This is the same object that trayClicked() names as the event's window, so the two can be
    // compared.
    if (shouldUseStatusButton())
        return m_statusItem.get();
    return QWidget::window();
}

void OXStatusItem::configureStatusButton()
{
    // The tray lays its button out itself: the image position, font and alignment that a
    // button of our own would take have nothing to go to.
    m_templateImageKey = m_currentImage.cacheKey();
    m_statusItem->setImage(m_currentImage, true);
    // The item acts on a left press but on a right release, so the right press that trayClicked()
    // also dispatches matches nothing in this mask.
    m_clickMonitor = kit::LocalEventMonitor::addLocalMonitorForEventsMatchingMask_handler(
        kit::EventMaskLeftMouseDown | kit::EventMaskRightMouseUp,
        [this](const kit::MonitoredEvent &event) { return shouldHandleStatusItemClick(event); });
    setBadge(m_badge);
}

std::optional<kit::MonitoredEvent> OXStatusItem::shouldHandleStatusItemClick(const kit::MonitoredEvent &event)
{
    // A click with the command key goes on untouched, even on this item.
    if (event.modifierFlags & kit::EventModifierFlagCommand)
        return event;
    if (event.window && event.window == m_statusItem.get()) {
        if (event.type == kit::EventTypeRightMouseUp)
            rightMouseDown(nullptr);
        else
            mouseDown(nullptr);
        // Dropping the event keeps monitors added later from seeing a click that has been handled.
        return std::nullopt;
    }
    return event;
}

void OXStatusItem::trayClicked(const platform::TrayItem::Click &click)
{
    using Type = platform::TrayItem::ClickType;
    if (shouldUseStatusButton()) {
        // The button is drawn by the tray, so its clicks reach the monitors from here.
        kit::EventType type = kit::EventTypeOtherMouseDown;
        switch (click.type) {
        case Type::LeftPress:
            type = kit::EventTypeLeftMouseDown;
            break;
        case Type::RightPress:
            type = kit::EventTypeRightMouseDown;
            break;
        case Type::RightRelease:
            type = kit::EventTypeRightMouseUp;
            break;
        case Type::OtherPress:
            break;
        }
        // This reaches the monitors of the whole application in the order they were added; this
        // item's own handler is one of them and opens the menu from there.
        kit::LocalEventMonitor::dispatch(
            {type, kit::modifierFlagsFromQt(click.modifiers), m_statusItem.get()});
        return;
    }
    // The drawn item takes presses as its own mouse handlers would; there is no command-key test.
    if (click.type == Type::LeftPress)
        mouseDown(nullptr);
    else if (click.type == Type::RightPress)
        rightMouseDown(nullptr);
}

void OXStatusItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(event);
}

bool OXStatusItem::isDarkMode() const
{
    const platform::Capabilities &capabilities = platform::Capabilities::current();
    if (!capabilities.appearanceClass || !capabilities.namedAppearances)
        return false;
    return m_statusItem->isDarkBar();
}

void OXStatusItem::updateDarkModeState()
{
    const bool dark = isDarkMode();
    // The state is set only when it differs. drawRect() calls this on each drawing and
    // setIconState() asks for another, so setting it regardless would make the drawn item redraw
    // without end.
    if (bool(m_iconState & kDark) != dark)
        setIconState(dark ? (m_iconState | kDark) : (m_iconState & ~kDark));
}

QString OXStatusItem::colorKeyForCurrentState() const
{
    if (m_iconState & kActive)
        return QStringLiteral("active");
    // While blinking, the phase bit alternates between the active icon and the one chosen below.
    // Being active comes first and hides the blink.
    if ((m_iconState & kBlinking) && (m_iconState & kBlinkPhase))
        return QStringLiteral("active");
    if (m_iconColor != 0)
        return QString();
    return QStringLiteral("normal");
}

QString OXStatusItem::iconImageName() const
{
    // With iconColor set and neither active nor in a blink phase there is no key, and so no icon.
    const QString key = colorKeyForCurrentState();
    if (key.isNull())
        return QString();
    QString name = QStringLiteral("icon-statusitem-%1").arg(key);
    // The suffix depends on the active bit, not on the key: in a dark bar a plain item gets
    // icon-statusitem-normal-dark and a blinking one in its phase icon-statusitem-active-dark, but
    // an active one gets icon-statusitem-active.
    if ((m_iconState & kDark) && m_iconColor == 0 && !(m_iconState & kActive))
        name += QStringLiteral("-dark");
    return name;
}

QImage OXStatusItem::iconImage()
{
    if (!m_iconVisible)
        return QImage();
    const QString name = iconImageName();
    if (name.isEmpty())
        return QImage();
    const auto cached = m_iconCache.constFind(name);
    if (cached != m_iconCache.constEnd())
        return *cached;
    const QImage image = kit::imageNamed(name);
    // A failed load is not stored, so the name is looked up again next time.
    if (!image.isNull())
        m_iconCache.insert(name, image);
    return image;
}

QRectF OXStatusItem::imageDrawingRect() const
{
    if (m_currentImage.isNull())
        return QRectF();
    const QSizeF size = pointSize(m_currentImage);
    const QRectF bounds(QPointF(0, 0), QSizeF(this->size()));
    // Without a badge the image is centred: 18 by 18 in an item of 30 by 22 lands at x 15 - 9 = 6
    // and y 11 - 9 = 2. With a badge it moves to the left inset to make room.
    double x = std::round(bounds.center().x() - size.width() / 2);
    const double y = std::round(bounds.center().y() - size.height() / 2);
    if (!m_badge.isEmpty())
        x = kImageInset;
    return QRectF(QPointF(x, y), size);
}

QSizeF OXStatusItem::measureBadge() const
{
    const QFontMetricsF metrics(m_badgeFont.value_or(QGuiApplication::font()));
    return metrics.size(Qt::TextSingleLine, m_badge);
}

QRectF OXStatusItem::badgeDrawingRect() const
{
    if (m_badge.isEmpty())
        return QRectF();
    const QSizeF size = measureBadge();
    // The gap is counted from the image's width, not its right edge. An image 18 wide drawn at x 3
    // ends at 21 and the badge starts at 24, which leaves 3 between them.
    const double x = pointSize(m_currentImage).width() + kBadgeGap;
    const double y = std::ceil(height() / 2.0 - size.height() / 2) + 1;
    // Integral: the origin rounded down, the far edges rounded up.
    const double left = std::floor(x);
    const double bottom = std::floor(y);
    const double right = std::ceil(x + size.width());
    const double top = std::ceil(y + size.height());
    // With that image, a badge measuring 13.4 by 14 in a height of 22 has y = ceil(11 - 7) + 1 =
    // 5. Its right edge 37.4 becomes 38, so the result is x 24, y 5, width 14, height 14.
    return QRectF(left, bottom, right - left, top - bottom);
}

void OXStatusItem::recalculateLength()
{
    // The image is refreshed first because the badge's position depends on its width.
    setCurrentImage(iconImage());
    const QRectF badge = badgeDrawingRect();
    // A badge at x 24 with width 14 asks for 24 + 14 + 6 = 44; the minimum length applies when
    // that is larger or there is no badge.
    const double wanted = badge.isNull() ? kMinimumLength : badge.x() + badge.width() + kBadgeGap;
    const double length = std::round(std::max(kMinimumLength, wanted));
    // The old length must be read before setLength(), or the comparison below would never find a
    // change.
    const double old = m_statusItem->length();
    m_statusItem->setLength(length);
    // The tray sizes the drawn item to its length.
    if (!shouldUseStatusButton())
        resize(int(length), height());
    if (length != old)
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(kOXStatusItemLengthDidChangeNotification), m_statusItem.get());
    setNeedsDisplay();
}

void OXStatusItem::startBlinking()
{
    setIconState(m_iconState | kBlinking);
    configureBlinkTimer();
}

void OXStatusItem::configureBlinkTimer()
{
    // A timer already running is kept, so calling startBlinking() twice does not double the rate.
    if (m_blinkTimer)
        return;
    QPointer<OXStatusItem> self(this);
    m_blinkTimer = TRTimer::timerWithInterval_repeats_didFinishBlock(kBlinkInterval, true, [self](TRTimer *) {
        if (self)
            self->blinkTimerTick();
    });
}

void OXStatusItem::blinkTimerTick()
{
    // The phase stands still while the item is active and goes on from there afterwards.
    if (!(m_iconState & kActive) && (m_iconState & kBlinking))
        setIconState(m_iconState ^ kBlinkPhase);
}

void OXStatusItem::stopBlinking()
{
    if (m_blinkTimer) {
        m_blinkTimer->invalidate();
        m_blinkTimer.reset();
    }
    // The phase bit is cleared too, so the next blinking starts from the ordinary icon.
    setIconState(m_iconState & ~(kBlinking | kBlinkPhase));
}

void OXStatusItem::toggleActive()
{
    // Only the state bit flips; unlike setActive(), this leaves m_active and so the highlight as
    // they were.
    setIconState(m_iconState ^ kActive);
}

void OXStatusItem::setNeedsDisplay()
{
    update();
    // In button mode the tray shows the button's image, never this view.
    if (shouldUseStatusButton() || m_displayPending)
        return;
    m_displayPending = true;
    // Several changes in one pass of the event loop share a single display(). With this object as
    // the context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so that a change of the dark bit found by drawRect() can queue
        // another display.
        m_displayPending = false;
        display();
    });
}

void OXStatusItem::display()
{
    // Never a template: the picture already holds its final colours, highlight and badge included.
    m_statusItem->setImage(renderedImage(), false);
}

QImage OXStatusItem::renderedImage()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawRect(painter);
    return image;
}

void OXStatusItem::drawRect(QPainter &painter)
{
    // The bar's look may have changed since the last drawing, and the dark bit has to be right
    // before iconImage() picks a name.
    updateDarkModeState();
    setCurrentImage(iconImage());
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const double height = bounds.height();

    // The bar's own background shows through, but for the highlight while the menu is open.
    if (m_active)
        painter.fillRect(bounds, QGuiApplication::palette().color(QPalette::Highlight));

    if (!m_badge.isEmpty()) {
        painter.save();
        const QColor color = isDarkMode() ? m_badgeColorDark : m_badgeColor;
        // Font and colour are applied together; if either is unset the painter keeps its defaults
        // for both.
        if (color.isValid() && m_badgeFont) {
            painter.setFont(*m_badgeFont);
            painter.setPen(color);
        }
        painter.drawText(flipped(badgeDrawingRect(), height), Qt::AlignLeft | Qt::AlignTop, m_badge);
        painter.restore();
    }

    painter.save();
    if (!m_currentImage.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        painter.drawImage(flipped(imageDrawingRect(), height), m_currentImage);
    }
    painter.restore();
}

void OXStatusItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A shown widget paints by the same routine that fills the tray's image, so the two look
    // alike.
    drawRect(painter);
}
