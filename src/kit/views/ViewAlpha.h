// A view's alpha value (0 transparent to 1 opaque), drawn through an opacity effect.
#pragma once

class QWidget;

namespace kit {

// 1 for a view whose alpha was never set.
double alphaValue(const QWidget *view);
// Values outside 0..1 are kept as given and drawn clamped.
void setAlphaValue(QWidget *view, double alpha);

} // namespace kit
