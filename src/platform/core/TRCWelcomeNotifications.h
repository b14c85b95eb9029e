// The names of the notifications the core posts on the default notification centre about its
// welcome window, in a fixed order:
//   0 the welcome window opened, 1 it closed, 2 it is about to close,
//   3 its run-at-login switch was toggled (user info: "enabled", a boolean).
#pragma once

#include <QStringList>

QStringList TRCWelcomeNotifications();

// The user-info key of the run-at-login notification.
inline constexpr char kTRCRunAtLoginEnabledKey[] = "enabled";
