// A view that shows one image, scaled down to fit (keeping its proportions) when it is larger
// than the view, never scaled up, and centred.
#pragma once

#include <QImage>
#include <QWidget>

namespace kit {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    ImageView(const QRect &frame, QWidget *parent);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Where the image lands in the view's coordinates.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace kit
