// The status item in both modes: which icon it chooses and shows, a click through the delegate
// to the menu and back, the event monitor, the length and its notification, the badge and image
// rectangles, and the dormant blinking.
#include <QtTest>

#include "support/FakeTrayItem.h"

#include "kit/statusitem/LocalEventMonitor.h"
#include "kit/statusitem/OXStatusItem.h"
#include "kit/statusitem/OXStatusItemDelegate.h"
#include "kit/support/Images.h"

#include "platform/Capabilities.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/tray/StatusNotifierHost.h"

#include <QMenu>
#include <QMouseEvent>

using ClickType = platform::TrayItem::ClickType;
// Lets the click type be a column of a test table, whose values are stored and fetched by their
// meta-type.
Q_DECLARE_METATYPE(ClickType)

namespace {
// Gives a fixed answer and counts the questions, so a test can tell a delegate that refused from
// one that was never asked.
class CountingDelegate : public OXStatusItemDelegate {
public:
    explicit CountingDelegate(bool answer) : m_answer(answer) {}
    bool menuShouldShow() override
    {
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    bool m_answer;
};

// A delegate that leaves the question to the base: it never gets a menu.
class SilentDelegate : public OXStatusItemDelegate {};

// The item takes over the tray item, and tray is only a plain pointer for looking at it. It must
// not be used after item.reset().
struct Made {
    FakeTrayItem *tray;
    std::unique_ptr<OXStatusItem> item;
};

// The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
Made makeItem(bool buttonMode, bool dark = false)
{
    auto tray = std::make_unique<FakeTrayItem>(buttonMode, dark);
    FakeTrayItem *raw = tray.get();
    return {raw, std::make_unique<OXStatusItem>(std::move(tray))};
}

// A null image stands for a tray item that has not been given a picture yet.
QImage lastPicture(const FakeTrayItem *tray)
{
    return tray->pictures.isEmpty() ? QImage() : tray->pictures.last().image;
}

// Whether `drawn` shows `icon` at `at`: every opaque pixel of the icon is there, unchanged.
bool showsIcon(const QImage &drawn, const QImage &icon, QPoint at)
{
    // Two missing pictures don't count as a match.
    if (drawn.isNull() || icon.isNull())
        return false;
    // Both are brought to one format, so that equal colours give equal pixel values whatever
    // format they were drawn in.
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    const QImage target = drawn.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // A pixel that is partly transparent mixes with the background, highlighted or not,
            // and can't be compared directly.
            if (qAlpha(pixel) != 255)
                continue;
            ++opaque;
            if (target.pixel(at.x() + x, at.y() + y) != pixel)
                return false;
        }
    }
    // An icon without a single opaque pixel would otherwise match any picture.
    return opaque > 0;
}

// Replaces the measured text by a fixed size, so the rectangles don't depend on the fonts of the
// machine. The fractions are there to show that both sides are rounded up.
class MeasuredItem : public OXStatusItem {
public:
    using OXStatusItem::OXStatusItem;

protected:
    QSizeF measureBadge() const override { return QSizeF(14.2, 15.3); }
};
} // namespace

// Most tests drive the item through a fake tray item that records the pictures, lengths and popups
// it receives. There are two modes: in button mode the tray item shows the image, and in custom
// view mode the item draws itself. Many tests run once for each. The capabilities are shared, so
// cleanup resets them after every row.
class TestStatusItem : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::Capabilities::reset(); }

    void iconsAreAmongTheResources();
    void choosesAndShowsItsIcon_data();
    void choosesAndShowsItsIcon();
    void buttonKeepsItsTemplateIconFromCreation();
    void clickAsksTheDelegateBeforeTheMenu_data();
    void clickAsksTheDelegateBeforeTheMenu();
    void monitorSeesTheApplicationsOwnWindows();
    void goesAwayWithItsMenuOpen();
    void postsTheLengthChangeOnceAtCreationAndOnEachChange_data();
    void postsTheLengthChangeOnceAtCreationAndOnEachChange();
    void badgeAndImageRectangles();
    void blinkingAndTheActiveToggle();
    void darkBarNeedsTheAppearanceFacility();
    void systemItemTakesItsModeFromTheCapabilities_data();
    void systemItemTakesItsModeFromTheCapabilities();
    void noSessionBusMeansNoTrayHost();
};

void TestStatusItem::iconsAreAmongTheResources()
{
    const QStringList names = {"icon-statusitem-normal", "icon-statusitem-normal-dark",
                               "icon-statusitem-active", "icon-statusitem-active-dark"};
    QList<QImage> images;
    for (const QString &name : names) {
        const QImage image = kit::imageNamed(name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        // The rectangles in the other tests build on this size: 18 by 18 inside 24 by 22 leaves 3
        // at each side and 2 above and below.
        QCOMPARE(image.size(), QSize(18, 18));
        // QImage compares contents, so two names that lead to the same picture are caught, not
        // only two copies of one object.
        QVERIFY2(!images.contains(image), "each icon is its own picture");
        images << image;
    }
}

void TestStatusItem::choosesAndShowsItsIcon_data()
{
    QTest::addColumn<bool>("buttonMode");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<qint64>("state");
    QTest::addColumn<qint64>("color");
    QTest::addColumn<QString>("name");
    struct Row {
        const char *tag;
        bool dark;
        qint64 state;
        qint64 color;
        const char *name;
    };
    // By the tags, bit 1 is active, 4 blinking and 16 the blink phase. The phase counts only while
    // blinking: 4 | 16 gives the active icon, 16 alone the normal one. On a dark bar the normal
    // icon and the blink phase take the dark suffix, but plain active doesn't. An icon colour
    // other than 0 takes away the suffix, and in the normal state the name as well.
    const Row rows[] = {
        {"normal, light bar", false, 0, 0, "icon-statusitem-normal"},
        {"normal, dark bar", true, 0, 0, "icon-statusitem-normal-dark"},
        {"active, light bar", false, 1, 0, "icon-statusitem-active"},
        {"active, dark bar", true, 1, 0, "icon-statusitem-active"},
        {"blink phase, light bar", false, 4 | 16, 0, "icon-statusitem-active"},
        {"blink phase, dark bar", true, 4 | 16, 0, "icon-statusitem-active-dark"},
        {"blinking between phases", true, 4, 0, "icon-statusitem-normal-dark"},
        {"phase bit alone", false, 16, 0, "icon-statusitem-normal"},
        {"icon colour: no key", true, 0, 1, ""},
        {"icon colour, active: no dark suffix", true, 1, 2, "icon-statusitem-active"},
        {"icon colour, blink phase: no dark suffix", true, 4 | 16, 1, "icon-statusitem-active"},
    };
    for (bool buttonMode : {true, false}) {
        for (const Row &row : rows) {
            // The mode is part of the tag, so the 11 rows give 22 tests with different names.
            QTest::addRow("%s: %s", buttonMode ? "button" : "custom view", row.tag)
                << buttonMode << row.dark << row.state << row.color << QString::fromLatin1(row.name);
        }
    }
}

void TestStatusItem::choosesAndShowsItsIcon()
{
    QFETCH(bool, buttonMode);
    QFETCH(bool, dark);
    QFETCH(qint64, state);
    QFETCH(qint64, color);
    QFETCH(QString, name);
    auto [tray, item] = makeItem(buttonMode, dark);
    // The bar's darkness is read from the tray item at creation and kept as one bit of the state.
    QCOMPARE(bool(item->iconState() & OXStatusItem::OXStatusItemIconStateDarkMenuBar), dark);
    const int picturesAtCreation = int(tray->pictures.size());

    item->setIconColor(color);
    // Setting the state replaces all of its bits, and the rows don't contain the dark one. It is
    // read back and added, or every row would be tested as on a light bar.
    item->setIconState(state | (item->iconState() & OXStatusItem::OXStatusItemIconStateDarkMenuBar));
    QCOMPARE(item->iconImageName(), name);
    // An empty name stands for no icon at all, so the item's image has to be null too.
    const QImage expected = name.isEmpty() ? QImage() : kit::imageNamed(name);
    QCOMPARE(item->iconImage(), expected);

    // The custom view redraws from the event loop, so its new picture exists only after this. For
    // the button the same call gives a stray update the chance to show itself.
    QCoreApplication::processEvents();
    if (buttonMode) {
        // The button keeps the icon it was given at creation.
        QCOMPARE(tray->pictures.size(), picturesAtCreation);
        QCOMPARE(lastPicture(tray),
                 kit::imageNamed(dark ? "icon-statusitem-normal-dark" : "icon-statusitem-normal"));
        return;
    }
    // The drawn item chooses again at each redisplay and shows the icon centred.
    QVERIFY(tray->pictures.size() > picturesAtCreation);
    const QImage drawn = lastPicture(tray);
    // The whole item is drawn, not just the icon, which then lies at x (24 - 18) / 2 = 3 and y (22
    // - 18) / 2 = 2.
    QCOMPARE(drawn.size(), QSize(24, 22));
    QCOMPARE(item->currentImage(), expected);
    // Without an icon there is nothing to find in the picture, and showsIcon would answer false.
    if (!expected.isNull())
        QVERIFY(showsIcon(drawn, expected, QPoint(3, 2)));
}

// In button mode the state and the shown image can differ: becoming active changes the choice of
// icon, but the button shows it only when something sets its image again, here a new badge.
void TestStatusItem::buttonKeepsItsTemplateIconFromCreation()
{
    auto [tray, item] = makeItem(true);
    QCOMPARE(lastPicture(tray), kit::imageNamed("icon-statusitem-normal"));
    QVERIFY(tray->pictures.last().isTemplate);
    item->setActive(true);
    const qsizetype before = tray->pictures.size();
    QCoreApplication::processEvents();
    QCOMPARE(tray->pictures.size(), before);

    // A badge sets the button's image again: the newly chosen one, not marked as a template.
    item->setBadge("3");
    // Checked without processing events, because the badge sets the image directly. The item is
    // still active here, hence the active icon.
    QCOMPARE(lastPicture(tray), kit::imageNamed("icon-statusitem-active"));
    QVERIFY(!tray->pictures.last().isTemplate);
    item->setActive(false);
    item->setBadge("4"); // the creation image again, which keeps its mark
    QCOMPARE(lastPicture(tray), kit::imageNamed("icon-statusitem-normal"));
    QVERIFY(tray->pictures.last().isTemplate);
}

// The two modes listen to different clicks. A button takes the left press and the right release
// and lets command-clicks pass; the custom view takes both presses, with or without the command
// key, and ignores the right release. takesClick and menu are separate columns because a click can
// be taken and still open nothing, when the delegate refuses, leaves the question or is absent.
void TestStatusItem::clickAsksTheDelegateBeforeTheMenu_data()
{
    QTest::addColumn<bool>("buttonMode");
    QTest::addColumn<ClickType>("click");
    QTest::addColumn<bool>("command");
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<bool>("takesClick");
    QTest::addColumn<bool>("menu");
    QTest::newRow("button: left press") << true << ClickType::LeftPress << false << "yes" << true << true;
    QTest::newRow("button: right release")
        << true << ClickType::RightRelease << false << "yes" << true << true;
    QTest::newRow("button: right press passes")
        << true << ClickType::RightPress << false << "yes" << false << false;
    QTest::newRow("button: command-click passes")
        << true << ClickType::LeftPress << true << "yes" << false << false;
    QTest::newRow("button: delegate says no")
        << true << ClickType::LeftPress << false << "no" << true << false;
    QTest::newRow("button: delegate leaves it")
        << true << ClickType::LeftPress << false << "silent" << true << false;
    QTest::newRow("button: no delegate") << true << ClickType::LeftPress << false << "none" << true << false;
    QTest::newRow("custom view: left press")
        << false << ClickType::LeftPress << false << "yes" << true << true;
    QTest::newRow("custom view: right press")
        << false << ClickType::RightPress << false << "yes" << true << true;
    QTest::newRow("custom view: command-click too")
        << false << ClickType::LeftPress << true << "yes" << true << true;
    QTest::newRow("custom view: right release")
        << false << ClickType::RightRelease << false << "yes" << false << false;
    QTest::newRow("custom view: delegate says no")
        << false << ClickType::RightPress << false << "no" << true << false;
}

void TestStatusItem::clickAsksTheDelegateBeforeTheMenu()
{
    QFETCH(bool, buttonMode);
    QFETCH(ClickType, click);
    QFETCH(bool, command);
    QFETCH(QString, delegate);
    QFETCH(bool, takesClick);
    QFETCH(bool, menu);
    auto [tray, item] = makeItem(buttonMode);
    CountingDelegate yes(true), no(false);
    SilentDelegate silent;
    if (delegate == "yes")
        item->setDelegate(&yes);
    else if (delegate == "no")
        item->setDelegate(&no);
    else if (delegate == "silent")
        item->setDelegate(&silent);
    // Made without a parent on purpose, since the item takes over only a menu that nobody owns.
    auto *contextMenu = new QMenu();
    contextMenu->addAction("Quit");
    item->setContextMenu(contextMenu);
    QCOMPARE(contextMenu->parent(), item.get()); // an unowned menu becomes the item's

    // The command key arrives as Qt's ControlModifier.
    tray->click(click, command ? Qt::ControlModifier : Qt::NoModifier);
    // A click that is taken makes the item active even if no menu follows. Both the flag and the
    // state bit have to change.
    QCOMPARE(item->active(), takesClick);
    QCOMPARE(bool(item->iconState() & OXStatusItem::OXStatusItemIconStateActive), takesClick);
    // Only the delegate that is attached can be asked, so the sum is 1 for a taken click with one
    // of the counting delegates and 0 otherwise. It would be 2 if one click asked twice.
    QCOMPARE(yes.asked + no.asked, takesClick && (delegate == "yes" || delegate == "no") ? 1 : 0);
    QCOMPARE(tray->popups.size(), menu ? 1 : 0);
    QCOMPARE(contextMenu->isVisible(), menu);
    if (!menu) {
        QCoreApplication::processEvents();
        QCOMPARE(item->active(), takesClick); // stays until someone clears it
        return;
    }
    if (!buttonMode) {
        // The picture is drawn later from the event loop, so this tries again until it arrives.
        QTRY_VERIFY(showsIcon(lastPicture(tray), kit::imageNamed("icon-statusitem-active"), QPoint(3, 2)));
        // The corner lies outside the icon, which starts at (3, 2), and so shows the background,
        // here the highlight of an open menu.
        const QRgb corner = lastPicture(tray).pixel(0, 0);
        QCOMPARE(QColor(corner), QGuiApplication::palette().color(QPalette::Highlight));
    }

    contextMenu->hide(); // the user closes the menu
    // No events are processed after hide(), so the item has to clear its state while the menu is
    // closing.
    QVERIFY(!item->active());
    QCOMPARE(item->iconState() & OXStatusItem::OXStatusItemIconStateActive, 0);
    if (!buttonMode) {
        QTRY_VERIFY(showsIcon(lastPicture(tray), kit::imageNamed("icon-statusitem-normal"), QPoint(3, 2)));
        QCOMPARE(qAlpha(lastPicture(tray).pixel(0, 0)), 0); // the plain bar again
    }
}

// The item in button mode watches the application's events for its clicks. This checks that it
// leaves other windows alone, that a monitor can withhold an event, and that the item takes its
// own monitor with it.
void TestStatusItem::monitorSeesTheApplicationsOwnWindows()
{
    auto [tray, item] = makeItem(true);
    CountingDelegate yes(true);
    item->setDelegate(&yes);
    item->setContextMenu(new QMenu());

    class PressRecorder : public QWidget {
    public:
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } other;
    other.resize(50, 50);
    other.show();
    // The window must really exist before windowHandle() is used as the target and compared below.
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    // Declared before the monitor, whose handler holds seen and drop by reference. Both must live
    // until the monitor is removed.
    QList<kit::MonitoredEvent> seen;
    bool drop = false;
    // The handler's answer decides what happens next: the event goes on if it is returned, and
    // stops if nothing is.
    const auto token = kit::LocalEventMonitor::addLocalMonitorForEventsMatchingMask_handler(
        kit::EventMaskLeftMouseDown,
        [&](const kit::MonitoredEvent &event) -> std::optional<kit::MonitoredEvent> {
            seen << event;
            if (drop)
                return std::nullopt;
            return event;
        });
    // Aimed at the native window and not at the widget, so the press takes the application's
    // normal way in and the monitor gets to see it.
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // A press in another window of the application passes on untouched.
    QCOMPARE(other.presses, 1);
    // The mask names only the left press, so the release that follows adds no entry.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().window, other.windowHandle());
    QVERIFY(!item->active());
    QCOMPARE(yes.asked, 0);

    drop = true; // a monitor that takes the event keeps it from the window
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Still 1: the second press was seen by the monitor and went no further.
    QCOMPARE(other.presses, 1);
    // Has to go before the count below is taken, so that the difference of one comes from the item
    // alone.
    kit::LocalEventMonitor::removeMonitor(token);

    // The item's own monitor goes with the item.
    const int monitors = kit::LocalEventMonitor::monitorCount();
    // The fake tray item was handed to this item, so tray must not be touched from here on.
    item.reset();
    QCOMPARE(kit::LocalEventMonitor::monitorCount(), monitors - 1);
}

void TestStatusItem::goesAwayWithItsMenuOpen()
{
    auto [tray, item] = makeItem(false);
    CountingDelegate yes(true);
    item->setDelegate(&yes);
    // A QPointer turns null when its object is deleted, which lets the test see the end of the
    // menu without touching it.
    QPointer<QMenu> owned = new QMenu();
    owned->addAction("Quit");
    item->setContextMenu(owned);
    tray->click(ClickType::LeftPress);
    QVERIFY(owned->isVisible());
    // The item is destroyed while its menu is still open, so the open state must not keep either
    // of them alive.
    item.reset();
    QVERIFY(owned.isNull()); // the item's own menu goes with it

    // A menu with an owner of its own stays, and no longer reaches the item it had.
    auto [tray2, item2] = makeItem(false);
    QWidget owner;
    auto *kept = new QMenu(&owner);
    item2->setContextMenu(kept);
    item2->setDelegate(&yes);
    tray2->click(ClickType::LeftPress);
    item2.reset();
    // Closing the menu normally clears the item's active state. The item is gone by now, so a
    // connection left behind would call into a destroyed object.
    kept->hide();
    QVERIFY(!kept->isVisible());
}

// The number of times the length is set differs from the number of posts. A button sets 24 twice
// at creation, but the second time changes nothing, so both rows expect a single post.
void TestStatusItem::postsTheLengthChangeOnceAtCreationAndOnEachChange_data()
{
    QTest::addColumn<bool>("buttonMode");
    QTest::addColumn<int>("lengthsSetAtCreation");
    QTest::newRow("button: the badge and the end both set it") << true << 2;
    QTest::newRow("custom view") << false << 1;
}

void TestStatusItem::postsTheLengthChangeOnceAtCreationAndOnEachChange()
{
    QFETCH(bool, buttonMode);
    QFETCH(int, lengthsSetAtCreation);
    QList<const QObject *> posts;
    auto &center = platform::NotificationCenter::defaultCenter();
    // Registered before the item exists, or the post from its creation would be missed. For the
    // same reason no sender can be named, and null accepts posts from any of them.
    const auto token = center.addObserver(kOXStatusItemLengthDidChangeNotification, nullptr,
                                          [&](const platform::Notification &note) { posts << note.object; });
    auto [tray, item] = makeItem(buttonMode);
    QCOMPARE(posts, QList<const QObject *>({tray})); // the tray item, not the view
    // The parentheses make a list of that many copies of 24.0; braces would make a list of two
    // numbers.
    QCOMPARE(tray->lengths, QList<double>(lengthsSetAtCreation, 24.0));

    item->recalculateLength();
    // An empty badge counts as none, so the length stays 24. Both calls set it again, which gives
    // two more entries and no post.
    item->setBadge("");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(tray->lengths.size(), lengthsSetAtCreation + 2); // set every time

    item->setBadge("12");
    QCOMPARE(posts.size(), 2);
    QVERIFY(tray->currentLength > 24);
    // The custom view is a widget and has to grow along with the tray item's length.
    if (!buttonMode)
        QCOMPARE(item->width(), int(tray->currentLength));
    // A null string removes the badge just as an empty one does, and the length returns to 24.
    item->setBadge(QString());
    QCOMPARE(posts.size(), 3);
    QCOMPARE(tray->currentLength, 24.0);
    // The center outlives this test and the handler refers to a local list, so it must not stay
    // registered.
    center.removeObserver(token);
}

// Follows the layout from the icon alone, to the icon with a badge, to the badge alone, using the
// fixed badge size of MeasuredItem.
void TestStatusItem::badgeAndImageRectangles()
{
    auto tray = std::make_unique<FakeTrayItem>(false);
    FakeTrayItem *fake = tray.get();
    MeasuredItem item(std::move(tray));
    QCOMPARE(item.size(), QSize(24, 22));
    QCOMPARE(item.imageDrawingRect(), QRectF(3, 2, 18, 18));
    QVERIFY(item.badgeDrawingRect().isNull());

    item.setBadge("7");
    // The badge begins at 24, where the icon's part ends. Its measured size of 14.2 by 15.3 is
    // rounded up to 15 by 16.
    QCOMPARE(item.badgeDrawingRect(), QRectF(24, 5, 15, 16));
    // 24 for the icon's part, 15 for the badge and 6 after it make 45.
    QCOMPARE(fake->currentLength, 45.0);
    QCOMPARE(item.imageDrawingRect(), QRectF(3, 2, 18, 18)); // x is 3 beside a badge

    item.setIconVisible(false);
    item.recalculateLength();
    QVERIFY(item.currentImage().isNull());
    QVERIFY(item.imageDrawingRect().isNull());
    QCOMPARE(item.badgeDrawingRect().x(), 6.0);
    // Without the icon the badge moves to x 6, and 6 + 15 + 6 gives 27.
    QCOMPARE(fake->currentLength, 27.0);
}

void TestStatusItem::blinkingAndTheActiveToggle()
{
    auto [tray, item] = makeItem(false);
    // Stopping what was never started must leave the state at 0.
    item->stopBlinking(); // no timer: only the bits
    QCOMPARE(item->iconState(), 0);

    item->startBlinking();
    // Starting sets only the blinking bit. The phase is still off, so the normal icon stays until
    // the timer first fires.
    QCOMPARE(item->iconState(), OXStatusItem::OXStatusItemIconStateBlinking);
    QVERIFY(item->isBlinkTimerRunning());
    // The timer sets the phase bit, so the test waits for it, for three seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(item->iconState() & OXStatusItem::OXStatusItemIconStateBlinkPhase, 3000);
    // With the icon at (3, 2), the pixel (12, 11) of the picture is the icon's own (9, 9). The
    // redraw comes later than the bit, so this tries again too.
    QTRY_COMPARE(lastPicture(tray).pixel(12, 11), kit::imageNamed("icon-statusitem-active").pixel(9, 9));
    item->stopBlinking();
    // Both bits are gone, whichever phase the timer had reached.
    QCOMPARE(item->iconState(), 0);
    QVERIFY(!item->isBlinkTimerRunning());

    // Flips only the bit in the state and leaves the active flag as it was, so the two disagree
    // until setActive brings them together.
    item->toggleActive();
    QCOMPARE(item->iconState(), OXStatusItem::OXStatusItemIconStateActive);
    QVERIFY(!item->active());
    // The flag is false already, but the call must still write the bit and not return early
    // because nothing seems to change.
    item->setActive(false); // overwrites the bit
    QCOMPARE(item->iconState(), 0);
}

void TestStatusItem::darkBarNeedsTheAppearanceFacility()
{
    // Starts from the current values, so that the missing appearance class is the only difference.
    platform::Capabilities capabilities = platform::Capabilities::current();
    capabilities.appearanceClass = false;
    platform::Capabilities::setCurrent(capabilities);
    // The tray item reports a dark bar, yet the item treats it as light, since without the class
    // there is no dark mode.
    auto [tray, item] = makeItem(false, true);
    QVERIFY(!item->isDarkMode());
    QCOMPARE(item->iconImageName(), QStringLiteral("icon-statusitem-normal"));

    platform::Capabilities::reset();
    // Neither the capabilities nor the bar's colour are followed by themselves here; the item
    // looks at them again when this is called.
    item->updateDarkModeState();
    QCOMPARE(item->iconImageName(), QStringLiteral("icon-statusitem-normal-dark"));
    tray->dark = false;
    item->updateDarkModeState();
    // With the dark bit cleared, no other bit is left.
    QCOMPARE(item->iconState(), 0);
}

void TestStatusItem::systemItemTakesItsModeFromTheCapabilities_data()
{
    QTest::addColumn<bool>("buttons");
    QTest::newRow("tray host on the bus") << true;
    QTest::newRow("XEmbed tray") << false;
}

// Uses an item that makes its own tray item instead of being given the fake one.
void TestStatusItem::systemItemTakesItsModeFromTheCapabilities()
{
    QFETCH(bool, buttons);
    platform::Capabilities capabilities = platform::Capabilities::current();
    capabilities.statusItemButtons = buttons;
    // Has to come before the item is constructed, because the mode is decided there.
    platform::Capabilities::setCurrent(capabilities);
    int posts = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(kOXStatusItemLengthDidChangeNotification, nullptr,
                                          [&](const platform::Notification &) { ++posts; });
    OXStatusItem item;
    QCOMPARE(item.shouldUseStatusButton(), buttons);
    QCOMPARE(item.statusItem()->length(), 24.0);
    // One post at creation in either mode, however often the length was set on the way.
    QCOMPARE(posts, 1);
    // With a button the tray item stands for the window; otherwise the item is its own. The cast
    // gives the two pointers a common type.
    QCOMPARE(item.window(), buttons ? static_cast<const QObject *>(item.statusItem()) : &item);
    center.removeObserver(token);
}

// Takes away both ways to the session bus and expects the answer to be no, without an error or a
// wait for a reply.
void TestStatusItem::noSessionBusMeansNoTrayHost()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // When the address is not set, D-Bus looks for a socket named bus in the runtime directory. An
    // empty directory closes that way too.
    qputenv("XDG_RUNTIME_DIR", empty.path().toUtf8());
    QVERIFY(!platform::statusNotifierHostIsRegistered());
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing. Testing for null keeps the two apart, so each is put back as it was.
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("DBUS_SESSION_BUS_ADDRESS", address);
    restore("XDG_RUNTIME_DIR", runtime);
}

QTEST_MAIN(TestStatusItem)
#include "tst_statusitem.moc"
