// A view filled with a two-colour linear gradient: from the start colour at the left edge to the
// end colour at the right, or, when vertical, from the start colour at the top edge to the end
// colour at the bottom. With either colour missing it draws nothing.
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QColor>
#include <QWidget>

class TRGradientView : public QWidget, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor)
    Q_PROPERTY(bool isVertical READ isVertical WRITE setIsVertical)

public:
    explicit TRGradientView(QWidget *parent = nullptr);
    // A view made in code: `frame` in the parent's coordinates, then the colours, then
    // configure() (this class's; C++ runs no subclass override from a constructor).
    TRGradientView(const QRect &frame, const QColor &startColor, const QColor &endColor,
                   QWidget *parent = nullptr);

    void awakeFromNib() override;
    // A hook for subclasses, run when the view is set up; does nothing here.
    virtual void configure() {}
    virtual void drawRect(QPainter &painter, const QRectF &dirtyRect);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &color) { m_startColor = color; }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color) { m_endColor = color; }
    bool isVertical() const { return m_isVertical; }
    void setIsVertical(bool vertical) { m_isVertical = vertical; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_startColor;
    QColor m_endColor;
    bool m_isVertical = false;
};
