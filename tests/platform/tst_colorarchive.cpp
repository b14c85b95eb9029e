// The colour archive: every RGB colour comes back exactly; other data decodes to nothing.
#include <QtTest>

#include "platform/defaults/ColorArchive.h"

using platform::ColorArchive;

// Archives colours and reads them back, comparing all four channels at 16 bits, then feeds the
// decoder damaged copies of a valid archive. A good archive has to give an RGB colour, and
// anything else an empty optional.
class TestColorArchive : public QObject {
    Q_OBJECT
private slots:
    void coloursRoundTrip_data();
    void coloursRoundTrip();
    void foreignDataDecodesToNothing_data();
    void foreignDataDecodesToNothing();
};

void TestColorArchive::coloursRoundTrip_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("opaque black") << QColor(Qt::black) << QColor(0, 0, 0, 255);
    QTest::newRow("transparent") << QColor(10, 20, 30, 0) << QColor(10, 20, 30, 0);
    // These channel values don't survive a trip through 8 bits, so an archive that stored bytes
    // would fail here.
    QTest::newRow("16-bit precision") << QColor(QRgba64::fromRgba64(1, 65534, 32769, 12345))
                                      << QColor(QRgba64::fromRgba64(1, 65534, 32769, 12345));
    QTest::newRow("HSV converts to RGB") << QColor::fromHsv(120, 255, 255) << QColor(0, 255, 0);
    QTest::newRow("invalid becomes black") << QColor() << QColor(Qt::black);
}

void TestColorArchive::coloursRoundTrip()
{
    QFETCH(QColor, color);
    QFETCH(QColor, expected);
    const auto decoded = ColorArchive::unarchive(ColorArchive::archivedData(color));
    QVERIFY(decoded);
    QCOMPARE(decoded->rgba64(), expected.rgba64());
    // The HSV row has to come back as RGB, which comparing channel values alone would not show.
    QCOMPARE(decoded->spec(), QColor::Rgb);
}

void TestColorArchive::foreignDataDecodesToNothing_data()
{
    // Most rows below change one thing in this valid archive, so a rejection can be put down to
    // that change.
    const QByteArray good = ColorArchive::archivedData(QColor(Qt::red));
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte short") << good.chopped(1);
    QTest::newRow("one byte long") << good + '\0';
    QTest::newRow("other tag") << QByteArray("XMBC") + good.mid(4);
    QByteArray version = good;
    // The tag fills bytes 0 to 3, the version is byte 4 and the colour space byte 5.
    version[4] = 2;
    QTest::newRow("other version") << version;
    QByteArray space = good;
    space[5] = 7;
    QTest::newRow("other colour space") << space;
    QTest::newRow("text") << QByteArray("NSColor black!");
}

void TestColorArchive::foreignDataDecodesToNothing()
{
    QFETCH(QByteArray, data);
    QCOMPARE(ColorArchive::unarchive(data), std::nullopt);
}

QTEST_GUILESS_MAIN(TestColorArchive)
#include "tst_colorarchive.moc"
