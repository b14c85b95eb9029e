// The fake login-item service is header-only; this file keeps the class's file pair.
#include "support/FakeLoginItems.h"
