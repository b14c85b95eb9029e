// The background style a table row gives the views inside it, and the interface of the views
// that take one.
#pragma once

namespace kit {

// Only the emphasized style counts as dark: a row gives it while it is drawn selected with the
// emphasized highlight.
enum BackgroundStyle : int {
    BackgroundStyleNormal = 0,
    BackgroundStyleEmphasized = 1,
    BackgroundStyleRaised = 2,
    BackgroundStyleLowered = 3,
};

class BackgroundStyleReceiver {
public:
    virtual ~BackgroundStyleReceiver() = default;
    virtual void setBackgroundStyle(int style) = 0;
};

} // namespace kit
