// A text field that shows itself 0.5 more transparent while it is disabled.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/tables/TextField.h"

class TREnabledTextField : public kit::TextField, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(double originalAlphaValue READ originalAlphaValue WRITE setOriginalAlphaValue)

public:
    explicit TREnabledTextField(QWidget *parent = nullptr);

    // Remembers the alpha the interface file gave the field.
    void awakeFromNib() override;
    // Shows originalAlphaValue while enabled and originalAlphaValue - 0.5 while disabled, each
    // time it is called, without changing the remembered value.
    void setEnabled(bool enabled);
    // Shows the alpha and remembers it.
    void setAlphaValue(double alpha);
    double alphaValue() const;

    double originalAlphaValue() const;
    void setOriginalAlphaValue(double alpha);

protected:
    // Enabling through QWidget (a parent's change among them) shows the same alpha.
    void changeEvent(QEvent *event) override;

private:
    void showAlphaForEnabledState();

    double m_originalAlphaValue = 0;
};
