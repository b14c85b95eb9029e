// A view's layer.
#include "kit/switch/Layer.h"

namespace kit {

void Layer::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    emit changed();
}

} // namespace kit
