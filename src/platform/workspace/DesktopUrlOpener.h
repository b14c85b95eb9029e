// The desktop's link opener: Qt's desktop services, which on X11 desktops go through the XDG
// portal or xdg-open.
#pragma once

#include "platform/workspace/UrlOpener.h"

namespace platform {

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace platform
