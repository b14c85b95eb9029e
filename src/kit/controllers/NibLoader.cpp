// The interface-file loader on QUiLoader.
#include "kit/controllers/NibLoader.h"

#include "kit/controllers/KitRegistry.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/support/KitLogging.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QWidget>

namespace kit {

namespace {

// Reserved in "outlets" and "target" values: resolve() tests it before the object names, so a file
// object called "owner" cannot be reached that way.
const QString kOwnerName = QStringLiteral("owner");

// Sends one sender's action when its signal fires; a child of the sender.
class ActionBinding : public QObject {
    Q_OBJECT
public:
    // The sender becomes the parent, so the binding lasts exactly as long as the object whose
    // signal it serves.
    ActionBinding(QObject *sender, QString selector, QObject *target, bool hasTarget)
        : QObject(sender), m_selector(std::move(selector)), m_target(target), m_hasTarget(hasTarget)
    {
    }

public slots:
    void fire()
    {
        // A null m_target has two meanings. If no target was named, sendAction() searches the
        // responder chain; if one was named and has since been destroyed, the action must stop
        // here and not reach some other object.
        if (m_hasTarget && !m_target) {
            qCWarning(lcKit) << "The target of action" << m_selector << "is gone";
            return;
        }
        sendAction(m_selector, parent(), m_target.data());
    }

private:
    QString m_selector;
    QPointer<QObject> m_target;
    bool m_hasTarget;
};

// The name is later looked up in the sender's real class, so a QSpinBox yields its own
// valueChanged although QAbstractSpinBox declares none. Other senders give an empty name, which
// bindActions() reports unless the file sets "actionSignal".
QByteArray defaultActionSignal(const QObject *sender)
{
    if (qobject_cast<const QAbstractButton *>(sender))
        return "clicked";
    if (qobject_cast<const QAction *>(sender))
        return "triggered";
    if (qobject_cast<const QLineEdit *>(sender))
        return "editingFinished";
    if (qobject_cast<const QComboBox *>(sender))
        return "activated";
    if (qobject_cast<const QAbstractSlider *>(sender) || qobject_cast<const QAbstractSpinBox *>(sender))
        return "valueChanged";
    return {};
}

// Searches inherited signals too. For a button, moc lists both clicked(bool) and clicked(), and
// the one without arguments wins. On a tie the lower index stays, which is the one declared nearer
// the base class.
QMetaMethod signalNamed(const QObject *sender, const QByteArray &name)
{
    const QMetaObject *meta = sender->metaObject();
    QMetaMethod best;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != name)
            continue;
        // Prefer the overload with the fewest arguments; the action takes none of them.
        if (!best.isValid() || method.parameterCount() < best.parameterCount())
            best = method;
    }
    return best;
}

// Wires one loaded file and is discarded when load() returns. The constructor takes the list of
// objects once, so widgets created later by setters or awake steps are neither bound nor awakened
// by it.
class FileBinder {
public:
    FileBinder(QString file, QObject *owner, QWidget *root) : m_file(std::move(file)), m_owner(owner)
    {
        // The root goes first, which puts it first in the awake order and gives it precedence when
        // a descendant has the same name.
        m_objects.append(root);
        for (QObject *child : root->findChildren<QObject *>())
            m_objects.append(child);
        for (QObject *object : std::as_const(m_objects)) {
            // The first object with a name keeps it; later duplicates can't be found by name but
            // are still bound and awakened. Unnamed objects stay out, so looking up an empty name
            // finds nothing.
            if (!object->objectName().isEmpty() && !m_byName.contains(object->objectName()))
                m_byName.insert(object->objectName(), object);
        }
    }

    // Only the objects still alive: a setter or an awake step may have deleted some.
    QList<QObject *> objects() const
    {
        QList<QObject *> live;
        for (const QPointer<QObject> &object : m_objects) {
            if (object)
                live.append(object.data());
        }
        return live;
    }

    QObject *resolve(const QString &name) const
    {
        if (name == kOwnerName)
            return m_owner;
        return m_byName.value(name);
    }

    void bindOutletsByName()
    {
        // Receivers are collected before the first write and held by guarded pointers, because
        // writing a property may run a setter that deletes one of them.
        QList<QPointer<QObject>> receivers;
        if (m_owner)
            receivers.append(m_owner);
        for (QObject *object : objects()) {
            if (dynamic_cast<NibAwaking *>(object))
                receivers.append(object);
        }
        for (const QPointer<QObject> &receiver : std::as_const(receivers)) {
            if (!receiver)
                continue;
            const QMetaObject *meta = receiver->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                if (!(property.metaType().flags() & QMetaType::PointerToQObject))
                    continue;
                // The property name serves as the object name: a property nameLabel receives the
                // object called "nameLabel". With no such object the property keeps its value and
                // nothing is logged. An object is not written into its own property.
                QObject *value = m_byName.value(QString::fromLatin1(property.name()));
                if (value && value != receiver && !bindOutlet(receiver, property.name(), value)) {
                    warn(QStringLiteral("outlet %1 of %2 does not take %3")
                             .arg(QString::fromLatin1(property.name()), describe(receiver), describe(value)));
                }
            }
        }
    }

    // Runs after bindOutletsByName(), so where both address the same property the explicit value
    // is the one that remains. Here the receiver can be any object of the file, not just a
    // NibAwaking one.
    void bindExplicitOutlets()
    {
        for (const QPointer<QObject> &object : std::as_const(m_objects)) {
            if (!object)
                continue;
            const QString outlets = object->property("outlets").toString();
            if (outlets.isEmpty())
                continue;
            for (const QString &pair : outlets.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString outlet = pair.section(QLatin1Char('='), 0, 0).trimmed();
                // Everything after the first '=' is the target name. A pair without '=' gives an
                // empty name, which resolves to nothing and is warned about.
                const QString targetName = pair.section(QLatin1Char('='), 1).trimmed();
                QObject *value = resolve(targetName);
                if (!value || !bindOutlet(object, outlet.toLatin1(), value))
                    warn(QStringLiteral("cannot bind outlet %1 of %2 to %3")
                             .arg(outlet, describe(object), targetName));
            }
        }
    }

    void bindActions()
    {
        for (const QPointer<QObject> &object : std::as_const(m_objects)) {
            if (!object)
                continue;
            const QString selector = object->property("action").toString();
            if (selector.isEmpty())
                continue;
            const QString targetName = object->property("target").toString();
            // Null here means that no target was named, since an unknown name is dropped just
            // below.
            QObject *target = targetName.isEmpty() ? nullptr : resolve(targetName);
            if (!targetName.isEmpty() && !target) {
                warn(QStringLiteral("action %1 of %2 names an unknown target %3")
                         .arg(selector, describe(object), targetName));
                continue;
            }
            QByteArray signalName = object->property("actionSignal").toString().toLatin1();
            if (signalName.isEmpty())
                signalName = defaultActionSignal(object);
            // Checked while loading, so a misspelt signal is logged at once instead of leaving a
            // control that silently does nothing.
            const QMetaMethod signal = signalNamed(object, signalName);
            if (!signal.isValid()) {
                warn(QStringLiteral("action %1 of %2 has no signal %3")
                         .arg(selector, describe(object), QString::fromLatin1(signalName)));
                continue;
            }
            // Only a named target can be checked now. Without one the receiver depends on the
            // focus at the moment the signal fires, so sendAction() looks for it then.
            if (target && !respondsToAction(target, selector, object)) {
                warn(QStringLiteral("action %1 of %2 names target %3, which has no such action")
                         .arg(selector, describe(object), targetName));
                continue;
            }
            auto binding = new ActionBinding(object, selector, target, target != nullptr);
            // The signal is known only at run time, hence the connection through QMetaMethod.
            // fire() takes no arguments, so it fits a signal with any parameter list.
            const QMetaMethod fire =
                binding->metaObject()->method(binding->metaObject()->indexOfSlot("fire()"));
            QObject::connect(object, signal, binding, fire);
        }
    }

    void awake()
    {
        // Each pointer is checked when its turn comes: an earlier awake step may delete a later object.
        for (const QPointer<QObject> &object : std::as_const(m_objects)) {
            // The cast of a null pointer is null, which is how objects deleted in the meantime are
            // skipped.
            if (auto awaking = dynamic_cast<NibAwaking *>(object.data()))
                awaking->awakeFromNib();
        }
        if (auto awaking = dynamic_cast<NibAwaking *>(m_owner.data()))
            awaking->awakeFromNib();
    }

private:
    static QString describe(const QObject *object)
    {
        const QString name = object->objectName();
        return QString::fromLatin1(object->metaObject()->className()) +
               (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
    }

    // One line for each slip in the wiring: an outlet or action named in the file that binds to nothing.
    void warn(const QString &what) const
    {
        qCWarning(lcKit).noquote() << m_file + QStringLiteral(": ") + what;
    }

    QString m_file;
    QPointer<QObject> m_owner;
    // Guarded: bindings and awake steps run user code that may delete objects of the file.
    QList<QPointer<QObject>> m_objects;
    // Guarded as well, so the name of a deleted object resolves to null and not to a dangling
    // pointer.
    QHash<QString, QPointer<QObject>> m_byName;
};

} // namespace

QString nibPath(const QString &name)
{
    return QStringLiteral(":/ui/%1.ui").arg(name);
}

bool nibExists(const QString &name)
{
    // Without the first test an empty name would ask for ":/ui/.ui".
    return !name.isEmpty() && QFile::exists(nibPath(name));
}

bool bindOutlet(QObject *receiver, const QByteArray &name, QObject *value)
{
    if (!receiver || !value)
        return false;
    const QMetaObject *meta = receiver->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    const QMetaType type = property.metaType();
    if (!property.isWritable() || !(type.flags() & QMetaType::PointerToQObject))
        return false;
    // A QLabel property takes a QLabel or a subclass and refuses a QPushButton. When the
    // property's type carries no meta-object, the class can't be compared and this test is passed
    // over.
    if (type.metaObject() && !value->metaObject()->inherits(type.metaObject()))
        return false;
    // The variant is built with the property's own pointer type, not QObject*, so the write needs
    // no conversion.
    return property.write(receiver, QVariant(type, &value));
}

NibLoader::NibLoader(QObject *owner, QObject *parent) : QUiLoader(parent), m_owner(owner) {}

// QUiLoader calls this for the widgets it builds from the file. The registry is asked first, so a
// registered name wins over a Qt class of the same name. Registered factories take only a parent,
// so the object name is set here; outlets and targets depend on it.
QWidget *NibLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    if (QWidget *widget = createRegisteredWidget(className, parent)) {
        widget->setObjectName(name);
        return widget;
    }
    return QUiLoader::createWidget(className, parent, name);
}

QWidget *NibLoader::load(const QString &name, QWidget *parent,
                         const std::function<void(QWidget *)> &beforeAwake)
{
    QFile file(nibPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKit) << "No interface file" << file.fileName();
        return nullptr;
    }
    QWidget *root = QUiLoader::load(&file, parent);
    if (!root) {
        qCWarning(lcKit) << "Cannot load interface file" << file.fileName() << errorString();
        return nullptr;
    }
    // The order matters: outlets and actions are in place before beforeAwake and the awake steps
    // run, so that code can use them.
    FileBinder binder(file.fileName(), m_owner, root);
    binder.bindOutletsByName();
    binder.bindExplicitOutlets();
    binder.bindActions();
    if (beforeAwake)
        beforeAwake(root);
    binder.awake();
    return root;
}

QWidget *NibLoader::loadNib(const QString &name, QObject *owner, QWidget *parent,
                            const std::function<void(QWidget *)> &beforeAwake)
{
    // The loader lives only for this call. Nothing it wired depends on it, as each ActionBinding
    // belongs to its sender.
    NibLoader loader(owner);
    return loader.load(name, parent, beforeAwake);
}

} // namespace kit

#include "NibLoader.moc"
