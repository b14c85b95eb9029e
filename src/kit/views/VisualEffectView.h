// The translucent material view that stands behind content on desktops that offer one. X11 has
// no behind-window blur, so this view paints its material as a translucent wash; it is built
// only where platform::Capabilities says visual-effect views exist.
#pragma once

#include <QWidget>

namespace kit {

class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum Material { MaterialLight = 1, MaterialDark = 2 };
    enum BlendingMode { BlendingModeBehindWindow = 0, BlendingModeWithinWindow = 1 };
    enum State { StateFollowsWindowActiveState = 0, StateActive = 1, StateInactive = 2 };

    explicit VisualEffectView(const QRect &frame, QWidget *parent = nullptr);

    int material() const { return m_material; }
    void setMaterial(int material);
    int blendingMode() const { return m_blendingMode; }
    void setBlendingMode(int mode);
    int state() const { return m_state; }
    void setState(int state);

    // The wash painted for the material.
    QColor materialColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_material = MaterialLight;
    int m_blendingMode = BlendingModeBehindWindow;
    int m_state = StateFollowsWindowActiveState;
};

} // namespace kit
