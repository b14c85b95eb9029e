// TRTableTextField: white on a dark row.
#include "kit/tables/TRTableTextField.h"

// Keeps the field's own colour apart from the one showing, so that leaving the emphasized style
// can bring it back.
TRTableTextField::TRTableTextField(QWidget *parent) : kit::TextField(parent) {}

void TRTableTextField::awakeFromNib()
{
    m_originalColor = textColor();
}

void TRTableTextField::setBackgroundStyle(int style)
{
    m_backgroundStyle = style;
    // Calls the base version on purpose: this class's setTextColor would record the white as
    // originalColor.
    kit::TextField::setTextColor(style == kit::BackgroundStyleEmphasized ? QColor(Qt::white)
                                                                         : m_originalColor);
}

void TRTableTextField::setTextColor(const QColor &color)
{
    // On an emphasized row this colour replaces the white until the next setBackgroundStyle.
    kit::TextField::setTextColor(color);
    m_originalColor = color;
}

int TRTableTextField::backgroundStyle() const
{
    return m_backgroundStyle;
}

QColor TRTableTextField::originalColor() const
{
    return m_originalColor;
}

void TRTableTextField::setOriginalColor(const QColor &color)
{
    m_originalColor = color;
}
