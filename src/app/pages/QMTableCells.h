// The cell views the shell's tables make in code: an image with a name beside it (sidebar,
// exception list, running applications) and a check box. Names come from other programs, so
// every text field shows plain text only.
#pragma once

#include <QImage>
#include <QString>

class QObject;
class QWidget;
class TRButtonTableCellView;
class TRTableCellView;
namespace kit {
class TableCellView;
class TableView;
} // namespace kit

namespace app {

// A cell with an image view ("imageView") and a text field ("textField"), set up.
TRTableCellView *makeImageAndTextCell();
// A cell whose button ("button") is a check box, set up.
TRButtonTableCellView *makeCheckBoxCell();
// The width a check-box cell wants: its box and margin, no more.
int checkBoxCellWidth();

// Registers both makers with the table under these identifiers.
void registerImageAndTextCell(kit::TableView *table, const QString &identifier);
void registerCheckBoxCell(kit::TableView *table, const QString &identifier);

// Fills a cell's text field with plain text and its image view with the image (none for null).
void setCellTextAndImage(kit::TableCellView *cell, const QString &text, const QImage &image);

} // namespace app
