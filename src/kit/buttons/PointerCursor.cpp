// The application's pointer shape through Qt's override cursor.
#include "kit/buttons/PointerCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace kit {

namespace {
// Whether the override cursor at the top of Qt's stack is ours; others' overrides (a busy
// cursor, say) are left alone.
bool &ownsOverride()
{
    static bool owns = false;
    return owns;
}
} // namespace

void PointerCursor::setPointingHand()
{
    if (ownsOverride()) {
        QGuiApplication::changeOverrideCursor(QCursor(Qt::PointingHandCursor));
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    ownsOverride() = true;
}

void PointerCursor::setArrow()
{
    if (!ownsOverride())
        return;
    QGuiApplication::restoreOverrideCursor();
    ownsOverride() = false;
}

Qt::CursorShape PointerCursor::current()
{
    return ownsOverride() && QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                               : Qt::ArrowCursor;
}

} // namespace kit
