// A stack of view controllers shown one at a time in a container view, with a sideways push
// between them (the new view slides in from the right on a push, from the left on a pop), the
// controllers' appearance hooks, and growing the window to a controller's minimum size.
//
// Ownership: the navigation controller does not own its view controllers, its container view
// or its window (Qt parents do); a controller destroyed while on the stack leaves the stack.
// Main thread only. Pushes and pops defer their work to a later turn of the event loop, in the
// order they were asked for.
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class TRViewController;
class TRWindowController;

class TRNavigationController : public QObject, public kit::NibAwaking {
    Q_OBJECT
public:
    // Length of an animated push, in seconds.
    static constexpr double kPushDuration = 0.15;

    explicit TRNavigationController(QObject *parent = nullptr);
    ~TRNavigationController() override;

    void awakeFromNib() override {}

    // The container that shows the current controller's view. It should have no layout: the
    // navigation controller places the views itself and keeps the current one filling it.
    QWidget *view() const { return m_view; }
    void setView(QWidget *view);

    // A copy of the stack, bottom (root) first.
    QList<TRViewController *> viewControllers() const { return viewControllerStack(); }
    // The window controller's window when a window controller is set (loading it, and even when
    // it has none), else the window set with setWindow().
    QWidget *window() const;
    void setWindow(QWidget *window) { m_window = window; }
    TRWindowController *windowController() const;
    void setWindowController(TRWindowController *controller);

    // Replaces the stack at once and shows its last controller. An empty list does nothing.
    void setViewControllers_animated(const QList<TRViewController *> &controllers, bool animated);
    void setViewControllers(const QList<TRViewController *> &controllers);

    // The transition to `controller`; the stack is not touched. A null controller does nothing.
    void setCurrentViewController(TRViewController *controller);
    void setCurrentViewController_animated_isPop(TRViewController *controller, bool animated, bool isPop);

    // On the next turn of the event loop: becomes the controller's navigation controller, is
    // pushed on the stack and shown.
    void pushViewController_animated(TRViewController *controller, bool animated);
    // Removes the top controller at once and answers the one that will be shown, which is shown
    // on the next turn. With fewer than two on the stack it does nothing and answers nullptr.
    TRViewController *popViewControllerAnimated(bool animated);
    // Answers the root at once; the stack drops the others and the root is shown on the next
    // turn. On an empty stack it does nothing and answers nullptr.
    TRViewController *popToRootViewControllerAnimated(bool animated);
    // Removes every controller above `controller` at once and shows it on the next turn; logs
    // and does nothing when it is already current or not on the stack.
    void popToController_animated(TRViewController *controller, bool animated);

    // Grows the window's content so that `controller`'s minimum size fits in the container and
    // raises the window's minimum size to it; answers whether it did.
    bool resizeWindowIfNeededForViewController_animated(TRViewController *controller, bool animated);
    // Gives `controller` this window and window controller, loads its view and sizes it to fill
    // the container.
    void configureViewController(TRViewController *controller);

    bool isVisible() const { return m_isVisible; }
    TRViewController *currentViewController() const;
    QList<TRViewController *> viewControllerStack() const;
    void setViewControllerStack(const QList<TRViewController *> &stack);
    QSizeF originalMinSize() const { return m_originalMinSize; }
    // The window's minimum size as the first transition with a window found it, captured once
    // (a window's minimum may well be 0 x 0) and restored at every transition. Setting a size
    // here stands for the capture; setting the zero size asks for a new one.
    void setOriginalMinSize(const QSizeF &size)
    {
        m_originalMinSize = size;
        m_originalMinSizeCaptured = !size.isNull();
    }

public slots:
    // Stores the flag and hands it to every controller on the stack, bottom first.
    void setIsVisible(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slide {
        QPointer<QVariantAnimation> animation;
        QPointer<QWidget> outgoing;
        QPointer<QWidget> incoming;
    };

    // Drops controllers that were destroyed while on the stack.
    void compact();
    void replaceView(QWidget *outgoing, QWidget *incoming, bool isPop, double duration);
    // Puts a running slide at its end: the incoming view in place, the outgoing one taken out.
    void finishSlide();
    void takeOut(QWidget *view);
    // Runs `work` on a later turn of the event loop, after the work scheduled before it.
    void later(std::function<void()> work);

    QPointer<TRViewController> m_currentViewController;
    QList<QPointer<TRViewController>> m_viewControllerStack;
    QSizeF m_originalMinSize{0, 0};
    bool m_originalMinSizeCaptured = false;
    QPointer<TRWindowController> m_windowController;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_view;
    bool m_isVisible = false;
    Slide m_slide;
};
