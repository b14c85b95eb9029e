// The XML property-list reader: an iterative reader on QXmlStreamReader, linear in the size
// of the document, that reads what libplist and other property-list writers produce.
#pragma once

#include "platform/plist/PropertyList.h"

#include <QByteArray>

namespace platform {

class XmlPropertyListReader {
public:
    // `data` is the whole document, already within PropertyList::kMaxFileSize. Nesting beyond
    // PropertyList::kMaxDepth, entity declarations, unknown elements, stray text and values
    // that do not parse are refused as Malformed; dates the writer cannot keep are dropped and
    // noted in the result.
    static PropertyList::ReadResult read(const QByteArray &data);
};

} // namespace platform
