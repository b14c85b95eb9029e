// Draws the switch's three images (frame, sliding strip, handle) with QPainter and writes them as
// PNGs into the folder given on the command line. The sizes fit a switch 60 points wide and 28
// high: the frame and the strip are 20 high (the switch puts its rounded box at y = 4), and the
// handle is 30 by 30 with room for its shadow, so that it may overhang the switch by 3 points.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kWidth = 60;
constexpr int kBoxHeight = 20;
constexpr int kStripWidth = 117; // the on colour and the off colour side by side, 57 apart
constexpr int kStripSplit = 58;  // hidden under the handle in either state
constexpr int kHandleSize = 30;

const QColor kOnColor(52, 168, 83);
const QColor kOffColor(206, 206, 210);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage container()
{
    QImage image = blank(kWidth, kBoxHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kBoxHeight - 1), 9.5, 9.5);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // A faint inner shade along the top edge, so the box reads as sunk.
    QLinearGradient shade(0, 0, 0, 6);
    shade.setColorAt(0, QColor(0, 0, 0, 40));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, kWidth, 6), shade);
    return image;
}

QImage background()
{
    QImage image = blank(kStripWidth, kBoxHeight);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, kStripSplit, kBoxHeight), kOnColor);
    painter.fillRect(QRect(kStripSplit, 0, kStripWidth - kStripSplit, kBoxHeight), kOffColor);
    return image;
}

QImage handle()
{
    QImage image = blank(kHandleSize, kHandleSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kHandleSize / 2.0, kHandleSize / 2.0);
    // A soft shadow: a few rings of falling alpha, one point below the knob.
    for (int ring = 4; ring >= 1; --ring) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawEllipse(centre + QPointF(0, 1), 11.0 + ring * 0.75, 11.0 + ring * 0.75);
    }
    QRadialGradient face(centre - QPointF(0, 3), 14);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(240, 240, 242));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(0, 0, 0, 50), 0.75));
    painter.drawEllipse(centre, 11.0, 11.0);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char *name;
        QImage image;
    } images[] = {{"switchview-container", container()},
                  {"switchview-background", background()},
                  {"switchview-handle", handle()}};
    for (const auto &entry : images) {
        const QString path = folder + QStringLiteral("/%1.png").arg(QLatin1String(entry.name));
        if (!entry.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
