// The navigation controller: a stack of view controllers, pushed and popped with a sideways slide.
#include "kit/controllers/TRNavigationController.h"

#include "kit/controllers/TRViewController.h"
#include "kit/controllers/TRWindowController.h"
#include "kit/support/AnimationContext.h"
#include "kit/support/KitLogging.h"
#include "kit/windows/WindowHelpers.h"

#include <QDebug>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace {
// Autoresizing bits as the kit numbers them: flexible width and flexible height.
constexpr int kViewWidthSizable = 1 << 1;
constexpr int kViewHeightSizable = 1 << 4;
// The mask travels on the view itself: configureViewController() writes it and eventFilter() reads
// it. A child without the property reads as 0 and keeps its size.
constexpr char kAutoresizingMaskProperty[] = "tr.autoresizingMask";

template <typename T> QString describe(const T &value)
{
    QString text;
    // The temporary QDebug dies at the end of this statement, which flushes its output into the
    // string before it is returned.
    QDebug(&text).nospace() << value;
    return text;
}

// The running frame animation a tr_ resize gave the window, if any.
QAbstractAnimation *runningFrameAnimation(QWidget *window)
{
    // Direct children only, so an animation that belongs to a widget deeper in the window is not
    // taken for the window's own.
    for (auto *animation : window->findChildren<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (animation->state() == QAbstractAnimation::Running)
            return animation;
    }
    return nullptr;
}
} // namespace

TRNavigationController::TRNavigationController(QObject *parent) : QObject(parent) {}

TRNavigationController::~TRNavigationController() = default;

void TRNavigationController::setView(QWidget *view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    // Qt widgets always composite their children, so the container needs no layer of its own
    // for the slide, whatever the desktop offers.
    m_view = view;
    if (view)
        view->installEventFilter(this);
}

QWidget *TRNavigationController::window() const
{
    if (m_windowController)
        return m_windowController->window();
    return m_window;
}

TRWindowController *TRNavigationController::windowController() const
{
    return m_windowController;
}

void TRNavigationController::setWindowController(TRWindowController *controller)
{
    m_windowController = controller;
}

TRViewController *TRNavigationController::currentViewController() const
{
    return m_currentViewController;
}

QList<TRViewController *> TRNavigationController::viewControllerStack() const
{
    QList<TRViewController *> stack;
    // Destroyed controllers leave null entries behind, which this copy skips. Its indexes
    // therefore match those of m_viewControllerStack only right after compact().
    for (const auto &controller : m_viewControllerStack) {
        if (controller)
            stack.append(controller);
    }
    return stack;
}

void TRNavigationController::setViewControllerStack(const QList<TRViewController *> &stack)
{
    m_viewControllerStack.clear();
    for (TRViewController *controller : stack) {
        if (controller)
            m_viewControllerStack.append(controller);
    }
}

void TRNavigationController::compact()
{
    m_viewControllerStack.removeIf(
        [](const QPointer<TRViewController> &controller) { return controller.isNull(); });
}

void TRNavigationController::later(std::function<void()> work)
{
    // Queued calls on one thread run in the order they were posted.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TRNavigationController::setViewControllers_animated(const QList<TRViewController *> &controllers,
                                                         bool animated)
{
    setViewControllerStack(controllers);
    // Read back without the null entries, so last() below is a live controller. If nothing is
    // left, the stack is already empty here, but the current controller stays on screen.
    const QList<TRViewController *> stack = viewControllerStack();
    if (stack.isEmpty())
        return;
    for (TRViewController *controller : stack)
        controller->setNavigationController(this);
    setCurrentViewController_animated_isPop(stack.last(), animated, false);
}

void TRNavigationController::setViewControllers(const QList<TRViewController *> &controllers)
{
    setViewControllers_animated(controllers, true);
}

void TRNavigationController::setCurrentViewController(TRViewController *controller)
{
    setCurrentViewController_animated_isPop(controller, true, false);
}

void TRNavigationController::setCurrentViewController_animated_isPop(TRViewController *next, bool animated,
                                                                     bool isPop)
{
    // The order matters throughout: the window's minimum is restored, the new controller is
    // configured, then the old one hears that it will disappear before the new one hears that it
    // will appear. The did-hooks follow once the views have been exchanged.
    TRViewController *old = m_currentViewController;
    if (next == old)
        return;
    if (!next) {
        qCWarning(kit::lcKit) << "No view controller to show";
        return;
    }
    // The first controller has no view to push out, so it is never animated.
    animated = animated && old;

    if (QWidget *window = this->window()) {
        // Once: a window's minimum starts at 0 x 0, which must not read as "not captured yet".
        if (!m_originalMinSizeCaptured) {
            m_originalMinSize = kit::minSize(window);
            m_originalMinSizeCaptured = true;
        }
        // Undoes what the previous controller asked for. If the window began with a 400 x 300
        // minimum and the last controller raised it to 800 x 600, it returns to 400 x 300 before
        // the next one's needs are applied.
        kit::setMinSize(window, m_originalMinSize.toSize());
    }
    configureViewController(next);
    if (old)
        old->tr_viewWillDisappear();
    next->tr_viewWillAppear();

    if (old) {
        using kit::AnimationContext;
        AnimationContext::beginGrouping();
        AnimationContext &context = AnimationContext::currentContext();
        // The handler may run after any of the three has been destroyed, since the navigation
        // controller owns no view controllers, so each is held weakly and tested on its own.
        QPointer<TRNavigationController> self(this);
        QPointer<TRViewController> incoming(next);
        QPointer<TRViewController> outgoing(old);
        context.setCompletionHandler([self, incoming, outgoing] {
            if (incoming && self)
                incoming->setTr_isVisible(self->m_isVisible);
            if (outgoing)
                outgoing->tr_viewDidDisappear();
            if (incoming)
                incoming->tr_viewDidAppear();
        });
        // An unanimated change uses the same group with a duration of 0, so its did-hooks also
        // come through the completion handler.
        const double duration = animated ? kPushDuration : 0;
        context.setDuration(duration);
        context.setTimingFunction(QEasingCurve::Linear);
        resizeWindowIfNeededForViewController_animated(next, animated);
        replaceView(old->view(), next->view(), isPop, duration);
        AnimationContext::endGrouping();
    } else {
        // With no old controller there is no group: the view goes straight into the container and
        // the did-appear hook runs before this returns. Without a container the hooks still run.
        if (m_view) {
            QWidget *view = next->view();
            view->setParent(m_view);
            view->show();
        }
        next->tr_viewDidAppear();
    }
    // Assigned last, so hooks called directly above still see the old controller as the current
    // one.
    m_currentViewController = next;
}

void TRNavigationController::replaceView(QWidget *outgoing, QWidget *incoming, bool isPop, double duration)
{
    // Only one slide is tracked at a time. Finishing it first also matters when its outgoing view
    // is the one coming back, as in a quick push and pop: the view is taken out here and put in
    // again below.
    finishSlide();
    if (!m_view)
        return;
    const int width = m_view->width();
    // A push comes in from the right and sends the old view out to the left; a pop the reverse.
    const int start = isPop ? -width : width;
    // Changing a widget's parent hides it, so show() has to follow. The view is moved to its start
    // first: in a container 400 wide that is x = 400 for a push and x = -400 for a pop.
    incoming->setParent(m_view);
    incoming->move(start, 0);
    incoming->show();
    incoming->raise();
    // With no time or no distance to travel, the views are exchanged at once and no animation is
    // made.
    if (!(duration > 0) || width <= 0) {
        incoming->move(0, 0);
        // Two controllers may share one view, which must then stay in the container.
        if (outgoing != incoming)
            takeOut(outgoing);
        return;
    }
    auto *animation = new QVariantAnimation();
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(duration * 1000));
    animation->setEasingCurve(QEasingCurve::Linear);
    QPointer<QWidget> out(outgoing);
    QPointer<QWidget> in(incoming);
    // Both views move by the same amount and stay one container width apart. For a push at width
    // 400 and progress 0.25, the incoming view is at 300 and the outgoing one at -100.
    connect(animation, &QVariantAnimation::valueChanged, this, [out, in, start](const QVariant &value) {
        const double progress = value.toDouble();
        if (in)
            in->move(qRound(start * (1 - progress)), in->y());
        if (out)
            out->move(qRound(-start * progress), out->y());
    });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        if (m_slide.animation == animation)
            finishSlide();
    });
    // Recorded before the animation joins the group, so its finished signal finds the matching
    // slide whenever it comes.
    m_slide = {animation, outgoing, incoming};
    kit::AnimationContext::currentContext().addAnimation(animation);
}

void TRNavigationController::finishSlide()
{
    // A new transition while a slide runs jumps the old slide to its end; its group still
    // finishes on time, so its did-hooks come as they would have.
    if (m_slide.animation)
        disconnect(m_slide.animation, nullptr, this, nullptr);
    if (m_slide.incoming)
        m_slide.incoming->move(0, 0);
    if (m_slide.outgoing && m_slide.outgoing != m_slide.incoming)
        takeOut(m_slide.outgoing);
    // With the slide cleared, another call finds only null pointers and does nothing.
    m_slide = {};
}

void TRNavigationController::takeOut(QWidget *view)
{
    // A view that has since been given another parent belongs elsewhere and is left alone.
    if (!view || !m_view || view->parentWidget() != m_view)
        return;
    // Without a parent the view goes back to its controller, which deletes it with itself.
    view->hide();
    view->setParent(nullptr);
}

void TRNavigationController::setIsVisible(bool visible)
{
    // The flag is kept as well as handed out, because the completion handler of a transition gives
    // it to the incoming controller, which may have been pushed after this call.
    m_isVisible = visible;
    for (TRViewController *controller : viewControllerStack())
        controller->setTr_isVisible(visible);
}

void TRNavigationController::pushViewController_animated(TRViewController *controller, bool animated)
{
    // The controller may be destroyed before the queued work runs; the push is then dropped
    // without touching the stack.
    QPointer<TRViewController> pushed(controller);
    later([this, pushed, animated] {
        if (!pushed)
            return;
        pushed->setNavigationController(this);
        // The stack grows only when this work runs, so a pop called in the same turn as the push
        // still acts on the stack without it.
        m_viewControllerStack.append(pushed);
        setCurrentViewController_animated_isPop(pushed, animated, false);
    });
}

TRViewController *TRNavigationController::popViewControllerAnimated(bool animated)
{
    // Destroyed controllers must go first, or they would count towards the two needed here and
    // could be taken for the new top.
    compact();
    if (m_viewControllerStack.size() < 2)
        return nullptr;
    // Removed now, not in the queued work, so repeated pops in one turn each go one deeper: from
    // [A, B, C] the first answers B and the second A, and both transitions then run in that order.
    m_viewControllerStack.removeLast();
    QPointer<TRViewController> top = m_viewControllerStack.last();
    later([this, top, animated] {
        if (top)
            setCurrentViewController_animated_isPop(top, animated, true);
    });
    return top;
}

TRViewController *TRNavigationController::popToRootViewControllerAnimated(bool animated)
{
    compact();
    if (m_viewControllerStack.isEmpty())
        return nullptr;
    QPointer<TRViewController> root = m_viewControllerStack.first();
    later([this, root, animated] {
        if (!root)
            return;
        // Trimming here also drops controllers whose pushes were queued earlier, while a push
        // queued later lands on top of the root. The stack is trimmed even if the root is already
        // current and the transition returns at once.
        m_viewControllerStack = {root};
        setCurrentViewController_animated_isPop(root, animated, true);
    });
    return root;
}

void TRNavigationController::popToController_animated(TRViewController *controller, bool animated)
{
    if (controller == m_currentViewController) {
        qCWarning(kit::lcKit).noquote() << "View controller is already the top item";
        return;
    }
    compact();
    // The index comes from the filtered copy but is used on the member list; the compact() just
    // above makes the two line up. A null controller counts as not found.
    const qsizetype index = controller ? viewControllerStack().indexOf(controller) : -1;
    if (index < 0) {
        qCWarning(kit::lcKit).noquote()
            << QStringLiteral("Could not find in stack: %1").arg(describe(controller));
        qCWarning(kit::lcKit).noquote() << QStringLiteral("Stack: %1").arg(describe(viewControllerStack()));
        return;
    }
    // Keeps the target and all below it: in [A, B, C, D], B has index 1, so two entries remain.
    m_viewControllerStack.resize(index + 1);
    QPointer<TRViewController> target(controller);
    later([this, target, animated] {
        if (target)
            setCurrentViewController_animated_isPop(target, animated, true);
    });
}

bool TRNavigationController::resizeWindowIfNeededForViewController_animated(TRViewController *controller,
                                                                            bool animated)
{
    if (!controller)
        return false;
    QSizeF min = controller->viewMinSize();
    QWidget *window = this->window();
    // A minimum of 0 x 0 means the controller asks for nothing.
    if (!window || min.isNull())
        return false;
    const QRectF frame = m_view ? QRectF(m_view->geometry()) : QRectF();
    // The comparison is strict, so a container exactly as large as the minimum still goes on and
    // raises the window's minimum. One larger both ways returns here and leaves that minimum
    // alone, unless the controller forces the resize.
    if (!controller->forceResize() && frame.width() > min.width() && frame.height() > min.height())
        return false;

    // The container's frame taken as if in its own coordinates, then into the content view's.
    QWidget *content = kit::contentView(window);
    QRectF r = frame;
    if (m_view && content)
        r.moveTopLeft(content->mapFromGlobal(m_view->mapToGlobal(frame.topLeft())));
    const double contentHeight = content ? content->height() : 0;
    // Turns the container's minimum into one for the whole content by adding the height outside
    // the container and the offset at its left. With content 450 high, a container 400 high and
    // r.x() of 200, a minimum of 700 x 500 becomes 900 x 550.
    min.rheight() += contentHeight - r.height();
    min.rwidth() += r.x();

    tr_setContentSize_animated(window, min, animated);
    // Qt grows a window at once to a larger minimum, which would cut a resize animation short,
    // so an animated resize raises the minimum when it stops.
    const QSize minimum = min.toSize();
    // Looked up only after the resize was requested, since that call is what starts the animation.
    // If none is running, the minimum is raised at once.
    QAbstractAnimation *resize = animated ? runningFrameAnimation(window) : nullptr;
    if (!resize) {
        kit::setMinSize(window, minimum);
        return true;
    }
    QPointer<QWidget> target(window);
    // Listens for the stopped state because finished() is not emitted when an animation is stopped
    // early, and the minimum must be raised then too.
    connect(resize, &QAbstractAnimation::stateChanged, window,
            [target, minimum](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped && target)
                    kit::setMinSize(target, minimum);
            });
    return true;
}

void TRNavigationController::configureViewController(TRViewController *controller)
{
    if (!controller)
        return;
    // The window controller and window are handed over before view() is called, so code that runs
    // while the view loads can already reach them.
    if (m_windowController)
        controller->setParentWindowController(m_windowController);
    if (QWidget *window = this->window())
        controller->setParentWindow(window);
    QWidget *view = controller->view();
    view->setProperty(kAutoresizingMaskProperty, kViewWidthSizable | kViewHeightSizable);
    view->setGeometry(QRect(QPoint(0, 0), m_view ? m_view->size() : QSize(0, 0)));
}

bool TRNavigationController::eventFilter(QObject *watched, QEvent *event)
{
    // The container does the autoresizing that its views ask for.
    if (watched == m_view && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        const QSize old = resize->oldSize();
        // The first resize event of a widget can carry an invalid old size of -1 x -1, which gives
        // no usable difference.
        if (old.isValid()) {
            const QSize delta = resize->size() - old;
            for (QWidget *child : m_view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const int mask = child->property(kAutoresizingMaskProperty).toInt();
                // Children change by the container's difference and are not set to its size. When
                // it goes from 600 x 400 to 640 x 380, a view with both bits gains 40 in width and
                // loses 20 in height. During a slide this reaches both views, and neither is
                // moved.
                child->resize(child->width() + ((mask & kViewWidthSizable) ? delta.width() : 0),
                              child->height() + ((mask & kViewHeightSizable) ? delta.height() : 0));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
