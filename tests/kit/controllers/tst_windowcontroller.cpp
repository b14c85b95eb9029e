// Window controllers: the file named after the class, the awake step (light appearance, load
// hook), sheets and their hooks, and the two-finger swipe.
#include <QtTest>

#include "support/kit/KitTestClasses.h"
#include "support/kit/TestWindowControllers.h"

#include "kit/controllers/ResponderChain.h"
#include "kit/controllers/Sheets.h"
#include "kit/controllers/TRWindowController.h"
#include "kit/windows/Appearance.h"
#include "kit/windows/TRYosemiteWindow.h"

#include "platform/Capabilities.h"

#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>

// The kit's own window class as the root of a controller's file.
class TestYosemiteController : public TRWindowController {
    Q_OBJECT
public:
    // Keeps the content view's parent as it is while the hook runs. The test compares it later,
    // when the window could have moved its content in the meantime, so reading it at that point
    // would prove nothing about the order. A root of another class, or a window without a content
    // view, leaves null.
    void tr_viewDidLoad() override
    {
        auto yosemite = qobject_cast<TRYosemiteWindow *>(window());
        contentParentAtLoad = yosemite && yosemite->actualContentView()
                                  ? yosemite->actualContentView()->parentWidget()
                                  : nullptr;
    }
    QWidget *contentParentAtLoad = nullptr;
};

// Asks for swipe events and writes down each swipe instead of acting on it. Tests compare the
// whole list, so a swipe that is missing, doubled or in the wrong direction all show up.
class SwipeController : public TRWindowController {
    Q_OBJECT
public:
    bool wantsSwipeEvents() const override { return true; }
    void didSwipeBack() override { swipes << QStringLiteral("back"); }
    void didSwipeForward() override { swipes << QStringLiteral("forward"); }
    QStringList swipes;
};

// A parent window's controller that moves sheets down, as a window without a transparent
// title bar does.
class ParentController : public QObject {
    Q_OBJECT
public:
    // The class has only QObject as its base, so Q_INVOKABLE is what puts the method into the
    // meta-object, where it can be found by name and argument types. A new name or a changed
    // parameter type would break such a lookup without a compile error.
    Q_INVOKABLE QRect window_willPositionSheet_usingRect(QWidget *, QWidget *, QRect rect)
    {
        // Only the position changes; the size and x stay as they were proposed.
        return rect.translated(0, 22);
    }
};

using Fingers = QList<QPair<double, double>>; // normalised x at the start and at the end

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row of the function with the same name and _data. All tests share the hook log and the current
// capabilities, so init and cleanup put these two back around every row.
class TestWindowControllerClass : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The root widgets of the window files are made from
    // registered classes, so this has to come before any controller loads its window.
    void initTestCase() { registerTestKitClasses(); }
    // The hooks of all the test controllers write to one log. Emptying it before each row lets the
    // tests compare the complete list and not just its tail.
    void init() { hookLog().clear(); }
    // Also runs after a failed comparison, which leaves the test function early, so capabilities
    // set by one row don't reach the next.
    void cleanup() { platform::Capabilities::reset(); }

    void loadsTheFileNamedAfterItsClassOnly();
    void awakeStepsRunTheLoadHookOnce();
    void kitWindowClassAsTheRoot();
    void lightAppearanceFollowsTheSystemTests_data();
    void lightAppearanceFollowsTheSystemTests();
    void dialogSheetHooksAndEnding();
    void windowSheetEndsWhenClosed();
    void parentControllerPlacesTheSheet();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void swipe_data();
    void swipe();
    void swipeNeedsABeginningAndAWish();
    void touchpadEventsMakeASwipe_data();
    void touchpadEventsMakeASwipe();
};

// Covers both ends of the lookup: a subclass without a file of its own gets no window and runs no
// hooks, while a class with a file loads it at the first call of window() and keeps it.
void TestWindowControllerClass::loadsTheFileNamedAfterItsClassOnly()
{
    std::unique_ptr<SubWindowController> sub(TRWindowController::controller<SubWindowController>());
    QCOMPARE(sub->windowNibName(), QStringLiteral("SubWindowController"));
    // Has to stand before the call that warns. It also makes the test fail if the warning never
    // comes, so the missing file must be reported and not just give null.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No interface file"));
    QCOMPARE(sub->window(), nullptr); // never the ancestor's file
    QVERIFY(hookLog().isEmpty());

    // Making the controller loads nothing yet; the load happens inside the first window() call two
    // lines down.
    std::unique_ptr<TestWindowController> controller(TRWindowController::controller<TestWindowController>());
    QVERIFY(!controller->isWindowLoaded());
    QWidget *window = controller->window();
    auto kitWindow = qobject_cast<TestKitWindow *>(window);
    QVERIFY(kitWindow); // the root came from the registry
    QVERIFY(kitWindow->titleLabel());
    QCOMPARE(kitWindow->titleLabel()->text(), QStringLiteral("Title"));
    QCOMPARE(kit::controllerForWidget(window), controller.get());
    // The order matters: the window's own awake step, then the controller's, then the load hook,
    // which can therefore rely on both.
    QCOMPARE(hookLog(), QStringList({"window.awake", "awake", "didLoad"}));
    // A second call returns the same window. Nothing is loaded again.
    QCOMPARE(controller->window(), window);
    QVERIFY(controller->trViewIsLoaded());
}

// The awake step may run many times, the load hook once. Loading gives the first three entries of
// the log, and each direct awakeFromNib() call adds one more "awake" without a "didLoad".
void TestWindowControllerClass::awakeStepsRunTheLoadHookOnce()
{
    std::unique_ptr<TestWindowController> controller(TRWindowController::controller<TestWindowController>());
    QWidget *window = controller->window();
    QCOMPARE(kit::appearanceName(window), kit::lightAppearanceName());
    // An invalid QVariant removes a dynamic property. With the value from the first awake step
    // gone, the last comparison needs a later step to set it again.
    window->setProperty("kitAppearance", QVariant());
    controller->awakeFromNib();
    controller->awakeFromNib();
    QCOMPARE(hookLog(), QStringList({"window.awake", "awake", "didLoad", "awake", "awake"}));
    QCOMPARE(kit::appearanceName(window), kit::lightAppearanceName()); // set again each time
}

void TestWindowControllerClass::kitWindowClassAsTheRoot()
{
    std::unique_ptr<TestYosemiteController> controller(
        TRWindowController::controller<TestYosemiteController>());
    auto window = qobject_cast<TRYosemiteWindow *>(controller->window());
    QVERIFY(window);
    // The parts are looked up by object name, independently of the accessors, to check that the
    // window took these very widgets from the file and didn't make others.
    QWidget *content = window->findChild<QWidget *>("actualContentView");
    QCOMPARE(window->actualContentView(), content);
    QCOMPARE(window->actualTitleLabel(), window->findChild<QLabel *>("actualTitleLabel"));
    // The window arranged its content in its own awake step, before the owner's load hook.
    QCOMPARE(controller->contentParentAtLoad, window->frameView());
    // The content starts at the origin of its new parent and keeps the full 480 by 320, so the
    // frame view takes no room from it.
    QCOMPARE(content->geometry(), QRect(0, 0, 480, 320));
    // The label follows at once, with no events processed in between.
    window->setTitle("Umbrato");
    QCOMPARE(window->actualTitleLabel()->text(), QStringLiteral("Umbrato"));
}

// Light needs both the class and a version of at least 855.11. The versions are compared as plain
// numbers: 855.10 is 855.1 and so falls just below the limit, while 1000.0 passes it but still
// gives no light appearance when the class is absent.
void TestWindowControllerClass::lightAppearanceFollowsTheSystemTests_data()
{
    QTest::addColumn<double>("coreVersion");
    QTest::addColumn<bool>("appearanceClass");
    QTest::addColumn<bool>("light");
    QTest::newRow("855.10") << 855.10 << true << false;
    QTest::newRow("855.11") << 855.11 << true << true;
    QTest::newRow("newer") << 1000.0 << true << true;
    QTest::newRow("no appearance class") << 1000.0 << false << false;
}

void TestWindowControllerClass::lightAppearanceFollowsTheSystemTests()
{
    QFETCH(double, coreVersion);
    QFETCH(bool, appearanceClass);
    QFETCH(bool, light);
    // Starts from default values and not from the current ones, so apart from those defaults the
    // result depends on the two fields set here.
    platform::Capabilities capabilities;
    capabilities.coreFoundationVersion = coreVersion;
    capabilities.appearanceClass = appearanceClass;
    // Must come before window(), because the appearance is set while the window loads.
    platform::Capabilities::setCurrent(capabilities);

    std::unique_ptr<TestWindowController> controller(TRWindowController::controller<TestWindowController>());
    // Where light doesn't apply, the name stays empty; no other appearance is set in its place.
    QCOMPARE(kit::appearanceName(controller->window()), light ? kit::lightAppearanceName() : QString());
}

void TestWindowControllerClass::dialogSheetHooksAndEnding()
{
    // Declared before the controller and so destroyed after it. The sheet becomes a child of this
    // widget, and a QWidget deletes its children.
    QWidget parent;
    parent.resize(500, 400);
    parent.show();
    std::unique_ptr<TestSheetController> controller(TRWindowController::controller<TestSheetController>());

    controller->beginSheetInWindow(&parent);
    // The window is loaded inside beginSheetInWindow: the "awake" and "didLoad" entries lie
    // between the two sheet hooks. So sheetWillAppear runs at first before there is a loaded
    // window to work on.
    QCOMPARE(hookLog(), QStringList({"sheetWillAppear", "awake", "didLoad", "sheetDidAppear"}));
    auto sheet = qobject_cast<QDialog *>(controller->window());
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(sheet->parentWidget(), &parent);
    QCOMPARE(kit::attachedSheet(&parent), sheet);

    // Ended by the dialog itself: the did-end handler orders it out.
    hookLog().clear();
    sheet->accept();
    // The 1 is the result of accept(). The disappear hooks are absent because they belong to
    // closeSheet, which this path doesn't take.
    QCOMPARE(hookLog(), QStringList({"didEnd:1"}));
    QVERIFY(!sheet->isVisible());
    QVERIFY(!kit::isSheet(sheet));

    // Shown again and ended through closeSheet: the window is kept and not loaded again.
    hookLog().clear();
    controller->beginSheetInWindow(&parent);
    QVERIFY(sheet->isVisible());
    controller->closeSheet();
    // The did-end handler runs between the two disappear hooks, with 0 as its result since nothing
    // was accepted. No "awake" or "didLoad" appears, as the window from the first time is used
    // again.
    QCOMPARE(hookLog(), QStringList({"sheetWillAppear", "sheetDidAppear", "sheetWillDisappear", "didEnd:0",
                                     "sheetDidDisappear"}));
    QVERIFY(!sheet->isVisible());
    QCOMPARE(kit::attachedSheet(&parent), nullptr);
    QCOMPARE(controller->window(), sheet);
}

// A sheet whose root is not a dialog has no accept() or reject(), so closing the window is what
// ends it.
void TestWindowControllerClass::windowSheetEndsWhenClosed()
{
    QWidget parent;
    parent.show();
    std::unique_ptr<TestPanelController> controller(TRWindowController::controller<TestPanelController>());
    controller->beginSheetInWindow(&parent);
    QWidget *sheet = controller->window();
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // A QWidget that gets a parent without a window flag turns into a part of that parent. The
    // sheet has to remain a window of its own.
    QVERIFY(sheet->isWindow());

    hookLog().clear();
    sheet->close();
    // Closing ends the sheet with 0, the same result closeSheet gives, and runs neither of the
    // disappear hooks.
    QCOMPARE(hookLog(), QStringList({"didEnd:0"}));
    QVERIFY(!sheet->isVisible());
    controller->closeSheet(); // no longer a sheet: only the hooks
    QCOMPARE(hookLog(), QStringList({"didEnd:0", "sheetWillDisappear", "sheetDidDisappear"}));
}

void TestWindowControllerClass::parentControllerPlacesTheSheet()
{
    QWidget parent;
    parent.setGeometry(100, 100, 600, 400);
    ParentController parentController;
    // Ties the object to the parent window before the sheet begins. Without it the sheet would
    // stay at y 100, the top of the parent.
    kit::setControllerForWidget(&parent, &parentController);
    QWidget sheet;
    sheet.resize(200, 100);
    kit::beginSheet(&sheet, &parent, {});
    // x is 100 + (600 - 200) / 2 = 300, and y is the parent's top 100 + 22 = 122. The sheet keeps
    // its own size.
    QCOMPARE(sheet.geometry(), QRect(300, 122, 200, 100)); // centred at the top, moved by 22
    kit::endSheet(&sheet);
    QVERIFY(!kit::isSheet(&sheet));
}

// The column presses counts clicks on the default button only. Return goes there even when another
// button has the focus, but not when the default is disabled or the focused text uses the key
// itself.
void TestWindowControllerClass::enterPressesTheDefaultButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("defaultEnabled");
    QTest::addColumn<int>("presses");
    QTest::newRow("Return on a check box") << "box" << int(Qt::Key_Return) << true << 1;
    QTest::newRow("Enter on a check box") << "box" << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("Return on another button") << "other" << int(Qt::Key_Return) << true << 1;
    QTest::newRow("the default disabled") << "box" << int(Qt::Key_Return) << false << 0;
    QTest::newRow("a text that takes Return") << "text" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("another key") << "box" << int(Qt::Key_A) << true << 0;
}

void TestWindowControllerClass::enterPressesTheDefaultButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, defaultEnabled);
    QFETCH(int, presses);
    std::unique_ptr<TestWindowController> controller(TRWindowController::controller<TestWindowController>());
    QWidget *window = controller->window();
    auto *box = new QCheckBox(QStringLiteral("box"), window);
    auto *text = new QPlainTextEdit(window);
    auto *other = new QPushButton(QStringLiteral("Other"), window);
    auto *defaultButton = new QPushButton(QStringLiteral("Add"), window);
    // The list names its element type because the four pointers have different types, from which
    // none could be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{box, text, other, defaultButton})
        window->layout()->addWidget(widget);
    defaultButton->setDefault(true);
    defaultButton->setEnabled(defaultEnabled);
    int defaultPresses = 0, otherPresses = 0;
    connect(defaultButton, &QPushButton::clicked, this, [&] { ++defaultPresses; });
    connect(other, &QPushButton::clicked, this, [&] { ++otherPresses; });
    window->show();
    // Only an active window has a focus widget, so the focus check below would fail without this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The casts give the branches one common type; a check box and a text edit don't convert to
    // each other.
    QWidget *focused = focus == QLatin1String("box")    ? static_cast<QWidget *>(box)
                       : focus == QLatin1String("text") ? static_cast<QWidget *>(text)
                                                        : static_cast<QWidget *>(other);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);

    // Key_Enter is the key on the number pad, so it is sent with the modifier a real one carries.
    // Key_Return has none.
    QTest::keyClick(focused, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(defaultPresses, presses);
    QCOMPARE(otherPresses, 0);
    // The key must not reach the check box as a click, even where it has the focus.
    QCOMPARE(box->isChecked(), false);
}

// The first column holds the start and end x of each finger. A move to the right is forward and
// one to the left is back, and at least two fingers must travel 0.15 or more in the same
// direction. In the row with opposite directions each finger moves 0.3, far enough alone, but one
// goes right and the other left.
void TestWindowControllerClass::swipe_data()
{
    QTest::addColumn<Fingers>("fingers");
    QTest::addColumn<int>("lateFingers"); // fingers that touch down after the gesture began
    QTest::addColumn<QString>("expected");

    QTest::newRow("one finger, far") << Fingers{{0.1, 0.9}} << 0 << "";
    QTest::newRow("two right by 0.2") << Fingers{{0.3, 0.5}, {0.4, 0.6}} << 0 << "forward";
    QTest::newRow("two left by 0.1") << Fingers{{0.5, 0.4}, {0.6, 0.5}} << 0 << "";
    QTest::newRow("two left by 0.15, the threshold") << Fingers{{0.5, 0.35}, {0.6, 0.45}} << 0 << "back";
    QTest::newRow("opposite directions") << Fingers{{0.3, 0.6}, {0.7, 0.4}} << 0 << "";
    // The late finger has no starting point to measure from, which leaves one finger with a move
    // of 0.6, and one is not enough.
    QTest::newRow("second finger came late") << Fingers{{0.2, 0.8}} << 1 << "";
}

void TestWindowControllerClass::swipe()
{
    QFETCH(Fingers, fingers);
    QFETCH(int, lateFingers);
    QFETCH(QString, expected);

    SwipeController controller;
    QList<kit::Touch> began, ended;
    for (int i = 0; i < fingers.size(); ++i) {
        // A finger has the same id in both lists, which is how its end finds its beginning. Late
        // fingers count from 100 and so can't match one of these by accident.
        began.append({i + 1, QPointF(fingers[i].first, 0.5)});
        ended.append({i + 1, QPointF(fingers[i].second, 0.5)});
    }
    for (int i = 0; i < lateFingers; ++i)
        ended.append({100 + i, QPointF(0.9, 0.5)});
    controller.beginGestureWithEvent(began);
    // Every finger that began is recorded, even a single one; whether there are enough is decided
    // at the end.
    QCOMPARE(controller.touchesDictionary().size(), fingers.size());
    controller.endGestureWithEvent(ended);
    QCOMPARE(controller.swipes, expected.isEmpty() ? QStringList() : QStringList({expected}));
    // The end empties the table whether or not a swipe came of it, so no position is carried over
    // to the next gesture.
    QVERIFY(controller.touchesDictionary().isEmpty());
}

void TestWindowControllerClass::swipeNeedsABeginningAndAWish()
{
    // Going from left to right moves both fingers by 0.8, far above the 0.15 needed. If no swipe
    // comes, it is not for want of distance.
    const QList<kit::Touch> right{{1, QPointF(0.9, 0.5)}, {2, QPointF(0.9, 0.5)}};
    const QList<kit::Touch> left{{1, QPointF(0.1, 0.5)}, {2, QPointF(0.1, 0.5)}};

    SwipeController swiper;
    swiper.endGestureWithEvent(right); // no beginning
    QVERIFY(swiper.swipes.isEmpty());
    QVERIFY(swiper.touchesDictionary().isEmpty());

    swiper.beginGestureWithEvent(left);
    swiper.awakeFromNib(); // each awake step starts a new, empty table
    QVERIFY(swiper.touchesDictionary().isEmpty());
    swiper.endGestureWithEvent(right);
    QVERIFY(swiper.swipes.isEmpty());

    // The base class answers no to wantsSwipeEvents, and the beginning then records nothing.
    TRWindowController plain; // does not want swipes
    plain.beginGestureWithEvent(left);
    QVERIFY(plain.touchesDictionary().isEmpty());
}

void TestWindowControllerClass::touchpadEventsMakeASwipe_data()
{
    QTest::addColumn<int>("fingers");
    QTest::addColumn<double>("move");   // each finger's move across the pad, 1 being its width
    QTest::addColumn<bool>("oneByOne"); // the fingers lift in turn, not together
    QTest::addColumn<QString>("expected");
    QTest::newRow("two fingers right") << 2 << 0.2 << false << "forward";
    QTest::newRow("two fingers left, lifted one by one") << 2 << -0.2 << true << "back";
    QTest::newRow("two fingers, a short move") << 2 << 0.05 << false << "";
    QTest::newRow("one finger") << 1 << 0.4 << false << "";
}

void TestWindowControllerClass::touchpadEventsMakeASwipe()
{
    QFETCH(int, fingers);
    QFETCH(double, move);
    QFETCH(bool, oneByOne);
    QFETCH(QString, expected);
    // Real touch events, through the application's delivery to the window, from a pad that
    // names no area of its own (as a touchpad on X11): it reaches the whole desktop.
    static QPointingDevice *pad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    QVERIFY(pad->availableVirtualGeometry().isNull());
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The pad reaches the whole desktop, so a move is turned into pixels by the desktop's width.
    // On a desktop 1000 wide, 0.2 becomes 200 pixels, which comes back as 0.2 once normalised.
    const int dx = qRound(move * desktop.width());
    SwipeController controller;
    auto *window = new QWidget;
    // As wide as the desktop, so the fingers stay inside: they start at the middle, and the
    // longest move, 0.4, ends at 0.9 of the width.
    window->setGeometry(desktop.x(), desktop.y(), desktop.width(), 300);
    controller.setWindow(window);
    // The window is set by hand and no file is loaded, so the awake step has to be called here.
    controller.awakeFromNib();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const int start = desktop.width() / 2;
    // Each finger has its own row, 40 pixels below the one before, and keeps its y. The moves are
    // purely horizontal.
    const auto at = [](int finger, int x) { return QPoint(x, 100 + 40 * finger); };
    auto press = QTest::touchEvent(window, pad);
    for (int finger = 0; finger < fingers; ++finger)
        press.press(finger, at(finger, start), window);
    press.commit();
    // The press alone has to begin the gesture; otherwise the drag would have no starting points.
    QVERIFY(!controller.touchesDictionary().isEmpty());
    auto drag = QTest::touchEvent(window, pad);
    for (int finger = 0; finger < fingers; ++finger)
        drag.move(finger, at(finger, start + dx), window);
    drag.commit();
    if (oneByOne) {
        for (int finger = 0; finger < fingers; ++finger) {
            // A new sequence for each finger. It is sent when lift goes out of scope at the end of
            // the loop body, so the fingers arrive as separate events. With two fingers, the first
            // event releases 0 and reports 1 as still down, and the second releases 1.
            auto lift = QTest::touchEvent(window, pad);
            for (int other = finger + 1; other < fingers; ++other)
                lift.stationary(other);
            lift.release(finger, at(finger, start + dx), window);
        }
    } else {
        // Has no commit() of its own: leaving this block sends the event, before the comparisons
        // below.
        auto lift = QTest::touchEvent(window, pad);
        for (int finger = 0; finger < fingers; ++finger)
            lift.release(finger, at(finger, start + dx), window);
    }
    QCOMPARE(controller.swipes, expected.isEmpty() ? QStringList() : QStringList({expected}));
    QVERIFY(controller.touchesDictionary().isEmpty());
}

QTEST_MAIN(TestWindowControllerClass)
#include "tst_windowcontroller.moc"
