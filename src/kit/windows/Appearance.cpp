// Named window appearances.
#include "kit/windows/Appearance.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace kit {

namespace {
// Gives a window a fixed light palette and records the appearance's name in a dynamic property,
// from which it is read back. The two are set together, but a later palette change leaves the name
// as it is.
const char *const kAppearanceProperty = "kitAppearance";

QPalette lightPalette()
{
    QPalette palette(QColor(0xec, 0xec, 0xec)); // button and window colour; the rest derives
    // Setting a role without naming a colour group covers the active, inactive and disabled groups
    // alike.
    palette.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf5, 0xf5, 0xf5));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xf6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}
} // namespace

QString lightAppearanceName()
{
    return QStringLiteral("light");
}

void setLightAppearance(QWidget *window)
{
    if (!window)
        return;
    window->setPalette(lightPalette());
    window->setProperty(kAppearanceProperty, lightAppearanceName());
}

QString appearanceName(const QWidget *window)
{
    // An unset property converts to an empty string, the same answer as for null.
    return window ? window->property(kAppearanceProperty).toString() : QString();
}

} // namespace kit
