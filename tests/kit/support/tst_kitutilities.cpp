// The array, alert and colour helpers and images by name.
#include <QtTest>

#include "kit/support/AlertBlocks.h"
#include "kit/support/ArrayUtilities.h"
#include "kit/support/ColorUtilities.h"
#include "kit/support/Images.h"

#include "platform/Capabilities.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Checks the kit's helpers for property list arrays, alert sheets, colours and named images,
// partly from tables of rows. Some alert and colour helpers have two paths, chosen by the shared
// platform::Capabilities, which a test sets before the call and cleanup resets. Sheets open from
// the event loop, so the tests look for nothing right after the call, wait, and then click or end
// the sheet themselves. The text here is the warning expected for a file that was read but holds
// no array.
const char kNotAnArray[] = "Property list isn't an array";

// Supplies the fixed frame of an XML property list, so that a row spells out only the root
// element.
QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}
// Calls back when the watched widget is shown.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void()> shown) : m_shown(std::move(shown)) {}

protected:
    // Takes note at the moment the event is delivered, which is more exact than the next poll of a
    // QTRY macro. Returning false lets the event go on to the widget, so watching does not change
    // how it is shown.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};
} // namespace

class TestKitUtilities : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed test too, so capabilities set by one test do not choose the path in the
    // next.
    void cleanup() { platform::Capabilities::reset(); }

    void arrayFromFile_data();
    void arrayFromFile();
    void arrayFromResource_data();
    void arrayFromResource();
    void alertCompletionReportsTheButton_data();
    void alertCompletionReportsTheButton();
    void alertDelayIsCutToWholeSeconds();
    void olderAlertPathKeepsOneHandler();
    void deletedAlertShowsNothing();
    void easyHue_data();
    void easyHue();
    void componentColorsRoundTrip_data();
    void componentColorsRoundTrip();
    void componentColorsThatDoNotFit();
    void imagesByName();
};

void TestKitUtilities::arrayFromFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isArray");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<bool>("logs");

    QTest::newRow("xml array") << true
                               << xmlPlist("<array><string>Finder</string><integer>-3</integer></array>")
                               << true << QVariantList{QStringLiteral("Finder"), qint64(-3)} << false;
    // An empty array is still an array: the optional has a value, whereas content that is no array
    // gives none.
    QTest::newRow("empty array") << true << xmlPlist("<array/>") << true << QVariantList{} << false;
    QTest::newRow("binary array")
        << true
        << QByteArray::fromHex(
               "62706c6973743030a401020304536f6e65100209d10506516b5176080d1113141719000000000000010"
               "100000000000000070000000000000000000000000000001b")
        << true
        << QVariantList{QStringLiteral("one"), qint64(2), true, QVariantMap{{"k", QStringLiteral("v")}}}
        << false;
    // A well-formed list with the wrong kind of root is treated like garbage: no value, and the
    // warning.
    QTest::newRow("xml dictionary") << true << xmlPlist("<dict><key>a</key><integer>1</integer></dict>")
                                    << false << QVariantList{} << true;
    QTest::newRow("binary dictionary")
        << true
        << QByteArray::fromHex(
               "62706c6973743030d1010251611001080b0d0000000000000101000000000000000300000000000000"
               "00000000000000000f")
        << false << QVariantList{} << true;
    QTest::newRow("garbage") << true << QByteArray("this is \x01\x02 not a property list") << false
                             << QVariantList{} << true;
    QTest::newRow("truncated binary")
        << true << QByteArray("bplist00\xa4\x01") << false << QVariantList{} << true;
    QTest::newRow("empty file") << true << QByteArray() << false << QVariantList{} << true;
    // A missing file is silent while an empty one is logged: the warning is about content, not
    // about absence.
    QTest::newRow("missing file") << false << QByteArray() << false << QVariantList{} << false;
}

void TestKitUtilities::arrayFromFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(bool, isArray);
    QFETCH(QVariantList, expected);
    QFETCH(bool, logs);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath("list.plist");
    if (exists) {
        // The file closes at the end of this block, which flushes the content before the helper
        // opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Both branches are checks: ignoreMessage fails the test if the announced warning never comes,
    // and failOnWarning fails it if any warning does.
    if (logs)
        QTest::ignoreMessage(QtWarningMsg, kNotAnArray);
    else
        QTest::failOnWarning(QRegularExpression(".*"));

    const std::optional<QVariantList> array = kit::tr_arrayFromPropertyListAtPath(path);
    QCOMPARE(array.has_value(), isArray);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced only when it
    // holds a value.
    if (isArray)
        QCOMPARE(*array, expected);
}

void TestKitUtilities::arrayFromResource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("resource") << "TestList" << true;
    QTest::newRow("no such resource") << "NoSuchList" << false;
    QTest::newRow("no name") << "" << false;
}

void TestKitUtilities::arrayFromResource()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    // A name that finds nothing is no error: neither the unknown name nor the empty one may warn.
    QTest::failOnWarning(QRegularExpression(".*"));
    const std::optional<QVariantList> array = kit::tr_arrayFromPropertyListWithName(name);
    QCOMPARE(array.has_value(), found);
    if (found)
        QCOMPARE(*array, QVariantList({QStringLiteral("Finder"), QStringLiteral("com.example.app")}));
}

void TestKitUtilities::alertCompletionReportsTheButton_data()
{
    QTest::addColumn<bool>("blockSheets");
    QTest::addColumn<int>("button"); // 0, 1: the added buttons; 2: the standard Ok button
    QTest::addColumn<qint64>("response");
    for (bool blockSheets : {true, false}) {
        const char *path = blockSheets ? "block sheet" : "older sheet";
        // Added buttons answer with the constant for their place in the order of adding; a
        // standard button answers with its own QMessageBox value. Both sheet paths must agree on
        // this.
        QTest::addRow("%s, first button", path) << blockSheets << 0 << kit::kFirstButtonReturn;
        QTest::addRow("%s, second button", path) << blockSheets << 1 << kit::kSecondButtonReturn;
        QTest::addRow("%s, standard button", path) << blockSheets << 2 << qint64(QMessageBox::Ok);
    }
}

void TestKitUtilities::alertCompletionReportsTheButton()
{
    QFETCH(bool, blockSheets);
    QFETCH(int, button);
    QFETCH(qint64, response);
    // Set before the sheet is begun, so that the same checks run once on each path.
    platform::Capabilities capabilities;
    capabilities.blockAlertSheets = blockSheets;
    platform::Capabilities::setCurrent(capabilities);

    QWidget window;
    window.resize(400, 300);
    window.show();
    // The box is a child of window, which deletes it at the end of the test.
    auto alert = new QMessageBox(&window);
    // The order here is what the button column indexes, so 2 picks the standard Ok button.
    QList<QAbstractButton *> buttons{alert->addButton("Okay", QMessageBox::AcceptRole),
                                     alert->addButton("Cancel", QMessageBox::RejectRole),
                                     alert->addButton(QMessageBox::Ok)};
    QList<qint64> responses;
    kit::tr_beginSheetModalForWindow_completionHandler(alert, &window, [&](qint64 r) { responses << r; });
    QVERIFY(!alert->isVisible()); // never within the call
    QTRY_VERIFY(alert->isVisible());
    QCOMPARE(alert->windowModality(), Qt::WindowModal);
    QCOMPARE(alert->parentWidget(), &window);

    // click() works synchronously, so unlike the opening, the answer is there when it returns.
    // Comparing the whole list also catches a handler called twice.
    buttons[button]->click();
    QCOMPARE(responses, QList<qint64>({response}));
    QVERIFY(!alert->isVisible());
}

void TestKitUtilities::alertDelayIsCutToWholeSeconds()
{
    QWidget window;
    window.show();
    auto alert = new QMessageBox(&window);
    // The handler is left empty here and below, so ending a sheet has to work without one.
    kit::tr_beginSheetModalForWindow_withDelay_completionHandler(alert, &window, 0.9, {});
    QVERIFY(!alert->isVisible());
    // The limit of 500 ms lies below 0.9 s, so a delay that was honoured in full would fail.
    QTRY_VERIFY_WITH_TIMEOUT(alert->isVisible(), 500); // 0.9 s counts as none
    alert->done(0);

    auto late = new QMessageBox(&window);
    // A negative delay counts as none as well.
    kit::tr_beginSheetModalForWindow_withDelay_completionHandler(late, &window, -3, {});
    QTRY_VERIFY_WITH_TIMEOUT(late->isVisible(), 500);
    late->done(0);

    // 2.7 s is 2 s: the sheet shows after 2 s, never before, and well before 2.7 s.
    auto delayed = new QMessageBox(&window);
    QElapsedTimer clock;
    // Stays at -1 until the box is shown, which tells "not yet" from a time of 0 ms.
    qint64 shownAfter = -1;
    ShowWatcher watcher([&] { shownAfter = clock.elapsed(); });
    // The filter goes in before the sheet is begun, so the show event cannot be missed.
    delayed->installEventFilter(&watcher);
    clock.start();
    kit::tr_beginSheetModalForWindow_withDelay_completionHandler(delayed, &window, 2.7, {});
    QTRY_VERIFY_WITH_TIMEOUT(shownAfter >= 0, 5000);
    // The upper bound stays under 2700 ms, so an uncut delay fails, yet a slow event loop still
    // has 600 ms to spare.
    QVERIFY2(shownAfter >= 2000 && shownAfter < 2600, qPrintable(QString::number(shownAfter)));
    delayed->done(0);
}

void TestKitUtilities::olderAlertPathKeepsOneHandler()
{
    platform::Capabilities capabilities;
    capabilities.blockAlertSheets = false;
    platform::Capabilities::setCurrent(capabilities);

    kit::alertDidEnd_returnCode_contextInfo(nullptr, 5, nullptr); // empty slot: nothing

    // Each sheet gets a window of its own, so both can be open at once.
    QWidget first, second;
    first.show();
    second.show();
    auto a = new QMessageBox(&first);
    auto b = new QMessageBox(&second);
    QAbstractButton *aButton = a->addButton("A", QMessageBox::AcceptRole);
    QAbstractButton *bButton = b->addButton("B", QMessageBox::AcceptRole);
    QStringList calls;
    kit::tr_beginSheetModalForWindow_completionHandler(a, &first,
                                                       [&](qint64 r) { calls << "a:" + QString::number(r); });
    // Replaces the handler given for a, before either sheet has opened.
    kit::tr_beginSheetModalForWindow_completionHandler(b, &second,
                                                       [&](qint64 r) { calls << "b:" + QString::number(r); });
    QTRY_VERIFY(a->isVisible() && b->isVisible());

    // The slot holds the newer handler only; it answers the first sheet that ends.
    aButton->click();
    // 1000 is the code of a's first button, delivered to b's handler. That empties the slot, so
    // the end of b's own sheet below adds no call.
    QCOMPARE(calls, QStringList({"b:1000"}));
    bButton->click();
    QCOMPARE(calls, QStringList({"b:1000"}));
}

void TestKitUtilities::deletedAlertShowsNothing()
{
    QWidget window;
    auto alert = new QMessageBox(&window);
    bool called = false;
    kit::tr_beginSheetModalForWindow_completionHandler(alert, &window, [&](qint64) { called = true; });
    // The box goes away after the request but before the event loop has had a turn to open it; the
    // pending opening must cope with that.
    delete alert;
    bool turned = false;
    // The sheet would open from the event loop, so checking at once would prove nothing. This
    // timer shows that the loop has run in between.
    QTimer::singleShot(0, [&] { turned = true; });
    QTRY_VERIFY(turned);
    QVERIFY(!called);
}

void TestKitUtilities::easyHue_data()
{
    // Hue is in degrees, saturation and brightness in percent, alpha from 0 to 1. Dark green is
    // 120 / 360 = 1/3 of the circle at brightness 50 / 100 = 0.5.
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("a");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("pure red") << 0.0 << 100.0 << 100.0 << 1.0 << QColor(255, 0, 0);
    QTest::newRow("dark green") << 120.0 << 100.0 << 50.0 << 1.0 << QColor::fromHsvF(1.0f / 3, 1, 0.5f);
    QTest::newRow("half-transparent pale blue")
        << 240.0 << 50.0 << 100.0 << 0.5 << QColor::fromHsvF(2.0f / 3, 0.5f, 1, 0.5f);
    // Passed on unclamped as 1.5: half way round the hue circle past red.
    QTest::newRow("hue 540 goes on round the circle to cyan")
        << 540.0 << 100.0 << 100.0 << 1.0 << QColor(0, 255, 255);
    QTest::newRow("hue 360 is red again") << 360.0 << 100.0 << 100.0 << 1.0 << QColor(255, 0, 0);
    // -90 / 360 is -0.25, which wraps to 0.75 of the circle. In the next row 780 degrees is two
    // full turns and 60 more.
    QTest::newRow("hue -90 is 270, violet")
        << -90.0 << 100.0 << 100.0 << 1.0 << QColor::fromHsvF(0.75f, 1, 1);
    QTest::newRow("hue 780 is 60, yellow") << 780.0 << 100.0 << 100.0 << 1.0 << QColor(255, 255, 0);
}

void TestKitUtilities::easyHue()
{
    QFETCH(double, h);
    QFETCH(double, s);
    QFETCH(double, b);
    QFETCH(double, a);
    QFETCH(QColor, expected);
    // Opaque rows take the function without alpha, which thereby has to default to 1; the
    // half-transparent row takes the other one.
    const QColor color = a == 1.0 ? kit::tr_colorWithEasyHue_saturation_brightness(h, s, b)
                                  : kit::tr_colorWithEasyHue_saturation_brightness_alpha(h, s, b, a);
    QVERIFY(color.isValid());
    QCOMPARE(color.spec(), QColor::Hsv);
    // QColor's own comparison also looks at the spec, and some expected colours are given as RGB
    // while the result is HSV. Both are therefore converted and compared at 16 bits a channel.
    QCOMPARE(color.toRgb().rgba64(), expected.toRgb().rgba64());
}

void TestKitUtilities::componentColorsRoundTrip_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<int>("components");
    const QList<QPair<const char *, QColor>> colors{
        {"rgb", QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f)},
        {"hsv", QColor::fromHsvF(0.5f, 0.25f, 0.75f)},
        {"hsl", QColor::fromHslF(0.1f, 0.6f, 0.3f)},
        {"cmyk", QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f)},
    };
    for (const auto &[name, color] : colors) {
        // CMYK has four inks and alpha; the other three models have three channels and alpha.
        const int count = color.spec() == QColor::Cmyk ? 5 : 4;
        QTest::addRow("%s, direct", name) << color << true << count;
        QTest::addRow("%s, through rgb", name) << color << false << count;
    }
}

void TestKitUtilities::componentColorsRoundTrip()
{
    QFETCH(QColor, color);
    QFETCH(bool, direct);
    QFETCH(int, components);
    platform::Capabilities capabilities;
    capabilities.colorsFromCGColors = direct;
    platform::Capabilities::setCurrent(capabilities);

    const kit::ComponentColor raw = kit::tr_CGColorRef(color);
    // Taking a colour apart keeps its own space whatever the capability says; only the way back
    // depends on it.
    QCOMPARE(raw.space, color.spec());
    QCOMPARE(raw.components.size(), components);
    const std::optional<QColor> back = kit::tr_colorWithCGColorRef(&raw);
    QVERIFY(back.has_value());
    // Without the direct path the colour comes back as RGB, so an HSV colour changes its spec but,
    // as the next check shows, not its look.
    QCOMPARE(back->spec(), direct ? color.spec() : QColor::Rgb);
    QCOMPARE(back->toRgb().rgba64(), color.toRgb().rgba64());
}

void TestKitUtilities::componentColorsThatDoNotFit()
{
    QCOMPARE(kit::tr_colorWithCGColorRef(nullptr), std::nullopt);
    // RGB needs four components with alpha, so two give no colour at all rather than a partly
    // filled one.
    const kit::ComponentColor short_{QColor::Rgb, {1.0, 0.0}};
    QCOMPARE(kit::tr_colorWithCGColorRef(&short_), std::nullopt);
    // An invalid colour has no components and turns back into no value, not into black.
    const kit::ComponentColor none = kit::tr_CGColorRef(QColor());
    QVERIFY(none.components.isEmpty());
    QCOMPARE(kit::tr_colorWithCGColorRef(&none), std::nullopt);
}

void TestKitUtilities::imagesByName()
{
    const QImage dot = kit::imageNamed("dot");
    QCOMPARE(dot.size(), QSize(2, 2));
    QCOMPARE(dot.pixelColor(1, 1), QColor(255, 0, 0));
    // Counted once "dot" is loaded, so the lookups below should leave the number as it is.
    const int kept = kit::cachedImageCount();
    // Equal cache keys mean that both images share the same data, so the second lookup did not
    // load it again.
    QCOMPARE(kit::imageNamed("dot").cacheKey(), dot.cacheKey());
    QVERIFY(kit::imageNamed("no-such-image").isNull());
    // The failed lookup is not kept either, so unknown names do not make the cache grow.
    QCOMPARE(kit::cachedImageCount(), kept);
}

QTEST_MAIN(TestKitUtilities)
#include "tst_kitutilities.moc"
