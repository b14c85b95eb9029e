// TRTintedVisualEffectView: dark material with a flat tint.
#include "kit/views/TRTintedVisualEffectView.h"

#include "kit/views/AutoresizingMask.h"
#include "kit/views/TRGradientView.h"
#include "kit/views/VisualEffectView.h"

using kit::AutoresizingMask;
using kit::VisualEffectView;

TRTintedVisualEffectView::TRTintedVisualEffectView(QWidget *parent) : TRVisualEffectView(parent) {}

VisualEffectView *TRTintedVisualEffectView::visualEffectView()
{
    VisualEffectView *effect = TRVisualEffectView::visualEffectView();
    effect->setBlendingMode(VisualEffectView::BlendingModeBehindWindow);
    effect->setState(VisualEffectView::StateActive);
    effect->setMaterial(VisualEffectView::MaterialDark);
    // Runs before the awake step clears the background colour, so the file's colour tints.
    QColor tint;
    // Without a background colour the tint stays invalid, and the gradient view below is still
    // made but draws nothing.
    if (backgroundColor().isValid()) {
        tint = backgroundColor();
        // Replaces the colour's own alpha rather than multiplying it, so a half-transparent colour
        // also ends at 0.3.
        tint.setAlphaF(0.3f);
    }
    // Equal colours at both ends make the gradient a flat fill. The effect view is its parent and
    // so owns it.
    auto *gradient = new TRGradientView(rect(), tint, tint, effect);
    AutoresizingMask::setAutoresizingMask(gradient,
                                          AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    gradient->lower();
    return effect;
}

void TRTintedVisualEffectView::drawRect(QPainter &painter, const QRectF &dirtyRect)
{
    const QColor stored = backgroundColor();
    // TRView::drawRect reads the stored background colour, so the alternate is swapped in for the
    // call and put back afterwards. During paintEvent the setter schedules no repaint, which keeps
    // the swap from causing endless redraws.
    if (m_alternateBackgroundColor.isValid())
        setBackgroundColor(m_alternateBackgroundColor);
    TRView::drawRect(painter, dirtyRect);
    setBackgroundColor(stored);
}
