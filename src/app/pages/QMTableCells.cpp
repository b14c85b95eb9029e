// Cell views made in code.
#include "app/pages/QMTableCells.h"

#include "kit/tables/TRButtonTableCellView.h"
#include "kit/tables/TRTableCellView.h"
#include "kit/tables/TableView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <memory>

namespace app {

namespace {
// Builds the two kinds of table cell in code, registers them with a table under an identifier and
// fills the image-and-text kind. A table must have its factory registered before it is asked for a
// view with that identifier.
constexpr int kIconSide = 24;
constexpr int kMargin = 4;
} // namespace

TRTableCellView *makeImageAndTextCell()
{
    auto *cell = new TRTableCellView;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(kMargin, 0, kMargin, 0);
    auto *image = new QLabel(cell);
    image->setObjectName(QStringLiteral("imageView"));
    image->setFixedSize(kIconSide, kIconSide);
    // Scales the picture to the label's fixed square, so a 64 by 64 icon is drawn at 24 by 24 and
    // does not change the row's layout.
    image->setScaledContents(true);
    auto *text = new QLabel(cell);
    text->setObjectName(QStringLiteral("textField"));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(image);
    // The stretch of 1 gives the text all the width the icon and margins leave.
    layout->addWidget(text, 1);
    // Called last, when the child labels exist and carry their object names.
    cell->awakeFromNib();
    return cell;
}

TRButtonTableCellView *makeCheckBoxCell()
{
    auto *cell = new TRButtonTableCellView;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(kMargin, 0, 0, 0);
    auto *box = new QCheckBox(cell);
    box->setObjectName(QStringLiteral("button"));
    layout->addWidget(box);
    cell->awakeFromNib();
    return cell;
}

int checkBoxCellWidth()
{
    // Measures a throwaway cell, so the width follows the current style's check box; the cell has
    // no parent, hence the owning pointer.
    const std::unique_ptr<TRButtonTableCellView> cell(makeCheckBoxCell());
    return cell->sizeHint().width();
}

void registerImageAndTextCell(kit::TableView *table, const QString &identifier)
{
    table->registerCellFactory_forIdentifier([](QObject *) -> QWidget * { return makeImageAndTextCell(); },
                                             identifier);
}

void registerCheckBoxCell(kit::TableView *table, const QString &identifier)
{
    table->registerCellFactory_forIdentifier([](QObject *) -> QWidget * { return makeCheckBoxCell(); },
                                             identifier);
}

void setCellTextAndImage(kit::TableCellView *cell, const QString &text, const QImage &image)
{
    if (!cell)
        return;
    if (QLabel *field = cell->textField()) {
        // An application's name may contain characters that look like markup; plain text shows
        // them as they are.
        field->setTextFormat(Qt::PlainText);
        field->setText(text);
        field->setEnabled(true);
    }
    if (QLabel *view = cell->imageView()) {
        // A cell that has shown another row may still hold its icon, so a null image clears the
        // label.
        if (image.isNull())
            view->clear();
        else
            view->setPixmap(QPixmap::fromImage(image));
        view->setEnabled(true);
    }
}

} // namespace app
