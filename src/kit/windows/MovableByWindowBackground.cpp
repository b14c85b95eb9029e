// The press-and-drag watch of a window that moves by its background.
#include "kit/windows/MovableByWindowBackground.h"

#include "kit/tables/TableView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace kit {

namespace {

constexpr char kWatchName[] = "tr.backgroundMove";

// A press on an empty stretch of a table below its rows, in a table where such a press changes
// nothing (one that keeps its selection).
bool isTableBackground(QObject *receiver, const QPoint &globalPosition)
{
    for (QObject *object = receiver; object; object = object->parent()) {
        if (auto *table = qobject_cast<TableView *>(object))
            return !table->allowsEmptySelection() &&
                   table->rowAtPoint(table->viewport()->mapFromGlobal(globalPosition)) < 0;
        if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isWindow())
            return false;
    }
    return false;
}

// Application-wide, since a press travels from the widget under the pointer up through its
// parents for as long as none takes it: one that reaches the window itself fell on no control.
// Only while the window shows, though: every event of the program, a timer's included, passes
// each application-wide filter, and a hidden window takes no presses. Meanwhile the watch looks
// at the window's own events for its Show.
class BackgroundMoveWatch : public QObject {
public:
    explicit BackgroundMoveWatch(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kWatchName));
        listen(window->isVisible());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            listen(event->type() == QEvent::Show);
            return false;
        }
        if (!m_applicationWide)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *press = static_cast<QMouseEvent *>(event);
            auto *widget = qobject_cast<QWidget *>(watched);
            if (press->button() != Qt::LeftButton || !widget || widget->window() != m_window)
                break;
            const QPoint at = press->globalPosition().toPoint();
            if (watched == m_window || isTableBackground(watched, at)) {
                m_armed = true;
                m_pressedAt = at;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *move = static_cast<QMouseEvent *>(event);
            if (!m_armed || !(move->buttons() & Qt::LeftButton))
                break;
            // A click stays a click; only a drag moves the window.
            if ((move->globalPosition().toPoint() - m_pressedAt).manhattanLength() <
                QApplication::startDragDistance())
                break;
            m_armed = false;
            if (QWindow *handle = m_window ? m_window->windowHandle() : nullptr)
                handle->startSystemMove();
            break;
        }
        case QEvent::MouseButtonRelease:
            m_armed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void listen(bool applicationWide)
    {
        if (applicationWide == m_applicationWide && m_listening)
            return;
        m_listening = true;
        m_applicationWide = applicationWide;
        m_armed = false;
        if (applicationWide) {
            m_window->removeEventFilter(this);
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
            m_window->installEventFilter(this);
        }
    }

    QPointer<QWidget> m_window;
    bool m_listening = false;
    bool m_applicationWide = false;
    bool m_armed = false;
    QPoint m_pressedAt;
};

BackgroundMoveWatch *watchOf(const QWidget *window)
{
    return window ? window->findChild<BackgroundMoveWatch *>(QLatin1String(kWatchName),
                                                             Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void setMovableByWindowBackground(QWidget *window, bool movable)
{
    if (!window || movable == isMovableByWindowBackground(window))
        return;
    if (movable)
        new BackgroundMoveWatch(window);
    else
        delete watchOf(window);
}

bool isMovableByWindowBackground(const QWidget *window)
{
    return watchOf(window) != nullptr;
}

} // namespace kit
