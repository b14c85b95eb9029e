// Images by name from the resources.
#include "kit/support/Images.h"

#include <QHash>

namespace kit {

namespace {
// Keeps images in one hash, built on first use and shared by lookup and count; the PNG is read on
// a miss, and a null result is returned unkept.
QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}
} // namespace

QImage imageNamed(const QString &name)
{
    const auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return *it;
    const QImage image(QStringLiteral(":/images/%1.png").arg(name));
    if (!image.isNull())
        cache().insert(name, image);
    return image;
}

int cachedImageCount()
{
    return int(cache().size());
}

} // namespace kit
