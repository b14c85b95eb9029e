// TRVisualEffectView: the material view behind the content.
#include "kit/views/TRVisualEffectView.h"

#include "kit/views/AutoresizingMask.h"
#include "kit/views/VisualEffectView.h"
#include "platform/Capabilities.h"

using kit::AutoresizingMask;
using kit::VisualEffectView;

// Puts a material view behind the subviews once the interface file has loaded, if the platform's
// capabilities report visual-effect views; otherwise awakening leaves the view as the base class
// made it. The effect view comes from a virtual factory method, so a subclass can supply another.
TRVisualEffectView::TRVisualEffectView(QWidget *parent) : TRView(parent) {}

void TRVisualEffectView::awakeFromNib()
{
    TRView::awakeFromNib();
    addVisualEffectViewIfNeeded();
}

void TRVisualEffectView::addVisualEffectViewIfNeeded()
{
    if (!platform::Capabilities::current().visualEffectViews)
        return;
    VisualEffectView *effect = visualEffectView();
    if (m_withinWindow) {
        m_wantsLayer = true; // Qt composites every widget itself; the flag records the choice
        effect->setBlendingMode(VisualEffectView::BlendingModeWithinWindow);
    }
    // Reparenting hides a widget, so show() has to come after this call.
    effect->setParent(this);
    effect->lower(); // behind every existing subview
    effect->show();
    // An invalid colour stands for no background.
    setBackgroundColor(QColor());
}

VisualEffectView *TRVisualEffectView::visualEffectView()
{
    auto *effect = new VisualEffectView(rect());
    AutoresizingMask::setAutoresizingMask(effect,
                                          AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    effect->setMaterial(VisualEffectView::MaterialLight);
    return effect;
}
