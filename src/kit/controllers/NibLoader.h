// The interface-file loader: Qt Designer .ui files among the resources, at ":/ui/<Name>.ui",
// loaded with an owner (the controller the file serves).
//
// What a file may say, beside its widgets:
// - Kit classes by class name: any class in the kit registry (KitRegistry.h) is created from
//   there, the root widget included; other classes are Qt's (or a custom widget's base class).
// - Outlets, bound by objectName: an object whose objectName equals the name of a writable
//   Q_PROPERTY of pointer-to-QObject type on the owner, or on a kit object of the same file
//   (one that implements kit::NibAwaking), is written into that property when its class fits,
//   e.g. `Q_PROPERTY(QLabel *nameLabel MEMBER m_nameLabel)`. An object may also bind its own
//   outlets explicitly with a string property "outlets" = "dataSource=owner, delegate=table",
//   naming "owner" or an objectName of the file.
// - Actions: a string property "action" holding a selector ("add:") on the sender; the slot
//   of that name (ResponderChain.h) is called on the object the optional "target" property
//   names ("owner" or an objectName), or found along the responder chain when no target is
//   named. The sender's signal is "actionSignal" when given (a signal's name, e.g. "toggled"),
//   else clicked (buttons), triggered (actions), editingFinished (line edits), activated (combo
//   boxes) or valueChanged (sliders and spin boxes).
// After the whole file is bound, each kit object's awakeFromNib runs, in the file's order,
// and last the owner's, when the owner is a kit::NibAwaking.
#pragma once

#include <QPointer>
#include <QString>
#include <QUiLoader>

#include <functional>

namespace kit {

// ":/ui/<name>.ui".
QString nibPath(const QString &name);
// Whether the resources hold an interface file of that name.
bool nibExists(const QString &name);

// Writes `value` into `receiver`'s outlet property `name`; false when there is no such
// writable pointer property or `value` is not of its class.
bool bindOutlet(QObject *receiver, const QByteArray &name, QObject *value);

class NibLoader : public QUiLoader {
public:
    explicit NibLoader(QObject *owner, QObject *parent = nullptr);

    // Loads the file `name` under `parent`, binds it, runs `beforeAwake` with the root widget
    // (where the owner takes the root as its view or window) and then the awake steps.
    // Answers the root widget, or nullptr (logged) when the file is missing or broken.
    QWidget *load(const QString &name, QWidget *parent = nullptr,
                  const std::function<void(QWidget *)> &beforeAwake = {});

    // One-call form.
    static QWidget *loadNib(const QString &name, QObject *owner, QWidget *parent = nullptr,
                            const std::function<void(QWidget *)> &beforeAwake = {});

    QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                          const QString &name = QString()) override;

private:
    QPointer<QObject> m_owner;
};

} // namespace kit
