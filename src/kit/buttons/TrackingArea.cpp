// Enter and leave reports for a view.
#include "kit/buttons/TrackingArea.h"

#include <QEnterEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kit {

// AssumeInside seeds m_inside here; the state then changes only on reports. The owner is a plain
// pointer, neither owned nor guarded, so it must outlive the area.
TrackingArea::TrackingArea(const QRectF &rect, Options options, TrackingAreaOwner *owner,
                           const QVariantMap &userInfo)
    : m_rect(rect), m_options(options), m_owner(owner), m_userInfo(userInfo), m_inside(options & AssumeInside)
{
}

void TrackingArea::addTrackingArea(QWidget *view, TrackingArea *area)
{
    if (view && area)
        area->attach(view);
}

void TrackingArea::attach(QWidget *view)
{
    // Parenting gives the view ownership and is also how removeTrackingArea() and trackingAreas()
    // recognise an attached area.
    setParent(view);
    view->installEventFilter(this);
    if (m_inside && !view->underMouse()) {
        // Assumed inside but not: report the leave once the caller's set-up is over, unless a real
        // enter has come first.
        QTimer::singleShot(0, this, [this, view = QPointer<QWidget>(view)] {
            // Checked again because the pointer may have come in, or a real leave been reported,
            // since the timer was set. With `this` as context, a deleted area gets no call.
            if (view && m_inside && !view->underMouse()) {
                m_inside = false;
                QEvent leave(QEvent::Leave);
                if (m_owner)
                    m_owner->mouseExited(&leave);
            }
        });
    }
}

TrackingArea *TrackingArea::addHoverArea(QWidget *view, TrackingAreaOwner *owner)
{
    // The bounds are a snapshot, but InVisibleRect keeps them out of the hit test, so a later
    // resize of the view does no harm.
    auto *area = new TrackingArea(QRectF(view->rect()),
                                  MouseEnteredAndExited | ActiveAlways | AssumeInside | InVisibleRect, owner);
    addTrackingArea(view, area);
    return area;
}

void TrackingArea::removeTrackingArea(QWidget *view, TrackingArea *area)
{
    if (!view || !area || area->parent() != view)
        return;
    view->removeEventFilter(area);
    delete area;
}

// Direct children only, so areas attached to nested widgets are not listed.
QList<TrackingArea *> TrackingArea::trackingAreas(const QWidget *view)
{
    return view ? view->findChildren<TrackingArea *>(QString(), Qt::FindDirectChildrenOnly)
                : QList<TrackingArea *>();
}

bool TrackingArea::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QWidget *>(watched);
    if (!view || !m_owner || !(m_options & MouseEnteredAndExited))
        return false;
    if (event->type() == QEvent::Enter) {
        // An area already inside (assumed so, and true) reports nothing more.
        const auto *enter = dynamic_cast<QEnterEvent *>(event);
        // For a rectangle of 10 by 10 at the origin, an enter at (50, 5) reports nothing, and the
        // following leave stays silent too because m_inside is still false.
        const bool inRect = (m_options & InVisibleRect) || (enter && m_rect.contains(enter->position()));
        if (!m_inside && inRect) {
            m_inside = true;
            m_owner->mouseEntered(event);
        }
    } else if (event->type() == QEvent::Leave && m_inside) {
        m_inside = false;
        m_owner->mouseExited(event);
    }
    // Never consumes the event, so the view and its other filters still get it.
    return false;
}

} // namespace kit
