// The tr_ window helpers: the frame arithmetic in the kit's bottom-left numbers, and the same applied to
// real windows (top edge and horizontal centre kept), resizable and full-screen bits.
#include <QtTest>

#include <QMainWindow>

#include "kit/windows/WindowHelpers.h"

class TestWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void frameForContentSize_data();
    void frameForContentSize();
    void resizingKeepsTopEdgeAndCentre_data();
    void resizingKeepsTopEdgeAndCentre();
    void contentSizeTakes37OffTheHeight();
    void windowWithoutContentView();
    void lastResizeRequestWins();
    void setResizable_data();
    void setResizable();
    void resizingAFixedSizeWindow();
    void fullScreenBehaviourAndBit();
};

// Half of the width change goes to each side, and the whole height change goes to the bottom,
// since y counts upwards and the top must stay. For "grow" the content gains 100 by 100: x is 100
// - 50 = 50, y is 100 - 100 = 0, and the size is 500 by 400. The 22 of height outside the content
// is kept.
void TestWindowHelpers::frameForContentSize_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QSizeF>("wanted");
    QTest::addColumn<double>("border");
    QTest::addColumn<QRectF>("expected");
    const QRectF frame(100, 100, 400, 300);
    QTest::newRow("grow") << frame << QSizeF(400, 278) << QSizeF(500, 378) << 0.0 << QRectF(50, 0, 500, 400);
    // The border adds to the height only: 400 + 10 = 410, and the bottom drops by the same 10 to
    // keep the top at 400.
    QTest::newRow("grow with border")
        << frame << QSizeF(400, 278) << QSizeF(500, 378) << 10.0 << QRectF(50, -10, 500, 410);
    QTest::newRow("shrink") << frame << QSizeF(400, 278) << QSizeF(300, 178) << 0.0
                            << QRectF(150, 200, 300, 200);
    QTest::newRow("same size") << frame << QSizeF(400, 278) << QSizeF(400, 278) << 0.0 << frame;
    // An empty content size makes the wanted size pure growth: 400 + 100 wide, 300 + 50 high.
    QTest::newRow("no content view") << frame << QSizeF(0, 0) << QSizeF(100, 50) << 0.0
                                     << QRectF(50, 50, 500, 350);
}

void TestWindowHelpers::frameForContentSize()
{
    QFETCH(QRectF, frame);
    QFETCH(QSizeF, content);
    QFETCH(QSizeF, wanted);
    QFETCH(double, border);
    QFETCH(QRectF, expected);
    const QRectF result = kit::frameForContentSize(frame, content, wanted, border);
    QCOMPARE(result, expected);
    // In bottom-left numbers y plus height is the top edge.
    QCOMPARE(result.y() + result.height(), frame.y() + frame.height());
    QCOMPARE(result.center().x(), frame.center().x());
}

// Selects which helper the test calls. The metatype declaration lets the value travel through
// QtTest's data columns.
enum class Resize { Plain, Border, Original };
Q_DECLARE_METATYPE(Resize)

void TestWindowHelpers::resizingKeepsTopEdgeAndCentre_data()
{
    QTest::addColumn<Resize>("kind");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("expectedClient");
    // The window's client area is its content view: 400 x 300.
    QTest::newRow("grow") << Resize::Plain << false << QSize(500, 380) << QSize(500, 380);
    QTest::newRow("shrink") << Resize::Plain << false << QSize(300, 200) << QSize(300, 200);
    // The border of 10 lands in the height alone: 380 + 10 = 390.
    QTest::newRow("border 10") << Resize::Border << false << QSize(500, 380) << QSize(500, 390);
    QTest::newRow("grow animated") << Resize::Plain << true << QSize(500, 380) << QSize(500, 380);
    QTest::newRow("original") << Resize::Original << false << QSize(440, 260) << QSize(440, 260);
    QTest::newRow("original animated") << Resize::Original << true << QSize(440, 260) << QSize(440, 260);
}

void TestWindowHelpers::resizingKeepsTopEdgeAndCentre()
{
    QFETCH(Resize, kind);
    QFETCH(bool, animated);
    QFETCH(QSize, wanted);
    QFETCH(QSize, expectedClient);
    QWidget window;
    window.setGeometry(200, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken once the window is exposed, when its frame is known.
    const QRect before = window.frameGeometry();

    switch (kind) {
    case Resize::Plain:
        tr_setContentSize_animated(&window, wanted, animated);
        break;
    case Resize::Border:
        tr_setContentSize_animated_customBorderThickness(&window, wanted, animated, 10);
        break;
    case Resize::Original:
        tr_originalSetContentSize_animated(&window, wanted, animated);
        break;
    }
    if (animated)
        QCOMPARE_NE(window.size(), expectedClient); // not yet: it animates
    // Polls while events run, so an animation can finish; a direct resize passes at once.
    QTRY_COMPARE(window.size(), expectedClient);
    const QRect after = window.frameGeometry();
    QCOMPARE(after.top(), before.top());
    // Uses left and width because QRect's right() is one less than their sum, and divides by 2.0
    // to keep half pixels.
    QCOMPARE(after.left() + after.width() / 2.0, before.left() + before.width() / 2.0);
}

// Only this getter takes off 37: 300 gives 263 and 240 gives 203. The setter must not build on it:
// growing 400 by 300 to a height of 380 adds 80, whereas from 263 it would add 117.
void TestWindowHelpers::contentSizeTakes37OffTheHeight()
{
    QWidget window;
    window.resize(400, 300);
    QCOMPARE(tr_contentSize(&window), QSizeF(400, 263));

    QMainWindow mainWindow;
    auto *central = new QWidget;
    mainWindow.setCentralWidget(central);
    // Sized by hand; the main window is not shown, so its layout does not replace this size.
    central->resize(320, 240);
    QCOMPARE(kit::contentView(&mainWindow), central);
    QCOMPARE(tr_contentSize(&mainWindow), QSizeF(320, 203));
}

// A main window without a central widget counts as having content of 0 by 0. The getter then
// returns a height of -37, so callers must expect a negative value. The setter adds the full 100
// by 50 to 300 by 200 and moves x by half of 100.
void TestWindowHelpers::windowWithoutContentView()
{
    QMainWindow window;
    window.setGeometry(200, 100, 300, 200);
    QVERIFY(!kit::contentView(&window));
    QCOMPARE(tr_contentSize(&window), QSizeF(0, -37));
    tr_setContentSize_animated(&window, QSizeF(100, 50), false);
    QCOMPARE(window.geometry(), QRect(150, 100, 400, 250));
}

void TestWindowHelpers::lastResizeRequestWins()
{
    QWidget window;
    window.setGeometry(200, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Still running when the next call arrives, which therefore has to cancel it.
    tr_originalSetContentSize_animated(&window, QSizeF(600, 500), true);
    tr_setContentSize_animated(&window, QSizeF(300, 200), false);
    QCOMPARE(window.size(), QSize(300, 200));
    // Well past the animation's end, nothing has moved the window back towards 600 x 500.
    QTest::qWait(kit::kPlatformResizeAnimationMs + 100);
    // Compares the position as well as the size: going from 400 to 300 wide moves x from 200 to
    // 250, and the top stays at 100.
    QCOMPARE(window.geometry(), QRect(250, 100, 300, 200));
}

void TestWindowHelpers::setResizable_data()
{
    QTest::addColumn<bool>("startResizable");
    QTest::addColumn<bool>("flag");
    QTest::newRow("resizable, YES") << true << true;
    QTest::newRow("resizable, NO") << true << false;
    QTest::newRow("fixed, YES") << false << true;
    QTest::newRow("fixed, NO") << false << false;
}

void TestWindowHelpers::setResizable()
{
    QFETCH(bool, startResizable);
    QFETCH(bool, flag);
    QWidget window;
    window.resize(400, 300);
    // Set before the style mask, so that the rows starting as fixed already have limits to
    // remember and bring back.
    window.setMinimumSize(200, 100);
    kit::setStyleMask(&window, kit::WindowStyleMaskFullSizeContentView |
                                   (startResizable ? quint64(kit::WindowStyleMaskResizable) : 0));
    const quint64 before = kit::styleMask(&window);
    QCOMPARE(bool(before & kit::WindowStyleMaskResizable), startResizable);

    tr_setResizable(&window, flag);
    const quint64 after = kit::styleMask(&window);
    // No bit other than the resizable one may change; the full-size content bit set above is there
    // to catch that.
    QCOMPARE(after, (before & ~quint64(kit::WindowStyleMaskResizable)) |
                        (flag ? quint64(kit::WindowStyleMaskResizable) : quint64(0)));
    // A fixed window is one whose minimum and maximum size are equal.
    QCOMPARE(window.minimumSize() == window.maximumSize(), !flag);
    if (flag)
        QCOMPARE(window.minimumSize(), QSize(200, 100)); // the limits from before come back
    QCOMPARE(window.size(), QSize(400, 300));
}

// Fixed size binds the user, not the helper: the resize must get past the equal limits, with x
// going to 200 - 50 = 150, and leave the window fixed afterwards.
void TestWindowHelpers::resizingAFixedSizeWindow()
{
    QWidget window;
    window.setGeometry(200, 100, 400, 300);
    tr_setResizable(&window, false);
    tr_setContentSize_animated(&window, QSizeF(500, 200), false);
    QCOMPARE(window.geometry(), QRect(150, 100, 500, 200));
    QVERIFY(!(kit::styleMask(&window) & kit::WindowStyleMaskResizable));
}

void TestWindowHelpers::fullScreenBehaviourAndBit()
{
    QWidget window;
    kit::setCollectionBehavior(&window, 1u << 4);
    tr_enableFullScreen(&window);
    // 129 is 128 + 1, so the 16 set beforehand must be gone.
    QCOMPARE(kit::collectionBehavior(&window), quint64(129));
    // Puts the 16 back, so that disabling has both it and the 128 to clear and must leave only the
    // 1.
    kit::setCollectionBehavior(&window, kit::collectionBehavior(&window) | (1u << 4));
    tr_disableFullScreen(&window);
    QCOMPARE(kit::collectionBehavior(&window), quint64(1));

    window.resize(300, 200);
    window.show();
    QVERIFY(!tr_isFullScreen(&window));
    window.showFullScreen();
    QVERIFY(tr_isFullScreen(&window));
    // Changing the resizable bit must not take the window out of full screen.
    tr_setResizable(&window, false);
    QVERIFY(tr_isFullScreen(&window));
    window.showNormal();
    QVERIFY(!tr_isFullScreen(&window));
}

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
