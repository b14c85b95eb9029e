// The platform layer's logging category, "umbrato.platform".
#pragma once

#include <QLoggingCategory>

namespace platform {
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
}
