// The kit's logging category.
#include "kit/KitLogging.h"

namespace kit {
Q_LOGGING_CATEGORY(lcKit, "umbrato.kit", QtInfoMsg)
}
