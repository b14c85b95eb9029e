// kit::TextField: plain-text labels with an overridable text colour.
#include "kit/tables/TextField.h"

namespace kit {

namespace {
void applyTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, label->foregroundRole(), color);
    label->setPalette(palette);
}
} // namespace

TextField::TextField(QWidget *parent) : QLabel(parent)
{
    // Names of applications and pages reach fields; markup in them is text, never rich text.
    setTextFormat(Qt::PlainText);
}

QColor TextField::textColor() const
{
    return palette().color(foregroundRole());
}

void TextField::setTextColor(const QColor &color)
{
    applyTextColor(this, color);
}

QColor TextField::textColorOf(const QLabel *label)
{
    return label->palette().color(label->foregroundRole());
}

void TextField::setTextColorOf(QLabel *label, const QColor &color)
{
    if (auto *field = qobject_cast<TextField *>(label))
        field->setTextColor(color);
    else
        applyTextColor(label, color);
}

} // namespace kit
