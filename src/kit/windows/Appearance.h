// Named window appearances. The light appearance is a fixed light palette, so a dark desktop
// theme does not leak into windows that were designed light.
#pragma once

#include <QString>

class QWidget;

namespace kit {

// "light", the only appearance the kit sets.
QString lightAppearanceName();
// Gives `window` (and its children) the light palette and records the name.
void setLightAppearance(QWidget *window);
// The name set on the window, or an empty string when none was set.
QString appearanceName(const QWidget *window);

} // namespace kit
