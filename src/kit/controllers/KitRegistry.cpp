// The kit's class registry.
#include "kit/controllers/KitRegistry.h"

#include <QHash>
#include <QWidget>

namespace kit {

namespace {
// A local static is built on first call, so registration works even during static initialisation
// elsewhere.
QHash<QString, WidgetFactory> &factories()
{
    static QHash<QString, WidgetFactory> table;
    static bool builtinsRegistered = false;
    if (!builtinsRegistered) {
        builtinsRegistered = true; // before the call: registerKitClasses() re-enters here
        registerKitClasses();
    }
    return table;
}
} // namespace

void registerWidgetClass(const QString &className, WidgetFactory factory)
{
    // factories() adds the built-in classes before this insert, so a caller can replace a kit
    // class and keep its replacement.
    factories().insert(className, std::move(factory));
}

QWidget *createRegisteredWidget(const QString &className, QWidget *parent)
{
    const auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

bool isRegisteredWidgetClass(const QString &className)
{
    return factories().contains(className);
}

QStringList registeredWidgetClasses()
{
    // QHash gives the names in no particular order.
    return factories().keys();
}

} // namespace kit
