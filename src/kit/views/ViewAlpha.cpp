// View alpha through QGraphicsOpacityEffect.
#include "kit/views/ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <QWidget>

namespace kit {

namespace {
// Keeps a view's alpha in a dynamic property, as given, and draws it through an opacity effect
// that later calls reuse.
constexpr char kAlphaProperty[] = "tr.alphaValue";
}

double alphaValue(const QWidget *view)
{
    const QVariant alpha = view->property(kAlphaProperty);
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

void setAlphaValue(QWidget *view, double alpha)
{
    view->setProperty(kAlphaProperty, alpha);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        // The view takes ownership of the effect, and any effect of another kind it had is
        // deleted.
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(qBound(0.0, alpha, 1.0));
}

} // namespace kit
