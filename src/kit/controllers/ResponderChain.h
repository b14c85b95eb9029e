// Target/action for the kit: an action is named by its selector ("add:", "setEnabled:silently:")
// and reaches a Qt slot of the same name, keywords joined by '_', that takes the sender
// (`void add(QObject *sender)`; the parameter may be any QObject-derived pointer type the sender
// is). An action without a target walks the responder chain.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace kit {

// "setEnabled:silently:" -> "setEnabled_silently"; "add:" -> "add".
QString methodNameForSelector(const QString &selector);

// Whether `receiver` has a slot or invokable for `selector` that accepts `sender`.
bool respondsToAction(const QObject *receiver, const QString &selector, const QObject *sender);

// Calls the action on `receiver`; false when it has no method for it.
bool performAction(QObject *receiver, const QString &selector, QObject *sender);

// The responder chain, first responder first: the focused widget of the active window (or, when
// the application has no focus, as a tray utility often has not, the sender's window), each of
// its parents up to the window, each widget followed by the controller linked to it, then the
// application delegate.
QList<QObject *> responderChain(const QObject *sender);

// The first object of the chain that answers the action, or nullptr.
QObject *targetForAction(const QString &selector, const QObject *sender);

// Sends the action to `target`, or along the responder chain when `target` is null. Answers
// whether some object received it; an action nobody answers is logged, not an error.
bool sendAction(const QString &selector, QObject *sender, QObject *target = nullptr);

// Links a widget to the controller that owns it (a view to its view controller, a window to
// its window controller), so that the controller follows the widget in the chain. The link
// lives as long as the widget; a controller that dies first simply drops out.
void setControllerForWidget(QWidget *widget, QObject *controller);
QObject *controllerForWidget(const QWidget *widget);

// The last responder of every chain. Not owned; cleared when the delegate is destroyed.
void setApplicationDelegate(QObject *delegate);
QObject *applicationDelegate();

} // namespace kit
