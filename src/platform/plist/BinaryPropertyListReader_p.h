// The binary property-list reader ("bplist00"): a measure of the whole object graph first,
// then the conversion, both in time and memory linear in the size of the file.
#pragma once

#include "platform/plist/PropertyList.h"

#include <QByteArray>

namespace platform {

class BinaryPropertyListReader {
public:
    // `data` is the whole file, already within PropertyList::kMaxFileSize. Refused as
    // Malformed: damaged structure, reference cycles, nesting beyond PropertyList::kMaxDepth,
    // an expansion far beyond the file's size, NUL in strings, and objects that are no
    // property-list values. Dates the writer cannot keep are dropped and noted in the result.
    static PropertyList::ReadResult read(const QByteArray &data);
};

} // namespace platform
