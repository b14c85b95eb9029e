// TRNoScrollView: a scroll area deaf to the wheel and to swipes.
#include "kit/views/TRNoScrollView.h"

#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
bool isSwipe(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture)
        return static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::SwipeNativeGesture;
    if (event->type() == QEvent::Gesture)
        return static_cast<QGestureEvent *>(event)->gesture(Qt::SwipeGesture) != nullptr;
    return false;
}
} // namespace

TRNoScrollView::TRNoScrollView(QWidget *parent) : QScrollArea(parent)
{
    // The bars would scroll on a wheel turned over them.
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    viewport()->installEventFilter(this);
}

bool TRNoScrollView::event(QEvent *event)
{
    if (isSwipe(event)) {
        event->accept();
        return true;
    }
    return QScrollArea::event(event);
}

bool TRNoScrollView::eventFilter(QObject *watched, QEvent *event)
{
    const bool bar = watched == horizontalScrollBar() || watched == verticalScrollBar();
    if ((bar && event->type() == QEvent::Wheel) || ((bar || watched == viewport()) && isSwipe(event))) {
        event->accept();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TRNoScrollView::wheelEvent(QWheelEvent *event)
{
    event->accept(); // taken here, so no parent scrolls either
}
