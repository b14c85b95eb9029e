// The kit's text field: a label that shows its text as plain text and whose text colour is one
// overridable property. Any QLabel counts as a text field to the kit; this class lets
// subclasses see colour changes.
#pragma once

#include <QColor>
#include <QLabel>

namespace kit {

class TextField : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit TextField(QWidget *parent = nullptr);

    QColor textColor() const;
    // Sets the colour in every colour group, so that a disabled field keeps it too.
    virtual void setTextColor(const QColor &color);

    // The text colour of any label, through the field's own operations when it is a TextField.
    static QColor textColorOf(const QLabel *label);
    static void setTextColorOf(QLabel *label, const QColor &color);
};

} // namespace kit
