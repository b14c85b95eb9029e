// The dark variant of TRVisualEffectView: behind-window, always active, dark material, with a
// flat tint of its background colour at 30 % over the material. It paints its alternate
// background colour, when one is set, in place of the background colour.
#pragma once

#include "kit/views/TRVisualEffectView.h"

class TRTintedVisualEffectView : public TRVisualEffectView {
    Q_OBJECT
    Q_PROPERTY(
        QColor alternateBackgroundColor READ alternateBackgroundColor WRITE setAlternateBackgroundColor)

public:
    explicit TRTintedVisualEffectView(QWidget *parent = nullptr);

    kit::VisualEffectView *visualEffectView() override;
    void drawRect(QPainter &painter, const QRectF &dirtyRect) override;

    QColor alternateBackgroundColor() const { return m_alternateBackgroundColor; }
    void setAlternateBackgroundColor(const QColor &color) { m_alternateBackgroundColor = color; }

private:
    QColor m_alternateBackgroundColor;
};
