// The desktop's link opener, and the opener in force.
#include "platform/workspace/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace platform {

namespace {
UrlOpener *&replacement()
{
    static UrlOpener *opener = nullptr;
    return opener;
}
} // namespace

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

UrlOpener &UrlOpener::current()
{
    static DesktopUrlOpener desktop;
    return replacement() ? *replacement() : desktop;
}

void UrlOpener::setCurrent(UrlOpener *opener)
{
    replacement() = opener;
}

} // namespace platform
