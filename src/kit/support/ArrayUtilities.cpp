// Arrays read from property-list files, through the platform's property-list layer.
#include "kit/support/ArrayUtilities.h"

#include "kit/support/KitLogging.h"

#include "platform/plist/PropertyList.h"

#include <QFile>

namespace kit {

// Both readers end in the path-based one: a name is first turned into a resource path, then the
// parsed root value decides between an array, a silent nothing and a logged nothing.
std::optional<QVariantList> tr_arrayFromPropertyListWithName(const QString &name)
{
    const QString path = QStringLiteral(":/%1.plist").arg(name);
    // An empty name would otherwise look up ":/.plist".
    if (name.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    return tr_arrayFromPropertyListAtPath(path);
}

std::optional<QVariantList> tr_arrayFromPropertyListAtPath(const QString &path)
{
    using platform::PropertyList;
    const PropertyList::ReadResult result = PropertyList::readFile(path);
    if (result.status == PropertyList::Status::Missing || result.status == PropertyList::Status::Unreadable)
        return std::nullopt;
    // A file that was read but could not be parsed also gets past the check above, so it ends at
    // the warning.
    if (result.ok() && result.value.typeId() == QMetaType::QVariantList)
        return result.value.toList();
    qCWarning(lcKit, "Property list isn't an array");
    return std::nullopt;
}

} // namespace kit
