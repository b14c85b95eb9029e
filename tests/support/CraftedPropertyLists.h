// Property-list files crafted to find the limits of a reader: nesting hidden from a naive
// tag count, shared-reference chains, entity floods, dates no writer can keep. Shared by the
// property-list and settings-store tests and the loader benchmark.
#pragma once

#include "support/BinaryPlistBuilder.h"

#include <QByteArray>

namespace crafted {

// `body` inside the usual XML declaration and <plist> element.
inline QByteArray plistXml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Arrays nested `depth` deep.
inline QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) +
           QByteArray("</array>").repeated(depth) + "</plist>";
}

// Arrays nested `depth` deep after as many closing tags tucked away where an XML parser does
// not see them as tags: in a "comment", a "processing instruction" or "CDATA".
inline QByteArray nestedXmlBehind(const QByteArray &hiding, int depth)
{
    const QByteArray opening = QByteArray("<array>").repeated(depth);
    const QByteArray closing = QByteArray("</array>").repeated(depth);
    if (hiding == "comment")
        return "<plist><!--" + closing + "-->" + opening + closing + "</plist>";
    if (hiding == "processing instruction")
        return "<plist><?hide " + closing + "?>" + opening + closing + "</plist>";
    return "<plist><array><string><![CDATA[" + closing + "]]></string>" + opening + closing +
           "</array></plist>";
}

// {"text": `count` times "<"}, each written as the entity "&lt;".
inline QByteArray entityFlood(qsizetype count)
{
    return plistXml("<dict>\n\t<key>text</key>\n\t<string>" + QByteArray("&lt;").repeated(count) +
                    "</string>\n</dict>");
}

// A chain of `links` arrays, each holding its next twice: a few bytes per link, but an
// expansion that doubles at every link.
inline QByteArray sharedChain(int links)
{
    BinaryPlistBuilder b;
    int child = b.array({});
    for (int i = 0; i < links; ++i)
        child = b.array({child, child});
    return b.build(child);
}

// {"isEnabled": false, "when": a date `seconds` after 2001-01-01 UTC} as a binary list.
inline QByteArray binaryWithDate(double seconds)
{
    BinaryPlistBuilder b;
    return b.build(b.dict({{b.ascii("isEnabled"), b.boolean(false)}, {b.ascii("when"), b.date(seconds)}}));
}

} // namespace crafted
