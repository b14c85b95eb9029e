// Arrays read from property-list files: a file by path, or a property list among the
// resources by name (":/<name>.plist").
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace kit {

// The array in ":/<name>.plist"; nothing (and no log line) when the resources hold no such file.
std::optional<QVariantList> tr_arrayFromPropertyListWithName(const QString &name);

// The array in the property list (XML or binary) at `path`. An unreadable or missing file gives
// nothing without a word; any other content that is not an array (a dictionary, garbage) gives
// nothing and logs "Property list isn't an array".
std::optional<QVariantList> tr_arrayFromPropertyListAtPath(const QString &path);

} // namespace kit
