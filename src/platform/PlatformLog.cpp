// The platform layer's logging category.
#include "platform/PlatformLog.h"

namespace platform {
Q_LOGGING_CATEGORY(lcPlatform, "umbrato.platform", QtInfoMsg)
}
