// TRView: rounded fill, border, shadow and image; the view controller in the responder chain.
#include "kit/views/TRView.h"

#include "kit/controllers/ResponderChain.h"
#include "kit/support/Images.h"
#include "kit/views/ViewAlpha.h"
#include "platform/Capabilities.h"

#include <QPainter>
#include <QPainterPath>

TRView::TRView(QWidget *parent) : QWidget(parent) {}

void TRView::setViewController(QObject *controller)
{
    // Newer desktops link a controller to its view themselves (TRViewController::setView).
    const bool linksItself = platform::Capabilities::current().clickGestureRecognizers;
    if (!linksItself && m_viewController)
        kit::setControllerForWidget(this, nullptr); // view -> the old controller's next responder
    m_viewController = controller;
    if (!linksItself && controller)
        kit::setControllerForWidget(this, controller);
}

QObject *TRView::nextResponder() const
{
    if (QObject *controller = kit::controllerForWidget(this))
        return controller;
    return parentWidget();
}

void TRView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    setNeedsDisplay();
}

void TRView::setBackgroundImage(const QImage &image)
{
    m_backgroundImage = image;
    setNeedsDisplay();
}

void TRView::setBackgroundImageName(const QString &name)
{
    m_backgroundImageName = name;
    setBackgroundImage(name.isEmpty() ? QImage() : kit::imageNamed(name));
}

double TRView::alphaValue() const
{
    return kit::alphaValue(this);
}

void TRView::setAlphaValue(double alpha)
{
    kit::setAlphaValue(this, alpha);
    setNeedsDisplay();
}

void TRView::setShadow(const std::optional<kit::Shadow> &shadow)
{
    m_shadow = shadow;
    setNeedsDisplay();
}

void TRView::setNeedsDisplay()
{
    // A subclass that swaps a colour for the length of its drawing must not schedule itself again.
    if (m_drawing)
        return;
    m_needsDisplay = true;
    update();
}

void TRView::drawRect(QPainter &painter, const QRectF &)
{
    const QRectF bounds(rect());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    if (m_cornerRadius > 0)
        outline.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    else
        outline.addRect(bounds);

    // Fill and border cast the shadow; the image drawn after them does not.
    kit::Shadow::paintCasting(painter, m_shadow, bounds, [&](QPainter &p) {
        // The view's alpha is applied once, when the whole view is composited.
        if (m_backgroundColor.isValid())
            p.fillPath(outline, m_backgroundColor);
        if (m_borderColor.isValid() && m_borderWidth != 0)
            p.strokePath(outline, QPen(m_borderColor, m_borderWidth)); // centred on the bounds' edge
    });

    if (!m_backgroundImage.isNull()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(bounds, m_backgroundImage);
        painter.restore();
    }
}

void TRView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_needsDisplay = false;
    m_drawing = true;
    drawRect(painter, QRectF(rect()));
    m_drawing = false;
}
