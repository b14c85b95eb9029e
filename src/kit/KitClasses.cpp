// The list of the kit's widget classes that interface files may name. Explicit, because a
// static library drops self-registering objects that nothing references.
#include "kit/KitRegistry.h"

#include "kit/BQTableView.h"
#include "kit/EJColorWell.h"
#include "kit/HYSwitchView.h"
#include "kit/TRButton.h"
#include "kit/TRButtonTableCellView.h"
#include "kit/TRDetailTableCellView.h"
#include "kit/TREnabledTextField.h"
#include "kit/TRGradientView.h"
#include "kit/TRNoScrollView.h"
#include "kit/TRTableCellView.h"
#include "kit/TRTableTextField.h"
#include "kit/TRTintedVisualEffectView.h"
#include "kit/TRTitleBarView.h"
#include "kit/TRView.h"
#include "kit/TRVisualEffectView.h"
#include "kit/TRYosemiteButton.h"
#include "kit/TRYosemiteWindow.h"
#include "kit/TableCellView.h"
#include "kit/TableView.h"
#include "kit/TextField.h"

#include <QWidget>

namespace kit {

// T needs a constructor taking a parent widget. The lambda captures nothing, so the name serves
// only as the lookup key and does not reach the new widget. Qt's ownership applies to the result:
// a non-null parent deletes it, while with a null parent the caller must.
template <typename T>
static void add(const char *name)
{
    registerWidgetClass(QString::fromLatin1(name), [](QWidget *parent) -> QWidget * { return new T(parent); });
}

// Nothing is registered until this runs. Taking the address of add<QWidget> instantiates the
// template without calling it, so it makes no entry for QWidget.
void registerKitClasses()
{
    // One line per class: add<TRTableView>("TRTableView");
    (void)&add<QWidget>;
    add<TRYosemiteWindow>("TRYosemiteWindow");
    // The compiler checks the type but not the string, so a misspelt name still builds and
    // registers under the wrong key. The "kit::" prefix is part of the key here.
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

}  // namespace kit
