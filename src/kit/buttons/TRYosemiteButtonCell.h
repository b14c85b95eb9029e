// The look of a TRYosemiteButton: a flat face with corners of radius 3 inset by the shadow's blur,
// filled with a colour and an optional gradient that cast a soft shadow, a one-point outline,
// and a centred title, each in a normal and a pressed variant chosen by mouseDown.
//
// The button's own coordinates have their origin at the top-left, as Qt's do, so the numbers
// apply unflipped.
#pragma once

#include "kit/buttons/ButtonCell.h"
#include "kit/views/Gradient.h"
#include "kit/views/Shadow.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;
class QWidget;

class TRYosemiteButtonCell : public kit::ButtonCell {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 3.0;

    explicit TRYosemiteButtonCell(QObject *parent = nullptr);

    // Sets the shadow: black at 0.3, one point below, blur radius 1.
    void awakeFromNib() override;
    // The title, centred, in the colour for the present state.
    virtual void drawInteriorWithFrame_inView(QPainter &painter, const QRectF &cellFrame,
                                              QWidget *controlView);
    // Always 3, whatever was set.
    double cornerRadius() const { return kCornerRadius; }
    // Face and outline.
    virtual void drawBezelWithFrame_inView(QPainter &painter, const QRectF &cellFrame, QWidget *controlView);

    // The face's rectangle for a frame: inset by the shadow's blur radius + 0.5 on every side.
    QRectF faceRectForFrame(const QRectF &cellFrame) const;
    // The title's top for a frame of height `frameHeight` and a title `titleHeight` high:
    // floor(frameHeight / 2 - titleHeight / 2) - 1. The frame's own y is not added.
    static double titleTopForFrameHeight(double frameHeight, double titleHeight);

    bool mouseDown() const { return m_mouseDown; }
    void setMouseDown(bool down) { m_mouseDown = down; }
    std::optional<kit::Shadow> shadow() const { return m_shadow; }
    void setShadow(const std::optional<kit::Shadow> &shadow) { m_shadow = shadow; }
    virtual QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color) { m_titleColor = color; }
    virtual QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    virtual kit::Gradient backgroundGradient() const { return m_backgroundGradient; }
    void setBackgroundGradient(const kit::Gradient &gradient) { m_backgroundGradient = gradient; }
    virtual QColor titleColorPressed() const { return m_titleColorPressed; }
    void setTitleColorPressed(const QColor &color) { m_titleColorPressed = color; }
    virtual QColor strokeColorPressed() const { return m_strokeColorPressed; }
    void setStrokeColorPressed(const QColor &color) { m_strokeColorPressed = color; }
    virtual QColor backgroundColorPressed() const { return m_backgroundColorPressed; }
    void setBackgroundColorPressed(const QColor &color) { m_backgroundColorPressed = color; }
    virtual kit::Gradient backgroundGradientPressed() const { return m_backgroundGradientPressed; }
    void setBackgroundGradientPressed(const kit::Gradient &gradient)
    {
        m_backgroundGradientPressed = gradient;
    }
    // Stored, never read: the corners stay at 3.
    void setCornerRadius(double radius) { m_storedCornerRadius = radius; }

    // Copies what `other` stores (not what its getters make up), for a cell that replaces it.
    void takeStoredValuesFrom(const TRYosemiteButtonCell &other);

protected:
    // A colour from device RGB components and alpha, each 0 to 1, as the colour sets give them.
    static QColor deviceRGB(double red, double green, double blue, double alpha)
    {
        return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
    }

private:
    bool m_mouseDown = false;
    std::optional<kit::Shadow> m_shadow;
    QColor m_titleColor;
    QColor m_strokeColor;
    kit::Gradient m_backgroundGradient;
    QColor m_titleColorPressed;
    QColor m_strokeColorPressed;
    QColor m_backgroundColorPressed;
    kit::Gradient m_backgroundGradientPressed;
    double m_storedCornerRadius = 0;
};
