// Window-modal sheets on Qt dialogs.
#include "kit/controllers/Sheets.h"

#include "kit/controllers/ResponderChain.h"
#include "platform/workspace/ProcessType.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace kit {

namespace {

// A child of the sheet while it is up; holds the callback until the sheet ends.
class SheetSession : public QObject {
    Q_OBJECT
public:
    SheetSession(QWidget *sheet, QWidget *parent, SheetDidEnd didEnd)
        : QObject(sheet), m_parent(parent), m_didEnd(std::move(didEnd))
    {
        sheet->installEventFilter(this);
        if (auto dialog = qobject_cast<QDialog *>(sheet))
            connect(dialog, &QDialog::finished, this, [this](int result) { end(result); });
    }

    QWidget *parentWindow() const { return m_parent; }

    void end(qint64 returnCode)
    {
        auto sheet = qobject_cast<QWidget *>(parent());
        if (!sheet)
            return; // already ended
        SheetDidEnd didEnd = std::move(m_didEnd);
        sheet->removeEventFilter(this);
        disconnect(sheet, nullptr, this, nullptr);
        deleteLater();
        setParent(nullptr); // no longer found as the sheet's session
        if (didEnd)
            didEnd(sheet, returnCode);
        giveKeyBackToParent(sheet);
    }

private:
    // The window manager hands the keyboard of a window that leaves to one of its own choice;
    // openbox, for one, never picks a normal window that stays out of the taskbar, so the key
    // would go to another program. A sheet that has left gives it back to its parent itself.
    void giveKeyBackToParent(QWidget *sheet)
    {
        QWidget *parent = m_parent;
        if (!parent || !parent->isVisible() || sheet->isVisible())
            return;
        // The process type asks with the server's current time: a window manager that guards
        // the focus against stale requests refuses Qt's own, which carries the last event's.
        platform::ProcessType *processType = platform::ProcessType::current();
        if (processType && parent->windowHandle()) {
            processType->activateWindow(parent->windowHandle());
        } else {
            parent->raise();
            parent->activateWindow();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Close && !qobject_cast<QDialog *>(watched))
            end(0);
        return false;
    }

private:
    QPointer<QWidget> m_parent;
    SheetDidEnd m_didEnd;
};

SheetSession *sessionOf(const QWidget *sheet)
{
    return sheet ? sheet->findChild<SheetSession *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QRect sheetRect(QWidget *sheet, QWidget *parent)
{
    const QSize size = sheet->size().expandedTo(sheet->minimumSizeHint());
    const QRect area = parent->geometry();
    QRect rect(QPoint(area.x() + (area.width() - size.width()) / 2, area.top()), size);
    if (QObject *controller = controllerForWidget(parent)) {
        QRect moved = rect;
        const QMetaObject *meta = controller->metaObject();
        if (meta->indexOfMethod("window_willPositionSheet_usingRect(QWidget*,QWidget*,QRect)") >= 0 &&
            QMetaObject::invokeMethod(controller, "window_willPositionSheet_usingRect", Qt::DirectConnection,
                                      Q_RETURN_ARG(QRect, moved), Q_ARG(QWidget *, parent),
                                      Q_ARG(QWidget *, sheet), Q_ARG(QRect, rect))) {
            rect = moved;
        }
    }
    // A sheet stands within its parent's height, its own decorations included: the same window
    // manager draws them, so they are taken to be the parent's (a sheet has no resize handle).
    // Its top goes no higher than the parent's, its bottom no lower; a sheet too tall for that is
    // made shorter.
    const QRect parentFrame = parent->frameGeometry();
    const int decorationTop = area.top() - parentFrame.top();
    const int decorationBottom = parentFrame.bottom() - area.bottom();
    rect.moveTop(std::max(rect.top(), parentFrame.top() + decorationTop));
    rect.setBottom(std::min(rect.bottom(), parentFrame.bottom() - decorationBottom));
    return rect;
}

// A sheet belongs to its parent: the window manager offers its close (which ends the sheet)
// but no minimize or maximize of its own. Minimizing a sheet takes its parent along, and
// neither would come back from where the window manager put them. (Window managers that keep
// minimize for every dialog whatever it asks learn it from the platform, which describes an
// attached modal window as a part of its parent.)
Qt::WindowFlags sheetFlags(Qt::WindowFlags flags)
{
    const Qt::WindowFlags buttons = Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint |
                                    Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    return (flags & ~(Qt::WindowType_Mask | buttons)) | Qt::Dialog | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

} // namespace

void beginSheet(QWidget *sheet, QWidget *parent, SheetDidEnd didEnd)
{
    if (!sheet)
        return;
    if (isSheet(sheet))
        endSheet(sheet, 0);
    if (parent)
        parent = parent->window();
    new SheetSession(sheet, parent, std::move(didEnd));
    if (parent) {
        sheet->setParent(parent, sheetFlags(sheet->windowFlags()));
        // As large as it opens: a sheet that cannot be resized gets no resize handle from the
        // window manager, so its frame is drawn as its parent's (a fixed-size window's) is.
        const QRect rect = sheetRect(sheet, parent);
        sheet->setFixedSize(rect.size());
        sheet->setGeometry(rect);
    }
    if (auto dialog = qobject_cast<QDialog *>(sheet)) {
        dialog->open();
    } else {
        sheet->setWindowModality(Qt::WindowModal);
        sheet->show();
    }
}

void endSheet(QWidget *sheet, qint64 returnCode)
{
    SheetSession *session = sessionOf(sheet);
    if (!session)
        return;
    if (auto dialog = qobject_cast<QDialog *>(sheet)) {
        // done() reports through finished(), which ends the session. A dialog already hidden
        // does not emit finished again, so end the session directly then.
        if (dialog->isVisible()) {
            dialog->done(int(returnCode));
            if (sessionOf(sheet) != session)
                return;
        }
    }
    session->end(returnCode);
}

bool isSheet(const QWidget *window)
{
    return sessionOf(window) != nullptr;
}

QWidget *attachedSheet(const QWidget *parent)
{
    if (!parent)
        return nullptr;
    for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        SheetSession *session = sessionOf(child);
        if (session && session->parentWindow() == parent)
            return child;
    }
    return nullptr;
}

} // namespace kit

#include "Sheets.moc"
