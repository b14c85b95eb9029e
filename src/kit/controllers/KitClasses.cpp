// The list of the kit's widget classes that interface files may name. Explicit, because a
// static library drops self-registering objects that nothing references.
#include "kit/controllers/KitRegistry.h"

#include "kit/buttons/TRButton.h"
#include "kit/buttons/TRYosemiteButton.h"
#include "kit/switch/HYSwitchView.h"
#include "kit/tables/BQTableView.h"
#include "kit/tables/EJColorWell.h"
#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TRDetailTableCellView.h"
#include "kit/tables/TREnabledTextField.h"
#include "kit/tables/TRTableCellView.h"
#include "kit/tables/TRTableTextField.h"
#include "kit/tables/TableCellView.h"
#include "kit/tables/TableView.h"
#include "kit/tables/TextField.h"
#include "kit/views/TRGradientView.h"
#include "kit/views/TRNoScrollView.h"
#include "kit/views/TRTintedVisualEffectView.h"
#include "kit/views/TRTitleBarView.h"
#include "kit/views/TRView.h"
#include "kit/views/TRVisualEffectView.h"
#include "kit/windows/TRYosemiteWindow.h"

#include <QWidget>

namespace kit {

// Stores a factory, not a widget: each call of the lambda makes a new T, owned by the given parent
// if there is one. T must derive from QWidget and have a constructor that accepts a parent widget.
template <typename T> static void add(const char *name)
{
    registerWidgetClass(QString::fromLatin1(name),
                        [](QWidget *parent) -> QWidget * { return new T(parent); });
}

// Runs in the middle of the first factories() call, and each add() goes back through
// registerWidgetClass() into that same table. A class left out here is not found by
// createRegisteredWidget(), and NibLoader then hands its name to QUiLoader.
void registerKitClasses()
{
    // One line per class: add<TRTableView>("TRTableView");
    (void)&add<QWidget>;
    add<TRYosemiteWindow>("TRYosemiteWindow");
    // Names are compared whole, so the namespace is part of the key: "TableView" alone does not
    // match this entry.
    add<kit::TableView>("kit::TableView");
    add<BQTableView>("BQTableView");
    add<kit::TableCellView>("kit::TableCellView");
    // A separate key from "kit::TableCellView" above. Repeating a key would silently replace the
    // earlier factory.
    add<TRTableCellView>("TRTableCellView");
    add<TRDetailTableCellView>("TRDetailTableCellView");
    add<TRButtonTableCellView>("TRButtonTableCellView");
    add<kit::TextField>("kit::TextField");
    add<TRTableTextField>("TRTableTextField");
    add<TREnabledTextField>("TREnabledTextField");
    add<EJColorWell>("EJColorWell");
    add<TRView>("TRView");
    add<TRVisualEffectView>("TRVisualEffectView");
    add<TRTintedVisualEffectView>("TRTintedVisualEffectView");
    add<TRGradientView>("TRGradientView");
    add<TRTitleBarView>("TRTitleBarView");
    add<TRNoScrollView>("TRNoScrollView");
    add<TRYosemiteButton>("TRYosemiteButton");
    add<TRButton>("TRButton");
    add<HYSwitchView>("HYSwitchView");
}

} // namespace kit
