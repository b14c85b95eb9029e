// The tr_ window helpers and the style mask and frames they work on.
#include "kit/windows/WindowHelpers.h"

#include "kit/windows/TRYosemiteWindow.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

namespace kit {

namespace {
// Keeps window state that Qt has no direct place for in dynamic properties on the window, and
// derives the rest, such as resizability and full screen, from the live widget. Frames are handled
// in a y-up model space: callers' rectangles are flipped to Qt coordinates, reduced by the
// decorations to a client rectangle, and then applied at once or step by step by an animation. The
// tr_ functions at the end build on this, turning a wanted content size into a frame.
constexpr char kFullSizeContentViewProperty[] = "tr.fullSizeContentView";
constexpr char kCollectionBehaviorProperty[] = "tr.collectionBehavior";
constexpr char kFreeMinimumSizeProperty[] = "tr.freeMinimumSize";
constexpr char kFreeMaximumSizeProperty[] = "tr.freeMaximumSize";
constexpr char kFrameAnimationName[] = "tr.frameAnimation";

bool isResizable(const QWidget *window)
{
    return window->minimumSize() != window->maximumSize();
}

// A fixed size is how X11 window managers learn that a window cannot be resized (equal
// minimum and maximum size hints). The free limits are kept so that allowing resizing again
// gives back the limits the window had.
void setResizable(QWidget *window, bool resizable)
{
    // Fixing an already fixed window again would save its fixed size as the free limits and lose
    // the real ones.
    if (resizable == isResizable(window))
        return;
    if (resizable) {
        const QVariant minimum = window->property(kFreeMinimumSizeProperty);
        const QVariant maximum = window->property(kFreeMaximumSizeProperty);
        window->setMinimumSize(minimum.isValid() ? minimum.toSize() : QSize(0, 0));
        window->setMaximumSize(maximum.isValid() ? maximum.toSize()
                                                 : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    } else {
        // Both limits must be saved before setFixedSize overwrites them.
        window->setProperty(kFreeMinimumSizeProperty, window->minimumSize());
        window->setProperty(kFreeMaximumSizeProperty, window->maximumSize());
        window->setFixedSize(window->size());
    }
}

// The kit's y axis runs up from the bottom of the primary screen.
double flipReference()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QRect geometry = screen->geometry();
    // top() + height() is the edge just past the last row, whereas QRect::bottom() would be one
    // less. A primary screen at 0 with height 1080 gives 1080.
    return geometry.top() + geometry.height();
}

QRect toQtFrame(const QRectF &modelFrame)
{
    // The model's y is the bottom edge, Qt's the top. With a reference of 1080, y 100 and height
    // 300 give a top of 1080 - 400 = 680.
    const double top = flipReference() - (modelFrame.y() + modelFrame.height());
    return QRect(qRound(modelFrame.x()), qRound(top), qRound(modelFrame.width()),
                 qRound(modelFrame.height()));
}

// Qt places a window by its client area; the decorations around it are taken as they stand
// now, so the frame's change is the client area's change.
QRect clientRectForFrame(const QWidget *window, const QRect &qtFrame)
{
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    // A client area of 800 by 600 at (100, 130) in a frame of 804 by 632 at (98, 100) gives
    // margins of 2 left, 30 top, 2 right and 2 bottom. A wanted frame of 1004 by 732 then leaves a
    // client area of 1000 by 700.
    const QMargins decorations(client.left() - outer.left(), client.top() - outer.top(),
                               outer.right() - client.right(), outer.bottom() - client.bottom());
    return qtFrame.marginsRemoved(decorations);
}

void applyClientRect(QWidget *window, const QRect &client)
{
    // Equal limits would clamp setGeometry to the old size, so a fixed window gets its new fixed
    // size first and stays fixed.
    if (!isResizable(window))
        window->setFixedSize(client.size());
    window->setGeometry(client);
}

void applyQtFrame(QWidget *window, const QRect &qtFrame)
{
    applyClientRect(window, clientRectForFrame(window, qtFrame));
}

void stopFrameAnimation(QWidget *window)
{
    if (auto *running =
            window->findChild<QVariantAnimation *>(kFrameAnimationName, Qt::FindDirectChildrenOnly)) {
        // The stopped animation is deleted later, through the event loop, so it loses its name
        // now; otherwise the next search could find it instead of its successor.
        running->setObjectName(QString());
        // The window stays at the geometry of the last step.
        running->stop();
    }
}
} // namespace

quint64 styleMask(const QWidget *window)
{
    quint64 mask = 0;
    if (isResizable(window))
        mask |= WindowStyleMaskResizable;
    if (window->isFullScreen())
        mask |= WindowStyleMaskFullScreen;
    if (window->property(kFullSizeContentViewProperty).toBool())
        mask |= WindowStyleMaskFullSizeContentView;
    return mask;
}

void setStyleMask(QWidget *window, quint64 mask)
{
    // Only the resizable and full-size content bits are acted on. The full-screen bit that
    // styleMask() reports is ignored here, so passing it back neither enters nor leaves full
    // screen.
    setResizable(window, mask & WindowStyleMaskResizable);
    window->setProperty(kFullSizeContentViewProperty, bool(mask & WindowStyleMaskFullSizeContentView));
}

QSize minSize(const QWidget *window)
{
    if (isResizable(window))
        return window->minimumSize();
    // While the size is fixed, the widget's own minimum is that fixed size, so the saved free
    // minimum is the answer.
    const QVariant minimum = window->property(kFreeMinimumSizeProperty);
    return minimum.isValid() ? minimum.toSize() : QSize(0, 0);
}

void setMinSize(QWidget *window, const QSize &size)
{
    if (isResizable(window))
        window->setMinimumSize(size);
    else
        window->setProperty(kFreeMinimumSizeProperty, size);
}

quint64 collectionBehavior(const QWidget *window)
{
    // A window with no recorded behaviour reads as 0.
    return window->property(kCollectionBehaviorProperty).toULongLong();
}

void setCollectionBehavior(QWidget *window, quint64 behavior)
{
    window->setProperty(kCollectionBehaviorProperty, QVariant::fromValue(behavior));
}

QWidget *contentView(const QWidget *window)
{
    // The result can be null, for instance for a QMainWindow without a central widget. Any other
    // kind of window is its own content view.
    if (auto *yosemite = qobject_cast<const TRYosemiteWindow *>(window))
        return yosemite->contentView();
    if (auto *mainWindow = qobject_cast<const QMainWindow *>(window))
        return mainWindow->centralWidget();
    return const_cast<QWidget *>(window);
}

QRectF frame(const QWidget *window)
{
    const QRect qtFrame = window->frameGeometry();
    // Reverse of toQtFrame: the Qt bottom edge becomes the model's y.
    return QRectF(qtFrame.x(), flipReference() - (qtFrame.y() + qtFrame.height()), qtFrame.width(),
                  qtFrame.height());
}

void setFrame_display(QWidget *window, const QRectF &frame, bool display)
{
    // A running animation would overwrite the new frame at its next step.
    stopFrameAnimation(window);
    applyQtFrame(window, toQtFrame(frame));
    if (display)
        window->update();
}

void setFrame_display_animate(QWidget *window, const QRectF &frame, bool display, bool animate,
                              int durationMs)
{
    if (!animate) {
        setFrame_display(window, frame, display);
        return;
    }
    stopFrameAnimation(window);
    // The decorations are measured once, here, and the client area is what moves: a window
    // manager may change them on the way (openbox drops the bottom handle of a window whose
    // size became fixed), and measuring them at each step would make the content jump and
    // end as much too large.
    auto *animation = new QVariantAnimation(window);
    animation->setObjectName(kFrameAnimationName);
    animation->setDuration(durationMs);
    animation->setStartValue(window->geometry());
    animation->setEndValue(clientRectForFrame(window, toQtFrame(frame)));
    // With the window as context, the connection ends when the window is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(animation, &QVariantAnimation::valueChanged, window,
                     [window, display](const QVariant &value) {
                         applyClientRect(window, value.toRect());
                         if (display)
                             window->update();
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Grows or shrinks the frame by the difference in content size, keeping the top edge and
// horizontal centre in place. Frame (100, 200, 800, 600) with content 800 by 560, wanted 600 by
// 460 and no border, has dw -200 and dh -100, giving (200, 300, 600, 500); the top stays at 800.
QRectF frameForContentSize(const QRectF &frame, const QSizeF &contentSize, const QSizeF &wanted,
                           double borderThickness)
{
    const double dw = wanted.width() - contentSize.width();
    const double dh = wanted.height() + borderThickness - contentSize.height();
    return QRectF(frame.x() - dw / 2, frame.y() - dh, frame.width() + dw, frame.height() + dh);
}

} // namespace kit

namespace {
QSizeF contentViewSize(const QWidget *window)
{
    const QWidget *content = kit::contentView(window);
    // No content view counts as 0 by 0, so the whole wanted size is then added to the frame.
    return content ? QSizeF(content->size()) : QSizeF(0, 0);
}

QRectF frameForContentSize(const QWidget *window, const QSizeF &size, double borderThickness)
{
    return kit::frameForContentSize(kit::frame(window), contentViewSize(window), size, borderThickness);
}
} // namespace

QSizeF tr_contentSize(const QWidget *window)
{
    const QSizeF content = contentViewSize(window);
    // The height reads 37 less than the content view's, so 800 by 600 is reported as 800 by 563.
    // The setters below measure against the full height.
    return QSizeF(content.width(), content.height() - 37);
}

void tr_setContentSize_animated_customBorderThickness(QWidget *window, const QSizeF &size, bool animated,
                                                      double borderThickness)
{
    // The border thickness adds to the height only.
    const QRectF frame = frameForContentSize(window, size, borderThickness);
    if (animated)
        kit::setFrame_display_animate(window, frame, true, true, kit::kContentSizeAnimationMs);
    else
        kit::setFrame_display(window, frame, true);
}

void tr_setContentSize_animated(QWidget *window, const QSizeF &size, bool animated)
{
    tr_setContentSize_animated_customBorderThickness(window, size, animated, 0);
}

void tr_originalSetContentSize_animated(QWidget *window, const QSizeF &size, bool animated)
{
    // The duration is left to the default argument, while the function above passes
    // kContentSizeAnimationMs.
    kit::setFrame_display_animate(window, frameForContentSize(window, size, 0), true, animated);
}

void tr_setResizable(QWidget *window, bool resizable)
{
    // The bit is cleared and then put back if wanted, so the full-size content flag passes through
    // unchanged.
    const quint64 mask = kit::styleMask(window) & ~quint64(kit::WindowStyleMaskResizable);
    kit::setStyleMask(window, mask | (resizable ? quint64(kit::WindowStyleMaskResizable) : quint64(0)));
}

void tr_enableFullScreen(QWidget *window)
{
    // Replaces the whole recorded behaviour; bits set earlier are not merged in.
    kit::setCollectionBehavior(window, kit::WindowCollectionBehaviorCanJoinAllSpaces |
                                           kit::WindowCollectionBehaviorFullScreenPrimary);
}

void tr_disableFullScreen(QWidget *window)
{
    kit::setCollectionBehavior(window, kit::WindowCollectionBehaviorCanJoinAllSpaces);
}

bool tr_isFullScreen(const QWidget *window)
{
    // Asks for the window's present state, not for the behaviour recorded by the two functions
    // above.
    return kit::styleMask(window) & kit::WindowStyleMaskFullScreen;
}
