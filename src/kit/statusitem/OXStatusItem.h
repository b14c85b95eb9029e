// The kit's status-bar item: one item in the desktop's tray, showing an icon chosen from its
// state, turning a click on it into its context menu once its delegate allows it, and keeping
// the item's length.
//
// Two modes, fixed at creation by what the tray offers (platform::TrayItem::hasButton):
// - button mode: the tray draws a button from the icon chosen at creation, marked as a
//   template; clicks on it come through an application-wide event monitor, where a left press
//   or a right release without the command key (Ctrl) opens the menu;
// - custom-view mode: this widget is the item's picture. It is never shown on its own: each
//   redisplay draws it (bar background, badge, icon) and hands the drawing to the tray, and a
//   left or right press on the item opens the menu.
// A badge, blinking, the active toggle, iconColor and iconVisible are kept for the kit's other
// users; the program does not use them.
//
// Posts "OXStatusItemLengthDidChange" (object: the tray item, statusItem()) on the default
// notification centre whenever the length changes, once already during construction.
// Main thread only.
#pragma once

#include "kit/statusitem/LocalEventMonitor.h"
#include "platform/tray/TrayItem.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class OXStatusItemDelegate;
class QMenu;
class TRTimer;

inline constexpr char kOXStatusItemLengthDidChangeNotification[] = "OXStatusItemLengthDidChange";

class OXStatusItem : public QWidget {
    Q_OBJECT
public:
    // Bits of iconState; 2 means nothing.
    enum IconState : qint64 {
        OXStatusItemIconStateActive = 1,
        OXStatusItemIconStateBlinking = 4,
        OXStatusItemIconStateDarkMenuBar = 8,
        OXStatusItemIconStateBlinkPhase = 16,
    };
    static constexpr double kMinimumLength = 24;
    static constexpr double kBlinkInterval = 0.8;

    // An item in the desktop's tray (platform::TrayItem::createSystemItem()).
    OXStatusItem();
    // An item on the given tray item, which it owns.
    explicit OXStatusItem(std::unique_ptr<platform::TrayItem> statusItem);
    ~OXStatusItem() override;

    // Not owned, and not cleared when the delegate goes away: it must outlive the item.
    OXStatusItemDelegate *delegate() const { return m_delegate; }
    void setDelegate(OXStatusItemDelegate *delegate) { m_delegate = delegate; }
    // The menu a click pops up. The item becomes its delegate (it hears when it closes); a
    // menu without a parent becomes the item's.
    QMenu *contextMenu() const;
    void setContextMenu(QMenu *menu);
    bool iconVisible() const { return m_iconVisible; }
    // Affects the next icon choice; redraws nothing itself.
    void setIconVisible(bool visible) { m_iconVisible = visible; }
    qint64 iconColor() const { return m_iconColor; }
    void setIconColor(qint64 color);
    qint64 iconState() const { return m_iconState; }
    void setIconState(qint64 state);
    bool active() const { return m_active; }
    void setActive(bool active);
    QString badge() const { return m_badge; }
    void setBadge(const QString &badge);
    QColor badgeColor() const { return m_badgeColor; }
    void setBadgeColor(const QColor &color) { m_badgeColor = color; }
    QColor badgeColorDark() const { return m_badgeColorDark; }
    void setBadgeColorDark(const QColor &color) { m_badgeColorDark = color; }
    std::optional<QFont> badgeFont() const { return m_badgeFont; }
    void setBadgeFont(const std::optional<QFont> &font) { m_badgeFont = font; }

    // Marks the item active and pops up the context menu if the delegate allows it.
    void showMenu();
    // Both take the click and otherwise ignore it (it may be null); both lead to showMenu.
    void mouseDown(QMouseEvent *event);
    void rightMouseDown(QMouseEvent *event);
    // The context menu has closed.
    void menuDidClose(QMenu *menu);

    QImage currentImage() const { return m_currentImage; }
    // In button mode also the button's image.
    void setCurrentImage(const QImage &image);
    // In button mode the button's window (the tray item stands for it); otherwise the view's.
    const QObject *window() const;

    void startBlinking();
    void stopBlinking();
    // Flips the active bit of iconState; active() stays as it was.
    void toggleActive();

    // The steps the item is made of.
    platform::TrayItem *statusItem() const { return m_statusItem.get(); }
    bool shouldUseStatusButton() const;
    // The event, to let it go on, or nothing when the item took it.
    std::optional<kit::MonitoredEvent> shouldHandleStatusItemClick(const kit::MonitoredEvent &event);
    void updateDarkModeState();
    bool isDarkMode() const;
    // "active", "normal", or a null string when iconColor leaves no key.
    QString colorKeyForCurrentState() const;
    // "icon-statusitem-<key>[-dark]"; empty when there is no key.
    QString iconImageName() const;
    QImage iconImage();
    // In the view's bounds with the origin at the bottom left; a null QRectF when there is none.
    QRectF imageDrawingRect() const;
    QRectF badgeDrawingRect() const;
    void recalculateLength();
    void configureBlinkTimer();
    bool isBlinkTimerRunning() const { return bool(m_blinkTimer); }
    // Draws the item into `painter`, whose device is the view's size (top-left origin).
    void drawRect(QPainter &painter);
    // The drawing of the view as it stands, as handed to the tray in custom-view mode.
    QImage renderedImage();

protected:
    // The badge's size in the badge font (or the application's font when there is none).
    virtual QSizeF measureBadge() const;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void configureStatusButton();
    void trayClicked(const platform::TrayItem::Click &click);
    void blinkTimerTick();
    // Redraws on the next turn of the event loop, once however often it is asked.
    void setNeedsDisplay();
    void display();

    OXStatusItemDelegate *m_delegate = nullptr;
    QPointer<QMenu> m_contextMenu;
    bool m_ownsContextMenu = false;
    bool m_iconVisible = true;
    qint64 m_iconColor = 0;
    qint64 m_iconState = 0;
    bool m_active = false;
    QString m_badge;
    QColor m_badgeColor;
    QColor m_badgeColorDark;
    std::optional<QFont> m_badgeFont;

    std::unique_ptr<platform::TrayItem> m_statusItem;
    QHash<QString, QImage> m_iconCache;
    std::shared_ptr<TRTimer> m_blinkTimer;
    QImage m_currentImage;
    qint64 m_templateImageKey = 0;
    bool m_buttonMode = false;
    kit::LocalEventMonitor::Token m_clickMonitor = 0;
    bool m_displayPending = false;
};
