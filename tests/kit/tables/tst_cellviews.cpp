// Cell views, text fields and the colour well: whitening and restoring labels, the table text
// field's colours, the enabled field's alpha, and the colour well's drawing and dialog.
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>

#include "kit/controllers/KitRegistry.h"
#include "kit/tables/EJColorWell.h"
#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TRDetailTableCellView.h"
#include "kit/tables/TREnabledTextField.h"
#include "kit/tables/TRTableCellView.h"
#include "kit/tables/TRTableTextField.h"
#include "kit/views/ViewAlpha.h"

using kit::TextField;

namespace {
// Four colours that all differ, so a failed comparison shows which colour a label ended up with:
// its set-up one, a later one, or the white of an emphasized row.
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);
const QColor kGreen(0, 150, 0);
const QColor kWhite(Qt::white);

// The parent owns the label. The object name doubles as its text and is what a cell goes by: a
// label named "textField" turns up as the cell's textField() after awakeFromNib().
QLabel *addLabel(QWidget *parent, const QString &name, const QColor &color)
{
    auto *label = new QLabel(name, parent);
    label->setObjectName(name);
    TextField::setTextColorOf(label, color);
    return label;
}

// The darkest grey level drawn anywhere in a widget rendered on white.
int darkestLevel(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so pixels that no child paints keep the
    // white fill and cannot pass for dark text.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // 255 is white, so a widget that draws nothing gives 255 and each darker pixel can only lower
    // the result.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}
} // namespace

class TestCellViews : public QObject {
    Q_OBJECT
private slots:
    void loaderMakesEveryClass_data();
    void loaderMakesEveryClass();
    void whitensOnlyTrackedFields_data();
    void whitensOnlyTrackedFields();
    void detailCellTracksBothLabels();
    void tableTextFieldInsideCell();
    void tableTextFieldColourWhileDark();
    void enabledFieldAlpha_data();
    void enabledFieldAlpha();
    void disabledFieldDrawsFainter();
    void colorWellDrawing();
    void colorWellDialog_data();
    void colorWellDialog();
};

void TestCellViews::loaderMakesEveryClass_data()
{
    QTest::addColumn<QString>("className");
    for (const char *name : {"TRYosemiteWindow", "kit::TableView", "BQTableView", "kit::TableCellView",
                             "TRTableCellView", "TRDetailTableCellView", "TRButtonTableCellView",
                             "kit::TextField", "TRTableTextField", "TREnabledTextField", "EJColorWell"})
        QTest::newRow(name) << QString(name);
}

// The registry must build each class from its name alone, with the parent passed in as the only
// other input.
void TestCellViews::loaderMakesEveryClass()
{
    QFETCH(QString, className);
    QWidget parent;
    QWidget *widget = kit::createRegisteredWidget(className, &parent);
    QVERIFY(widget);
    // The meta-object's name is compared rather than a cast, because a subclass without its own
    // Q_OBJECT would cast well enough but report its base class here.
    QCOMPARE(QString(widget->metaObject()->className()), className);
    if (className == "TRYosemiteWindow")
        delete widget;
}

// Style 1 is the emphasized one that whitens; each of these other styles must bring the colours
// back.
void TestCellViews::whitensOnlyTrackedFields_data()
{
    QTest::addColumn<int>("restoringStyle");
    QTest::newRow("style 0") << 0;
    QTest::newRow("style 2") << 2;
    QTest::newRow("style 3") << 3;
}

// The cell takes down labels and their colours once, in awakeFromNib(), and setBackgroundStyle()
// works from that list alone. So the order here matters: name, second, nested and icon exist
// before the awake step, late comes after it.
void TestCellViews::whitensOnlyTrackedFields()
{
    QFETCH(int, restoringStyle);
    TRTableCellView cell;
    QLabel *name = addLabel(&cell, "textField", kRed);
    QLabel *second = addLabel(&cell, "second", kBlue);
    // A plain container puts the nested label one level down, to show that only direct children
    // are tracked.
    auto *box = new QWidget(&cell);
    QLabel *nested = addLabel(box, "nested", kGreen);
    // The image view is a direct child and a QLabel too, so it would be tracked like a text field
    // if its role did not exclude it.
    auto *icon = new QLabel(&cell);
    icon->setObjectName("imageView");
    const QColor iconColor = TextField::textColorOf(icon);
    cell.awakeFromNib();
    // Added after the awake step, so it is not on the list: it keeps its green through both style
    // changes.
    QLabel *late = addLabel(&cell, "late", kGreen);

    QCOMPARE(cell.textField(), name);
    QCOMPARE(cell.imageView(), icon);
    // Each entry pairs a label with the colour it had at the awake step, in the order the labels
    // were created. Four labels sit directly in the cell, but the icon and the late one are left
    // out, which gives 2.
    const auto tracked = cell.labelTextColors();
    QCOMPARE(tracked.size(), 2);
    QCOMPARE(tracked.at(0).first.data(), name);
    QCOMPARE(tracked.at(0).second, kRed);
    QCOMPARE(tracked.at(1).first.data(), second);

    // A colour given after set-up is not what comes back.
    TextField::setTextColorOf(name, kGreen);
    cell.setBackgroundStyle(kit::BackgroundStyleEmphasized);
    QCOMPARE(cell.backgroundStyle(), 1);
    QCOMPARE(TextField::textColorOf(name), kWhite);
    QCOMPARE(TextField::textColorOf(second), kWhite);
    QCOMPARE(TextField::textColorOf(nested), kGreen);
    QCOMPARE(TextField::textColorOf(late), kGreen);
    QCOMPARE(TextField::textColorOf(icon), iconColor);

    // The name label went red, green, white; it must come back red, the colour from the awake
    // step, and not the green it had just before whitening.
    cell.setBackgroundStyle(restoringStyle);
    QCOMPARE(TextField::textColorOf(name), kRed);
    QCOMPARE(TextField::textColorOf(second), kBlue);
    QCOMPARE(TextField::textColorOf(late), kGreen);

    delete second; // a tracked field that goes away is skipped
    cell.setBackgroundStyle(kit::BackgroundStyleEmphasized);
    QCOMPARE(TextField::textColorOf(name), kWhite);
}

// The detail label is found by its object name and whitened along with the main one. The button
// cell looks up its button in the same awake step.
void TestCellViews::detailCellTracksBothLabels()
{
    TRDetailTableCellView cell;
    QLabel *name = addLabel(&cell, "textField", kRed);
    QLabel *detail = addLabel(&cell, "detailTextLabel", kBlue);
    cell.awakeFromNib();
    QCOMPARE(cell.detailTextLabel(), detail);
    QCOMPARE(detail->textFormat(), Qt::PlainText);
    cell.setBackgroundStyle(1);
    QCOMPARE(TextField::textColorOf(name), kWhite);
    QCOMPARE(TextField::textColorOf(detail), kWhite);
    cell.setBackgroundStyle(0);
    QCOMPARE(TextField::textColorOf(detail), kBlue);

    TRButtonTableCellView buttonCell;
    auto *box = new QCheckBox(&buttonCell);
    box->setObjectName("button");
    buttonCell.awakeFromNib();
    QCOMPARE(buttonCell.button(), box);
}

// Two mechanisms meet here: the cell whitens its tracked labels, and the field keeps an original
// colour of its own. Both must end at red again.
void TestCellViews::tableTextFieldInsideCell()
{
    TRTableCellView cell;
    auto *field = new TRTableTextField(&cell);
    field->setTextColor(kRed);
    // The field takes its colour before either awake step, so both the field's original colour and
    // the cell's tracked one are red.
    field->awakeFromNib();
    cell.awakeFromNib();
    QCOMPARE(field->originalColor(), kRed);

    cell.setBackgroundStyle(1);
    QCOMPARE(field->backgroundStyle(), 1);
    QCOMPARE(field->textColor(), kWhite);
    QCOMPARE(field->originalColor(), kWhite); // the whitening went through its setTextColor
    // The field's own original is white by now, so red can only come from the cell's list.
    // Restoring it goes through the field's setter again, which puts the original back to red as
    // well.
    cell.setBackgroundStyle(0);
    QCOMPARE(field->backgroundStyle(), 0);
    QCOMPARE(field->textColor(), kRed);
    QCOMPARE(field->originalColor(), kRed);
}

// Without a cell around it, the field whitens itself and leaves its original colour alone. A
// colour set while it is white shows at once and becomes the new original: red, white, blue, white
// again on the next style 1, then blue on style 2.
void TestCellViews::tableTextFieldColourWhileDark()
{
    TRTableTextField field;
    field.setTextColor(kRed);
    field.awakeFromNib();
    field.setBackgroundStyle(1);
    QCOMPARE(field.textColor(), kWhite);
    QCOMPARE(field.originalColor(), kRed);
    field.setTextColor(kBlue);
    QCOMPARE(field.textColor(), kBlue);
    // Style 1 is set a second time without leaving it in between, so the field must apply a style
    // even when the value has not changed.
    field.setBackgroundStyle(1);
    QCOMPARE(field.textColor(), kWhite);
    field.setBackgroundStyle(2);
    QCOMPARE(field.textColor(), kBlue);
}

// Each step has one expected alpha at the same index, read right after it. A disabled field shows
// its full alpha less 0.5: 0.8 becomes 0.3. The result is not clamped at zero.
void TestCellViews::enabledFieldAlpha_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<double>>("shown");
    QTest::newRow("loaded 0.8, disabled") << QStringList{"load 0.8", "disable"} << QList<double>{0.8, 0.3};
    QTest::newRow("loaded 0.8, disabled, enabled")
        << QStringList{"load 0.8", "disable", "enable"} << QList<double>{0.8, 0.3, 0.8};
    // An alpha set while disabled is shown as given, 0.6, and becomes the new full value. The next
    // disable takes 0.5 off that, giving 0.1, although the field was disabled already.
    QTest::newRow("alpha while disabled")
        << QStringList{"load 0.8", "disable", "alpha 0.6", "disable"} << QList<double>{0.8, 0.3, 0.6, 0.1};
    // Before the awake step the full alpha counts as 0, so enabling shows 0 and disabling shows
    // -0.5.
    QTest::newRow("never loaded, enabled") << QStringList{"enable"} << QList<double>{0};
    // The same changes made by other callers than this class's own setEnabled.
    QTest::newRow("through QWidget: disabled, enabled")
        << QStringList{"load 0.8", "widget disable", "widget enable"} << QList<double>{0.8, 0.3, 0.8};
    // The second disable changes no state, so Qt sends no EnabledChange event for it. Reaching 0.1
    // takes a slot that does the work itself when it is looked up by name.
    QTest::newRow("through the slot: alpha while disabled")
        << QStringList{"load 0.8", "slot disable", "alpha 0.6", "slot disable"}
        << QList<double>{0.8, 0.3, 0.6, 0.1};
    QTest::newRow("through the property: alpha while disabled")
        << QStringList{"load 0.8", "property disable", "alpha 0.6", "property disable"}
        << QList<double>{0.8, 0.3, 0.6, 0.1};
    // Disabling a parent disables its children without calling setEnabled() on them, so the field
    // has to notice the change itself.
    QTest::newRow("a parent disabled, enabled")
        << QStringList{"load 0.8", "parent disable", "parent enable"} << QList<double>{0.8, 0.3, 0.8};
    // The field is already disabled when its 0.8 is loaded: it goes from 0 - 0.5 to 0.8 - 0.5, and
    // to the full 0.8 once the parent is enabled.
    QTest::newRow("loaded into a disabled parent")
        << QStringList{"parent disable", "load 0.8", "parent enable"} << QList<double>{-0.5, 0.3, 0.8};
    // An interface file sets "enabled" before the awake step, at the alpha it leaves (1).
    QTest::newRow("disabled by its interface file")
        << QStringList{"property disable", "awake", "enable"} << QList<double>{-0.5, 0.5, 1.0};
}

// Plays the steps in order on one field. The first word picks the way in, the last says whether to
// enable; a bare "enable" or "disable" falls through to the class's own setEnabled().
void TestCellViews::enabledFieldAlpha()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<double>, shown);
    QWidget parent;
    auto *field = new TREnabledTextField(&parent);
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList step = steps.at(i).split(' ');
        const bool enable = step.last() == "enable";
        if (step[0] == "load") {
            kit::setAlphaValue(field, step[1].toDouble()); // as the interface file leaves it
            field->awakeFromNib();
        } else if (step[0] == "awake") {
            field->awakeFromNib();
        } else if (step[0] == "alpha") {
            field->setAlphaValue(step[1].toDouble());
        } else if (step[0] == "widget") {
            // QWidget::setEnabled() is not virtual, so the cast bypasses the setEnabled() of the
            // field's class, as a caller holding a plain QWidget pointer would.
            static_cast<QWidget *>(field)->setEnabled(enable);
        } else if (step[0] == "slot") {
            QVERIFY(QMetaObject::invokeMethod(field, "setEnabled", Q_ARG(bool, enable)));
        } else if (step[0] == "property") {
            QVERIFY(field->setProperty("enabled", enable));
        } else if (step[0] == "parent") {
            parent.setEnabled(enable);
        } else {
            field->setEnabled(enable);
        }
        // Compared with a tolerance because 0.8 - 0.5 is not exactly 0.3 in binary floating point.
        QVERIFY2(qAbs(field->alphaValue() - shown.at(i)) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2").arg(steps.at(i)).arg(field->alphaValue())));
    }
}

// Checks that the alpha reaches the screen and is not just a stored number: the same text is
// rendered enabled and disabled, and the darkest pixel of each is compared.
void TestCellViews::disabledFieldDrawsFainter()
{
    QWidget window;
    window.resize(120, 30);
    auto *field = new TREnabledTextField(&window);
    field->setText("Tint");
    field->setTextColor(Qt::black);
    field->setGeometry(0, 0, 120, 30);
    field->awakeFromNib(); // alpha 1
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int enabledLevel = darkestLevel(&window);
    field->setEnabled(false);
    const int disabledLevel = darkestLevel(&window);
    QVERIFY2(enabledLevel < 60, qPrintable(QString::number(enabledLevel)));
    // Alpha 0.5: black text comes out about half-way to white.
    QVERIFY2(disabledLevel > 110 && disabledLevel < 145, qPrintable(QString::number(disabledLevel)));
}

void TestCellViews::colorWellDrawing()
{
    EJColorWell well;
    well.resize(40, 20);
    const QColor swatch(0, 128, 255);
    well.setColor(swatch);
    QImage image(well.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // With no render flags neither the window background nor child widgets are drawn, so whatever
    // is not white comes from the well's own painting.
    well.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    // Black at 0.4 over white gives 255 x 0.6 = 153, the level expected on the rim; the tolerance
    // of 3 allows for rounding. Swatch and gap are compared exactly.
    auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    // The inner half of the 2-point rim: black at 0.4 over white.
    for (const QPoint &rim : {QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)})
        QVERIFY2(qAbs(grey(rim.x(), rim.y()) - 153) <= 3,
                 qPrintable(QString::number(grey(rim.x(), rim.y()))));
    // Between rim and swatch the well draws nothing, no bezel.
    for (const QPoint &gap : {QPoint(1, 10), QPoint(38, 10), QPoint(20, 1), QPoint(20, 18)})
        QCOMPARE(image.pixelColor(gap), QColor(Qt::white));
    // The swatch starts 2 points inside the bounds.
    for (const QPoint &inside :
         {QPoint(2, 10), QPoint(37, 10), QPoint(20, 2), QPoint(20, 17), QPoint(20, 10)})
        QCOMPARE(image.pixelColor(inside), swatch);
    // The rounded corner leaves the very corner lighter than the rim.
    QVERIFY(grey(0, 0) > grey(0, 10));
}

void TestCellViews::colorWellDialog_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::newRow("continuous") << true;
    QTest::newRow("at the end") << false;
}

// Follows one pick from click to close. A continuous well takes on each colour as it changes in
// the dialog; otherwise the well waits until the dialog is accepted.
void TestCellViews::colorWellDialog()
{
    QFETCH(bool, continuous);
    EJColorWell well;
    well.resize(40, 20);
    well.setContinuous(continuous);
    well.setColor(kBlue);
    well.show();
    QVERIFY(QTest::qWaitForWindowExposed(&well));
    QSignalSpy actions(&well, &EJColorWell::action);

    // The dialog is checked straight after the click, so the well has to open it without blocking
    // in a nested event loop.
    QTest::mouseClick(&well, Qt::LeftButton, {}, QPoint(20, 10));
    QColorDialog *dialog = well.colorDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(well.isActive());
    QCOMPARE(dialog->currentColor(), kBlue);

    dialog->setCurrentColor(kRed);
    QCOMPARE(well.color(), continuous ? kRed : kBlue);
    QCOMPARE(actions.count(), continuous ? 1 : 0);
    // Accepting sends one action in either mode, so the count goes from 1 to 2 when continuous and
    // from 0 to 1 otherwise.
    dialog->accept();
    QCOMPARE(well.color(), kRed);
    QCOMPARE(actions.count(), continuous ? 2 : 1);
    // The dialog may go away only once the event loop runs, hence the retrying check; the well
    // stops being active with it.
    QTRY_VERIFY(!well.colorDialog());
    QVERIFY(!well.isActive());
}

QTEST_MAIN(TestCellViews)
#include "tst_cellviews.moc"
