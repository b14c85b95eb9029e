// The application icon from the resources.
#include "app/ApplicationIcon.h"

#include <QDirIterator>

namespace app {

QIcon applicationIcon()
{
    QIcon icon;
    // Each file is one size; QIcon reads the size from the file.
    QDirIterator files(QStringLiteral(":/images"), {QStringLiteral("icon-app-*.png")}, QDir::Files);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

} // namespace app
