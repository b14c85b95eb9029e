// Arrays read from property-list files.
#include "kit/ArrayUtilities.h"

#include "kit/KitLogging.h"
#include "kit/PropertyListReader_p.h"

#include <QFile>

namespace kit {

std::optional<QVariantList> tr_arrayFromPropertyListWithName(const QString &name)
{
    const QString path = QStringLiteral(":/%1.plist").arg(name);
    // An empty name is refused here, since it would look up ":/.plist". A missing resource ends
    // quietly, without the warning logged for a wrong type.
    if (name.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    return tr_arrayFromPropertyListAtPath(path);
}

std::optional<QVariantList> tr_arrayFromPropertyListAtPath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> value = detail::parsePropertyList(file.readAll());
    if (value && value->typeId() == QMetaType::QVariantList)
        return value->toList();
    // Bytes that fail to parse land here too, with the same message as a dictionary or string
    // root.
    qCWarning(lcKit, "Property list isn't an array");
    return std::nullopt;
}

}  // namespace kit
