// Images by name from the resources, ":/images/<name>.png", read once and kept.
#pragma once

#include <QImage>
#include <QString>

namespace kit {

// The image, or a null image when the resources hold none of that name (not kept, so a
// resource registered later is found).
QImage imageNamed(const QString &name);
// How many images are kept.
int cachedImageCount();

} // namespace kit
