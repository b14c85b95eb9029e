// A view that paints a rounded background colour, a border and a shadow, with an image over
// them, and that can carry its view controller in the responder chain where the desktop does not
// do so itself (platform::Capabilities::clickGestureRecognizers false).
//
// Its drawing is the same upside down, so the bottom-left numbers need no flip here: the outline
// is the rounded bounds, the image is drawn upright over the whole bounds, and a shadow's negative
// y offset drops it below the shape.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/views/Shadow.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class TRView : public QWidget, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
    // For interface files: the background image by name (kit::imageNamed).
    Q_PROPERTY(QString backgroundImageName READ backgroundImageName WRITE setBackgroundImageName)

public:
    explicit TRView(QWidget *parent = nullptr);

    // Not owned. Where the desktop does not link view controllers into the chain itself, the
    // controller is put in right after this view (view -> controller -> parent) and an earlier
    // one taken out; elsewhere it is only stored. The link follows the view to any new parent.
    QObject *viewController() const { return m_viewController; }
    void setViewController(QObject *controller);
    // What follows this view in the responder chain: its linked controller, else its parent.
    QObject *nextResponder() const;

    // An equal colour changes nothing; another one marks the view for redisplay.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Always marks the view for redisplay.
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage &image);
    QString backgroundImageName() const { return m_backgroundImageName; }
    void setBackgroundImageName(const QString &name);
    // Stored only: they show at the next redisplay for another reason.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    // The view's alpha (kit::alphaValue): the whole view, fill, border, image and subviews, is
    // composited at that opacity, so the fill shows at its colour's alpha times the view's.
    double alphaValue() const;
    void setAlphaValue(double alpha);
    std::optional<kit::Shadow> shadow() const { return m_shadow; }
    // Marks the view for redisplay.
    void setShadow(const std::optional<kit::Shadow> &shadow);

    // Whether a redisplay is pending: set by setNeedsDisplay(), cleared when the view is painted.
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay();

    // The drawing, in the view's bounds; `dirtyRect` is not consulted.
    virtual void drawRect(QPainter &painter, const QRectF &dirtyRect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QObject> m_viewController;
    QColor m_backgroundColor;
    QImage m_backgroundImage;
    QString m_backgroundImageName;
    QColor m_borderColor;
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
    std::optional<kit::Shadow> m_shadow;
    bool m_needsDisplay = false;
    bool m_drawing = false;
};
