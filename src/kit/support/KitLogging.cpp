// The kit's logging category.
#include "kit/support/KitLogging.h"

namespace kit {
Q_LOGGING_CATEGORY(lcKit, "umbrato.kit", QtInfoMsg)
}
