// TREnabledTextField: a fainter field while disabled.
#include "kit/tables/TREnabledTextField.h"

#include "kit/views/ViewAlpha.h"

#include <QEvent>

// Works out the shown alpha from a remembered one, never from what is on screen, so repeated calls
// do not fade the field further: a remembered 1 gives 0.5 while disabled, however often it is
// applied.
TREnabledTextField::TREnabledTextField(QWidget *parent) : kit::TextField(parent) {}

void TREnabledTextField::awakeFromNib()
{
    const double shown = kit::alphaValue(this);
    // If this class's own alpha is still showing, the one from before it is remembered; a
    // different value was set since and is taken as it is.
    m_originalAlphaValue = m_ownStepAlpha && *m_ownStepAlpha == shown ? m_alphaBeforeOwnStep : shown;
    m_ownStepAlpha.reset();
    m_awake = true;
    showAlphaForEnabledState();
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
    m_ownStepAlpha.reset();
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
    // Recorded at the first step only, as a second would record this class's own alpha.
    if (!m_awake && !m_ownStepAlpha)
        m_alphaBeforeOwnStep = kit::alphaValue(this);
    const double alpha = isEnabled() ? m_originalAlphaValue : m_originalAlphaValue - 0.5;
    kit::setAlphaValue(this, alpha);
    if (!m_awake)
        m_ownStepAlpha = alpha;
}
