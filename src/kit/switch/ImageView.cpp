// A view showing one image.
#include "kit/switch/ImageView.h"

#include <QPainter>

namespace kit {

// Keeps one image and paints it inside the rectangle that imageRect works out afresh from the
// current view size.
ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

ImageView::ImageView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return QRectF();
    const QSizeF bounds = size();
    QSizeF shown = m_image.deviceIndependentSize();
    // In a 100 x 100 view, a 200 x 100 image shrinks to 100 x 50 at (0, 25), while a 40 x 20 one
    // keeps its size at (30, 40).
    if (shown.width() > bounds.width() || shown.height() > bounds.height())
        shown.scale(bounds, Qt::KeepAspectRatio);
    return QRectF(QPointF((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2),
                  shown);
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

} // namespace kit
