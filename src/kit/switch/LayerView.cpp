// A view clipped to its layer's rounded bounds.
#include "kit/switch/LayerView.h"

#include <QPainterPath>
#include <QRegion>

namespace kit {

// Turns the layer's corner radius into a widget mask, rebuilt whenever the layer is replaced, its
// radius changes or the view is resized.
LayerView::LayerView(QWidget *parent) : QWidget(parent) {}

LayerView::LayerView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}

void LayerView::setWantsLayer(bool wants)
{
    if (wants && !m_layer)
        setLayer(std::make_shared<Layer>());
    else if (!wants && m_layer)
        setLayer(nullptr);
}

void LayerView::setLayer(std::shared_ptr<Layer> layer)
{
    // Other owners may keep the old layer alive, and its changes must no longer reach this view.
    if (m_layer)
        disconnect(m_layer.get(), nullptr, this, nullptr);
    m_layer = std::move(layer);
    if (m_layer)
        connect(m_layer.get(), &Layer::changed, this, &LayerView::applyLayer);
    applyLayer();
}

void LayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayer();
}

void LayerView::applyLayer()
{
    // A mask from an earlier radius would go on clipping unless it is cleared here.
    if (!m_layer || m_layer->cornerRadius() <= 0 || size().isEmpty()) {
        clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_layer->cornerRadius(), m_layer->cornerRadius());
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace kit
