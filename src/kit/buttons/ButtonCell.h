// The part of a button that holds its look apart from the widget: the kit's buttons keep one,
// chosen by class name in their interface file. This base holds what every cell has, a
// background colour (absent unless set) and the awake step the button passes on to it.
#pragma once

#include <QColor>
#include <QObject>

namespace kit {

class ButtonCell : public QObject {
    Q_OBJECT
public:
    explicit ButtonCell(QObject *parent = nullptr);

    // Run by the button's own awake step, before the button's set-up.
    virtual void awakeFromNib() {}

    virtual QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // A new cell of a class named in an interface file, or nullptr for an unknown name.
    static ButtonCell *create(const QString &className, QObject *parent = nullptr);
    static QStringList cellClassNames();

private:
    QColor m_backgroundColor;
};

} // namespace kit
