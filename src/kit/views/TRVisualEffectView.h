// A TRView that, where the desktop has visual-effect views, puts a light material view behind
// all of its subviews when its interface file has loaded, and then drops its own background
// colour. Elsewhere it keeps the colour and draws as a TRView.
#pragma once

#include "kit/views/TRView.h"

namespace kit {
class VisualEffectView;
}

class TRVisualEffectView : public TRView {
    Q_OBJECT
    Q_PROPERTY(bool withinWindow READ withinWindow WRITE setWithinWindow)

public:
    explicit TRVisualEffectView(QWidget *parent = nullptr);

    void awakeFromNib() override;
    // Once per awake; nothing takes the effect view away later.
    void addVisualEffectViewIfNeeded();
    // A new material view over this view's bounds, following its size, light material.
    virtual kit::VisualEffectView *visualEffectView();

    // In-window blending instead of behind-window, and a layer for this view.
    bool withinWindow() const { return m_withinWindow; }
    void setWithinWindow(bool within) { m_withinWindow = within; }
    bool wantsLayer() const { return m_wantsLayer; }

private:
    bool m_withinWindow = false;
    bool m_wantsLayer = false;
};
