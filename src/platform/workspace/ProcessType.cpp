// The process type in force.
#include "platform/workspace/ProcessType.h"

namespace platform {

namespace {
ProcessType *&slot()
{
    static ProcessType *processType = nullptr;
    return processType;
}
} // namespace

ProcessType *ProcessType::current()
{
    return slot();
}

void ProcessType::setCurrent(ProcessType *processType)
{
    slot() = processType;
}

} // namespace platform
