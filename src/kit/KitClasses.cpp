// The list of the kit's widget classes that interface files may name. Explicit, because a
// static library drops self-registering objects that nothing references.
#include "kit/KitRegistry.h"

#include <QWidget>

namespace kit {

template <typename T>
static void add(const char *name)
{
    registerWidgetClass(QString::fromLatin1(name), [](QWidget *parent) -> QWidget * { return new T(parent); });
}

void registerKitClasses()
{
    // One line per class: add<TRTableView>("TRTableView");
    (void)&add<QWidget>;
}

}  // namespace kit
