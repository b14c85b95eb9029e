// A text field that shows itself 0.5 more transparent while it is disabled.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/tables/TextField.h"

#include <optional>

// The shown alpha follows the enabled state however it changes: this class's setEnabled (which
// recomputes at every call, a same-state call included), QWidget::setEnabled, a parent's change,
// the "enabled" property and the setEnabled slot of the meta-object (interface files, queued
// calls, connections by name). Qt says nothing of a QWidget::setEnabled call through a QWidget
// pointer that leaves the state as it was, so only such a call does not recompute.
class TREnabledTextField : public kit::TextField, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(double originalAlphaValue READ originalAlphaValue WRITE setOriginalAlphaValue)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    explicit TREnabledTextField(QWidget *parent = nullptr);

    // Remembers the alpha the interface file gave the field, then shows the alpha for the
    // enabled state the file (or a disabled parent) gave it.
    void awakeFromNib() override;
    // Shows the alpha and remembers it.
    void setAlphaValue(double alpha);
    double alphaValue() const;

    double originalAlphaValue() const;
    void setOriginalAlphaValue(double alpha);

public slots:
    // Shows originalAlphaValue while enabled and originalAlphaValue - 0.5 while disabled, each
    // time it is called, without changing the remembered value.
    void setEnabled(bool enabled);

protected:
    // Enabling through QWidget (a parent's change among them) shows the same alpha.
    void changeEvent(QEvent *event) override;

private:
    void showAlphaForEnabledState();

    double m_originalAlphaValue = 0;
    // Before the awake step: the alpha there was before this class first showed one for the
    // enabled state, and the one it showed, so that the awake step remembers the file's alpha
    // rather than the fainter one a disabled-in-the-file field was given while loading.
    bool m_awake = false;
    double m_alphaBeforeOwnStep = 1;
    std::optional<double> m_ownStepAlpha;
};
