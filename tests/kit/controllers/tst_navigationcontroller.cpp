// The navigation controller: when each operation changes the stack and shows its controller,
// the appearance hooks and their order, the slide's direction and end state, and growing the
// window to a controller's minimum size.
#include <QtTest>

#include "kit/controllers/TRNavigationController.h"
#include "kit/controllers/TRViewController.h"
#include "kit/controllers/TRWindowController.h"
#include "kit/support/AnimationContext.h"
#include "kit/windows/WindowHelpers.h"

#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

namespace {
// One log for all controllers, so that the order of hooks between two of them can be compared as
// well. It outlives the single test and has to be cleared by init().
QStringList &hooks()
{
    static QStringList log;
    return log;
}
} // namespace

// Logs each hook as name, hook and the state found at that moment, for example "B.didAppear(in
// place)". The tests compare these strings, so a change of wording here has to be made there too.
class StepVC : public TRViewController {
    Q_OBJECT
public:
    // The object name is the prefix of the log entries. Some tests rely on its being a single
    // letter.
    explicit StepVC(const QString &name) { setObjectName(name); }
    void tr_viewWillAppear() override
    {
        // Kept because the flag may change by the time the transition is over.
        visibleAtWillAppear = tr_isVisible();
        // Asks isViewLoaded() and not view(), which would load the view and so spoil the answer.
        log(isViewLoaded() ? "willAppear(loaded)" : "willAppear(not loaded)");
    }
    void tr_viewDidAppear() override
    {
        // "In place" needs both a parent and a geometry that fills it. A view that is still
        // sliding, or already out of the container, gives "elsewhere".
        const QWidget *container = view()->parentWidget();
        log(container && view()->geometry() == container->rect() ? "didAppear(in place)"
                                                                 : "didAppear(elsewhere)");
    }
    void tr_viewWillDisappear() override { log("willDisappear"); }
    void tr_viewDidDisappear() override
    {
        // A view that has been taken out has no parent. "Still in" appears when a newer transition
        // has put the view back before this hook came.
        log(view()->parentWidget() ? "didDisappear(still in)" : "didDisappear(out)");
    }
    QSizeF viewMinSize() const override { return minSize; }

    // Starts as an invalid size, -1 x -1, so a controller has no minimum unless its test sets one.
    QSizeF minSize;
    bool visibleAtWillAppear = false;

private:
    void log(const char *hook) { hooks() << objectName() + QLatin1Char('.') + QLatin1String(hook); }
};

// Records every position a widget takes.
class MoveRecorder : public QObject {
public:
    // Only watches: the filter does not swallow the event, so the widget moves as usual.
    explicit MoveRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QList<int> xs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends the event after the position has changed, so x() is already the new one.
        if (event->type() == QEvent::Move)
            xs << static_cast<QWidget *>(watched)->x();
        return QObject::eventFilter(watched, event);
    }
};

class TestNavigationController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pushOntoAnEmptyStack();
    void pushSlidesAndSendsTheHooksInOrder_data();
    void pushSlidesAndSendsTheHooksInOrder();
    void unanimatedTransitionStillCompletesLater();
    void stackOperationsChangeTheStackWhenTheySay_data();
    void stackOperationsChangeTheStackWhenTheySay();
    void popToAControllerItCannotReach_data();
    void popToAControllerItCannotReach();
    void operationsOutsideTheStackLimitsDoNothing();
    void twoPushesInARowEndWithTheSecondOnTop();
    void visibilityReachesTheStackAndLaterPushes();
    void aNewTransitionCutsARunningSlideShort();
    void configuresTheControllerAndFollowsTheContainer();
    void growsTheWindowToTheMinimumSize_data();
    void growsTheWindowToTheMinimumSize();
    void animatedGrowthRaisesTheMinimumAtTheEnd();
    void restoresTheOriginalMinimumAtEachTransition_data();
    void restoresTheOriginalMinimumAtEachTransition();

private:
    // A window with a 400 x 300 container at the top left, and the navigation controller.
    void makeWindow(QSize windowSize = QSize(500, 400), QRect containerFrame = QRect(0, 0, 400, 300));
    bool settled() const;
    // Runs what the controllers have queued for the next turns of the event loop.
    static void runQueuedWork()
    {
        // Two rounds, so that work queued by the first round is run as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Owns the container, which is its child; the QPointer below turns null when the window goes.
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> m_container;
    std::unique_ptr<TRNavigationController> m_navigation;
    // Owned by the test. The navigation controller works with plain pointers to them and does not
    // keep them alive.
    std::unique_ptr<StepVC> a, b, c;
};

void TestNavigationController::init()
{
    // The log is static, so entries of the previous test or row would otherwise still be in it.
    hooks().clear();
    a = std::make_unique<StepVC>("A");
    b = std::make_unique<StepVC>("B");
    c = std::make_unique<StepVC>("C");
    makeWindow();
}

void TestNavigationController::cleanup()
{
    // Let every slide and completion of the test finish before its controllers go: each
    // transition ends with a did-appear hook.
    QTRY_COMPARE(hooks().filter(".didAppear").size(), hooks().filter(".willAppear").size());
    // The hooks alone are not enough: an animation or an open group may still be there after the
    // last did-appear.
    QTRY_VERIFY(settled());
    // The navigation controller goes before the controllers it points to, and the window goes
    // last, because it deletes its child widgets and a controller's view may still be among them.
    m_navigation.reset();
    a.reset();
    b.reset();
    c.reset();
    m_window.reset();
}

void TestNavigationController::makeWindow(QSize windowSize, QRect containerFrame)
{
    // Has to go first: the next line destroys the old window together with the container this
    // controller works in. Tests call this function again after init() to get other sizes.
    m_navigation.reset();
    m_window = std::make_unique<QWidget>();
    m_window->resize(windowSize);
    m_container = new QWidget(m_window.get());
    m_container->setGeometry(containerFrame);
    // The window has to be on screen: the tests check real visibility, and Qt puts off move and
    // resize events of hidden widgets until they are shown.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_navigation = std::make_unique<TRNavigationController>();
    m_navigation->setView(m_container);
    m_navigation->setWindow(m_window.get());
}

bool TestNavigationController::settled() const
{
    // Searches the whole tree below the window, so a finished animation has to be deleted, not
    // just stopped, before this turns true.
    return kit::AnimationContext::openGroupCount() == 0 &&
           m_window->findChildren<QVariantAnimation *>().isEmpty();
}

void TestNavigationController::pushOntoAnEmptyStack()
{
    // Asks for an animation although there is no view to slide away; the hooks below show that
    // none takes place.
    m_navigation->pushViewController_animated(a.get(), true);
    QVERIFY(m_navigation->viewControllers().isEmpty()); // only scheduled
    QVERIFY(!a->isViewLoaded());
    QTRY_COMPARE(m_navigation->viewControllers(), QList<TRViewController *>({a.get()}));
    // No animation: everything has happened by the time the stack shows it.
    QCOMPARE(hooks(), QStringList({"A.willAppear(loaded)", "A.didAppear(in place)"}));
    QCOMPARE(a->view()->parentWidget(), m_container.data());
    QVERIFY(a->view()->isVisible());
    QCOMPARE(a->navigationController(), m_navigation.get());
    QCOMPARE(m_navigation->currentViewController(), a.get());
    QVERIFY(!a->tr_isVisible()); // the first transition hands no visibility down
}

void TestNavigationController::pushSlidesAndSendsTheHooksInOrder_data()
{
    QTest::addColumn<bool>("isPop");
    QTest::newRow("push comes from the right") << false;
    QTest::newRow("pop comes from the left") << true;
}

void TestNavigationController::pushSlidesAndSendsTheHooksInOrder()
{
    QFETCH(bool, isPop);
    // Takes effect within the call, unlike a push, so A is in place when the next line runs.
    m_navigation->setViewControllers_animated({a.get()}, true);
    // Loads the view now, because the recorder needs a widget to watch.
    b->view();
    MoveRecorder incoming(b->view());
    MoveRecorder outgoing(a->view());
    // Drops the hooks of A's own arrival, so that the transition's entries start at index 0.
    hooks().clear();

    QElapsedTimer clock;
    clock.start();
    m_navigation->setCurrentViewController_animated_isPop(b.get(), true, isPop);
    // The will-hooks come within the call, the outgoing controller first. The did-hooks follow in
    // the same order after the slide.
    QCOMPARE(hooks(), QStringList({"A.willDisappear", "B.willAppear(loaded)"}));
    QCOMPARE(b->view()->parentWidget(), m_container.data());
    QTRY_COMPARE(hooks().size(), 4);
    // 140 leaves 10 ms for the timer's imprecision below the 150 ms of the slide.
    QVERIFY2(clock.elapsed() >= 140, "the did-hooks wait for the 0.15 s slide");
    QCOMPARE(hooks().mid(2), QStringList({"A.didDisappear(out)", "B.didAppear(in place)"}));

    const int width = m_container->width();
    // Lets one set of checks serve both directions. In the container of 400 a push brings the view
    // from 400 down to 0, a pop from -400 up to 0.
    const int sign = isPop ? -1 : 1;
    QCOMPARE(incoming.xs.first(), sign * width);
    QCOMPARE(incoming.xs.last(), 0);
    QVERIFY2(incoming.xs.size() > 2, "the view slides through positions between");
    // No step may go backwards. For a pop, -300 after -400 becomes 300 <= 400, the same test as
    // for a push.
    for (int i = 1; i < incoming.xs.size(); ++i)
        QVERIFY(sign * incoming.xs[i] <= sign * incoming.xs[i - 1]);
    QVERIFY(!outgoing.xs.isEmpty());
    QVERIFY(sign * outgoing.xs.last() < 0); // went out on the other side
    QVERIFY(!a->view()->parentWidget());
    // Checked apart from the parent, because a widget without a parent could still be open as a
    // window of its own.
    QVERIFY(!a->view()->isVisible());
}

void TestNavigationController::unanimatedTransitionStillCompletesLater()
{
    m_navigation->setViewControllers_animated({a.get()}, false);
    hooks().clear();
    m_navigation->setCurrentViewController_animated_isPop(b.get(), false, false);
    // The replacement is done at once, the did-hooks come from the event loop.
    QCOMPARE(b->view()->geometry(), m_container->rect());
    QVERIFY(!a->view()->parentWidget());
    // The views have changed places by now, yet just the will-hooks are in the log.
    QCOMPARE(hooks(), QStringList({"A.willDisappear", "B.willAppear(loaded)"}));
    QTRY_COMPARE(hooks().size(), 4);
    QCOMPARE(hooks().mid(2), QStringList({"A.didDisappear(out)", "B.didAppear(in place)"}));
}

void TestNavigationController::stackOperationsChangeTheStackWhenTheySay_data()
{
    // The stacks are written as the controllers' names run together, root first: "ABC" has C on
    // top.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stackAtOnce");
    QTest::addColumn<QString>("stackAfter");
    // The answer is B, the controller that comes to the top, not the C that is removed. The stack
    // is shortened within the call; only the showing is put off.
    QTest::newRow("pop") << "pop"
                         << "B"
                         << "AB"
                         << "AB";
    // Answers at once with the root, but keeps all three on the stack until the event loop runs.
    QTest::newRow("pop to root") << "popToRoot"
                                 << "A"
                                 << "ABC"
                                 << "A";
    // This operation returns nothing, so the expected answer is empty. Its stack changes at once,
    // as for a pop.
    QTest::newRow("pop to a controller") << "popTo B"
                                         << ""
                                         << "AB"
                                         << "AB";
}

void TestNavigationController::stackOperationsChangeTheStackWhenTheySay()
{
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(QString, stackAtOnce);
    QFETCH(QString, stackAfter);
    const auto names = [this] {
        QString text;
        for (TRViewController *controller : m_navigation->viewControllers())
            text += controller->objectName();
        return text;
    };
    m_navigation->setViewControllers_animated({a.get(), b.get(), c.get()}, false);
    QCOMPARE(m_navigation->currentViewController(), c.get());
    hooks().clear();

    // Stays null for the operation that returns nothing, and turns into the empty string of that
    // row.
    TRViewController *answered = nullptr;
    if (operation == "pop")
        answered = m_navigation->popViewControllerAnimated(true);
    else if (operation == "popToRoot")
        answered = m_navigation->popToRootViewControllerAnimated(true);
    else
        m_navigation->popToController_animated(b.get(), true);
    QCOMPARE(answered ? answered->objectName() : QString(), answer);
    QCOMPARE(names(), stackAtOnce);
    QCOMPARE(m_navigation->currentViewController(), c.get()); // shown later
    // No transition may begin within the call, not even with its will-hooks.
    QVERIFY(hooks().isEmpty());

    // The last letter is the top of the stack: "AB" gives "B".
    const QString shown = stackAfter.right(1);
    QTRY_COMPARE(m_navigation->currentViewController()->objectName(), shown);
    QCOMPARE(names(), stackAfter);
    QCOMPARE(hooks().first(), QStringLiteral("C.willDisappear"));
    // A whole transition logs four hooks, two for the controller that leaves and two for the one
    // that arrives.
    QTRY_COMPARE(hooks().size(), 4);
    QCOMPARE(hooks().last(), shown + ".didAppear(in place)");
    QCOMPARE(c->navigationController(), m_navigation.get()); // the removed one keeps it
}

void TestNavigationController::popToAControllerItCannotReach_data()
{
    QTest::addColumn<bool>("current");
    QTest::newRow("the current controller") << true;
    QTest::newRow("one not on the stack") << false;
}

void TestNavigationController::popToAControllerItCannotReach()
{
    QFETCH(bool, current);
    m_navigation->setViewControllers_animated({a.get(), b.get()}, false);
    hooks().clear();
    if (current) {
        // Each refusal is told apart by its warning, which has to be announced before the call
        // that causes it.
        QTest::ignoreMessage(QtWarningMsg, "View controller is already the top item");
        m_navigation->popToController_animated(b.get(), true);
    } else {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Could not find in stack: StepVC\\(0x[0-9a-f]+, name = \"C\"\\)$"));
        // The second message lists the stack from the root up, so A has to stand before B.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Stack: QList\\(StepVC\\(.*\"A\"\\), StepVC\\(.*\"B\"\\)\\)$"));
        m_navigation->popToController_animated(c.get(), true);
    }
    // A transition queued by mistake would show only now. Without these turns the checks below
    // would pass too early.
    runQueuedWork();
    QCOMPARE(m_navigation->viewControllers(), QList<TRViewController *>({a.get(), b.get()}));
    QCOMPARE(m_navigation->currentViewController(), b.get());
    QVERIFY(hooks().isEmpty());
}

void TestNavigationController::operationsOutsideTheStackLimitsDoNothing()
{
    // An empty stack has no root to go to, so the answer is null and no warning is expected.
    QCOMPARE(m_navigation->popToRootViewControllerAnimated(true), nullptr);
    m_navigation->setViewControllers_animated({}, true);
    QCOMPARE(m_navigation->currentViewController(), nullptr);
    m_navigation->setViewControllers_animated({a.get()}, true);
    QCOMPARE(m_navigation->popViewControllerAnimated(true), nullptr); // never pops the root
    QCOMPARE(m_navigation->viewControllers(), QList<TRViewController *>({a.get()}));

    hooks().clear();
    // Transitions log will-hooks at once and did-hooks from the event loop, so the log is checked
    // only after the queued work has run.
    m_navigation->setCurrentViewController(a.get()); // already current
    runQueuedWork();
    QVERIFY(hooks().isEmpty());

    // A controller destroyed while on the stack leaves it.
    m_navigation->setViewControllerStack({a.get(), b.get()});
    // The stack has to drop the pointer by itself. With A alone left, the pop below is refused, as
    // it would remove the root.
    b.reset();
    QCOMPARE(m_navigation->viewControllers(), QList<TRViewController *>({a.get()}));
    QCOMPARE(m_navigation->popViewControllerAnimated(true), nullptr);
}

void TestNavigationController::twoPushesInARowEndWithTheSecondOnTop()
{
    m_navigation->setViewControllers_animated({a.get()}, false);
    // Both calls return before either push has run, so the second one is made while the stack
    // still holds A alone.
    m_navigation->pushViewController_animated(b.get(), true);
    m_navigation->pushViewController_animated(c.get(), true);
    QTRY_COMPARE(m_navigation->viewControllers().size(), 3);
    QCOMPARE(m_navigation->viewControllers().last(), c.get());
    QCOMPARE(m_navigation->currentViewController(), c.get());
    QTRY_VERIFY(hooks().contains("C.didAppear(in place)"));
    // Just the direct children count, since a controller's view may have children of its own. The
    // views of A and B have to be out of the container.
    QCOMPARE(m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly),
             QList<QWidget *>({c->view()}));
}

void TestNavigationController::visibilityReachesTheStackAndLaterPushes()
{
    m_navigation->setViewControllers_animated({a.get(), b.get()}, false);
    // Reaches A too, although its view is covered by B's place on the stack and not shown.
    m_navigation->setIsVisible(true);
    QVERIFY(a->tr_isVisible());
    QVERIFY(b->tr_isVisible());
    m_navigation->pushViewController_animated(c.get(), true);
    QTRY_VERIFY(hooks().contains("C.didAppear(in place)"));
    QVERIFY(!c->visibleAtWillAppear); // set when its transition completes
    QVERIFY(c->tr_isVisible());
}

void TestNavigationController::aNewTransitionCutsARunningSlideShort()
{
    // Shows A without a slide; it adds the first two entries to the log.
    m_navigation->setViewControllers_animated({a.get()}, false);
    m_navigation->setCurrentViewController_animated_isPop(b.get(), true, false);
    // Back to A while B is still sliding in: B jumps in place, then slides out to the right.
    m_navigation->setCurrentViewController_animated_isPop(a.get(), true, true);
    // The second transition puts A's view back at once, before the first one has sent its
    // did-hooks.
    QCOMPARE(a->view()->parentWidget(), m_container.data());
    // Two hooks for A's first arrival and four for each of the two transitions.
    QTRY_COMPARE(hooks().count(), 10);
    // Skips the four entries from before the second transition, then drops its will-hooks. A's
    // late did-disappear finds the view already back in, and B's did-appear finds it on its way
    // out, hence "still in" and "elsewhere".
    QCOMPARE(hooks().mid(4).filter("did"), QStringList({"A.didDisappear(still in)", "B.didAppear(elsewhere)",
                                                        "B.didDisappear(out)", "A.didAppear(in place)"}));
    QCOMPARE(m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly),
             QList<QWidget *>({a->view()}));
}

void TestNavigationController::configuresTheControllerAndFollowsTheContainer()
{
    TRWindowController windowController;
    windowController.setWindow(new QWidget());
    m_navigation->setWindowController(&windowController);
    // While a window controller is set, its window comes before the one given to setWindow().
    QCOMPARE(m_navigation->window(), windowController.window());
    m_navigation->configureViewController(a.get());
    QCOMPARE(a->parentWindowController(), &windowController);
    QCOMPARE(a->parentWindow(), windowController.window());
    // The view is fitted to the container's size and starts at its origin.
    QCOMPARE(a->view()->geometry(), QRect(0, 0, 400, 300));
    // A null controller has to be accepted.
    m_navigation->configureViewController(nullptr);

    // Without a window controller the window from setWindow() counts again.
    m_navigation->setWindowController(nullptr);
    QCOMPARE(m_navigation->window(), m_window.get());
    m_navigation->setViewControllers_animated({a.get()}, false);
    // The shown view has to follow the container's new size without a call to the navigation
    // controller.
    m_container->resize(350, 280);
    QCOMPARE(a->view()->geometry(), QRect(0, 0, 350, 280));

    TRNavigationController noContainer;
    // With no container to take a size from, the view becomes 0 x 0.
    noContainer.configureViewController(b.get());
    QCOMPARE(b->view()->size(), QSize(0, 0));
}

void TestNavigationController::growsTheWindowToTheMinimumSize_data()
{
    QTest::addColumn<QSizeF>("minSize");
    QTest::addColumn<QRect>("container");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("resized");
    QTest::addColumn<QSize>("windowSize");
    // The window is 600 x 450; the content around the container counts in height.
    QTest::newRow("container larger both ways")
        << QSizeF(400, 300) << QRect(0, 50, 500, 350) << false << false << QSize(600, 450);
    // Force resizes even though the container is large enough, and so can shrink the window.
    // Height: 300 plus the 450 - 350 = 100 around the container. Width: the minimum's 400, without
    // the 100 beside the container.
    QTest::newRow("forced") << QSizeF(400, 300) << QRect(0, 50, 500, 350) << true << true << QSize(400, 400);
    // Equal is not larger: one side that merely matches the minimum is enough to resize without
    // force.
    QTest::newRow("as wide as the minimum")
        << QSizeF(400, 300) << QRect(0, 50, 400, 350) << false << true << QSize(400, 400);
    // The container is 50 lower than before, so 450 - 300 = 150 lies around it: 300 + 150 keeps
    // the height at 450, while the width shrinks to 400.
    QTest::newRow("as tall as the minimum")
        << QSizeF(400, 300) << QRect(0, 50, 500, 300) << false << true << QSize(400, 450);
    // The frame is taken as if it were in the container's own coordinates: its x counts twice.
    QTest::newRow("container off the left edge")
        << QSizeF(400, 300) << QRect(10, 50, 400, 350) << false << true << QSize(420, 400);
    // Force is set and the container is tiny, yet a minimum of zero wins over both.
    QTest::newRow("zero minimum never resizes")
        << QSizeF(0, 0) << QRect(0, 50, 100, 100) << true << false << QSize(600, 450);
}

void TestNavigationController::growsTheWindowToTheMinimumSize()
{
    QFETCH(QSizeF, minSize);
    QFETCH(QRect, container);
    QFETCH(bool, force);
    QFETCH(bool, resized);
    QFETCH(QSize, windowSize);
    // Replaces the window from init(), as these rows need another size and container.
    makeWindow(QSize(600, 450), container);
    b->minSize = minSize;
    b->setForceResize(force);
    // Without animation the new size is there on return, so it can be compared at once.
    QCOMPARE(m_navigation->resizeWindowIfNeededForViewController_animated(b.get(), false), resized);
    QCOMPARE(m_window->size(), windowSize);
    // A resize also makes the new size the window's minimum; without one the minimum stays at Qt's
    // default of 0 x 0.
    QCOMPARE(m_window->minimumSize(), resized ? windowSize : QSize(0, 0));

    // A container alone is not enough: with no window to resize, the answer is false.
    TRNavigationController windowless;
    windowless.setView(m_container);
    QVERIFY(!windowless.resizeWindowIfNeededForViewController_animated(b.get(), false));
}

void TestNavigationController::animatedGrowthRaisesTheMinimumAtTheEnd()
{
    // 50 of the window's height lie outside the container, so B's minimum of 450 x 300 asks for a
    // window of 450 x 350.
    makeWindow(QSize(400, 300), QRect(0, 50, 400, 250));
    b->minSize = QSizeF(450, 300);
    // Needed so that the push below replaces a shown controller; the first one on an empty stack
    // appears without animation.
    m_navigation->setViewControllers_animated({a.get()}, false);
    QList<int> widths;
    class ResizeRecorder : public QObject {
    public:
        explicit ResizeRecorder(QList<int> &widths) : m_widths(widths) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                m_widths << static_cast<QWidget *>(watched)->width();
            // Lets the event through, so the window still handles its own resize.
            return false;
        }
        QList<int> &m_widths;
    } recorder(widths);
    m_window->installEventFilter(&recorder);
    m_navigation->pushViewController_animated(b.get(), true);
    QTRY_COMPARE(m_window->size(), QSize(450, 350));
    // Waited for separately, because the minimum may follow the final size a little later.
    QTRY_COMPARE(m_window->minimumSize(), QSize(450, 350));
    // Had the minimum been raised at once, the window would have jumped to its end size.
    QVERIFY(std::any_of(widths.begin(), widths.end(), [](int width) { return width > 400 && width < 450; }));
    // The recorder is a local object, while the window lives on until cleanup().
    m_window->removeEventFilter(&recorder);
}

void TestNavigationController::restoresTheOriginalMinimumAtEachTransition_data()
{
    QTest::addColumn<QSize>("minimum"); // the window's minimum at the first transition
    QTest::addColumn<QString>("when");  // when its size is fixed with tr_setResizable(NO), if ever
    QTest::newRow("a minimum of its own") << QSize(120, 90) << "never";
    QTest::newRow("no minimum, as a window starts") << QSize(0, 0) << "never";
    QTest::newRow("fixed size") << QSize(120, 90) << "before";
    QTest::newRow("fixed after the first transition") << QSize(120, 90) << "after the first";
}

void TestNavigationController::restoresTheOriginalMinimumAtEachTransition()
{
    QFETCH(QSize, minimum);
    QFETCH(QString, when);
    const bool fixed = when != "never";
    m_window->setMinimumSize(minimum);
    // Fixes the size before the first transition, so the original minimum has to be found although
    // the window is fixed already.
    if (when == "before")
        tr_setResizable(m_window.get(), false);
    const auto resizable = [this] {
        return bool(kit::styleMask(m_window.get()) & kit::WindowStyleMaskResizable);
    };
    b->minSize = QSizeF(450, 300);
    b->setForceResize(true);
    // The first transition is the moment when the window's minimum is captured.
    m_navigation->setViewControllers_animated({a.get()}, false);
    QCOMPARE(m_navigation->originalMinSize(), QSizeF(minimum));
    if (when == "after the first")
        tr_setResizable(m_window.get(), false);
    m_navigation->setCurrentViewController_animated_isPop(b.get(), false, false);
    // B asks for 450 x 300, and 400 - 300 = 100 of the height lie around the container: 450 x 400.
    // The width goes down from 500, the height stays.
    QCOMPARE(m_window->size(), QSize(450, 400)); // grown for B, fixed or not
    // Read through the kit, because Qt's own minimum also serves to hold a fixed window at its
    // size.
    QCOMPARE(kit::minSize(m_window.get()), QSize(450, 400));
    QCOMPARE(resizable(), !fixed);
    kit::setMinSize(m_window.get(), QSize(10, 10)); // captured once, never again
    // C has no minimum of its own, so the captured one returns, such as 120 x 90, and neither B's
    // 450 x 400 nor the 10 x 10 set just before.
    m_navigation->setCurrentViewController_animated_isPop(c.get(), false, false);
    QCOMPARE(kit::minSize(m_window.get()), minimum);
    QCOMPARE(resizable(), !fixed);
    if (fixed) {
        // A fixed window has Qt's minimum equal to its maximum, so the restored minimum is kept
        // apart until the window can be resized again.
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        tr_setResizable(m_window.get(), true); // the kept minimum comes back with resizing
        QCOMPARE(m_window->minimumSize(), minimum);
    } else {
        QCOMPARE(m_window->minimumSize(), minimum);
    }
}

QTEST_MAIN(TestNavigationController)
#include "tst_navigationcontroller.moc"
