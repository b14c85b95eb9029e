// The buttons: the colour sets, the face and title arithmetic, drawing in both states, press and
// release, the enabled look, hover reports and the cursor, and buttons, cells and the switch as
// an interface file names them.
#include "support/kit/RenderHelpers.h"

#include "kit/buttons/PointerCursor.h"
#include "kit/buttons/TRBlueYosemiteButtonCell.h"
#include "kit/buttons/TRButton.h"
#include "kit/buttons/TRGreenYosemiteButtonCell.h"
#include "kit/buttons/TRNormalYosemiteButton.h"
#include "kit/buttons/TRRedYosemiteButtonCell.h"
#include "kit/buttons/TRYosemiteButton.h"
#include "kit/buttons/TRYosemiteButtonCell.h"
#include "kit/controllers/NibLoader.h"
#include "kit/switch/HYSwitchView.h"
#include "kit/views/TRTitleBarView.h"
#include "kit/views/TRView.h"
#include "kit/views/ViewAlpha.h"

#include <QEnterEvent>
#include <QPainter>

#include <cmath>
#include <functional>

using kitdraw::pixel;
using kitdraw::renderWidget;

namespace {

// The components go through the same float conversion as QColor's own factory, and QColor then
// rounds them to its stored integers. The exact QCOMPAREs on colours below therefore hold only
// when both sides start from the same decimals.
QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// A Yosemite button 80 by 24 with the given cell, set up as an interface file would.
TRYosemiteButton *makeButton(QWidget *parent, const QString &cellClass, bool awake = true)
{
    auto *button = new TRYosemiteButton(parent);
    // The pixel positions sampled and clicked in the tests below count on this size and origin:
    // the right edge is at x = 80, the bottom edge at y = 24.
    button->setGeometry(0, 0, 80, 24);
    button->setCellClass(cellClass);
    button->setText(QStringLiteral("OK"));
    if (awake)
        button->awakeFromNib();
    QCoreApplication::processEvents(); // the hover area's first report, a leave
    return button;
}

// Hands the widget an enter event directly, with no real pointer involved. sendEvent returns after
// delivery, so a caller can check the result on its next line. The global position is mapped from
// the widget to agree with the local (5, 5).
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Stands in as the owner that the interface file's actions are sent to. It only records: presses
// counts button actions, and switches keeps the switch's state as it was at each call, so both the
// number of reports and their values can be compared.
class Owner : public QObject {
    Q_OBJECT
public:
    int presses = 0;
    QList<bool> switches;
public slots:
    void buttonPressed(QObject *) { ++presses; }
    void switchChanged(HYSwitchView *sender) { switches.append(sender->on()); }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot that has a partner ending in _data
// runs once for each row the partner adds, reading the row's columns by name with QFETCH.
class TestButtons : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, and after each row of those with data. The pointer cursor is
    // shared by the whole program, and a failed check returns from its function at once, so
    // without this a hand left up would spoil the next row's arrow checks.
    void cleanup() { kit::PointerCursor::setArrow(); }

    void colourSets_data();
    void colourSets();
    void cornersStayAtThreeWhateverIsSet_data();
    void cornersStayAtThreeWhateverIsSet();
    void faceInset_data();
    void faceInset();
    void titleLandsWhereTheArithmeticPutsIt_data();
    void titleLandsWhereTheArithmeticPutsIt();
    void faceDrawing_data();
    void faceDrawing();
    void pressAndRelease_data();
    void pressAndRelease();
    void otherCellPressesAsQtButton();
    void enabledLook();
    void hover_data();
    void hover();
    void firstReportIsALeave();
    void trackingAreas();
    void fromInterfaceFile();
};

// Two rows for each cell class, released and pressed. The pressed white set takes the same stroke
// and gradient as the blue set at rest, so a white button turns blue under the mouse.
void TestButtons::colourSets_data()
{
    QTest::addColumn<QString>("cellClass");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("stroke");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("gradientStart"); // invalid: no gradient
    QTest::addColumn<QColor>("gradientEnd");
    // A default-made QColor is invalid. In the fill column it means that the cell gives no plain
    // fill, and in the gradient columns that there is no gradient to compare.
    const QColor white(Qt::white), none;
    QTest::newRow("white") << "TRNormalYosemiteButton" << false << rgb(0.15, 0.15, 0.15)
                           << rgb(0.7725, 0.7725, 0.7725) << white << none << none;
    QTest::newRow("white, pressed") << "TRNormalYosemiteButton" << true << white
                                    << rgb(0.1137, 0.451, 0.9961, 0.5) << white << rgb(0.4118, 0.698, 0.9922)
                                    << rgb(0.0, 0.4784, 1.0);
    QTest::newRow("green") << "TRGreenYosemiteButtonCell" << false << white << rgb(0.3608, 0.6627, 0.2549)
                           << none << rgb(0.5373, 0.8627, 0.4235) << rgb(0.3725, 0.6863, 0.2706);
    QTest::newRow("green, pressed") << "TRGreenYosemiteButtonCell" << true << white
                                    << rgb(0.2745, 0.502, 0.1882) << none << rgb(0.4745, 0.7608, 0.3725)
                                    << rgb(0.3216, 0.5882, 0.2314);
    QTest::newRow("red") << "TRRedYosemiteButtonCell" << false << white << rgb(0.9398, 0.2536, 0.334, 0.5)
                         << none << rgb(0.9639, 0.3425, 0.3925) << rgb(0.9725, 0.2471, 0.2824);
    QTest::newRow("red, pressed") << "TRRedYosemiteButtonCell" << true << white
                                  << rgb(0.8375, 0.0, 0.0534, 0.5) << none << rgb(0.9765, 0.3451, 0.3765)
                                  << rgb(0.9882, 0.2, 0.1137);
    QTest::newRow("blue") << "TRBlueYosemiteButtonCell" << false << white << rgb(0.1137, 0.451, 0.9961, 0.5)
                          << white << rgb(0.4118, 0.698, 0.9922) << rgb(0.0, 0.4784, 1.0);
    QTest::newRow("blue, pressed") << "TRBlueYosemiteButtonCell" << true << white
                                   << rgb(0.0353, 0.2588, 0.8784, 0.5) << white << rgb(0.3176, 0.6078, 0.9843)
                                   << rgb(0.0824, 0.4196, 0.8784);
}

void TestButtons::colourSets()
{
    QFETCH(QString, cellClass);
    QFETCH(bool, pressed);
    QFETCH(QColor, title);
    QFETCH(QColor, stroke);
    QFETCH(QColor, fill);
    QFETCH(QColor, gradientStart);
    QFETCH(QColor, gradientEnd);
    // The cell is made from its class name and has no button here, so the unique_ptr is what
    // deletes it.
    std::unique_ptr<kit::ButtonCell> made(kit::ButtonCell::create(cellClass));
    auto *cell = qobject_cast<TRYosemiteButtonCell *>(made.get());
    QVERIFY(cell);
    // The cast above accepts any subclass of TRYosemiteButtonCell, so the exact name is compared
    // as well. Otherwise a lookup that returned a different colour's cell would pass this far.
    QCOMPARE(QString(cell->metaObject()->className()), cellClass);
    // What an interface file stores does not reach an overridden getter.
    cell->setTitleColor(Qt::red);
    cell->setTitleColorPressed(Qt::red);
    cell->setStrokeColor(Qt::red);
    cell->setStrokeColorPressed(Qt::red);
    QCOMPARE(pressed ? cell->titleColorPressed() : cell->titleColor(), title);
    QCOMPARE(pressed ? cell->strokeColorPressed() : cell->strokeColor(), stroke);
    // Two invalid colours compare equal, which is how the green and red rows check that no plain
    // fill is given.
    QCOMPARE(pressed ? cell->backgroundColorPressed() : cell->backgroundColor(), fill);
    const kit::Gradient gradient = pressed ? cell->backgroundGradientPressed() : cell->backgroundGradient();
    // Validity is compared first, so a gradient where none is expected, or a missing one, fails
    // here, and the colours are compared only when both sides have some.
    QCOMPARE(gradient.isValid(), gradientStart.isValid());
    if (gradient.isValid())
        QCOMPARE(gradient.colors(), (QList<QColor>{gradientStart, gradientEnd}));
}

void TestButtons::cornersStayAtThreeWhateverIsSet_data()
{
    QTest::addColumn<double>("radius");
    QTest::newRow("0") << 0.0;
    QTest::newRow("12.5") << 12.5;
    QTest::newRow("-1") << -1.0;
}

// Compares the face before and after a radius is stored, then checks two pixels so that two
// equally wrong pictures cannot pass. With radius 3 the arc's centre is (4.5, 4.5); the middle of
// pixel (1, 1) is 4.24 away, beyond the outline's outer edge at 3.5. With 12.5 the centre would be
// (14, 14), and pixel (6, 1), about 14.6 away, would fall outside and read light.
void TestButtons::cornersStayAtThreeWhateverIsSet()
{
    QFETCH(double, radius);
    QWidget parent;
    TRYosemiteButton *button = makeButton(&parent, "TRNormalYosemiteButton");
    button->setText(QString()); // the face alone
    auto *cell = static_cast<TRYosemiteButtonCell *>(button->buttonCell());
    const QImage asMade = renderWidget(button, Qt::white);
    cell->setCornerRadius(radius);
    QCOMPARE(cell->cornerRadius(), 3.0);
    // Drawn as before: the stored value reaches neither the getter nor the drawing. At radius 3
    // (1, 1) lies outside the arc and its outline, while (6, 1) is on the outline.
    const QImage drawn = renderWidget(button, Qt::white);
    QCOMPARE(drawn, asMade);
    QVERIFY2(pixel(drawn, 1, 1).lightness() > 235, qPrintable(pixel(drawn, 1, 1).name()));
    QVERIFY(pixel(drawn, 6, 1).lightness() < 235);
}

// The inset is taken off all four sides, so the size shrinks by twice its amount: with 1.5, 80 by
// 24 becomes 77 by 21, and with 0.5 it becomes 79 by 23. The origin moves by the inset from
// wherever the frame lies, so (5, 40) becomes (6.5, 41.5).
void TestButtons::faceInset_data()
{
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QRectF>("face");
    QTest::newRow("awake: inset 1.5") << true << QRectF(0, 0, 80, 24) << QRectF(1.5, 1.5, 77, 21);
    QTest::newRow("made in code: inset 0.5") << false << QRectF(0, 0, 80, 24) << QRectF(0.5, 0.5, 79, 23);
    QTest::newRow("22 high") << true << QRectF(0, 0, 60, 22) << QRectF(1.5, 1.5, 57, 19);
    QTest::newRow("frame not at the origin") << true << QRectF(5, 40, 60, 22) << QRectF(6.5, 41.5, 57, 19);
    QTest::newRow("10 high") << true << QRectF(0, 0, 60, 10) << QRectF(1.5, 1.5, 57, 7);
}

void TestButtons::faceInset()
{
    QFETCH(bool, shadow);
    QFETCH(QRectF, frame);
    QFETCH(QRectF, face);
    TRYosemiteButtonCell cell;
    // Waking the cell is what gives it a shadow, and the shadow is what widens the inset from 0.5
    // to 1.5. A cell made in code and never woken keeps the narrow one.
    if (shadow)
        cell.awakeFromNib();
    QCOMPARE(cell.shadow().has_value(), shadow);
    if (shadow) {
        // The offset's y counts upwards: -1 puts the shadow below the face, as the drawing test
        // finds it there and not above.
        QCOMPARE(cell.shadow()->shadowOffset(), QPointF(0, -1));
        QCOMPARE(cell.shadow()->shadowBlurRadius(), 1.0);
        QCOMPARE(cell.shadow()->shadowColor(), QColor::fromRgbF(0, 0, 0, 0.3f));
    }
    QCOMPARE(cell.faceRectForFrame(frame), face);
}

// The row at (5, 40) tells apart a top worked out from the height alone and one added to the
// frame's y. With a title 16.3 high in a frame 22 high, 11 - 8.15 is 2.85, floor gives 2, and the
// box starts at y = 1, not 41.
void TestButtons::titleLandsWhereTheArithmeticPutsIt_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::newRow("80 by 24") << QRectF(0, 0, 80, 24);
    QTest::newRow("the frame's y is replaced, not added to") << QRectF(5, 40, 60, 22);
    QTest::newRow("a title taller than its frame: floor") << QRectF(0, 0, 60, 10);
}

void TestButtons::titleLandsWhereTheArithmeticPutsIt()
{
    QFETCH(QRectF, frame);
    QWidget parent;
    TRYosemiteButton *button = makeButton(&parent, "TRNormalYosemiteButton");
    button->setText(QStringLiteral("Add"));
    // At 14 pixels a title line is about 16.3 high: every row's top lies between two whole
    // numbers, so taking floor matters (at 10 high: -3.15 gives -4, where rounding or cutting
    // the fraction would give -3).
    QFont font = button->font();
    font.setPixelSize(14);
    button->setFont(font);
    // The title's box: the frame's x and width, top at floor(height / 2 - title height / 2) - 1,
    // the title centred across it; drawn here by hand and by the cell, with room for a box
    // that starts above 0.
    const double titleHeight = QFontMetricsF(font).height();
    const QRectF box(frame.x(), std::floor(frame.height() * 0.5 - titleHeight * 0.5) - 1, frame.width(),
                     frame.height());
    // Runs a drawing on a clear image and returns the smallest rectangle round every pixel it
    // touched. Only the place of the ink is compared, so the title's colour does not matter. The
    // shift by (20, 60) keeps ink above y = 0 on the image; in the 10 high frame the box starts at
    // -5.
    const auto ink = [](const std::function<void(QPainter &)> &draw) {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(20, 60);
        draw(painter);
        // The painter has to finish before the image's pixels are read.
        painter.end();
        // A null rectangle united with another gives the other, so the first inked pixel starts
        // the bounds. A drawing with no ink leaves them empty.
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    const QRect expected = ink([&](QPainter &painter) {
        painter.setFont(font);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Add"));
    });
    // No font is set on this painter, so the 14 pixel font has to come from the button. The call
    // must also draw nothing but the title, since a face would widen the bounds.
    const QRect drawn = ink([&](QPainter &painter) {
        static_cast<TRYosemiteButtonCell *>(button->buttonCell())
            ->drawInteriorWithFrame_inView(painter, frame, button);
    });
    // Without this, two drawings that both left no ink would compare equal and pass.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(drawn, expected);
}

// For cells with a gradient, top and bottom are its two end colours; the resting white face has
// the same colour at both. The outline keeps its alpha, because the test works out how it blends
// with what lies beneath.
void TestButtons::faceDrawing_data()
{
    QTest::addColumn<QString>("cellClass");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QColor>("top");    // inside the face, near its top edge
    QTest::addColumn<QColor>("bottom"); // near its bottom edge
    QTest::addColumn<QColor>("outline");
    QTest::newRow("white") << "TRNormalYosemiteButton" << false << QColor(Qt::white) << QColor(Qt::white)
                           << rgb(0.7725, 0.7725, 0.7725);
    QTest::newRow("white, pressed: blue gradient")
        << "TRNormalYosemiteButton" << true << rgb(0.4118, 0.698, 0.9922) << rgb(0.0, 0.4784, 1.0)
        << rgb(0.1137, 0.451, 0.9961, 0.5);
    QTest::newRow("green") << "TRGreenYosemiteButtonCell" << false << rgb(0.5373, 0.8627, 0.4235)
                           << rgb(0.3725, 0.6863, 0.2706) << rgb(0.3608, 0.6627, 0.2549);
    QTest::newRow("red, pressed") << "TRRedYosemiteButtonCell" << true << rgb(0.9765, 0.3451, 0.3765)
                                  << rgb(0.9882, 0.2, 0.1137) << rgb(0.8375, 0.0, 0.0534, 0.5);
}

void TestButtons::faceDrawing()
{
    QFETCH(QString, cellClass);
    QFETCH(bool, pressed);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QFETCH(QColor, outline);
    QWidget parent;
    TRYosemiteButton *button = makeButton(&parent, cellClass);
    button->setText(QString()); // the face alone
    // The flag is set directly, with no mouse event, so this tests the pressed drawing apart from
    // the press handling.
    static_cast<TRYosemiteButtonCell *>(button->buttonCell())->setMouseDown(pressed);
    const QImage drawn = renderWidget(button, Qt::white);
    // The gradient runs over the face's 21 rows from 1.5 to 22.5; sample half a row in.
    auto mix = [](const QColor &a, const QColor &b, double t) {
        // Mixes only red, green and blue and gives an opaque colour: t = 0 is a, t = 1 is b. The
        // alpha of either colour is ignored, so a caller that wants blending passes the alpha as
        // t.
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t));
    };
    // For the pressed white button the red part runs from 0.4118 to 0, so one 21st of the way down
    // it is expected at about 0.392. Column 40 is the middle of the button, well away from the
    // rounded corners.
    QVERIFY(kitdraw::near(pixel(drawn, 40, 3), mix(top, bottom, 1.0 / 21), 6));
    QVERIFY(kitdraw::near(pixel(drawn, 40, 21), mix(top, bottom, 19.0 / 21), 6));
    // The outline, one point wide, centred on the face's edge at y = 1.5: row 1 lies half over
    // the face and half over the white around it.
    const QColor line = pixel(drawn, 40, 1);
    // Worked through for the green part of pressed red: half white and half 0.3451 gives about
    // 0.673, and the outline's 0 at alpha 0.5 brings that to about 0.336. An opaque outline has t
    // = 1 and hides what is under it.
    const QColor under = mix(Qt::white, top, 0.5);
    const QColor expected =
        mix(under, QColor(outline.red(), outline.green(), outline.blue()), outline.alphaF());
    QVERIFY2(kitdraw::near(line, expected, 12), qPrintable(line.name() + " vs " + expected.name()));
    // The shadow falls below the face, not above it.
    QVERIFY(pixel(drawn, 40, 23).lightness() < 250);
    QCOMPARE(pixel(drawn, 40, 0), QColor(Qt::white));
    // The corners are rounded with radius 3: the pixel at (1, 1) lies outside the arc and its
    // outline, where a square corner would put the outline right through it.
    QVERIFY2(pixel(drawn, 1, 1).lightness() > 235, qPrintable(pixel(drawn, 1, 1).name()));
    QVERIFY(pixel(drawn, 6, 1).lightness() < 235);
}

// Each step is a word, with a point in the button's coordinates for mouse steps. pressedAfter
// needs one entry for each step, since the test reads it by the step's index.
void TestButtons::pressAndRelease_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("pressedAfter"); // the cell's flag after each step
    QTest::addColumn<int>("actions");
    QTest::newRow("press, release inside")
        << QStringList{"press 40 12", "release 40 12"} << QList<bool>{true, false} << 1;
    QTest::newRow("release outside") << QStringList{"press 40 12", "release 120 12"}
                                     << QList<bool>{true, false} << 0;
    // The flag stays set while the pointer is outside. Whether the action is sent depends only on
    // where the release falls, not on the path there.
    QTest::newRow("drag out and back")
        << QStringList{"press 40 12", "move 200 50", "move 30 10", "release 30 10"}
        << QList<bool>{true, true, true, false} << 1;
    // The four edge rows fix the hit area as half open: x = 0 and y = 0 count as inside, x = 80
    // and y = 24 as outside.
    QTest::newRow("release on the left edge")
        << QStringList{"press 40 12", "release 0 12"} << QList<bool>{true, false} << 1;
    QTest::newRow("release on the top edge")
        << QStringList{"press 40 12", "release 40 0"} << QList<bool>{true, false} << 1;
    QTest::newRow("release on the right edge")
        << QStringList{"press 40 12", "release 80 12"} << QList<bool>{true, false} << 0;
    QTest::newRow("release on the bottom edge")
        << QStringList{"press 40 12", "release 40 24"} << QList<bool>{true, false} << 0;
    QTest::newRow("disabled press") << QStringList{"disable", "press 40 12", "release 40 12"}
                                    << QList<bool>{false, false, false} << 0;
    // Disabling does not clear the flag at once. The release still clears it, so the cell does not
    // stay drawn as pressed, but no action is sent.
    QTest::newRow("disabled while held")
        << QStringList{"press 40 12", "disable", "release 40 12"} << QList<bool>{true, true, false} << 0;
}

void TestButtons::pressAndRelease()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, pressedAfter);
    QFETCH(int, actions);
    QWidget window;
    window.resize(300, 100);
    TRYosemiteButton *button = makeButton(&window, "TRNormalYosemiteButton");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *cell = static_cast<TRYosemiteButtonCell *>(button->buttonCell());
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList words = steps.at(i).split(' ');
        // A step without coordinates, such as "disable", leaves a null point that goes unused.
        const QPoint at = words.size() == 3 ? QPoint(words[1].toInt(), words[2].toInt()) : QPoint();
        if (words[0] == "press")
            QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
        else if (words[0] == "release")
            QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, at);
        else if (words[0] == "move")
            QTest::mouseMove(button, at);
        else if (words[0] == "disable")
            button->setEnabled(false);
        QCOMPARE(cell->mouseDown(), pressedAfter.at(i));
        // The last step is left out because it is the release, where a click is allowed; the total
        // is checked after the loop.
        if (i + 1 < steps.size())
            QCOMPARE(clicked.count(), 0); // nothing is sent before the release
    }
    QCOMPARE(clicked.count(), actions);
    QVERIFY(!button->isDown()); // Qt's own press state never ran
}

// With a cell that is not a Yosemite one, the button leaves the mouse to QPushButton: isDown()
// goes true on the press, which the Yosemite cells never cause, and a disabled button sends
// nothing.
void TestButtons::otherCellPressesAsQtButton()
{
    QWidget window;
    TRYosemiteButton *button = makeButton(&window, "TRButtonCell");
    QVERIFY(qobject_cast<TRButtonCell *>(button->buttonCell()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    QVERIFY(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    QCOMPARE(clicked.count(), 1);
    // Drawn by Qt: no face of the white set anywhere.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No button cell class"));
    button->setCellClass("NoSuchCell");
    QVERIFY(qobject_cast<TRButtonCell *>(button->buttonCell()));
}

void TestButtons::enabledLook()
{
    QWidget parent;
    auto *fromFile = new TRYosemiteButton(&parent);
    // Disabled before waking, as when the file's properties are applied first. Waking must bring
    // the alpha into line with the state already set; after that, each setEnabled does so itself.
    fromFile->setEnabled(false);
    fromFile->awakeFromNib();
    QCOMPARE(kit::alphaValue(fromFile), 0.5);
    fromFile->setEnabled(true);
    QCOMPARE(kit::alphaValue(fromFile), 1.0);
    fromFile->setEnabled(false);
    QCOMPARE(kit::alphaValue(fromFile), 0.5);
    // Half opacity in the drawing: the white face over black reads mid grey.
    fromFile->setCellClass("TRNormalYosemiteButton");
    fromFile->setGeometry(0, 0, 80, 24);
    QImage drawn(parent.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::black);
    parent.resize(80, 24);
    // Drawing the children alone leaves out the parent's own background, which would cover the
    // black. White at half opacity over black is about 128, and the button has no text, so only
    // the face lies at (40, 12).
    parent.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(qAbs(qGray(drawn.pixel(40, 12)) - 128) < 10);

    auto *inCode = new TRYosemiteButton(&parent); // no awake step: alpha as Qt has it
    // Making a button installs no graphics effect by itself. Disabling it must still dim it,
    // although the button was never woken.
    QCOMPARE(inCode->graphicsEffect(), nullptr);
    inCode->setEnabled(false);
    QCOMPARE(kit::alphaValue(inCode), 0.5);
}

// Hover depends on waking and not on being enabled: disabled buttons still raise the hand, while
// buttons made in code never do.
void TestButtons::hover_data()
{
    QTest::addColumn<bool>("yosemite");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("awake");
    QTest::newRow("Yosemite button") << true << true << true;
    QTest::newRow("Yosemite button, disabled") << true << false << true;
    QTest::newRow("Yosemite button made in code") << true << true << false;
    QTest::newRow("TRButton") << false << true << true;
    QTest::newRow("TRButton, disabled") << false << false << true;
    QTest::newRow("TRButton made in code") << false << true << false;
}

void TestButtons::hover()
{
    QFETCH(bool, yosemite);
    QFETCH(bool, enabled);
    QFETCH(bool, awake);
    QWidget parent;
    // The two classes are cast to QPushButton because both arms of the conditional need one type.
    // Waking then goes through a dynamic_cast, since QPushButton itself knows nothing of
    // NibAwaking.
    QPushButton *button = yosemite ? static_cast<QPushButton *>(new TRYosemiteButton(&parent))
                                   : static_cast<QPushButton *>(new TRButton(&parent));
    button->resize(80, 24);
    button->setEnabled(enabled);
    if (awake)
        dynamic_cast<kit::NibAwaking *>(button)->awakeFromNib();
    // Lets the first report, a leave, arrive now. If it came after the enter below, it would put
    // the arrow back and the check for the hand would fail.
    QCoreApplication::processEvents();
    auto *trButton = qobject_cast<TRButton *>(button);
    QCOMPARE(kit::PointerCursor::current(), Qt::ArrowCursor);

    enter(button);
    QCOMPARE(kit::PointerCursor::current(), awake ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (trButton)
        QCOMPARE(trButton->cell()->hovered(), awake);
    leave(button);
    QCOMPARE(kit::PointerCursor::current(), Qt::ArrowCursor);
    if (trButton)
        QVERIFY(!trButton->cell()->hovered());

    // A button that goes away while the hand is up puts the arrow back.
    enter(button);
    // Deleting the child here is sound although its parent is on the stack: a QObject takes itself
    // out of its parent's list, so the parent does not delete it again.
    delete button;
    QCOMPARE(kit::PointerCursor::current(), Qt::ArrowCursor);
}

void TestButtons::firstReportIsALeave()
{
    // The hand and the hovered flag are both set by hand to the opposite of what is expected, so
    // that the leave has something visible to change. The report comes through the event loop,
    // hence the polling check.
    kit::PointerCursor::setPointingHand();
    QWidget parent;
    auto *button = new TRButton(&parent);
    button->awakeFromNib();
    button->cell()->setHovered(true);
    // Assumed inside, but the pointer is elsewhere: the first report is a leave.
    QTRY_COMPARE(kit::PointerCursor::current(), Qt::ArrowCursor);
    QVERIFY(!button->cell()->hovered());
}

void TestButtons::trackingAreas()
{
    QWidget parent;
    auto *button = new TRButton(&parent);
    button->awakeFromNib();
    kit::TrackingArea *area = button->trackingArea();
    QVERIFY(area);
    QCOMPARE(int(area->options()), 0x381);
    // Making the area again and waking again must leave the same single area on a TRButton. A
    // second one would report each enter and leave twice.
    button->makeTrackingArea();
    button->awakeFromNib();
    QCOMPARE(kit::TrackingArea::trackingAreas(button), QList<kit::TrackingArea *>{area});
    QCOMPARE(TRButton::cellClass(), &TRButtonCell::staticMetaObject);

    auto *yosemite = new TRYosemiteButton(&parent);
    // The area comes from waking, so a button fresh from its constructor has none. Unlike
    // TRButton, this class does not look for an earlier area, and two wakings leave two.
    QVERIFY(!yosemite->trackingArea());
    yosemite->awakeFromNib();
    yosemite->awakeFromNib(); // a new area at every call
    QCOMPARE(kit::TrackingArea::trackingAreas(yosemite).size(), 2);
    QCOMPARE(int(yosemite->trackingArea()->options()), 0x381);
}

// Loads a whole panel and checks that the names in it became the right classes with their
// properties set and their wake step run, then clicks through to the owner's slots.
void TestButtons::fromInterfaceFile()
{
    // Declared before root, so it is destroyed after it, and the loaded widgets never outlive the
    // object their actions go to.
    Owner owner;
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("DrawingPanel", &owner));
    QVERIFY(root);
    auto *add = root->findChild<TRYosemiteButton *>("addButton");
    auto *plain = root->findChild<TRYosemiteButton *>("plainButton");
    auto *help = root->findChild<TRButton *>("helpButton");
    auto *dock = root->findChild<HYSwitchView *>("dockIcon");
    auto *card = root->findChild<TRView *>("card");
    auto *title = root->findChild<TRTitleBarView *>("titleBar");
    // All the lookups are checked together before any pointer is used, since findChild returns
    // null for a wrong name or class.
    QVERIFY(add && plain && help && dock && card && title);

    QVERIFY(qobject_cast<TRGreenYosemiteButtonCell *>(add->buttonCell()));
    QVERIFY(static_cast<TRYosemiteButtonCell *>(add->buttonCell())->shadow()); // the cell woke too
    QCOMPARE(kit::alphaValue(add), 0.5);
    QVERIFY(add->trackingArea());
    QCOMPARE(plain->titleColor(), QColor(10, 20, 30)); // set before the cell was chosen
    QVERIFY(help->trackingArea());
    QCOMPARE(card->backgroundColor(), QColor(30, 60, 90));
    QCOMPARE(card->cornerRadius(), 6.0);
    QCOMPARE(card->backgroundImage().size(), QSize(30, 30));
    QVERIFY(title->gradient().isValid());
    QVERIFY(dock->on());
    QCOMPARE(dock->handleOnFrame(), QRectF(33, -1, 30, 30));

    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    // The half alpha above shows that the file loads this button disabled, and a click would send
    // nothing until it is enabled.
    add->setEnabled(true);
    QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    QCOMPARE(owner.presses, 1);
    QTest::mouseClick(dock, Qt::LeftButton, Qt::NoModifier, QPoint(30, 14));
    // The switch was loaded on, so one click must report exactly one change, to off. The check
    // polls because the report may come after the click returns, whereas the button's press is
    // counted at once.
    QTRY_COMPARE(owner.switches, QList<bool>{false});
}

// Supplies main(), which makes the application object and runs the slots. The moc output is
// included after it because the Q_OBJECT classes are defined in a source file and not in a header.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
