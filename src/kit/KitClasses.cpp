// The list of the kit's widget classes that interface files may name. Explicit, because a
// static library drops self-registering objects that nothing references.
#include "kit/KitRegistry.h"

#include "kit/BQTableView.h"
#include "kit/EJColorWell.h"
#include "kit/TRButtonTableCellView.h"
#include "kit/TRDetailTableCellView.h"
#include "kit/TREnabledTextField.h"
#include "kit/TRTableCellView.h"
#include "kit/TRTableTextField.h"
#include "kit/TRYosemiteWindow.h"
#include "kit/TableCellView.h"
#include "kit/TableView.h"
#include "kit/TextField.h"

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
    add<TRYosemiteWindow>("TRYosemiteWindow");
    add<kit::TableView>("kit::TableView");
    add<BQTableView>("BQTableView");
    add<kit::TableCellView>("kit::TableCellView");
    add<TRTableCellView>("TRTableCellView");
    add<TRDetailTableCellView>("TRDetailTableCellView");
    add<TRButtonTableCellView>("TRButtonTableCellView");
    add<kit::TextField>("kit::TextField");
    add<TRTableTextField>("TRTableTextField");
    add<TREnabledTextField>("TREnabledTextField");
    add<EJColorWell>("EJColorWell");
}

}  // namespace kit
