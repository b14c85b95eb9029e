// The process type on X11: a tray-only program keeps _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER on each of its top-level windows, a foreground one clears them.
// Window managers drop _NET_WM_STATE when a window is unmapped, so the state goes on again before
// every map. Activation asks the window manager through _NET_ACTIVE_WINDOW with the server's
// current time. The one made last is the process type in force (ProcessType::current()).
// Main thread only.
#pragma once

#include "platform/workspace/ProcessType.h"

#include <QObject>

class QWindow;

namespace platform::x11 {

class X11ProcessType final : public QObject, public platform::ProcessType {
    Q_OBJECT
public:
    // Watches the application for windows about to be mapped, so that each gets the current
    // type first, every time it is shown.
    X11ProcessType();
    ~X11ProcessType() override;

    // Mapped windows are changed through a _NET_WM_STATE client message to the root (the window
    // manager owns their state then); unmapped ones get the property written directly, which
    // Qt keeps when it maps them. False when Qt does not run on X11.
    bool transformProcessType(Type type) override;
    Type processType() const override { return m_type; }
    // Raises the focus window (else the modal one, else the first visible top-level) and asks
    // for it to be activated, as activateWindow() does.
    void activateIgnoringOtherApps() override;
    // _NET_ACTIVE_WINDOW (source: an application) with a timestamp fresh from the server, taken
    // on a connection of its own (a property change on a window of that connection, whose
    // PropertyNotify carries the server's time). Without a window manager, or when no fresh
    // time can be had, Qt's own request.
    void activateWindow(QWindow *window) override;
    // GetInputFocus: the focus is on one of the program's windows.
    bool holdsKeyboardFocus() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `mapped`: the window manager owns the window's state, so it is asked; otherwise the
    // property is written directly.
    bool applyTo(QWindow *window, bool mapped);

    Type m_type = ForegroundApplication;
};

} // namespace platform::x11
