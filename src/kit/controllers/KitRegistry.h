// The registry of kit classes that interface files name by class: the loader creates them
// by name, and calls awakeFromNib() on each one after the whole file has loaded.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace kit {

// A kit object that finishes its set-up once its interface file has loaded.
class NibAwaking {
public:
    virtual ~NibAwaking() = default;
    virtual void awakeFromNib() {}
};

using WidgetFactory = std::function<QWidget *(QWidget *parent)>;

// Registers a widget class under the name interface files use for it. A later registration
// of the same name replaces the earlier one.
void registerWidgetClass(const QString &className, WidgetFactory factory);

// A new widget of a registered class, or nullptr when the name is not registered.
// The kit's own classes (KitClasses.cpp) are registered on first use.
QWidget *createRegisteredWidget(const QString &className, QWidget *parent);
bool isRegisteredWidgetClass(const QString &className);
QStringList registeredWidgetClasses();

// Registers every widget class of the kit; called once, lazily, by the functions above.
void registerKitClasses();

} // namespace kit
