// A plain view that may be backed by a kit::Layer: while it has one with a corner radius, the
// view and everything in it are clipped to its rounded bounds.
#pragma once

#include "kit/switch/Layer.h"

#include <QWidget>

#include <memory>

namespace kit {

class LayerView : public QWidget {
    Q_OBJECT
public:
    explicit LayerView(QWidget *parent = nullptr);
    LayerView(const QRect &frame, QWidget *parent);

    bool wantsLayer() const { return m_layer != nullptr; }
    // Makes a layer when the view has none; NO drops it.
    void setWantsLayer(bool wants);
    std::shared_ptr<Layer> layer() const { return m_layer; }
    void setLayer(std::shared_ptr<Layer> layer);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLayer();

    std::shared_ptr<Layer> m_layer;
};

} // namespace kit
