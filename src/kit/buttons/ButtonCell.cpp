// The button cell base and the table of cell classes interface files may name.
#include "kit/buttons/ButtonCell.h"

#include "kit/buttons/TRBlueYosemiteButtonCell.h"
#include "kit/buttons/TRButtonCell.h"
#include "kit/buttons/TRGreenYosemiteButtonCell.h"
#include "kit/buttons/TRNormalYosemiteButton.h"
#include "kit/buttons/TRRedYosemiteButtonCell.h"
#include "kit/buttons/TRYosemiteButtonCell.h"

#include <QStringList>

#include <functional>
#include <utility>

namespace kit {

namespace {
// Turns a class name from an interface file into a new cell. One static table, built on first use,
// pairs each name with a function that makes the cell; create searches it and cellClassNames lists
// it, so both follow from the same rows. A class can have a row only if it derives from ButtonCell
// and can be built from a parent pointer.
template <typename T> std::pair<const char *, std::function<ButtonCell *(QObject *)>> entry(const char *name)
{
    return {name, [](QObject *parent) -> ButtonCell * { return new T(parent); }};
}

// Returned by reference, so the array keeps its length and range-for works on it.
const auto &cellClasses()
{
    static const std::pair<const char *, std::function<ButtonCell *(QObject *)>> table[] = {
        entry<TRYosemiteButtonCell>("TRYosemiteButtonCell"),
        entry<TRNormalYosemiteButton>("TRNormalYosemiteButton"),
        entry<TRGreenYosemiteButtonCell>("TRGreenYosemiteButtonCell"),
        entry<TRRedYosemiteButtonCell>("TRRedYosemiteButtonCell"),
        entry<TRBlueYosemiteButtonCell>("TRBlueYosemiteButtonCell"),
        entry<TRButtonCell>("TRButtonCell"),
    };
    return table;
}
} // namespace

ButtonCell::ButtonCell(QObject *parent) : QObject(parent) {}

ButtonCell *ButtonCell::create(const QString &className, QObject *parent)
{
    for (const auto &[name, make] : cellClasses()) {
        // The match is exact and case-sensitive.
        if (className == QLatin1String(name))
            return make(parent);
    }
    return nullptr;
}

QStringList ButtonCell::cellClassNames()
{
    QStringList names;
    for (const auto &[name, make] : cellClasses())
        names.append(QString::fromLatin1(name));
    return names;
}

} // namespace kit
