// The drawing views: TRView's fill, border, corners, shadow and image, its redisplay marks and its
// controller in the responder chain; the visual-effect views on both kinds of desktop; the
// gradient view; the title-bar band and its older outline; the scroll view that does not scroll.
#include "support/kit/RenderHelpers.h"

#include "kit/controllers/KitRegistry.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/views/AutoresizingMask.h"
#include "kit/views/TRGradientView.h"
#include "kit/views/TRNoScrollView.h"
#include "kit/views/TRTintedVisualEffectView.h"
#include "kit/views/TRTitleBarView.h"
#include "kit/views/TRView.h"
#include "kit/views/TRVisualEffectView.h"
#include "kit/views/ViewAlpha.h"
#include "kit/views/VisualEffectView.h"
#include "platform/Capabilities.h"

#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QScrollBar>
#include <QVBoxLayout>

using kitdraw::pixel;
using kitdraw::renderWidget;
using platform::Capabilities;

namespace {

// Starts from a default-constructed Capabilities, overrides two fields and installs the result
// through a static setter, so it outlives the test body that made the call. cleanup() undoes it
// after each row. Call this before building the views under test, as every caller here does.
void setCapabilities(bool visualEffectViews, bool controllersInChain)
{
    Capabilities capabilities;
    capabilities.visualEffectViews = visualEffectViews;
    capabilities.clickGestureRecognizers = controllersInChain;
    Capabilities::setCurrent(capabilities);
}

// The colour is taken by value, so the caller's copy keeps its alpha. The same helper produces the
// expected colours of the tint and fill tests, so both sides of a comparison round the alpha the
// same way.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A controller that answers one action.
class Controller : public QObject {
    Q_OBJECT
public:
    int pings = 0;
public slots:
    // Has to stay a slot with one object argument: the test sends the action by name, as "ping:",
    // and counts how often it lands here.
    void ping(QObject *) { ++pings; }
};

// Counts the wheel events that get past the view.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    // Qt hands a wheel event on to the parent widget while nobody accepts it, so a child that
    // ignores the event shows up in the count. Accepting it here ends the journey.
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// A 40 by 30 view filling a host of its size: a view's alpha applies where the view is
// composited into what holds it, so it is drawn through the host.
struct HostedView {
    // Must stay declared before the view: members are initialised in declaration order, and the
    // view's initialiser passes the host as parent. The host also owns the view and deletes it.
    QWidget host;
    TRView *view = new TRView(&host);
    HostedView()
    {
        host.resize(40, 30);
        view->resize(40, 30);
    }
};

// Delivers one downward wheel turn to the middle of the target. The pixel delta is null, so only
// the angle delta of -240 counts, two notches of 120. sendEvent() is synchronous, so a scroll
// bar's value or a wheel counter can be read on the next line.
void sendWheel(QWidget *target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TestDrawingViews : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each data row, also when a check has failed and left the test early,
    // so no row inherits the desktop that the row before it set up.
    void cleanup() { Capabilities::reset(); }

    void registeredForInterfaceFiles_data();
    void registeredForInterfaceFiles();
    void fillAlpha_data();
    void fillAlpha();
    void oneAlphaForTheWholeView_data();
    void oneAlphaForTheWholeView();
    void cornersBorderAndImage_data();
    void cornersBorderAndImage();
    void shadowFallsUnderFillOnly_data();
    void shadowFallsUnderFillOnly();
    void redisplayMarks_data();
    void redisplayMarks();
    void controllerInResponderChain_data();
    void controllerInResponderChain();
    void actionReachesControllerOnOlderDesktops_data();
    void actionReachesControllerOnOlderDesktops();
    void visualEffectViews_data();
    void visualEffectViews();
    void tintedDrawsAlternateColour();
    void gradientView_data();
    void gradientView();
    void titleBar_data();
    void titleBar();
    void titleBarOlderPath();
    void noScrollView_data();
    void noScrollView();
};

void TestDrawingViews::registeredForInterfaceFiles_data()
{
    QTest::addColumn<QString>("className");
    for (const char *name :
         {"TRView", "TRVisualEffectView", "TRTintedVisualEffectView", "TRGradientView", "TRTitleBarView",
          "TRNoScrollView", "TRYosemiteButton", "TRButton", "HYSwitchView"})
        QTest::newRow(name) << QString(name);
}

// Builds each widget from nothing but its class name. The parent on the stack owns the result and
// deletes it.
void TestDrawingViews::registeredForInterfaceFiles()
{
    QFETCH(QString, className);
    QWidget parent;
    QWidget *widget = kit::createRegisteredWidget(className, &parent);
    QVERIFY(widget);
    // metaObject() reports the nearest class that carries Q_OBJECT, so this fails both for a wrong
    // registration and for a registered class that lacks the macro.
    QCOMPARE(QString(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget(), &parent);
    // The cast gives null for a widget that does not implement NibAwaking. TRNoScrollView alone is
    // excused; the other rows must have the interface.
    QVERIFY(dynamic_cast<kit::NibAwaking *>(widget) || className == "TRNoScrollView");
}

// The two alphas multiply: 0.8 in the colour and 0.5 on the view leave 0.4 in the drawn pixel.
void TestDrawingViews::fillAlpha_data()
{
    QTest::addColumn<double>("colorAlpha");
    QTest::addColumn<double>("viewAlpha");
    QTest::addColumn<double>("drawnAlpha");
    QTest::newRow("0.8 at view alpha 0.5") << 0.8 << 0.5 << 0.4;
    QTest::newRow("0.8 at view alpha 1") << 0.8 << 1.0 << 0.8;
    QTest::newRow("opaque at view alpha 0.25") << 1.0 << 0.25 << 0.25;
}

void TestDrawingViews::fillAlpha()
{
    QFETCH(double, colorAlpha);
    QFETCH(double, viewAlpha);
    QFETCH(double, drawnAlpha);
    HostedView hosted;
    TRView *view = hosted.view;
    view->setBackgroundColor(withAlpha(QColor(200, 40, 40), colorAlpha));
    view->setAlphaValue(viewAlpha);
    const QImage image = renderWidget(&hosted.host);
    // Red, green and blue stay those of the fill and only the alpha drops, so the host must be
    // rendered on a transparent ground for this to hold.
    KITDRAW_COMPARE_COLOR(pixel(image, 20, 15), withAlpha(QColor(200, 40, 40), drawnAlpha));
}

// Each sample point lies inside the part it tests: (1, 15) is within the 6 wide border at the left
// edge, and (20, 15) is the middle of the 40 by 30 view, which the subview at (10, 5), 20 by 20,
// covers too.
void TestDrawingViews::oneAlphaForTheWholeView_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");    // as drawn at view alpha 1
    QTest::addColumn<bool>("throughKit"); // the alpha set through the kit's helper, not the view
    QTest::newRow("fill") << "fill" << QPoint(20, 15) << QColor(200, 40, 40) << false;
    QTest::newRow("border") << "border" << QPoint(1, 15) << QColor(0, 0, 200) << false;
    QTest::newRow("image") << "image" << QPoint(20, 15) << QColor(0, 160, 0) << false;
    QTest::newRow("subview") << "subview" << QPoint(20, 15) << QColor(250, 200, 0) << false;
    QTest::newRow("subview, alpha through the kit")
        << "subview" << QPoint(20, 15) << QColor(250, 200, 0) << true;
}

// Draws one part, samples it at alpha 1, then halves the view's alpha and samples again. The alpha
// has to act once on the finished picture: a part that ignored it would keep alpha 1, and one that
// applied it twice would end at 0.25.
void TestDrawingViews::oneAlphaForTheWholeView()
{
    QFETCH(QString, part);
    QFETCH(QPoint, at);
    QFETCH(QColor, color);
    QFETCH(bool, throughKit);
    HostedView hosted;
    TRView *view = hosted.view;
    if (part == "fill") {
        view->setBackgroundColor(color);
    } else if (part == "border") {
        view->setBorderColor(color);
        view->setBorderWidth(6);
    } else if (part == "image") {
        QImage solid(8, 8, QImage::Format_ARGB32);
        solid.fill(color);
        view->setBackgroundImage(solid);
    } else {
        auto *subview = new QWidget(view);
        subview->setGeometry(10, 5, 20, 20);
        // A plain child widget does not paint its palette's Window colour by itself; without this
        // flag the sample would show what lies under the subview.
        subview->setAutoFillBackground(true);
        QPalette palette = subview->palette();
        palette.setColor(QPalette::Window, color);
        subview->setPalette(palette);
    }
    // Proves that the part is really drawn at this point before the alpha changes.
    KITDRAW_COMPARE_COLOR(pixel(renderWidget(&hosted.host), at.x(), at.y()), color);
    // The helper and the view's own setter are two ways to the same value: both rows must give the
    // same pixel, and both getters must then report 0.5.
    if (throughKit)
        kit::setAlphaValue(view, 0.5);
    else
        view->setAlphaValue(0.5);
    KITDRAW_COMPARE_COLOR(pixel(renderWidget(&hosted.host), at.x(), at.y()), withAlpha(color, 0.5));
    QCOMPARE(view->alphaValue(), 0.5);
    QCOMPARE(kit::alphaValue(view), 0.5);
}

// A border needs both a valid colour and a width above 0; with either one missing, the fill
// reaches the edge. The last row shows that the image is drawn over the border and is not clipped
// to the rounded corner.
void TestDrawingViews::cornersBorderAndImage_data()
{
    QTest::addColumn<double>("cornerRadius");
    QTest::addColumn<QColor>("borderColor");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QColor>("corner"); // at (0, 0)
    QTest::addColumn<QColor>("edge");   // at (20, 0), on the top edge
    // The default-constructed colour is invalid, which stands for no border colour.
    const QColor red(200, 0, 0), blue(0, 0, 200), green(0, 160, 0), none;
    QTest::newRow("square, no border") << 0.0 << none << 0.0 << false << red << red;
    // With radius 8 the corner arc is centred on (8, 8). The middle of pixel (0, 0) is about 10.6
    // away from there, outside the fill, so it stays transparent, while (20, 0) is on the straight
    // part of the edge.
    QTest::newRow("rounded, no border") << 8.0 << none << 0.0 << false << QColor(Qt::transparent) << red;
    QTest::newRow("square, border") << 0.0 << blue << 4.0 << false << blue << blue;
    QTest::newRow("border colour, width 0") << 0.0 << blue << 0.0 << false << red << red;
    QTest::newRow("width, no border colour") << 0.0 << none << 4.0 << false << red << red;
    QTest::newRow("rounded, image over the corner") << 8.0 << blue << 4.0 << true << green << green;
}

void TestDrawingViews::cornersBorderAndImage()
{
    QFETCH(double, cornerRadius);
    QFETCH(QColor, borderColor);
    QFETCH(double, borderWidth);
    QFETCH(bool, image);
    QFETCH(QColor, corner);
    QFETCH(QColor, edge);
    TRView view;
    view.resize(40, 30);
    view.setBackgroundColor(QColor(200, 0, 0));
    view.setCornerRadius(cornerRadius);
    view.setBorderColor(borderColor);
    view.setBorderWidth(borderWidth);
    if (image) {
        // Smaller than the view on purpose. The corner, the top edge and the centre must all turn
        // green, so the image has to be spread over the whole view; one solid colour keeps the
        // result independent of how the pixels are scaled.
        QImage solid(8, 8, QImage::Format_ARGB32);
        solid.fill(QColor(0, 160, 0));
        view.setBackgroundImage(solid);
    }
    const QImage drawn = renderWidget(&view);
    KITDRAW_COMPARE_COLOR(pixel(drawn, 0, 0), corner);
    KITDRAW_COMPARE_COLOR(pixel(drawn, 20, 0), edge);
    // A border of 4 does not reach the middle, so only the fill or the image can show here.
    KITDRAW_COMPARE_COLOR(pixel(drawn, 20, 15), image ? QColor(0, 160, 0) : QColor(200, 0, 0));
}

void TestDrawingViews::shadowFallsUnderFillOnly_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("shadowShows");
    QTest::newRow("fill casts") << true << false << true;
    QTest::newRow("image casts nothing") << false << true << false;
    QTest::newRow("nothing drawn, nothing cast") << false << false << false;
}

// Looks at a pixel that the rounded shape leaves free but its shadow covers. An image of the same
// outline takes the place of the fill in the second row, so the only difference is what was drawn,
// not its shape.
void TestDrawingViews::shadowFallsUnderFillOnly()
{
    QFETCH(bool, fill);
    QFETCH(bool, image);
    QFETCH(bool, shadowShows);
    TRView view;
    view.resize(40, 40);
    view.setCornerRadius(10);
    if (fill)
        view.setBackgroundColor(QColor(250, 250, 250));
    if (image) {
        // Opaque only where the rounded fill would be, so the corner shows what lies under it.
        QImage disc(40, 40, QImage::Format_ARGB32);
        disc.fill(Qt::transparent);
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
        // Finishes the drawing before the image is handed to the view; the image should not be
        // copied while a painter is still active on it.
        painter.end();
        view.setBackgroundImage(disc);
    }
    // The offset counts y upwards, so -5 moves the shadow down on the screen. Were the sign read
    // the other way, the shadow would cover pixel (1, 2), and the last check would fail.
    view.setShadow(kit::Shadow(Qt::black, QPointF(0, -5), 0));
    const QImage drawn = renderWidget(&view);
    // Outside the rounded bottom-left corner, where the shape moved 5 down still covers.
    const QColor below = pixel(drawn, 1, 37);
    // Nearly opaque and nearly black means shadow: the fill is almost white, and an uncovered
    // pixel has alpha 0.
    QCOMPARE(below.alpha() > 200 && below.lightness() < 40, shadowShows);
    // Nothing above the shape: the shadow falls down, not up.
    QCOMPARE(pixel(drawn, 1, 2).alpha(), 0);
}

// Only a background colour that differs from the current one marks the view, whereas an image or a
// shadow marks it whatever is passed. Border colour, border width and corner radius leave it
// unmarked, so code that changes those cannot rely on the mark to get a redraw.
void TestDrawingViews::redisplayMarks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("marked");
    QTest::newRow("same background colour") << "background same" << false;
    QTest::newRow("other background colour") << "background other" << true;
    QTest::newRow("background image") << "image" << true;
    QTest::newRow("shadow") << "shadow" << true;
    QTest::newRow("border colour") << "border colour" << false;
    QTest::newRow("border width") << "border width" << false;
    QTest::newRow("corner radius") << "corner radius" << false;
}

void TestDrawingViews::redisplayMarks()
{
    QFETCH(QString, change);
    QFETCH(bool, marked);
    TRView view;
    view.resize(20, 20);
    view.setBackgroundColor(Qt::red);
    // Drawing clears the mark that the first colour left. Without this step the rows that expect
    // no mark would fail for the wrong reason.
    renderWidget(&view);
    QVERIFY(!view.needsDisplay());
    // Spelled as a QColor here and as a Qt::GlobalColor above: the setter has to compare the
    // colours themselves.
    if (change == "background same")
        view.setBackgroundColor(QColor(Qt::red));
    else if (change == "background other")
        view.setBackgroundColor(Qt::blue);
    else if (change == "image")
        view.setBackgroundImage(QImage());
    else if (change == "shadow")
        view.setShadow(kit::Shadow());
    else if (change == "border colour")
        view.setBorderColor(Qt::blue);
    else if (change == "border width")
        view.setBorderWidth(3);
    else if (change == "corner radius")
        view.setCornerRadius(5);
    QCOMPARE(view.needsDisplay(), marked);
}

void TestDrawingViews::controllerInResponderChain_data()
{
    QTest::addColumn<bool>("controllersInChain");
    QTest::newRow("desktop links controllers itself") << true;
    QTest::newRow("older desktop: the view links them") << false;
}

// Follows one view through setting, swapping, moving and clearing its controller. On the older
// desktop the chain runs view, controller, parent; on the other the view's next responder is its
// parent throughout, although viewController() still returns what was set.
void TestDrawingViews::controllerInResponderChain()
{
    QFETCH(bool, controllersInChain);
    setCapabilities(false, controllersInChain);
    QWidget parent;
    auto *view = new TRView(&parent);
    Controller a, b;
    QCOMPARE(view->nextResponder(), &parent);

    view->setViewController(&a);
    QCOMPARE(view->viewController(), &a);
    // The cast gives both branches one pointer type, since a QWidget pointer and a Controller
    // pointer have none in common that the compiler would pick.
    QCOMPARE(view->nextResponder(), controllersInChain ? static_cast<QObject *>(&parent) : &a);

    view->setViewController(&b);
    QCOMPARE(view->nextResponder(), controllersInChain ? static_cast<QObject *>(&parent) : &b);
    // Holds on both desktops: after the swap, the kit's own lookup must no longer find the first
    // controller.
    QVERIFY(kit::controllerForWidget(view) != &a);

    // Moved to another parent, the controller stays right after the view.
    QWidget other;
    // From here the view belongs to the second parent, which is declared last and so destroyed
    // first, taking the view with it while both controllers still exist.
    view->setParent(&other);
    QCOMPARE(view->nextResponder(), controllersInChain ? static_cast<QObject *>(&other) : &b);

    // Null takes the controller out of the chain, and the view leads straight to its present
    // parent again.
    view->setViewController(nullptr);
    QCOMPARE(view->viewController(), nullptr);
    QCOMPARE(view->nextResponder(), &other);
}

void TestDrawingViews::actionReachesControllerOnOlderDesktops_data()
{
    // Rows go to whichever test's data function is running, so calling the other function fills
    // this test's table with the same two desktops.
    controllerInResponderChain_data();
}

// Sends an action from a focused field inside the view. On the older desktop it climbs from the
// field to the view and on to the controller that the view linked in, which counts one ping.
void TestDrawingViews::actionReachesControllerOnOlderDesktops()
{
    QFETCH(bool, controllersInChain);
    setCapabilities(false, controllersInChain);
    QWidget window;
    auto *view = new TRView(&window);
    auto *field = new QLineEdit(view);
    Controller controller;
    view->setViewController(&controller);
    window.show();
    window.activateWindow();
    field->setFocus();
    // Activation comes from the window system and may arrive later, so the focus is polled.
    // Sending the action earlier could start it from no focused widget at all.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    kit::sendAction(QStringLiteral("ping:"), field);
    // Where the desktop links controllers itself, it does so for the controller's own view,
    // which this one is not.
    QCOMPARE(controller.pings, controllersInChain ? 0 : 1);
}

void TestDrawingViews::visualEffectViews_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("tinted");
    QTest::addColumn<bool>("withinWindow");
    QTest::addColumn<bool>("backgroundColor");
    QTest::newRow("no effect views: plain") << false << false << false << true;
    QTest::newRow("no effect views: tinted") << false << true << false << true;
    QTest::newRow("plain") << true << false << false << true;
    QTest::newRow("plain, within window") << true << false << true << true;
    QTest::newRow("tinted") << true << true << false << true;
    QTest::newRow("tinted, within window") << true << true << true << true;
    QTest::newRow("tinted, no background colour") << true << true << false << false;
}

// Configures the view, wakes it as an interface file would, and then looks at the children it
// built. Without effect views it keeps and paints its own colour. With them it gets an effect view
// behind its subviews and gives up its own colour; in the tinted class the colour moves into a
// gradient view inside the effect view.
void TestDrawingViews::visualEffectViews()
{
    QFETCH(bool, available);
    QFETCH(bool, tinted);
    QFETCH(bool, withinWindow);
    QFETCH(bool, backgroundColor);
    setCapabilities(available, true);
    const QColor fill(40, 90, 200);
    QWidget parent;
    parent.resize(200, 100);
    parent.show(); // hidden widgets get their resize events only when shown
    TRVisualEffectView *view =
        tinted ? new TRTintedVisualEffectView(&parent) : new TRVisualEffectView(&parent);
    view->setGeometry(0, 0, 100, 60);
    view->show();
    // Exists before awakeFromNib(), so that there is a subview for the effect view to be placed
    // behind.
    auto *label = new QWidget(view);
    if (backgroundColor)
        view->setBackgroundColor(fill);
    // Colour and blending choice are both in place before awakeFromNib(), and the checks below
    // cover only that order.
    view->setWithinWindow(withinWindow);
    view->awakeFromNib();

    // Direct children only: an effect view nested deeper would not count, and its index among the
    // view's children is checked next.
    auto *effect = view->findChild<kit::VisualEffectView *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(effect != nullptr, available);
    // The fallback ends here, since the remaining checks all need an effect view.
    if (!available) {
        QCOMPARE(view->backgroundColor(), fill);
        KITDRAW_COMPARE_COLOR(pixel(renderWidget(view), 50, 30), fill);
        return;
    }
    // The view's own colour must be gone, otherwise it would paint an opaque fill under the
    // effect.
    QVERIFY(!view->backgroundColor().isValid());
    QCOMPARE(view->children().indexOf(effect), 0); // behind the existing subviews
    QVERIFY(view->children().indexOf(label) > 0);
    QCOMPARE(effect->geometry(), QRect(0, 0, 100, 60));
    QCOMPARE(effect->material(),
             tinted ? int(kit::VisualEffectView::MaterialDark) : int(kit::VisualEffectView::MaterialLight));
    QCOMPARE(effect->blendingMode(), withinWindow ? int(kit::VisualEffectView::BlendingModeWithinWindow)
                                                  : int(kit::VisualEffectView::BlendingModeBehindWindow));
    // The view asks for a layer only when it blends within the window.
    QCOMPARE(view->wantsLayer(), withinWindow);
    if (tinted) {
        QCOMPARE(effect->state(), int(kit::VisualEffectView::StateActive));
        // Searched at any depth below the effect view, since the tint belongs to it and not to the
        // outer view.
        auto *tint = effect->findChild<TRGradientView *>();
        QVERIFY(tint);
        // Both ends get the same colour, so the gradient is flat: the fill at alpha 0.3. Without a
        // background colour both ends stay invalid, and a gradient view with an invalid end draws
        // nothing, as the gradientView rows show.
        QCOMPARE(tint->startColor(), backgroundColor ? withAlpha(fill, 0.3) : QColor());
        QCOMPARE(tint->endColor(), tint->startColor());
        view->resize(140, 80);
        QCOMPARE(tint->size(), QSize(140, 80));
        if (backgroundColor) {
            const QImage drawn = renderWidget(tint);
            KITDRAW_COMPARE_COLOR(pixel(drawn, 10, 10), withAlpha(fill, 0.3));
            // This point is outside the former 100 by 60, so it is filled only if the tint draws
            // over its new size.
            KITDRAW_COMPARE_COLOR(pixel(drawn, 130, 70), withAlpha(fill, 0.3));
        }
    } else {
        view->resize(140, 80);
    }
    // Reached by both classes after the resize from 100 by 60: the effect view must follow its
    // parent, with or without a tint.
    QCOMPARE(effect->size(), QSize(140, 80));
}

// Runs without effect views, so the view paints itself. The alternate colour replaces the
// background colour in the picture only, and the getter must go on returning the original.
void TestDrawingViews::tintedDrawsAlternateColour()
{
    setCapabilities(false, true);
    TRTintedVisualEffectView view;
    view.resize(30, 30);
    view.setBackgroundColor(QColor(10, 20, 30));
    view.awakeFromNib();
    KITDRAW_COMPARE_COLOR(pixel(renderWidget(&view), 15, 15), QColor(10, 20, 30));
    view.setAlternateBackgroundColor(QColor(220, 120, 20));
    KITDRAW_COMPARE_COLOR(pixel(renderWidget(&view), 15, 15), QColor(220, 120, 20));
    QCOMPARE(view.backgroundColor(), QColor(10, 20, 30));
    QVERIFY(!view.needsDisplay()); // swapping the colour for the drawing schedules nothing
}

void TestDrawingViews::gradientView_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("end");
    QTest::addColumn<QPoint>("near"); // where the start colour should be
    QTest::addColumn<QPoint>("far");  // where the end colour should be
    // Pure red and pure blue share no channel, so swapped ends or a wrong axis cannot pass as the
    // right colour.
    const QColor red(255, 0, 0), blue(0, 0, 255);
    QTest::newRow("horizontal: start at the left") << false << red << blue << QPoint(0, 20) << QPoint(99, 20);
    // The view is 100 by 40, so x 99 and y 39 are its last column and row.
    QTest::newRow("vertical: start at the top") << true << red << blue << QPoint(50, 0) << QPoint(50, 39);
    QTest::newRow("equal colours: flat") << true << blue << blue << QPoint(0, 0) << QPoint(99, 39);
    QTest::newRow("no end colour") << false << red << QColor() << QPoint(0, 20) << QPoint(99, 20);
    QTest::newRow("no start colour") << true << QColor() << blue << QPoint(50, 0) << QPoint(50, 39);
}

void TestDrawingViews::gradientView()
{
    QFETCH(bool, vertical);
    QFETCH(QColor, start);
    QFETCH(QColor, end);
    QFETCH(QPoint, near);
    QFETCH(QPoint, far);
    TRGradientView view(QRect(0, 0, 100, 40), start, end);
    view.setIsVertical(vertical);
    const QImage drawn = renderWidget(&view);
    // One valid colour is not enough: if either end is missing the whole view stays transparent,
    // including the end whose colour is known.
    const bool draws = start.isValid() && end.isValid();
    KITDRAW_COMPARE_COLOR(pixel(drawn, near.x(), near.y()), draws ? start : QColor(Qt::transparent));
    KITDRAW_COMPARE_COLOR(pixel(drawn, far.x(), far.y()), draws ? end : QColor(Qt::transparent));
}

void TestDrawingViews::titleBar_data()
{
    QTest::addColumn<bool>("visualEffectViews");
    QTest::newRow("plain band") << true;
    QTest::newRow("older outline") << false;
}

// Checks the band row by row at a height of 22: white in row 0, grey in row 20, the line in row
// 21. The two desktops may differ only in the top-right corner.
void TestDrawingViews::titleBar()
{
    QFETCH(bool, visualEffectViews);
    setCapabilities(visualEffectViews, true);
    TRTitleBarView view;
    view.resize(100, 22);
    view.awakeFromNib();
    QCOMPARE(view.shadowColor(), QColor::fromRgbF(0.549f, 0.549f, 0.549f, 0.8f));
    // The black ground makes anything left undrawn come out dark, which is how the cut corner is
    // recognised.
    const QImage drawn = renderWidget(&view, Qt::black);
    const QColor top = pixel(drawn, 50, 0);
    // The last row above the line. Its red value serves below as the colour that the line is laid
    // over.
    const QColor low = pixel(drawn, 50, 20);
    QVERIFY2(top.lightness() > 245, qPrintable(top.name())); // white at the top edge
    QVERIFY2(qAbs(low.red() - 206) < 8 && low.green() < low.red(), qPrintable(low.name())); // grey lower down
    // The one-point line over the gradient at the bottom edge, across the whole width.
    for (int x : {0, 50, 99}) {
        const QColor line = pixel(drawn, x, 21);
        // 0.549 of 255 is about 140. With 206 in the band this gives 112 + 41.2, about 153, and
        // the check allows 6 either way.
        const double expected = 0.8 * 140 + 0.2 * low.red(); // 0.549 grey at 0.8 over the band
        QVERIFY2(qAbs(line.red() - expected) < 6, qPrintable(line.name()));
    }
    // The curved top-right corner only on the older path; the other corners are square.
    QCOMPARE(pixel(drawn, 99, 0).lightness() < 30, !visualEffectViews);
    QVERIFY(pixel(drawn, 0, 0).lightness() > 245);
    // Taken from row 20, above the line, so that it shows the band itself reaching the right edge
    // near the bottom.
    QVERIFY(pixel(drawn, 99, 20).lightness() > 150);
}

// Works on the path alone, without drawing: first the outline as built, then the same outline
// mirrored about the middle of the bounds.
void TestDrawingViews::titleBarOlderPath()
{
    TRTitleBarView view;
    view.resize(100, 22);
    QCOMPARE(view.centreOfBounds(), QPointF(50, 11));
    // A copy that is not const, because the flip changes the path it is given.
    QPainterPath path = view.path();
    // A cubic curve takes three elements in a QPainterPath: two control points, here both on the
    // corner (100, 0), and the end point (100, 10). Elements 2 to 4 are that curve; the rest are
    // the start and straight lines.
    const QList<QPointF> built = {{0, 0}, {90, 0}, {100, 0}, {100, 0}, {100, 10}, {100, 22}, {0, 22}, {0, 0}};
    // Stops the test on a wrong count, before the loop could ask for elements that are not there.
    QCOMPARE(path.elementCount(), built.size());
    for (int i = 0; i < built.size(); ++i)
        QCOMPARE(QPointF(path.elementAt(i)), built.at(i));
    // Each y becomes twice the centre's y less the old y, here 22 - y, and x stays. So the curve's
    // end (100, 10) goes to (100, 12) and the start (0, 0) to (0, 22).
    TRTitleBarView::verticallyFlippedPath_aroundPoint(path, view.centreOfBounds());
    // The curve now runs from (maxX - 10, 22) to (maxX, 12), at the top-right in these numbers.
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(90, 22));
    QCOMPARE(QPointF(path.elementAt(4)), QPointF(100, 12));
    QCOMPARE(QPointF(path.elementAt(5)), QPointF(100, 0));
    QCOMPARE(QPointF(path.elementAt(6)), QPointF(0, 0));
    QCOMPARE(QPointF(path.elementAt(7)), QPointF(0, 22));
}

void TestDrawingViews::noScrollView_data()
{
    QTest::addColumn<bool>("noScroll");
    QTest::newRow("a plain scroll area scrolls") << false;
    QTest::newRow("TRNoScrollView does not") << true;
}

// The plain scroll area is the control: the same events must move it, which shows that they would
// have scrolled TRNoScrollView too had it not held them back.
void TestDrawingViews::noScrollView()
{
    QFETCH(bool, noScroll);
    WheelCounter outer;
    auto *layout = new QVBoxLayout(&outer);
    QScrollArea *area = noScroll ? new TRNoScrollView : new QScrollArea;
    layout->addWidget(area);
    auto *content = new QWidget;
    // Far taller than the 200 high window, so there is plenty to scroll, and the keys still find
    // room after the wheel has moved the plain area.
    content->setMinimumSize(200, 2000);
    area->setWidget(content);
    outer.resize(200, 200);
    outer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outer));
    QScrollBar *bar = area->verticalScrollBar();
    // With an empty range the bar could not move, and the check that TRNoScrollView stays put
    // would pass without proving anything.
    QVERIFY(bar->maximum() > 0);

    // The viewport and the bar are separate widgets that receive their own wheel events, so
    // blocking one would still leave the other scrolling.
    sendWheel(area->viewport());
    sendWheel(bar);
    QCOMPARE(bar->value() > 0, !noScroll);
    QCOMPARE(outer.wheels, 0); // nor does the event go on to the parent

    QNativeGestureEvent swipe(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 1,
                              QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), 1.0, QPointF(), 0);
    QApplication::sendEvent(area, &swipe);
    // TRNoScrollView takes the swipe for itself, which keeps it from a parent; the plain area
    // leaves it unaccepted.
    QCOMPARE(swipe.isAccepted(), noScroll);
    // Keys still move it, delivered as the keyboard delivers them: to the focused area, whose
    // own key handling steps its bars.
    area->setFocus();
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down}) {
        // Read afresh for each key, as the first one has already moved the bar.
        const int before = bar->value();
        QTest::keyClick(area, key);
        QVERIFY2(bar->value() > before, qPrintable(QKeySequence(key).toString()));
    }
}

// Supplies main() with the application object that widgets need. The moc include has to follow the
// classes, because the generated code refers to Controller and TestDrawingViews, which are defined
// in this .cpp.
QTEST_MAIN(TestDrawingViews)
#include "tst_drawingviews.moc"
