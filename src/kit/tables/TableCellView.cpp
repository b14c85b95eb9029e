// kit::TableCellView: outlets and background style of a cell.
#include "kit/tables/TableCellView.h"

#include <QLabel>

namespace kit {

// Holds a cell's outlets and values and hands the row's background style to its children. Outlets
// are guarded pointers, so a deleted label reads as null. Derived cells extend awakeFromNib and
// setBackgroundStyle and call these versions for the shared part.
TableCellView::TableCellView(QWidget *parent) : QWidget(parent) {}

void TableCellView::awakeFromNib()
{
    // A field already connected goes through the setter again, which puts it back to plain text if
    // its format was changed since.
    if (!m_textField)
        setTextField(findChild<QLabel *>(QStringLiteral("textField")));
    else
        setTextField(m_textField);
    if (!m_imageView)
        m_imageView = findChild<QLabel *>(QStringLiteral("imageView"));
}

QLabel *TableCellView::textField() const
{
    return m_textField;
}

void TableCellView::setTextField(QLabel *field)
{
    m_textField = field;
    if (field)
        field->setTextFormat(Qt::PlainText);
}

QLabel *TableCellView::imageView() const
{
    return m_imageView;
}

void TableCellView::setImageView(QLabel *view)
{
    m_imageView = view;
}

QString TableCellView::identifier() const
{
    return m_identifier;
}

void TableCellView::setIdentifier(const QString &identifier)
{
    m_identifier = identifier;
}

QVariant TableCellView::objectValue() const
{
    return m_objectValue;
}

void TableCellView::setObjectValue(const QVariant &value)
{
    m_objectValue = value;
}

int TableCellView::backgroundStyle() const
{
    return m_backgroundStyle;
}

void TableCellView::setBackgroundStyle(int style)
{
    m_backgroundStyle = style;
    for (QObject *child : children()) {
        // The receiver interface is not a QObject, hence dynamic_cast. Deeper descendants get the
        // style only if a child passes it on.
        if (auto *receiver = dynamic_cast<BackgroundStyleReceiver *>(child))
            receiver->setBackgroundStyle(style);
    }
}

} // namespace kit
