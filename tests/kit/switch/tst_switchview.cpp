// The switch: its frames, its set-up, its drawing in both states, flips by click, key and
// accessibility with their reports, its persisted state, and when it slides.
#include "support/kit/RenderHelpers.h"

#include "kit/support/AnimationContext.h"
#include "kit/support/Images.h"
#include "kit/switch/HYSwitchView.h"
#include "kit/views/ViewAlpha.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TempHome.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QTemporaryDir>

using kitdraw::pixel;
using kitdraw::renderWidget;

namespace {

const QColor kOnColor(52, 168, 83);    // the strip's left part, as drawn by tools/kitimages
const QColor kOffColor(206, 206, 210); // its right part

class Receiver : public QObject {
    Q_OBJECT
public:
    QList<bool> states;
public slots:
    void switchChanged(HYSwitchView *sender) { states.append(sender->on()); }
};

// A switch 60 by 28, set up, persisting to its own store, recording what it reports.
struct Fixture {
    QTemporaryDir dir;
    platform::UserDefaults store{dir.filePath(QStringLiteral("defaults.plist"))};
    QWidget window;
    HYSwitchView *view = new HYSwitchView(&window);
    QList<bool> reports;
    QList<QVariant> storedAtReport;

    Fixture(bool awake = true)
    {
        window.resize(100, 60);
        view->setObjectName(QStringLiteral("dockIcon"));
        view->setGeometry(10, 10, 60, 28);
        view->setUserDefaults(&store);
        view->setStateDidChangeBlock([this](HYSwitchView *, bool on) {
            reports.append(on);
            storedAtReport.append(store.objectForKey(QStringLiteral("Switch_dockIcon")));
        });
        if (awake)
            view->awakeFromNib();
    }

    QPoint handleTopLeft() const { return view->handleImageView()->geometry().topLeft(); }
};

void click(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Counts the mouse presses and releases that reach it, as the widget behind a switch.
class Behind : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

} // namespace

class TestSwitchView : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void setUp();
    void drawing();
    void flips_data();
    void flips();
    void disabledSwitchTakesTheClick_data();
    void disabledSwitchTakesTheClick();
    void handleStaysOnItsTrackWhenResized_data();
    void handleStaysOnItsTrackWhenResized();
    void layoutGivesTheSizeSetUpUsed();
    void persistValue_data();
    void persistValue();
    void sameStateAgain();
    void slidesUnlessGroupOfDurationZero();
    void actionNeedsTargetAndAction_data();
    void actionNeedsTargetAndAction();
    void accessibility();
    void reapplyLayer();
    void standardStore();
};

void TestSwitchView::frames_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QSizeF>("background");
    QTest::addColumn<QSizeF>("handle");
    QTest::addColumn<QRectF>("handleOn");
    QTest::addColumn<QRectF>("handleOff");
    QTest::addColumn<QRectF>("backgroundOff");
    QTest::newRow("60 wide, handle 30") << 60.0 << QSizeF(117, 20) << QSizeF(30, 30) << QRectF(33, -1, 30, 30)
                                        << QRectF(-3, -1, 30, 30) << QRectF(-57, 0, 117, 20);
    QTest::newRow("80 wide, handle 24") << 80.0 << QSizeF(150, 18) << QSizeF(24, 26) << QRectF(59, -1, 24, 26)
                                        << QRectF(-3, -1, 24, 26) << QRectF(-77, 0, 150, 18);
    QTest::newRow("missing images count as 0 by 0")
        << 60.0 << QSizeF(0, 0) << QSizeF(0, 0) << QRectF(63, -1, 0, 0) << QRectF(-3, -1, 0, 0)
        << QRectF(-57, 0, 0, 0);
}

void TestSwitchView::frames()
{
    QFETCH(double, width);
    QFETCH(QSizeF, background);
    QFETCH(QSizeF, handle);
    QFETCH(QRectF, handleOn);
    QFETCH(QRectF, handleOff);
    QFETCH(QRectF, backgroundOff);
    const HYSwitchView::Frames frames = HYSwitchView::framesForWidth(width, background, handle);
    QCOMPARE(frames.handleOn, handleOn);
    QCOMPARE(frames.handleOff, handleOff);
    QCOMPARE(frames.backgroundOn, QRectF(QPointF(0, 0), background));
    QCOMPARE(frames.backgroundOff, backgroundOff);
}

void TestSwitchView::setUp()
{
    Fixture before(false);
    QVERIFY(before.view->children().isEmpty() || before.view->findChildren<QWidget *>().isEmpty());
    QVERIFY(!before.view->on());
    QCOMPARE(before.view->handleOnFrame(), QRectF());
    QVERIFY(before.view->canBecomeKeyView());

    Fixture f;
    HYSwitchView *view = f.view;
    QVERIFY(view->on());
    QCOMPARE(kit::imageNamed("switchview-handle").size(), QSize(30, 30));
    QCOMPARE(view->handleOnFrame(), QRectF(33, -1, 30, 30));
    QCOMPARE(view->handleOffFrame(), QRectF(-3, -1, 30, 30));
    QCOMPARE(view->backgroundOnFrame(), QRectF(0, 0, 117, 20));
    QCOMPARE(view->backgroundOffFrame(), QRectF(-57, 0, 117, 20));
    // Back to front: the rounded box with the strip, the frame image, the handle.
    const QList<QWidget *> subviews = view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(subviews.size(), 3);
    QCOMPARE(subviews.at(0), view->containerView());
    QCOMPARE(subviews.at(2), view->handleImageView());
    QCOMPARE(view->backgroundImageView()->parentWidget(), view->containerView());
    QCOMPARE(HYSwitchView::modelFrame(view->containerView()), QRectF(0, 4, 60, 20));
    QCOMPARE(view->containerLayer()->cornerRadius(), 10.0);
    QCOMPARE(view->containerView()->layer(), view->containerLayer());
    QCOMPARE(HYSwitchView::modelFrame(view->handleImageView()), QRectF(33, -1, 30, 30));
    QCOMPARE(HYSwitchView::modelFrame(view->backgroundImageView()), QRectF(0, 0, 117, 20));
    // The image views never take the mouse: the switch does.
    QCOMPARE(view->childAt(48, 14), nullptr);
    QCOMPARE(view->hitTest(QPoint(10 + 48, 10 + 14)), view);
    QCOMPARE(view->hitTest(QPoint(5, 5)), nullptr);
    QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);
    // Set up silently: a later change's report is the first one.
    view->setOn_silent(true, false);
    QTRY_COMPARE(f.reports, QList<bool>{true});
}

void TestSwitchView::drawing()
{
    Fixture f;
    QImage on = renderWidget(f.view, Qt::white);
    KITDRAW_COMPARE_COLOR(pixel(on, 10, 14), kOnColor); // the strip's on colour left of the handle
    QVERIFY(pixel(on, 48, 14).lightness() > 235);       // the handle's face, at the right
    QVERIFY(pixel(on, 1, 5).lightness() > 250);         // outside the rounded box: nothing drawn
    f.view->setOn(false);
    QTRY_COMPARE(HYSwitchView::modelFrame(f.view->handleImageView()), f.view->handleOffFrame());
    QImage off = renderWidget(f.view, Qt::white);
    KITDRAW_COMPARE_COLOR(pixel(off, 50, 14), kOffColor); // the off colour right of the handle
    QVERIFY(pixel(off, 12, 14).lightness() > 235);        // the handle at the left
    QCOMPARE(HYSwitchView::modelFrame(f.view->backgroundImageView()), QRectF(-57, 0, 117, 20));
}

void TestSwitchView::flips_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("reports");
    QTest::addColumn<bool>("finalState");
    QTest::newRow("click") << QStringList{"click"} << QList<bool>{false} << false;
    QTest::newRow("press inside, release far outside")
        << QStringList{"press", "release outside"} << QList<bool>{false} << false;
    QTest::newRow("two clicks within the slide")
        << QStringList{"click", "click"} << QList<bool>{false, true} << true;
    QTest::newRow("space key") << QStringList{"space"} << QList<bool>{false} << false;
    QTest::newRow("disabled: key ignored") << QStringList{"disable", "space"} << QList<bool>{} << true;
    QTest::newRow("right button ignored") << QStringList{"right click"} << QList<bool>{} << true;
}

void TestSwitchView::flips()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, reports);
    QFETCH(bool, finalState);
    Fixture f;
    f.view->setPersistValue(true); // the store is empty: nothing changes
    Receiver receiver;
    f.view->setTarget(&receiver);
    f.view->setAction(QStringLiteral("switchChanged:"));
    for (const QString &step : steps) {
        if (step == "click")
            click(f.view, QPoint(30, 14));
        else if (step == "press")
            QTest::mousePress(f.view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 14));
        else if (step == "release outside")
            QTest::mouseRelease(f.view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        else if (step == "space")
            QTest::keyClick(f.view, Qt::Key_Space);
        else if (step == "disable")
            f.view->setEnabled(false);
        else if (step == "right click")
            QTest::mouseClick(f.view, Qt::RightButton, Qt::NoModifier, QPoint(30, 14));
    }
    QCOMPARE(f.view->on(), finalState);
    // Nothing is reported or stored before the slide has ended.
    QVERIFY(f.reports.isEmpty());
    QVERIFY(!f.store.hasStoredValue("Switch_dockIcon"));
    QTRY_COMPARE(f.reports, reports);
    QCOMPARE(receiver.states.size(), reports.size()); // one action per completion
    if (!reports.isEmpty()) {
        QCOMPARE(f.store.objectForKey("Switch_dockIcon"), QVariant(finalState));
        // Each write stores the state the switch has when its completion runs.
        QCOMPARE(f.storedAtReport.last(), QVariant(finalState));
    }
    QCOMPARE(kit::alphaValue(f.view), steps.contains("disable") ? 0.5 : 1.0);
    QCOMPARE(HYSwitchView::modelFrame(f.view->handleImageView()),
             finalState ? f.view->handleOnFrame() : f.view->handleOffFrame());
    // Completions run in order, so a report from a change made now comes after any the steps made.
    f.view->setOn_silent(!finalState, false);
    QTRY_COMPARE(f.reports, reports + QList<bool>{!finalState});
}

void TestSwitchView::disabledSwitchTakesTheClick_data()
{
    QTest::addColumn<QString>("when"); // when the switch is disabled
    QTest::addColumn<bool>("flips");
    QTest::newRow("enabled") << "never" << true;
    QTest::newRow("disabled") << "before the press" << false;
    QTest::newRow("disabled between press and release") << "after the press" << false;
}

void TestSwitchView::disabledSwitchTakesTheClick()
{
    QFETCH(QString, when);
    QFETCH(bool, flips);
    // Delivered through the window, as the window system delivers a click: to the widget under
    // the pointer, and on to its parents for as long as nobody takes it.
    Behind behind;
    behind.resize(100, 60);
    auto *view = new HYSwitchView(&behind);
    view->setGeometry(10, 10, 60, 28);
    view->awakeFromNib();
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    QWindow *window = behind.windowHandle();
    const QPoint at(40, 24);
    QCOMPARE(behind.childAt(at), view); // the image views take no mouse: the switch is hit
    if (when == "before the press")
        view->setEnabled(false);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    if (when == "after the press")
        view->setEnabled(false);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(view->on(), !flips);
    QCOMPARE(behind.presses, 0);
    QCOMPARE(behind.releases, 0);
}

void TestSwitchView::handleStaysOnItsTrackWhenResized_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("taller") << QSize(60, 40);
    QTest::newRow("lower") << QSize(60, 20);
    QTest::newRow("wider") << QSize(90, 28);
}

void TestSwitchView::handleStaysOnItsTrackWhenResized()
{
    QFETCH(QSize, size);
    Fixture f; // set up at 60 by 28
    const auto offsetFromTrack = [&] {
        return f.view->handleImageView()->geometry().topLeft() -
               f.view->containerView()->geometry().topLeft();
    };
    const QPoint onOffset = offsetFromTrack();
    f.view->setOn_silent_animated(false, true, false);
    const QPoint offOffset = offsetFromTrack();
    f.view->resize(size);
    for (bool on : {true, false}) {
        f.view->setOn_silent_animated(on, true, false);
        QCOMPARE(offsetFromTrack(), on ? onOffset : offOffset);
        QCOMPARE(
            f.view->backgroundImageView()->geometry(),
            HYSwitchView::qtGeometry(on ? f.view->backgroundOnFrame() : f.view->backgroundOffFrame(), 20));
    }
    QCOMPARE(f.view->setUpSize(), QSizeF(60, 28));
}

void TestSwitchView::layoutGivesTheSizeSetUpUsed()
{
    // As an interface file builds it: in a layout, with no size of its own, set up before the
    // layout has run.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *view = new HYSwitchView;
    layout->addWidget(view);
    layout->addStretch();
    view->awakeFromNib();
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The images ask for 60 by 28: the frame's 60 by 20 with 4 points below and above.
    QCOMPARE(view->size(), QSize(60, 28));
    QCOMPARE(view->setUpSize(), QSizeF(view->size()));
    QCOMPARE(view->handleOnFrame(), QRectF(33, -1, 30, 30));
    // The handle stands inside the switch, over the right end of its track, in both states.
    for (bool on : {true, false}) {
        view->setOn_silent_animated(on, true, false);
        const QRect handle = view->handleImageView()->geometry();
        QVERIFY(view->rect().intersected(handle).width() >= handle.width() - 3);
        QCOMPARE(handle.center().x() > view->width() / 2, on);
    }
}

void TestSwitchView::persistValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("state");
    QTest::newRow("NO stored") << QVariant(false) << false;
    QTest::newRow("YES stored") << QVariant(true) << true;
    QTest::newRow("nothing stored") << QVariant() << true;
    QTest::newRow("number 0") << QVariant(qint64(0)) << false;
    QTest::newRow("number 2") << QVariant(qint64(2)) << true;
    QTest::newRow("string NO") << QVariant(QStringLiteral("NO")) << false;
    QTest::newRow("string 1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("data: not a yes or no") << QVariant(QByteArray("x")) << true;
}

void TestSwitchView::persistValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, state);
    Fixture f;
    if (stored.isValid())
        QVERIFY(f.store.setObject(stored, "Switch_dockIcon"));
    if (stored.typeId() == QMetaType::QByteArray)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a yes or no"));
    f.view->setPersistValue(true);
    QCOMPARE(f.view->on(), state);
    // No slide: the handle is there at once.
    QCOMPARE(HYSwitchView::modelFrame(f.view->handleImageView()),
             state ? f.view->handleOnFrame() : f.view->handleOffFrame());
    // Already on: the store is not read again.
    f.store.setBool(!state, "Switch_dockIcon");
    f.view->setPersistValue(true);
    QCOMPARE(f.view->on(), state);
    // Off keeps what is stored.
    f.view->setPersistValue(false);
    QCOMPARE(f.store.objectForKey("Switch_dockIcon"), QVariant(!state));
    // Loading reported nothing: the first report is that of a change made now.
    f.view->setOn_silent(state, false);
    QTRY_COMPARE(f.reports, QList<bool>{state});
}

void TestSwitchView::sameStateAgain()
{
    Fixture f;
    Receiver receiver;
    f.view->setTarget(&receiver);
    f.view->setAction(QStringLiteral("switchChanged:"));
    f.view->setPersistValue(true);
    int writes = 0;
    f.store.addObserver("Switch_dockIcon", [&writes](const QString &, const QVariant &) { ++writes; });
    f.view->setOn(true); // silent: slides to the same frames, reports and stores nothing
    f.view->setOn_silent(true, false);
    QTRY_COMPARE(f.reports, QList<bool>{true});
    QCOMPARE(writes, 1);
    QCOMPARE(receiver.states, QList<bool>{true});
    QCOMPARE(f.store.objectForKey("Switch_dockIcon"), QVariant(true));
}

void TestSwitchView::slidesUnlessGroupOfDurationZero()
{
    Fixture f;
    const QPoint onAt = f.handleTopLeft();
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext &context) {
        context.setDuration(0);
        f.view->setOn_silent(false, false);
    });
    QCOMPARE(HYSwitchView::modelFrame(f.view->handleImageView()), f.view->handleOffFrame()); // at once
    QTRY_COMPARE(f.reports, QList<bool>{false}); // and still reported after the group

    f.view->setOn_silent(true, false);
    QCOMPARE(f.handleTopLeft(),
             HYSwitchView::qtGeometry(f.view->handleOffFrame(), 28).topLeft()); // not moved yet
    QTRY_VERIFY(f.handleTopLeft() != HYSwitchView::qtGeometry(f.view->handleOffFrame(), 28).topLeft());
    QTRY_COMPARE(f.handleTopLeft(), onAt);
    QTRY_COMPARE(f.reports, (QList<bool>{false, true}));
    f.view->setOn_silent_animated(false, true, false); // not animated: at once
    QCOMPARE(HYSwitchView::modelFrame(f.view->handleImageView()), f.view->handleOffFrame());
}

void TestSwitchView::actionNeedsTargetAndAction_data()
{
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("action");
    QTest::addColumn<int>("sent");
    QTest::newRow("target and action") << true << true << 1;
    QTest::newRow("no target") << false << true << 0;
    QTest::newRow("target, no action") << true << false << 0;
}

void TestSwitchView::actionNeedsTargetAndAction()
{
    QFETCH(bool, target);
    QFETCH(bool, action);
    QFETCH(int, sent);
    Fixture f;
    Receiver receiver;
    if (target)
        f.view->setTarget(&receiver);
    if (action)
        f.view->setAction(QStringLiteral("switchChanged:"));
    click(f.view, QPoint(5, 5));
    QTRY_COMPARE(f.reports.size(), 1); // the callback runs either way
    QCOMPARE(receiver.states.size(), sent);
}

void TestSwitchView::accessibility()
{
    Fixture f;
    f.view->setOn_silent_animated(false, true, false);
    f.view->setEnabled(false); // the press action does not look at it
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f.view);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::CheckBox);
    QVERIFY(face->state().checkable);
    QVERIFY(!face->state().checked);
    QVERIFY(!f.view->accessibilityIsIgnored());
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::toggleAction()); // not the press action: nothing
    QVERIFY(!f.view->on());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(f.view->on());
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Switch View: Off")); // the state before the press
    QVERIFY(face->state().checked);
    QTRY_COMPARE(f.reports, QList<bool>{true});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Switch View: On"));
    QTRY_COMPARE(f.reports, (QList<bool>{true, false}));
}

void TestSwitchView::reapplyLayer()
{
    Fixture f;
    const auto layer = f.view->containerLayer();
    f.view->reapplyLayer();
    QCOMPARE(f.view->containerView()->layer(), layer);
    f.view->containerView()->setLayer(nullptr);
    QVERIFY(f.view->containerView()->mask().isEmpty());
    f.view->reapplyLayer();
    QCOMPARE(f.view->containerView()->layer(), layer);
    QVERIFY(!f.view->containerView()->mask().isEmpty()); // clipped to the rounded box again
    QVERIFY(!f.view->containerView()->mask().contains(QPoint(0, 0)));
    QVERIFY(f.view->containerView()->mask().contains(QPoint(30, 10)));
}

void TestSwitchView::standardStore()
{
    TempHome home;
    QWidget window;
    auto *view = new HYSwitchView(&window); // no identifier: the key is "Switch_"
    view->resize(60, 28);
    view->awakeFromNib();
    QCOMPARE(view->defaultsKey(), QStringLiteral("Switch_"));
    view->setPersistValue(true);
    QSignalSpy spy(view, &HYSwitchView::actionTriggered);
    click(view, QPoint(5, 5));
    QTRY_COMPARE(platform::UserDefaults::standardUserDefaults().objectForKey("Switch_"), QVariant(false));
    QVERIFY(platform::UserDefaults::standardFilePath().startsWith(home.configHome()));
    QVERIFY(QFile::exists(platform::UserDefaults::standardFilePath()));
    QCOMPARE(spy.count(), 0); // no target named
}

QTEST_MAIN(TestSwitchView)
#include "tst_switchview.moc"
