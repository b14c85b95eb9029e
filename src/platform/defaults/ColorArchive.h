// Our own small archive of a colour, for settings stored as data. The form is 14 bytes:
// "UMBC", a version byte (1), a colour-space byte (1: sRGB), then red, green, blue and alpha
// as 16-bit big-endian integers (Qt's own precision), so every colour of the RGB spec decodes
// to exactly the colour that was encoded. Colours of other specs are converted to RGB first.
#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

namespace platform {

class ColorArchive {
public:
    static QByteArray archivedData(const QColor &color);
    // Nothing when `data` is not an archive of ours (wrong length, tag, version or space).
    static std::optional<QColor> unarchive(const QByteArray &data);
};

} // namespace platform
