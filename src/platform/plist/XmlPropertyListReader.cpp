// The XML property-list reader: one pass of QXmlStreamReader, containers on a heap stack.
#include "platform/plist/XmlPropertyListReader_p.h"

#include "platform/plist/PropertyListRules_p.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

using Status = PropertyList::Status;

// Property-list writers (libplist, and so this program) put every character of a string into
// the document as it is, control characters and U+FFFE/U+FFFF included, although XML 1.0 cannot
// hold them and QXmlStreamReader refuses them. Before parsing, each is replaced by a pair of
// private-use characters, kEscape then kEscape + its low byte, and a kEscape already in the
// document is doubled; the text of strings and keys is restored after parsing. Only a character
// reference to kEscape itself, which no writer makes, could be misread by this.
constexpr char16_t kEscape = 0xE000;

void appendEscaped(QByteArray &out, uchar low)
{
    // kEscape, then kEscape + low, in UTF-8.
    const char pair[] = {
        char(0xEE), char(0x80), char(0x80), char(0xEE), char(0x80 | (low >> 6)), char(0x80 | (low & 0x3F))};
    out.append(pair, sizeof pair);
}

QByteArray escapeUnreadableCharacters(const QByteArray &data, bool *changed)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    QByteArray out;
    qsizetype copied = 0;
    auto replace = [&](qsizetype at, qsizetype length, uchar low) {
        if (out.isNull())
            out.reserve(n + n / 16 + 64);
        out.append(data.constData() + copied, at - copied);
        appendEscaped(out, low);
        copied = at + length;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = p[i];
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                replace(i, 1, c);
        } else if (c == 0xEE && i + 2 < n && p[i + 1] == 0x80 && p[i + 2] == 0x80) {
            replace(i, 3, 0x00); // kEscape itself
            i += 2;
        } else if (c == 0xEF && i + 2 < n && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) {
            replace(i, 3, p[i + 2] == 0xBE ? 0xFE : 0xFF); // U+FFFE, U+FFFF
            i += 2;
        }
    }
    *changed = !out.isNull();
    if (out.isNull())
        return data;
    out.append(data.constData() + copied, n - copied);
    return out;
}

QString restoreEscaped(const QString &text)
{
    qsizetype at = text.indexOf(QChar(kEscape));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0 && at + 1 < text.size()) {
        const char16_t next = text.at(at + 1).unicode();
        char16_t original = 0;
        if (next == kEscape)
            original = kEscape;
        else if (next > kEscape && next < kEscape + 0x20)
            original = char16_t(next - kEscape);
        else if (next == kEscape + 0xFE || next == kEscape + 0xFF)
            original = char16_t(0xFF00 + (next - kEscape));
        if (!original) {
            at = text.indexOf(QChar(kEscape), at + 1);
            continue;
        }
        out += QStringView(text).mid(from, at - from);
        out += QChar(original);
        from = at + 2;
        at = text.indexOf(QChar(kEscape), from);
    }
    out += QStringView(text).mid(from);
    return out;
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    }
    return true;
}

std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1(); // anything outside Latin-1 becomes '?', no digit
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value, base);
    if (error != std::errc() || end != ascii.constData() + ascii.size())
        return std::nullopt;
    if (negative) {
        if (value > uint64_t(INT64_MAX) + 1)
            return std::nullopt;
        return qint64(~value + 1);
    }
    // Above INT64_MAX: kept in its two's-complement form, as libplist keeps unsigned integers.
    return qint64(value);
}

std::optional<double> parseReal(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 512)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    // strtod_l in the "C" locale: a decimal point whatever the program's locale, and the words
    // writers use for the special values ("nan", "+infinity", "-infinity").
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value =
        cLocale ? strtod_l(ascii.constData(), &end, cLocale) : std::strtod(ascii.constData(), &end);
    if (end != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ", the form property-list writers use, with an optional fraction of a
// second (kept to the millisecond).
std::optional<QDateTime> parseDate(QStringView text)
{
    text = text.trimmed();
    if (text.size() < 20 || text.size() > 40 || !text.endsWith(u'Z'))
        return std::nullopt;
    auto isDigit = [&](qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; };
    auto number = [&](qsizetype at, qsizetype length) {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i)
            value = isDigit(i) ? value * 10 + (text.at(i).unicode() - u'0') : -1000000;
        return value;
    };
    if (text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':' ||
        text.at(16) != u':')
        return std::nullopt;
    int ms = 0;
    const qsizetype fractionEnd = text.size() - 1; // the 'Z'
    if (fractionEnd > 19) {
        if (text.at(19) != u'.' || fractionEnd == 20)
            return std::nullopt;
        for (qsizetype i = 20; i < fractionEnd; ++i) {
            if (!isDigit(i))
                return std::nullopt;
            if (i < 23)
                ms += (text.at(i).unicode() - u'0') * (i == 20 ? 100 : i == 21 ? 10 : 1);
        }
    }
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QByteArray> parseData(QStringView text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// One open container: the <plist> wrapper, an array or a dictionary.
struct Frame {
    enum Kind { Plist, Array, Dict };
    Kind kind = Plist;
    QVariantList array;
    QVariantMap dict;
    QString key; // the key waiting for its value
    bool hasKey = false;
    bool hasValue = false; // <plist>: its one value has come (or was dropped)
    QVariant value;        // <plist>
};

class Reader {
public:
    explicit Reader(const QByteArray &document, bool escaped) : m_xml(document), m_escaped(escaped)
    {
        m_xml.setNamespaceProcessing(false);
    }

    PropertyList::ReadResult read();

private:
    void start();
    void end();
    bool takesValue();
    void deliver(QVariant value);
    void drop(const QString &why);
    bool readText(QString *text);
    QString pathOfNextValue() const;
    QString text(const QString &raw) const { return m_escaped ? restoreEscaped(raw) : raw; }
    void fail(const QString &why)
    {
        if (m_why.isEmpty())
            m_why = why;
    }

    QXmlStreamReader m_xml;
    bool m_escaped;
    std::vector<Frame> m_stack;
    int m_containers = 0; // arrays and dictionaries on the stack
    QVariant m_root;
    bool m_haveRoot = false;
    bool m_rootDropped = false;
    plist_rules::DroppedValues m_dropped;
    QString m_why;
};

PropertyList::ReadResult Reader::read()
{
    while (m_why.isEmpty() && !m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartDocument: {
            const QStringView encoding = m_xml.documentEncoding();
            if (!encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("an encoding other than UTF-8"));
            break;
        }
        case QXmlStreamReader::DTD:
            // Property lists name their document type and declare nothing; declared entities
            // are the way to make a small document expand into a large one.
            if (!m_xml.entityDeclarations().isEmpty() || !m_xml.notationDeclarations().isEmpty() ||
                m_xml.text().contains(u'['))
                fail(QStringLiteral("a document type with declarations"));
            break;
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("an undeclared entity"));
            break;
        case QXmlStreamReader::Characters:
            if (!isBlank(m_xml.text()))
                fail(QStringLiteral("text outside a value"));
            break;
        case QXmlStreamReader::StartElement:
            start();
            break;
        case QXmlStreamReader::EndElement:
            end();
            break;
        default:
            break; // comments, processing instructions, the end of the document
        }
    }
    if (m_why.isEmpty() && m_xml.hasError())
        m_why = m_xml.errorString();
    if (m_why.isEmpty() && m_rootDropped)
        m_why = QStringLiteral("its only value cannot be written back (%1)").arg(m_dropped.first);
    if (m_why.isEmpty() && !m_haveRoot)
        m_why = QStringLiteral("no value");
    if (!m_why.isEmpty())
        return PropertyList::ReadResult::failed(
            Status::Malformed, QStringLiteral("%1 at line %2").arg(m_why).arg(m_xml.lineNumber()));
    PropertyList::ReadResult result;
    result.status = Status::Ok;
    result.value = std::move(m_root);
    result.droppedValues = m_dropped.count;
    result.firstDropped = m_dropped.first;
    return result;
}

void Reader::start()
{
    const QStringView name = m_xml.name();
    if (name == u"plist") {
        if (!m_stack.empty() || m_haveRoot)
            return fail(QStringLiteral("a <plist> inside a value"));
        m_stack.push_back(Frame{});
        return;
    }
    if (name == u"array" || name == u"dict") {
        if (!takesValue())
            return;
        if (m_containers >= PropertyList::kMaxDepth)
            return fail(QStringLiteral("nested deeper than %1").arg(PropertyList::kMaxDepth));
        Frame frame;
        frame.kind = name == u"array" ? Frame::Array : Frame::Dict;
        m_stack.push_back(std::move(frame));
        ++m_containers;
        return;
    }
    if (name == u"key") {
        if (m_stack.empty() || m_stack.back().kind != Frame::Dict || m_stack.back().hasKey)
            return fail(QStringLiteral("a key out of place"));
        QString raw;
        if (!readText(&raw))
            return;
        m_stack.back().key = text(raw);
        m_stack.back().hasKey = true;
        return;
    }
    enum Kind { String, Integer, Real, True, False, Date, Data };
    static const struct {
        const char16_t *name;
        Kind kind;
    } kLeaves[] = {{u"string", String}, {u"integer", Integer}, {u"real", Real}, {u"true", True},
                   {u"false", False},   {u"date", Date},       {u"data", Data}};
    const auto leaf =
        std::find_if(std::begin(kLeaves), std::end(kLeaves), [&](const auto &l) { return name == l.name; });
    if (leaf == std::end(kLeaves))
        return fail(QStringLiteral("an unknown element <%1>").arg(name));
    const Kind kind = leaf->kind;
    const QString element = name.toString();
    if (!takesValue())
        return;
    QString raw;
    if (!readText(&raw))
        return;
    auto unreadable = [&] { fail(QStringLiteral("a <%1> that does not parse").arg(element)); };
    switch (kind) {
    case String:
        return deliver(text(raw));
    case Integer:
        if (const auto value = parseInteger(raw))
            return deliver(*value);
        return unreadable();
    case Real:
        if (const auto value = parseReal(raw))
            return deliver(*value);
        return unreadable();
    case True:
    case False:
        if (!isBlank(raw))
            return unreadable();
        return deliver(kind == True);
    case Date: {
        const auto value = parseDate(raw);
        if (!value)
            return unreadable();
        if (!plist_rules::storedDate(*value))
            return drop(plist_rules::dateOutOfRange());
        return deliver(*value);
    }
    case Data:
        if (const auto value = parseData(raw))
            return deliver(*value);
        return unreadable();
    }
}

void Reader::end()
{
    // Leaves are read whole by readText(); only containers end here. QXmlStreamReader has
    // matched the names already.
    if (m_stack.empty())
        return fail(QStringLiteral("an end tag out of place"));
    Frame frame = std::move(m_stack.back());
    m_stack.pop_back();
    switch (frame.kind) {
    case Frame::Plist:
        if (!frame.hasValue && !m_rootDropped)
            return fail(QStringLiteral("an empty <plist>"));
        if (frame.hasValue && !m_rootDropped) {
            m_root = std::move(frame.value);
            m_haveRoot = true;
        }
        return;
    case Frame::Array:
        --m_containers;
        return deliver(std::move(frame.array));
    case Frame::Dict:
        --m_containers;
        if (frame.hasKey)
            return fail(QStringLiteral("a key without a value"));
        return deliver(std::move(frame.dict));
    }
}

bool Reader::takesValue()
{
    if (m_stack.empty()) {
        if (m_haveRoot || m_rootDropped)
            fail(QStringLiteral("more than one value"));
    } else if (m_stack.back().kind == Frame::Plist && m_stack.back().hasValue) {
        fail(QStringLiteral("more than one value in <plist>"));
    } else if (m_stack.back().kind == Frame::Dict && !m_stack.back().hasKey) {
        fail(QStringLiteral("a value without a key"));
    }
    return m_why.isEmpty();
}

void Reader::deliver(QVariant value)
{
    if (m_stack.empty()) {
        m_root = std::move(value);
        m_haveRoot = true;
        return;
    }
    Frame &top = m_stack.back();
    switch (top.kind) {
    case Frame::Plist:
        top.value = std::move(value);
        top.hasValue = true;
        return;
    case Frame::Array:
        top.array.append(std::move(value));
        return;
    case Frame::Dict:
        top.dict.insert(top.key, std::move(value));
        top.hasKey = false;
        return;
    }
}

// Leaves out a value the writer could not write back, so that the list read can be.
void Reader::drop(const QString &why)
{
    m_dropped.note(pathOfNextValue(), why);
    if (m_stack.empty()) {
        m_rootDropped = true;
        return;
    }
    Frame &top = m_stack.back();
    if (top.kind == Frame::Plist) {
        top.hasValue = true;
        m_rootDropped = true;
    }
    top.hasKey = false;
}

QString Reader::pathOfNextValue() const
{
    QStringList steps;
    for (const Frame &frame : m_stack) {
        if (frame.kind == Frame::Dict)
            steps << frame.key;
        else if (frame.kind == Frame::Array)
            steps << QString::number(frame.array.size());
    }
    return steps.join(QLatin1Char('/'));
}

// The text of the element just started, up to its end tag: character data and CDATA joined,
// comments and processing instructions left out, any element inside refused.
bool Reader::readText(QString *text)
{
    for (;;) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Characters:
            text->append(m_xml.text());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::StartElement:
            fail(QStringLiteral("an element inside a value"));
            return false;
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("an undeclared entity"));
            return false;
        default:
            if (!m_xml.hasError())
                fail(QStringLiteral("an unfinished value"));
            return false;
        }
    }
}

} // namespace

PropertyList::ReadResult XmlPropertyListReader::read(const QByteArray &data)
{
    // libplist aborts on a string or key holding NUL; nothing reads one here either.
    if (data.contains('\0'))
        return PropertyList::ReadResult::failed(Status::Malformed, QStringLiteral("a NUL byte"));
    bool escaped = false;
    const QByteArray document = escapeUnreadableCharacters(data, &escaped);
    return Reader(document, escaped).read();
}

} // namespace platform
