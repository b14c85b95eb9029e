// The tr_ helpers that every window gets, subclassed or not: resizing for a wanted content size
// with the top edge and horizontal centre kept, the resizable and full-screen style bits, and the
// full-screen collection behaviour. A window is any top-level QWidget. Main thread only.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

class QWidget;

namespace kit {

// Style-mask bits of a window, with the kit's own numbers for them.
enum WindowStyleMask : quint64 {
    WindowStyleMaskResizable = 1u << 3,
    WindowStyleMaskFullScreen = 1u << 14,
    WindowStyleMaskFullSizeContentView = 1u << 15,
};

// Collection-behaviour bits. Kept as a value on the window: X11 has no one place that takes
// them, and nothing in the program reads them back but tests.
enum WindowCollectionBehavior : quint64 {
    WindowCollectionBehaviorCanJoinAllSpaces = 1u << 0,
    WindowCollectionBehaviorFullScreenPrimary = 1u << 7,
};

// Resize animations: the helpers' own group lasts 0.1 s; tr_originalSetContentSize_animated uses the
// duration this platform gives its own animated window resizes.
inline constexpr int kContentSizeAnimationMs = 100;
inline constexpr int kPlatformResizeAnimationMs = 200;

// The style mask as the window stands: resizable unless its size is fixed, full screen while
// its state says so, full-size content view as last set.
quint64 styleMask(const QWidget *window);
// Applies the resizable and full-size-content-view bits; the full-screen bit follows the
// window's state and is not changed here.
void setStyleMask(QWidget *window, quint64 mask);

// The window's minimum size, kept apart from the resizable bit: while the window is resizable it
// is Qt's minimum size; while its size is fixed it is kept aside, and applied when the window
// becomes resizable again, so that setting a minimum never makes a fixed window resizable.
QSize minSize(const QWidget *window);
void setMinSize(QWidget *window, const QSize &size);

quint64 collectionBehavior(const QWidget *window);
void setCollectionBehavior(QWidget *window, quint64 behavior);

// The window's content view: a TRYosemiteWindow's own answer, a QMainWindow's central widget
// (none when it has none), else the window's client area, that is the window itself.
QWidget *contentView(const QWidget *window);

// Frames in the kit's bottom-left coordinate system: screen points, origin at the bottom-left of the primary
// screen, y growing upwards. Qt's top-left frames are flipped once, here.
QRectF frame(const QWidget *window);
// Applies a frame at once; with display the window redraws.
void setFrame_display(QWidget *window, const QRectF &frame, bool display);
// The same, animated over durationMs when animate is set; a running frame animation of the
// window is stopped first, so the last request wins.
void setFrame_display_animate(QWidget *window, const QRectF &frame, bool display, bool animate,
                              int durationMs = kPlatformResizeAnimationMs);

// The frame that gives a content view now measuring contentSize the wanted size (plus the
// border thickness in height), keeping the top edge and the horizontal centre of frame.
QRectF frameForContentSize(const QRectF &frame, const QSizeF &contentSize, const QSizeF &wanted,
                           double borderThickness);

} // namespace kit

// The content view's width, and its height less 37.
QSizeF tr_contentSize(const QWidget *window);
void tr_setContentSize_animated_customBorderThickness(QWidget *window, const QSizeF &size, bool animated,
                                                      double borderThickness);
void tr_setContentSize_animated(QWidget *window, const QSizeF &size, bool animated);
void tr_originalSetContentSize_animated(QWidget *window, const QSizeF &size, bool animated);
void tr_setResizable(QWidget *window, bool resizable);
void tr_enableFullScreen(QWidget *window);
void tr_disableFullScreen(QWidget *window);
bool tr_isFullScreen(const QWidget *window);
