// Views that follow their parent's size.
#include "kit/views/AutoresizingMask.h"

#include <QEvent>
#include <QWidget>

namespace kit {

namespace {

// Shares `delta` among the flexible parts of one axis: the margin at the origin, the length,
// the far margin. Answers the new origin and length.
std::pair<int, int> share(int origin, int length, int delta, bool nearFlexible, bool lengthFlexible,
                          bool farFlexible)
{
    const int parts = int(nearFlexible) + int(lengthFlexible) + int(farFlexible);
    if (parts == 0)
        return {origin, length};
    const int each = delta / parts;
    int rest = delta - each * parts;
    auto portion = [&](bool flexible) {
        if (!flexible)
            return 0;
        const int extra = rest;
        rest = 0;
        return each + extra;
    };
    const int nearDelta = portion(nearFlexible);
    const int lengthDelta = portion(lengthFlexible);
    return {origin + nearDelta, qMax(0, length + lengthDelta)};
}

} // namespace

AutoresizingMask::AutoresizingMask(QWidget *view, int mask) : QObject(view), m_view(view), m_mask(mask)
{
    view->installEventFilter(this);
    watchParent();
}

void AutoresizingMask::watchParent()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = m_view->parentWidget();
    if (m_parent) {
        m_parentSize = m_parent->size();
        m_parent->installEventFilter(this);
    }
}

void AutoresizingMask::setAutoresizingMask(QWidget *view, int mask)
{
    if (!view)
        return;
    delete view->findChild<AutoresizingMask *>(QString(), Qt::FindDirectChildrenOnly);
    if (mask != 0)
        new AutoresizingMask(view, mask);
}

int AutoresizingMask::autoresizingMask(const QWidget *view)
{
    auto *filter =
        view ? view->findChild<AutoresizingMask *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return filter ? filter->m_mask : 0;
}

bool AutoresizingMask::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ParentChange)
        watchParent();
    else if (watched == m_parent && m_parent == m_view->parentWidget() && event->type() == QEvent::Resize)
        follow(m_parent->size());
    return false;
}

void AutoresizingMask::follow(const QSize &newSize)
{
    const QSize delta = newSize - m_parentSize;
    m_parentSize = newSize;
    const QRect frame = m_view->geometry();
    const auto [x, width] = share(frame.x(), frame.width(), delta.width(), m_mask & MinXMargin,
                                  m_mask & WidthSizable, m_mask & MaxXMargin);
    // Qt's origin is the top: the near margin of its y axis is the kit's top (far) margin, and a
    // view that keeps its bottom margin moves down with the parent's growth.
    const bool topFlexible = m_mask & MaxYMargin;
    const bool bottomFlexible = m_mask & MinYMargin;
    const bool heightFlexible = m_mask & HeightSizable;
    auto [y, height] =
        share(frame.y(), frame.height(), delta.height(), topFlexible, heightFlexible, bottomFlexible);
    if (!topFlexible && !heightFlexible && !bottomFlexible)
        y = frame.y() + delta.height();
    m_view->setGeometry(x, y, width, height);
}

} // namespace kit
