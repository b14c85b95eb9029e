// The kit's logging category, "umbrato.kit".
#pragma once

#include <QLoggingCategory>

namespace kit {
Q_DECLARE_LOGGING_CATEGORY(lcKit)
}
