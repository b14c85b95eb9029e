// The login-item service: whether a login application starts when the user logs in.
// Main thread only. The real service is an XDG autostart entry (AutostartLoginItems).
#pragma once

#include <QString>

namespace platform {

class LoginItems {
public:
    virtual ~LoginItems() = default;
    // Enables or disables the login application named by its bundle identifier.
    // Answers false on any failure.
    virtual bool setEnabled(const QString &bundleIdentifier, bool enabled) = 0;
    // The XDG autostart implementation, in $XDG_CONFIG_HOME/autostart, starting this program.
    static LoginItems &standard();
};

} // namespace platform
