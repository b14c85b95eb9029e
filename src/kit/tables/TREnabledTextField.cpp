// TREnabledTextField: a fainter field while disabled.
#include "kit/tables/TREnabledTextField.h"

#include "kit/views/ViewAlpha.h"

#include <QEvent>

TREnabledTextField::TREnabledTextField(QWidget *parent) : kit::TextField(parent) {}

void TREnabledTextField::awakeFromNib()
{
    m_originalAlphaValue = kit::alphaValue(this);
}

void TREnabledTextField::setEnabled(bool enabled)
{
    kit::TextField::setEnabled(enabled);
    showAlphaForEnabledState();
}

void TREnabledTextField::setAlphaValue(double alpha)
{
    kit::setAlphaValue(this, alpha);
    m_originalAlphaValue = alpha;
}

double TREnabledTextField::alphaValue() const
{
    return kit::alphaValue(this);
}

double TREnabledTextField::originalAlphaValue() const
{
    return m_originalAlphaValue;
}

void TREnabledTextField::setOriginalAlphaValue(double alpha)
{
    m_originalAlphaValue = alpha;
}

void TREnabledTextField::changeEvent(QEvent *event)
{
    kit::TextField::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showAlphaForEnabledState();
}

void TREnabledTextField::showAlphaForEnabledState()
{
    kit::setAlphaValue(this, isEnabled() ? m_originalAlphaValue : m_originalAlphaValue - 0.5);
}
