// Property lists: values that round-trip through XML, binary lists read, and hostile or
// broken input refused without a crash.
#include <QtTest>

#include "platform/plist/PropertyList.h"
#include "support/TempHome.h"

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

QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
           + QByteArray("</array>").repeated(depth) + "</plist>";
}

const QByteArray kBinarySample = QByteArray::fromHex(
    "62706c6973743030d60102030405060708090a100b5a616c70686156616c75655464617461596973456e61626c6564546c6973"
    "74546e616d655a77696e646f774d6f6465233fe000000000000042000108a30b0c0d10015374776fd10e0f516b0957556d6272"
    "61746f081520252f3439444d505155575b5e606100000000000001010000000000000011000000000000000000000000000000"
    "69");

}  // namespace

class TestPropertyList : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTripThroughXml_data();
    void valuesRoundTripThroughXml();
    void readsBinaryLists();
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
    QTest::addColumn<QVariant>("expected");  // invalid: the value itself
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
    QTest::newRow("empty string") << QVariant(QString("")) << QVariant();
    QTest::newRow("data with NUL") << QVariant(QByteArray("\0\xff\x01", 3)) << QVariant();
    QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15), Qt::UTC)) << QVariant();
    QTest::newRow("date before 2001") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC))
                                      << QVariant();
    QTest::newRow("empty array") << QVariant(QVariantList{}) << QVariant();
    QTest::newRow("empty dictionary") << QVariant(QVariantMap{}) << QVariant();
    QTest::newRow("nested") << QVariant(QVariantMap{{"apps", QVariantList{QVariantMap{{"name", "A"}, {"k", true}}}},
                                                    {"n", qint64(1)}})
                            << QVariant();
    QTest::newRow("string list becomes array") << QVariant(QStringList{"a", "b"}) << QVariant(QVariantList{"a", "b"});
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

void TestPropertyList::refusesHostileOrBrokenData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");
    const int malformed = int(Status::Malformed);
    QTest::newRow("empty") << QByteArray() << malformed;
    QTest::newRow("garbage") << QByteArray("this is not a property list") << malformed;
    QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><tr") << malformed;
    QTest::newRow("unclosed arrays") << QByteArray("<plist>" + QByteArray("<array>").repeated(50)) << malformed;
    QTest::newRow("XML nested too deep") << nestedXml(PropertyList::kMaxDepth + 2) << malformed;
    QTest::newRow("XML nested a hundred thousand deep") << nestedXml(100000) << malformed;
    QTest::newRow("binary header only") << QByteArray("bplist00") << malformed;
    QTest::newRow("binary trailer garbage") << QByteArray("bplist00") + QByteArray(40, '\xff') << malformed;
    QTest::newRow("binary truncated") << kBinarySample.left(kBinarySample.size() - 5) << malformed;
    QTest::newRow("binary nested too deep") << nestedBinary(PropertyList::kMaxDepth + 2) << malformed;
    QTest::newRow("binary nested a hundred thousand deep") << nestedBinary(100000) << malformed;
    QTest::newRow("binary reference cycle") << nestedBinary(3, true) << malformed;
    // libplist aborts on a string or key holding NUL, so these must never reach it.
    QTest::newRow("binary string holding NUL")
        << QByteArray::fromHex("62706c6973743030d10102516b53610062080b0d00000000000001010000000000000003000000000000000000"
                               "00000000000011")
        << malformed;
    QTest::newRow("binary key holding NUL")
        << QByteArray::fromHex("62706c6973743030d101025261001001080b0e00000000000001010000000000000003000000000000000000"
                               "00000000000010")
        << malformed;
    QTest::newRow("binary UTF-16 string holding NUL")
        << QByteArray::fromHex("62706c6973743030d10102516b6200e90000080b0d00000000000001010000000000000003000000000000"
                               "00000000000000000012")
        << malformed;
    QTest::newRow("XML reference to NUL") << QByteArray("<plist><dict><key>a&#0;</key><true/></dict></plist>") << malformed;
    QTest::newRow("XML hexadecimal reference to NUL") << QByteArray("<plist><string>&#x000;</string></plist>") << malformed;
    QTest::newRow("XML holding a NUL byte") << QByteArray("<plist><string>a\0b</string></plist>", 35) << malformed;
    QTest::newRow("over the size limit") << QByteArray(PropertyList::kMaxFileSize + 1, ' ') << int(Status::TooLarge);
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
    QVERIFY(file.readAll().startsWith("<?xml"));  // written as XML
    file.close();
    // Only the file itself: the temporary file was renamed over it.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"a.plist"});

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.resize(PropertyList::kMaxFileSize + 1);
    file.close();
    QCOMPARE(PropertyList::readFile(path).status, Status::TooLarge);

    QCOMPARE(PropertyList::readFile(home.path()).status, Status::Unreadable);  // a folder
    QVERIFY(!PropertyList::writeFile(home.path() + "/no/such/folder/a.plist", value));
}

void TestPropertyList::realsSurviveACommaDecimalLocale()
{
    // A German locale, compiled here so that the test needs no locale installed system-wide.
    TempHome home;
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", home.path() + "/de_DE.UTF-8"});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || !QFileInfo::exists(home.path() + "/de_DE.UTF-8"))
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
    QCOMPARE(QByteArray(printed), QByteArray("0,5"));  // the locale is really in force

    QCOMPARE(PropertyList::fromData("<plist><real>0.25</real></plist>").value, QVariant(0.25));
    const auto back = PropertyList::fromData(PropertyList::toXml(QVariantMap{{"alphaValue", 0.8}}));
    QCOMPARE(back.value.toMap().value("alphaValue"), QVariant(0.8));
}

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
