// Drop shadows for the kit's drawing.
#include "kit/views/Shadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <vector>

namespace kit {

namespace {

// One pass of a box blur of `radius` pixels over an alpha plane, horizontally or vertically.
void boxBlur(std::vector<float> &plane, int width, int height, int radius, bool horizontal)
{
    // Results go to a second buffer because the sliding window still has to subtract original
    // values from positions already passed.
    std::vector<float> out(plane.size());
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // The divisor is the full window width even near the ends, where positions outside the plane
    // count as zero, so coverage fades towards the border.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float & {
            return horizontal ? plane[size_t(line) * width + i] : plane[size_t(i) * width + line];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            const size_t index = horizontal ? size_t(line) * width + i : size_t(i) * width + line;
            out[index] = sum * scale;
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= at(leaving);
            if (entering < length)
                sum += at(entering);
        }
    }
    plane.swap(out);
}

} // namespace

// The result has the source's size, so blur that would reach past its edges is cut off; the caller
// has to leave room around the shape, as paintCasting does with its margin.
QImage Shadow::shadowImage(const QImage &source, double radius) const
{
    // The conversion guarantees 32-bit pixels, which lets the loop below read each scan line as
    // QRgb. Only the alpha is used; the source's colours do not affect the shadow.
    const QImage alpha = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = alpha.width();
    const int height = alpha.height();
    std::vector<float> plane(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
        for (int x = 0; x < width; ++x)
            plane[size_t(y) * width + x] = float(qAlpha(line[x])) / 255.0f;
    }
    // Three box passes come close to a Gaussian whose spread (sigma) is half the blur radius;
    // each box is sqrt(4 sigma^2 + 1) wide. Below about 1.5 pixels of blur the edge stays hard.
    const double sigma = radius / 2;
    // This is the box's reach to each side, not its width. A radius of 10 gives sigma 5, then
    // (sqrt(101) - 1) / 2 = 4.52, rounded to 5, so each box is 11 pixels wide.
    const int box = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (box > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(plane, width, height, box, true);
            boxBlur(plane, width, height, box, false);
        }
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor color = m_color.toRgb();
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = plane[size_t(y) * width + x] * float(color.alphaF());
            // The format is premultiplied, so each colour channel is scaled by the final alpha
            // too. Opaque red at coverage 0.2 is stored as alpha 51 and red 51, not red 255.
            line[x] =
                qRgba(int(std::lround(color.redF() * a * 255)), int(std::lround(color.greenF() * a * 255)),
                      int(std::lround(color.blueF() * a * 255)), int(std::lround(a * 255)));
        }
    }
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

void Shadow::paintCasting(QPainter &painter, const std::optional<Shadow> &shadow, const QRectF &area,
                          const std::function<void(QPainter &)> &draw)
{
    if (!shadow) {
        draw(painter);
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform world = painter.worldTransform();
    // The layer needs room for the blur and the shifted shadow. A blur of 10 with offset (0, -3)
    // gives 20 + 3 + 1 = 24; at a ratio of 1 the three box passes spread at most 15 pixels, well
    // within the 20 allowed for blur.
    const int margin = int(std::ceil(shadow->m_blurRadius * 2 + std::abs(shadow->m_offset.x()) +
                                     std::abs(shadow->m_offset.y()))) +
                       1;
    const QRect layerRect = world.mapRect(area).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (layerRect.isEmpty())
        return;
    QImage layer((QSizeF(layerRect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is read as an image. Render hints,
        // pen, brush and transform are carried over; draw must set any other painter state it
        // relies on.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setPen(painter.pen());
        layerPainter.setBrush(painter.brush());
        // The world transform applies first, then the shift that brings the layer's top-left
        // corner to (0, 0).
        layerPainter.setWorldTransform(world * QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
        draw(layerPainter);
    }
    // The layer holds ratio pixels per unit, so the radius is scaled to match: a blur of 10 at
    // ratio 2 covers 20 pixels.
    const QImage cast = shadow->shadowImage(layer, shadow->m_blurRadius * ratio);
    painter.save();
    // layerRect has already been mapped through the world transform, so drawing with that
    // transform still set would apply it twice.
    painter.resetTransform();
    // A positive offset lifts the shadow, so it moves up the screen.
    painter.drawImage(QPointF(layerRect.topLeft()) + QPointF(shadow->m_offset.x(), -shadow->m_offset.y()),
                      cast);
    // Painted after the shadow, so the shape covers the part of the shadow beneath it.
    painter.drawImage(QPointF(layerRect.topLeft()), layer);
    painter.restore();
}

} // namespace kit
