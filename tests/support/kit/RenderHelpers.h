// Rendering a widget to an image and reading its pixels, for the drawing tests.
#pragma once

#include <QImage>
#include <QWidget>
#include <QtTest>

namespace kitdraw {

// The widget and its subviews on a transparent (or the given) background.
inline QImage renderWidget(QWidget *widget, const QColor &background = Qt::transparent)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(background);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Within `tolerance` (0..255) on each channel, alpha included.
inline bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance &&
           qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QColor pixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace kitdraw

#define KITDRAW_COMPARE_COLOR(actual, expected)                                                              \
    QVERIFY2(kitdraw::near((actual), (expected)),                                                            \
             qPrintable(QStringLiteral("%1 is not %2")                                                       \
                            .arg((actual).name(QColor::HexArgb), (expected).name(QColor::HexArgb))))
