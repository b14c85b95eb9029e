// Opening web links: hands an address to the desktop, which opens it in the user's default
// browser (or whatever handles its scheme). Main thread only.
#pragma once

#include <QUrl>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Answers whether the desktop took the address; what it does with it is not known here.
    virtual bool openUrl(const QUrl &url) = 0;

    // The opener in force: the desktop's (DesktopUrlOpener) unless another was set.
    static UrlOpener &current();
    // Replaces it until the next call; nullptr gives the desktop's again. Not owned.
    static void setCurrent(UrlOpener *opener);
};

} // namespace platform
