// The kit's private property-list reader (XML or binary) on libplist, until the platform's
// property-list layer serves the kit. Values come back as QVariant: bool, qint64, double,
// QString, QByteArray, QDateTime (UTC), QVariantList and QVariantMap.
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace kit::detail {

// The top-level value, or nothing when the bytes are not a property list.
std::optional<QVariant> parsePropertyList(const QByteArray &bytes);

}  // namespace kit::detail
