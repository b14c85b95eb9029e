// The welcome window's notification names.
#include "platform/core/TRCWelcomeNotifications.h"

QStringList TRCWelcomeNotifications()
{
    // TRCore picks names from this list by index, so reordering entries would make it post the
    // wrong notification.
    return {QStringLiteral("TRCWelcomeWindowDidOpenNotification"),
            QStringLiteral("TRCWelcomeWindowDidCloseNotification"),
            QStringLiteral("TRCWelcomeWindowWillCloseNotification"),
            QStringLiteral("TRCRunAtLoginDidToggleNotification")};
}
