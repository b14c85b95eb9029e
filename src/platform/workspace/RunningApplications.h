// The workspace's running applications: X11 clients grouped by process, each with a bundle
// identifier (the matching desktop-entry id, else the WM_CLASS class), a name and an icon (from
// the desktop entry, else WM_CLASS and _NET_WM_ICON) and whether it is a regular application.
// The X11 implementation is in x11/; tests use a fake. Main thread only.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// How an application takes part in the desktop: regular applications show in the taskbar.
enum ActivationPolicy : int {
    ActivationPolicyRegular = 0,    // a window in the taskbar
    ActivationPolicyAccessory = 1,  // windows, none of them in the taskbar
    ActivationPolicyProhibited = 2, // no managed window at all
};

struct RunningApplicationRecord {
    std::int32_t pid = 0;
    std::optional<QString> bundleIdentifier; // absent when the process names none
    std::optional<QString> localizedName;    // absent when unknown
    QImage icon;
    int activationPolicy = ActivationPolicyRegular;
};

// One managed client window as the window server describes it; the input of grouping.
struct ClientWindowInfo {
    std::int32_t pid = 0;  // the owner: the server's pid of the client, else _NET_WM_PID; 0 when unknown
    QString instance;      // WM_CLASS, first string
    QString windowClass;   // WM_CLASS, second string
    bool inTaskbar = true; // a normal (or dialog) window without _NET_WM_STATE_SKIP_TASKBAR
    QImage icon;           // the best _NET_WM_ICON image; null when none
};

class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    // Every running application with at least one managed window, in no particular order.
    virtual QList<RunningApplicationRecord> runningApplications() = 0;
};

// What names one application. Neither answer is ever an empty string: an application without
// an identifier has none, so that no exception can be made for it or match it.
struct ApplicationNaming {
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    bool fromDesktopEntry = false; // the identifier is a desktop-entry id
};

// Names one application from its managed client windows in the window manager's client-list
// order (oldest first): the first window with a WM_CLASS names it, through the desktop-entry
// index. The running-applications list and the window server's front application both answer
// through this, so that an exception made from the list is the one the front application
// matches, whichever of its windows is active.
ApplicationNaming nameApplication(const QList<ClientWindowInfo> &windowsOfOneProcess);

// Groups client windows by process, in the order each process's first window comes, names each
// with nameApplication(); the desktop entry's icon wins over the windows', and one taskbar
// window makes the process regular. Windows without a pid stand on their own.
QList<RunningApplicationRecord> groupClientWindows(const QList<ClientWindowInfo> &windows);

// The icon named by the Icon key of the desktop entry with this id, from the icon theme or an
// absolute path the entry gives; null when there is none. Ids that could leave the applications
// folders ('/' in them, a leading '.') are refused.
QImage desktopEntryIcon(const QString &desktopEntryId);

} // namespace platform
