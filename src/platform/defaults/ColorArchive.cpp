// Encoding and decoding of the colour archive.
#include "platform/defaults/ColorArchive.h"

#include <QDataStream>
#include <QIODevice>

namespace platform {

namespace {
constexpr char kTag[] = "UMBC";
constexpr quint8 kVersion = 1;
constexpr quint8 kSpaceSRGB = 1;
// Four tag bytes, a version byte, a space byte and four 16-bit channels: 4 + 1 + 1 + 8 = 14.
constexpr qsizetype kLength = 4 + 1 + 1 + 4 * 2;
} // namespace

QByteArray ColorArchive::archivedData(const QColor &color)
{
    // An invalid colour is archived as opaque black, so the result always decodes to a valid
    // colour.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    // Raw writing leaves out the length prefix and closing null that streaming a C string would
    // add.
    out.writeRawData(kTag, 4);
    out << kVersion << kSpaceSRGB << quint16(rgb.rgba64().red()) << quint16(rgb.rgba64().green())
        << quint16(rgb.rgba64().blue()) << quint16(rgb.rgba64().alpha());
    return data;
}

std::optional<QColor> ColorArchive::unarchive(const QByteArray &data)
{
    // With the exact length checked first, ten bytes are sure to follow the tag.
    if (data.size() != kLength || !data.startsWith(kTag))
        return std::nullopt;
    QDataStream in(data.mid(4));
    in.setByteOrder(QDataStream::BigEndian);
    quint8 version = 0, space = 0;
    quint16 r = 0, g = 0, b = 0, a = 0;
    in >> version >> space >> r >> g >> b >> a;
    if (in.status() != QDataStream::Ok || version != kVersion || space != kSpaceSRGB)
        return std::nullopt;
    return QColor(QRgba64::fromRgba64(r, g, b, a));
}

} // namespace platform
