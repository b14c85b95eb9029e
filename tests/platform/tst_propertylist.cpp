// Property lists: values that round-trip through XML, binary lists read, and hostile or
// broken input refused without a crash.
#include <QtTest>

#include "platform/plist/PropertyList.h"
#include "support/BinaryPlistBuilder.h"
#include "support/CraftedPropertyLists.h"
#include "support/TempHome.h"

#include <cmath>

#include <clocale>
#include <cstdio>

using platform::PropertyList;
using Status = PropertyList::Status;

namespace {

// A binary list of `depth` arrays nested one in the next; with `cycle` the innermost array
// refers back to the outermost one instead of being empty.
QByteArray nestedBinary(quint32 depth, bool cycle = false)
{
    QByteArray data("bplist00");
    QList<quint32> offsets;
    for (quint32 i = 0; i < depth; ++i) {
        offsets << quint32(data.size());
        const bool last = i + 1 == depth;
        if (last && !cycle) {
            data.append(char(0xA0));
            continue;
        }
        data.append(char(0xA1));
        const quint32 ref = last ? 0 : i + 1;
        for (int b = 3; b >= 0; --b)
            data.append(char((ref >> (8 * b)) & 0xFF));
    }
    const quint32 table = quint32(data.size());
    for (quint32 offset : offsets)
        for (int b = 3; b >= 0; --b)
            data.append(char((offset >> (8 * b)) & 0xFF));
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = 4;
    auto put64 = [&](int at, quint64 v) {
        for (int b = 0; b < 8; ++b)
            trailer[at + b] = char((v >> (8 * (7 - b))) & 0xFF);
    };
    put64(8, depth);
    put64(16, 0);
    put64(24, table);
    return data + trailer;
}

using crafted::binaryWithDate;
using crafted::nestedXml;
using crafted::nestedXmlBehind;
using crafted::plistXml;
using crafted::sharedChain;

const QByteArray kBinarySample = QByteArray::fromHex(
    "62706c6973743030d60102030405060708090a100b5a616c70686156616c75655464617461596973456e61626c6564546c6973"
    "74546e616d655a77696e646f774d6f6465233fe000000000000042000108a30b0c0d10015374776fd10e0f516b0957556d6272"
    "61746f081520252f3439444d505155575b5e606100000000000001010000000000000011000000000000000000000000000000"
    "69");

} // namespace

class TestPropertyList : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTripThroughXml_data();
    void valuesRoundTripThroughXml();
    void readsBinaryLists();
    void readsUnusualButSoundLists_data();
    void readsUnusualButSoundLists();
    void nestingLimitIsTheSameForReadersAndWriter_data();
    void nestingLimitIsTheSameForReadersAndWriter();
    void dropsValuesTheWriterCannotKeep_data();
    void dropsValuesTheWriterCannotKeep();
    void refusesHostileOrBrokenData_data();
    void refusesHostileOrBrokenData();
    void refusesValuesItCannotWrite_data();
    void refusesValuesItCannotWrite();
    void filesAndTheirLimits();
    void realsSurviveACommaDecimalLocale();
};

void TestPropertyList::valuesRoundTripThroughXml_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected"); // invalid: the value itself
    QTest::newRow("true") << QVariant(true) << QVariant();
    QTest::newRow("false") << QVariant(false) << QVariant();
    QTest::newRow("negative integer") << QVariant(qint64(-5)) << QVariant();
    QTest::newRow("largest integer") << QVariant(std::numeric_limits<qint64>::max()) << QVariant();
    QTest::newRow("smallest integer") << QVariant(std::numeric_limits<qint64>::min()) << QVariant();
    QTest::newRow("int becomes 64-bit") << QVariant(int(7)) << QVariant(qint64(7));
    QTest::newRow("double") << QVariant(0.8) << QVariant();
    QTest::newRow("single precision widens exactly") << QVariant::fromValue(0.8f) << QVariant(double(0.8f));
    QTest::newRow("tiny double") << QVariant(4.9e-324) << QVariant();
    QTest::newRow("XML specials and controls") << QVariant("<a & \"b\">\t\x01\n]]>") << QVariant();
    QTest::newRow("non-ASCII string") << QVariant(QString::fromUtf8("dé例😀")) << QVariant();
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    // Writers put these into the text as they are, though XML 1.0 has no way to hold them.
    QTest::newRow("every control character") << QVariant(controls) << QVariant();
    QTest::newRow("carriage returns") << QVariant("a\rb\r\nc\r") << QVariant();
    QTest::newRow("U+FFFE and U+FFFF") << QVariant(QString::fromUtf16(u"a\uFFFEb\uFFFF")) << QVariant();
    QTest::newRow("private-use characters next to controls")
        << QVariant(QString::fromUtf16(u"\uE000\uE000\uE001\x01\uE000\uE0FE\uE000")) << QVariant();
    QTest::newRow("key with controls") << QVariant(QVariantMap{{"\x01k\r", true}}) << QVariant();
    QTest::newRow("infinities") << QVariant(QVariantList{qInf(), -qInf()}) << QVariant();
    QTest::newRow("empty string") << QVariant(QString("")) << QVariant();
    QTest::newRow("data with NUL") << QVariant(QByteArray("\0\xff\x01", 3)) << QVariant();
    QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15), Qt::UTC))
                          << QVariant();
    QTest::newRow("date before 2001")
        << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC)) << QVariant();
    QTest::newRow("earliest date") << QVariant(QDateTime(QDate(1932, 12, 13), QTime(20, 45, 52), Qt::UTC))
                                   << QVariant();
    QTest::newRow("latest date") << QVariant(QDateTime(QDate(2069, 1, 19), QTime(3, 14, 7), Qt::UTC))
                                 << QVariant();
    QTest::newRow("empty array") << QVariant(QVariantList{}) << QVariant();
    QTest::newRow("empty dictionary") << QVariant(QVariantMap{}) << QVariant();
    QTest::newRow("nested") << QVariant(QVariantMap{
                                   {"apps", QVariantList{QVariantMap{{"name", "A"}, {"k", true}}}},
                                   {"n", qint64(1)}})
                            << QVariant();
    QTest::newRow("string list becomes array")
        << QVariant(QStringList{"a", "b"}) << QVariant(QVariantList{"a", "b"});
}

void TestPropertyList::valuesRoundTripThroughXml()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    if (!expected.isValid())
        expected = value;
    QString error;
    const QByteArray xml = PropertyList::toXml(value, &error);
    QVERIFY2(!xml.isEmpty(), qPrintable(error));
    const auto result = PropertyList::fromData(xml);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.value.metaType(), expected.metaType());
    QCOMPARE(result.value, expected);
}

void TestPropertyList::readsBinaryLists()
{
    const auto result = PropertyList::fromData(kBinarySample);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QVariantMap expected{{"isEnabled", false},
                               {"windowMode", qint64(1)},
                               {"alphaValue", 0.5},
                               {"name", "Umbrato"},
                               {"data", QByteArray("\x00\x01", 2)},
                               {"list", QVariantList{qint64(1), "two", QVariantMap{{"k", true}}}}};
    QCOMPARE(result.value.toMap(), expected);

    const auto nested = PropertyList::fromData(nestedBinary(PropertyList::kMaxDepth));
    QVERIFY2(nested.ok(), qPrintable(nested.error));
}

void TestPropertyList::readsUnusualButSoundLists_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVariant>("expected");
    const QVariant dictA = QVariantMap{{"a", "x"}};
    QTest::newRow("closers hidden in a comment")
        << plistXml("<!-- </dict></array></dict> --><dict><key>a</key><string>x</string></dict>") << dictA;
    QTest::newRow("processing instruction inside a dictionary")
        << plistXml("<dict><?note </dict>?><key>a</key><?x?><string>x</string></dict>") << dictA;
    QTest::newRow("CDATA holding markup") << plistXml("<string><![CDATA[</string><dict> & ]] >]]></string>")
                                          << QVariant("</string><dict> & ]] >");
    QTest::newRow("comments and CDATA inside a string, joined")
        << plistXml("<string>a<!-- </string> -->b<![CDATA[<c>]]>d<?pi?>e</string>") << QVariant("ab<c>de");
    QTest::newRow("entities and character references")
        << plistXml("<string>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;</string>")
        << QVariant(QString::fromUtf8("<>&\"'AB😀"));
    QTest::newRow("a thousand entities")
        << plistXml("<string>" + QByteArray("&lt;").repeated(1000) + "</string>")
        << QVariant(QString(1000, '<'));
    QTest::newRow("carriage-return line ends")
        << QByteArray("<?xml "
                      "version=\"1.0\"?>\r\n<plist>\r\n<dict>\r\n\t<key>a</key>\r\n\t<string>x</string>\r\n</"
                      "dict>\r\n</plist>\r\n")
        << dictA;
    QTest::newRow("no <plist> around the value")
        << QByteArray("<dict><key>a</key><string>x</string></dict>") << dictA;
    QTest::newRow("integer forms")
        << plistXml("<array><integer> 12 </integer><integer>+5</integer><integer>0x1F</integer>"
                    "<integer>-9223372036854775808</integer><integer>18446744073709551615</integer></array>")
        << QVariant(QVariantList{qint64(12), qint64(5), qint64(31), std::numeric_limits<qint64>::min(),
                                 qint64(-1)});
    QTest::newRow("real forms")
        << plistXml(
               "<array><real> 0.25 "
               "</real><real>+infinity</real><real>-infinity</real><real>1e300</real><real>-2</real></array>")
        << QVariant(QVariantList{0.25, qInf(), -qInf(), 1e300, -2.0});
    QTest::newRow("date with a fraction of a second")
        << plistXml("<date>2024-02-29T12:30:15.25Z</date>")
        << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15, 250), Qt::UTC));
    QTest::newRow("data over several lines")
        << plistXml("<data>\n\tAAEC\n\tAw==\n\t</data>") << QVariant(QByteArray("\x00\x01\x02\x03", 4));
    QTest::newRow("empty values")
        << plistXml("<array><string/><data></data><array/><dict/><true></true></array>")
        << QVariant(QVariantList{QString(""), QByteArray(""), QVariantList{}, QVariantMap{}, true});

    // Binary lists from writers that keep one copy of equal strings and numbers.
    BinaryPlistBuilder shared;
    const int name = shared.ascii("name"), on = shared.boolean(true);
    const int entry1 = shared.dict({{name, shared.ascii("A")}, {shared.ascii("on"), on}});
    const int entry2 = shared.dict({{name, shared.ascii("B")}, {shared.ascii("on"), on}});
    QTest::newRow("binary with shared strings and numbers")
        << shared.build(shared.array({entry1, entry2, on}))
        << QVariant(QVariantList{QVariantMap{{"name", "A"}, {"on", true}},
                                 QVariantMap{{"name", "B"}, {"on", true}}, true});
    QTest::newRow("binary with a container shared a little")
        << sharedChain(3)
        << QVariant(QVariantList{QVariantList{QVariantList{QVariantList{}, QVariantList{}},
                                              QVariantList{QVariantList{}, QVariantList{}}},
                                 QVariantList{QVariantList{QVariantList{}, QVariantList{}},
                                              QVariantList{QVariantList{}, QVariantList{}}}});
}

void TestPropertyList::readsUnusualButSoundLists()
{
    QFETCH(QByteArray, data);
    QFETCH(QVariant, expected);
    const auto result = PropertyList::fromData(data);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.value, expected);
    QCOMPARE(result.droppedValues, 0);
}

void TestPropertyList::nestingLimitIsTheSameForReadersAndWriter_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("depth");
    for (const QString form : {"XML", "binary", "written"}) {
        QTest::addRow("%s at the limit", qPrintable(form)) << form << PropertyList::kMaxDepth;
        QTest::addRow("%s one past the limit", qPrintable(form)) << form << PropertyList::kMaxDepth + 1;
    }
}

void TestPropertyList::nestingLimitIsTheSameForReadersAndWriter()
{
    QFETCH(QString, form);
    QFETCH(int, depth);
    const bool withinLimit = depth <= PropertyList::kMaxDepth;
    if (form == "written") {
        QVariant nested = QVariantList{};
        for (int i = 1; i < depth; ++i)
            nested = QVariantList{nested};
        const QByteArray xml = PropertyList::toXml(nested);
        QCOMPARE(!xml.isEmpty(), withinLimit);
        if (withinLimit)
            QCOMPARE(PropertyList::fromData(xml).value, nested);
        return;
    }
    const auto result =
        PropertyList::fromData(form == "XML" ? nestedXml(depth) : nestedBinary(quint32(depth)));
    QCOMPARE(result.ok(), withinLimit);
}

void TestPropertyList::dropsValuesTheWriterCannotKeep_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QString>("firstDropped");
    const QVariant rest = QVariantMap{{"isEnabled", false}};
    QTest::newRow("binary NaN date") << binaryWithDate(qQNaN()) << rest << 1 << "when: a date out of range";
    QTest::newRow("binary infinite date")
        << binaryWithDate(qInf()) << rest << 1 << "when: a date out of range";
    QTest::newRow("binary date in the year 30000")
        << binaryWithDate(9.4e11) << rest << 1 << "when: a date out of range";
    BinaryPlistBuilder b;
    const int nan = b.date(qQNaN());
    QTest::newRow("binary NaN dates inside an array")
        << b.build(b.dict({{b.ascii("list"), b.array({b.integer(1), nan, b.integer(2), nan})}}))
        << QVariant(QVariantMap{{"list", QVariantList{qint64(1), qint64(2)}}}) << 2
        << "list/1: a date out of range";
    QTest::newRow("XML dates out of range")
        << plistXml(
               "<dict><key>a</key><array><date>2069-01-19T03:14:08Z</date><true/><date>0001-01-01T00:00:00Z</"
               "date>"
               "</array><key>b</key><date>1932-12-13T20:45:51Z</date><key>c</key><integer>3</integer></dict>")
        << QVariant(QVariantMap{{"a", QVariantList{true}}, {"c", qint64(3)}}) << 3
        << "a/0: a date out of range";
}

void TestPropertyList::dropsValuesTheWriterCannotKeep()
{
    QFETCH(QByteArray, data);
    QFETCH(QVariant, expected);
    QFETCH(int, dropped);
    QFETCH(QString, firstDropped);
    const auto result = PropertyList::fromData(data);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.value, expected);
    QCOMPARE(result.droppedValues, dropped);
    QCOMPARE(result.firstDropped, firstDropped);
    QString error;
    QVERIFY2(!PropertyList::toXml(result.value, &error).isEmpty(),
             qPrintable(error)); // what is left writes back
}

void TestPropertyList::refusesHostileOrBrokenData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");
    const int malformed = int(Status::Malformed);
    QTest::newRow("empty") << QByteArray() << malformed;
    QTest::newRow("garbage") << QByteArray("this is not a property list") << malformed;
    QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><tr")
                                   << malformed;
    QTest::newRow("unclosed arrays") << QByteArray("<plist>" + QByteArray("<array>").repeated(50))
                                     << malformed;
    QTest::newRow("XML nested too deep") << nestedXml(PropertyList::kMaxDepth + 2) << malformed;
    QTest::newRow("XML nested a hundred thousand deep") << nestedXml(100000) << malformed;
    for (const char *hiding : {"comment", "processing instruction", "CDATA"})
        QTest::addRow("XML closers hidden in a %s, 300,000 deep", hiding)
            << nestedXmlBehind(hiding, 300000) << malformed;
    QTest::newRow("XML entity declarations")
        << QByteArray("<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<plist><string>&b;&b;&b;&b;</string></plist>")
        << malformed;
    QTest::newRow("XML undeclared entity")
        << QByteArray("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
                      "<plist><string>&b;</string></plist>")
        << malformed;
    QTest::newRow("XML in another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xe9</string></plist>")
        << malformed;
    QTest::newRow("XML key outside a dictionary") << plistXml("<array><key>a</key></array>") << malformed;
    QTest::newRow("XML value without a key") << plistXml("<dict><string>x</string></dict>") << malformed;
    QTest::newRow("XML key without a value") << plistXml("<dict><key>a</key></dict>") << malformed;
    QTest::newRow("XML two values") << plistXml("<true/><false/>") << malformed;
    QTest::newRow("XML empty plist") << plistXml("") << malformed;
    QTest::newRow("XML unknown element")
        << plistXml("<array><string>x</string><color/></array>") << malformed;
    QTest::newRow("XML text between values") << plistXml("<array>stray<true/></array>") << malformed;
    QTest::newRow("XML control character between values")
        << plistXml("<array>\x01<true/></array>") << malformed;
    QTest::newRow("XML element inside a string") << plistXml("<string>a<true/></string>") << malformed;
    QTest::newRow("XML integer that does not parse") << plistXml("<integer>12abc</integer>") << malformed;
    QTest::newRow("XML integer beyond 64 bits")
        << plistXml("<integer>184467440737095516160</integer>") << malformed;
    QTest::newRow("XML real that does not parse") << plistXml("<real>0,5</real>") << malformed;
    QTest::newRow("XML date that does not parse")
        << plistXml("<date>2024-02-30T00:00:00Z</date>") << malformed;
    QTest::newRow("XML data that is not base64") << plistXml("<data>@@@@</data>") << malformed;
    QTest::newRow("XML text inside true") << plistXml("<true>yes</true>") << malformed;
    QTest::newRow("XML only a date out of range")
        << plistXml("<date>2100-01-01T00:00:00Z</date>") << malformed;
    QTest::newRow("binary header only") << QByteArray("bplist00") << malformed;
    QTest::newRow("binary trailer garbage") << QByteArray("bplist00") + QByteArray(40, '\xff') << malformed;
    QTest::newRow("binary truncated") << kBinarySample.left(kBinarySample.size() - 5) << malformed;
    QTest::newRow("binary nested too deep") << nestedBinary(PropertyList::kMaxDepth + 2) << malformed;
    QTest::newRow("binary nested a hundred thousand deep") << nestedBinary(100000) << malformed;
    QTest::newRow("binary reference cycle") << nestedBinary(3, true) << malformed;
    QTest::newRow("binary chain of 24 shared references") << sharedChain(24) << malformed;
    QTest::newRow("binary chain of 12 shared references") << sharedChain(12) << malformed;
    {
        BinaryPlistBuilder b;
        const int text = b.ascii(QByteArray(1000, 'x'));
        QTest::newRow("binary string referenced far more often than its size allows")
            << b.build(b.array(QList<int>(200, text))) << malformed;
    }
    QTest::newRow("binary only a NaN date") << [] {
        BinaryPlistBuilder b;
        return b.build(b.date(qQNaN()));
    }() << malformed;
    // libplist aborts on a string or key holding NUL, so these must never reach it.
    QTest::newRow("binary string holding NUL")
        << QByteArray::fromHex(
               "62706c6973743030d10102516b53610062080b0d00000000000001010000000000000003000000000000000000"
               "00000000000011")
        << malformed;
    QTest::newRow("binary key holding NUL")
        << QByteArray::fromHex(
               "62706c6973743030d101025261001001080b0e00000000000001010000000000000003000000000000000000"
               "00000000000010")
        << malformed;
    QTest::newRow("binary UTF-16 string holding NUL")
        << QByteArray::fromHex(
               "62706c6973743030d10102516b6200e90000080b0d00000000000001010000000000000003000000000000"
               "00000000000000000012")
        << malformed;
    QTest::newRow("XML reference to NUL")
        << QByteArray("<plist><dict><key>a&#0;</key><true/></dict></plist>") << malformed;
    QTest::newRow("XML hexadecimal reference to NUL")
        << QByteArray("<plist><string>&#x000;</string></plist>") << malformed;
    QTest::newRow("XML holding a NUL byte")
        << QByteArray("<plist><string>a\0b</string></plist>", 35) << malformed;
    QTest::newRow("over the size limit")
        << QByteArray(PropertyList::kMaxFileSize + 1, ' ') << int(Status::TooLarge);
}

void TestPropertyList::refusesHostileOrBrokenData()
{
    QFETCH(QByteArray, data);
    QFETCH(int, status);
    const auto result = PropertyList::fromData(data);
    QCOMPARE(int(result.status), status);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!result.value.isValid());
}

void TestPropertyList::refusesValuesItCannotWrite_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("invalid") << QVariant();
    QTest::newRow("colour") << QVariant(QColor(Qt::red));
    QTest::newRow("string with NUL") << QVariant(QString::fromUtf16(u"a\0b", 3));
    QTest::newRow("key with NUL") << QVariant(QVariantMap{{QString::fromUtf16(u"k\0", 2), 1}});
    QTest::newRow("colour inside an array") << QVariant(QVariantList{1, QColor(Qt::red)});
    QTest::newRow("date out of range") << QVariant(QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC));
    QVariant deep = QVariantList{};
    for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i)
        deep = QVariantList{deep};
    QTest::newRow("too deep") << deep;
}

void TestPropertyList::refusesValuesItCannotWrite()
{
    QFETCH(QVariant, value);
    QString error;
    QVERIFY(PropertyList::toXml(value, &error).isEmpty());
    QVERIFY(!error.isEmpty() || !value.isValid());
    QVERIFY(!PropertyList::isPropertyListValue(value));
    TempHome home;
    const QString path = home.path() + "/out.plist";
    QVERIFY(!PropertyList::writeFile(path, value));
    QVERIFY(!QFileInfo::exists(path));
}

void TestPropertyList::filesAndTheirLimits()
{
    TempHome home;
    const QString path = home.path() + "/a.plist";
    QCOMPARE(PropertyList::readFile(path).status, Status::Missing);

    const QVariantMap value{{"k", "v"}};
    QVERIFY(PropertyList::writeFile(path, value));
    QCOMPARE(PropertyList::readFile(path).value, QVariant(value));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("<?xml")); // written as XML
    file.close();
    // Only the file itself: the temporary file was renamed over it.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"a.plist"});

    // The mode the user gave the file survives a rewrite.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    QVERIFY(PropertyList::writeFile(path, QVariantMap{{"k", "w"}}));
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);

    // A settings file linked from elsewhere stays a link; its target gets the content.
    const QString link = home.path() + "/link.plist";
    QVERIFY(QFile::link(path, link));
    QVERIFY(PropertyList::writeFile(link, QVariantMap{{"k", "via link"}}));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(PropertyList::readFile(path).value, QVariant(QVariantMap{{"k", "via link"}}));
    QVERIFY(QFile::remove(link));
    QVERIFY(PropertyList::writeFile(path, QVariantMap{{"k", "w"}}));

    // A value whose written form no reader would take back is not written; the file stays.
    QString error;
    QVERIFY(!PropertyList::writeFile(
        path, QVariantMap{{"big", QByteArray(PropertyList::kMaxFileSize * 3 / 4 + 1, 'x')}}, &error));
    QVERIFY2(error.contains("larger than"), qPrintable(error));
    QCOMPARE(PropertyList::readFile(path).value, QVariant(QVariantMap{{"k", "w"}}));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"a.plist"});

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.resize(PropertyList::kMaxFileSize + 1);
    file.close();
    QCOMPARE(PropertyList::readFile(path).status, Status::TooLarge);

    QCOMPARE(PropertyList::readFile(home.path()).status, Status::Unreadable); // a folder
    QVERIFY(!PropertyList::writeFile(home.path() + "/no/such/folder/a.plist", value));
}

void TestPropertyList::realsSurviveACommaDecimalLocale()
{
    // A German locale, compiled here so that the test needs no locale installed system-wide.
    TempHome home;
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", home.path() + "/de_DE.UTF-8"});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit ||
        !QFileInfo::exists(home.path() + "/de_DE.UTF-8"))
        QSKIP("localedef cannot build de_DE here (scripts/install-deps installs the locales package)");
    qputenv("LOCPATH", QFile::encodeName(home.path()));
    const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    const auto restore = qScopeGuard([] {
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    });
    QVERIFY(set);
    QCOMPARE(QByteArray(printed), QByteArray("0,5")); // the locale is really in force

    QCOMPARE(PropertyList::fromData("<plist><real>0.25</real></plist>").value, QVariant(0.25));
    const auto back = PropertyList::fromData(PropertyList::toXml(QVariantMap{{"alphaValue", 0.8}}));
    QCOMPARE(back.value.toMap().value("alphaValue"), QVariant(0.8));
}

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
