// Target/action dispatch and the responder chain.
#include "kit/controllers/ResponderChain.h"

#include "kit/support/KitLogging.h"

#include <QAction>
#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

// Child of a widget that names its controller; dies with the widget.
class ControllerLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Clears itself when the controller is destroyed; the link stays and controllerForWidget()
    // then answers null.
    QPointer<QObject> controller;
};

QPointer<QObject> &delegateSlot()
{
    static QPointer<QObject> delegate;
    return delegate;
}

// Exactly one parameter, of a QObject pointer type. A null sender fits any such type, and so does
// any sender when the parameter's class has no meta-object to compare with.
bool acceptsSender(const QMetaMethod &method, const QObject *sender)
{
    if (method.parameterCount() != 1)
        return false;
    const QMetaType type = method.parameterMetaType(0);
    if (!(type.flags() & QMetaType::PointerToQObject))
        return false;
    return !sender || !type.metaObject() || sender->metaObject()->inherits(type.metaObject());
}

// A null receiver gives an invalid method, which sendAction() relies on when the chain has no
// taker.
QMetaMethod actionMethod(const QObject *receiver, const QString &selector, const QObject *sender)
{
    if (!receiver)
        return {};
    const QByteArray name = methodNameForSelector(selector).toLatin1();
    const QMetaObject *meta = receiver->metaObject();
    // Derived classes have the higher indexes, so counting down finds a redeclared slot before the
    // base version.
    for (int i = meta->methodCount() - 1; i >= 0; --i) { // most derived first
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method)
            continue;
        if (method.name() == name && acceptsSender(method, sender))
            return method;
    }
    return {};
}

// A QAction is no widget, so its parent stands in; a parent that is not a widget gives null.
QWidget *senderWidget(const QObject *sender)
{
    if (auto widget = qobject_cast<const QWidget *>(sender))
        return const_cast<QWidget *>(widget);
    if (auto action = qobject_cast<const QAction *>(sender))
        return qobject_cast<QWidget *>(action->parent());
    return nullptr;
}

} // namespace

QString methodNameForSelector(const QString &selector)
{
    QString name = selector;
    // Trailing colons must go before the replacement, or "add:" would become "add_".
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return name;
}

bool respondsToAction(const QObject *receiver, const QString &selector, const QObject *sender)
{
    return actionMethod(receiver, selector, sender).isValid();
}

bool performAction(QObject *receiver, const QString &selector, QObject *sender)
{
    const QMetaMethod method = actionMethod(receiver, selector, sender);
    if (!method.isValid())
        return false;
    // moc puts the QObject base first, so the QObject pointer is also the derived pointer.
    QObject *argument = sender;
    // The argument is the address of a local variable, so the call has to be direct and finish
    // before this function returns.
    return method.invoke(receiver, Qt::DirectConnection,
                         QGenericArgument(method.parameterMetaType(0).name(), &argument));
}

QList<QObject *> responderChain(const QObject *sender)
{
    QWidget *first = QApplication::focusWidget();
    if (!first)
        first = QApplication::activeWindow();
    if (!first) {
        if (QWidget *widget = senderWidget(sender))
            first = widget->window();
    }
    QList<QObject *> chain;
    auto append = [&chain](QObject *object) {
        // A controller linked to both a view and its window appears once, at the earlier place.
        if (object && !chain.contains(object))
            chain.append(object);
    };
    // For a focused button in a window the order is button, its controller, window, the window's
    // controller, delegate. parentWidget() also leads from a dialog to the window it was given as
    // parent.
    for (QWidget *widget = first; widget; widget = widget->parentWidget()) {
        append(widget);
        append(controllerForWidget(widget));
    }
    append(applicationDelegate());
    return chain;
}

QObject *targetForAction(const QString &selector, const QObject *sender)
{
    for (QObject *responder : responderChain(sender)) {
        // The sender's class counts too: a responder whose slot has the right name but wants
        // another sender type is passed over.
        if (respondsToAction(responder, selector, sender))
            return responder;
    }
    return nullptr;
}

bool sendAction(const QString &selector, QObject *sender, QObject *target)
{
    // A given target is final: if it lacks the method, the chain is not tried.
    QObject *receiver = target ? target : targetForAction(selector, sender);
    if (performAction(receiver, selector, sender))
        return true;
    qCDebug(lcKit) << "No receiver for action" << selector << "from" << sender;
    return false;
}

void setControllerForWidget(QWidget *widget, QObject *controller)
{
    if (!widget)
        return;
    // Reusing the link keeps one per widget, so a second call replaces the controller, and passing
    // null unlinks it.
    auto link = widget->findChild<ControllerLink *>(QString(), Qt::FindDirectChildrenOnly);
    if (!link)
        link = new ControllerLink(widget);
    link->controller = controller;
}

QObject *controllerForWidget(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    auto link = widget->findChild<ControllerLink *>(QString(), Qt::FindDirectChildrenOnly);
    return link ? link->controller.data() : nullptr;
}

void setApplicationDelegate(QObject *delegate)
{
    // The guarded pointer clears itself if the delegate dies; passing null removes it earlier.
    delegateSlot() = delegate;
}

QObject *applicationDelegate()
{
    return delegateSlot().data();
}

} // namespace kit

#include "ResponderChain.moc"
