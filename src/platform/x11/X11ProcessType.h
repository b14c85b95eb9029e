// The process type on X11: a tray-only program keeps _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER on each of its top-level windows, a foreground one clears them.
// Main thread only.
#pragma once

#include "platform/workspace/ProcessType.h"

#include <QObject>

class QWindow;

namespace platform::x11 {

class X11ProcessType final : public QObject, public platform::ProcessType {
    Q_OBJECT
public:
    // Watches the application for new native windows, so that windows made after a switch
    // get the current type before they are first mapped.
    X11ProcessType();
    ~X11ProcessType() override;

    // Mapped windows are changed through a _NET_WM_STATE client message to the root (the window
    // manager owns their state then); unmapped ones get the property written directly, which
    // Qt keeps when it maps them. False when Qt does not run on X11.
    bool transformProcessType(Type type) override;
    Type processType() const override { return m_type; }
    // Raises the focus window (else the modal one, else the first visible top-level) and asks
    // for it to be activated (_NET_ACTIVE_WINDOW, sent by Qt).
    void activateIgnoringOtherApps() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool applyTo(QWindow *window);

    Type m_type = ForegroundApplication;
};

}  // namespace platform::x11
