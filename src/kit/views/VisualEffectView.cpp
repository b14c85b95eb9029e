// The material view.
#include "kit/views/VisualEffectView.h"

#include <QPainter>

namespace kit {

// Fills its whole rectangle with one translucent colour chosen by the material alone. Blending
// mode and state are stored and cause a repaint, but the colour does not depend on them.
VisualEffectView::VisualEffectView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}

void VisualEffectView::setMaterial(int material)
{
    m_material = material;
    update();
}

void VisualEffectView::setBlendingMode(int mode)
{
    m_blendingMode = mode;
    update();
}

void VisualEffectView::setState(int state)
{
    m_state = state;
    update();
}

QColor VisualEffectView::materialColor() const
{
    // Any value other than MaterialDark, even one outside the enum, gets the light wash.
    return m_material == MaterialDark ? QColor::fromRgbF(0.16f, 0.16f, 0.17f, 0.82f)
                                      : QColor::fromRgbF(0.96f, 0.96f, 0.97f, 0.82f);
}

void VisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), materialColor());
}

} // namespace kit
