// What /proc tells about a process: its start time (the second half of its identity) and its
// command name, cached per pid. A pid is watched through a pidfd whose socket notifier tells the
// table when the process ends, so that a lookup costs no system call and a pid the kernel hands
// out again is never taken for the process that had it. The end is learnt from the event loop;
// until it runs, a process that just ended still answers its identity.
#pragma once

#include "platform/WindowServer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

class QSocketNotifier;

namespace platform {

class ProcessTable {
public:
    ProcessTable();
    ~ProcessTable();
    ProcessTable(const ProcessTable &) = delete;
    ProcessTable &operator=(const ProcessTable &) = delete;

    // The process-wide table; main thread only.
    static ProcessTable &shared();

    // (pid, start time in clock ticks since boot, field 22 of /proc/<pid>/stat); (0, 0) when the
    // process does not exist or cannot be read.
    ProcessIdentity identityForPid(std::int32_t pid);

    // /proc/<pid>/comm without its newline; empty when unknown.
    QString commandName(std::int32_t pid);

    // Reads /proc/<pid>/stat without the cache.
    static std::uint64_t readStartTime(std::int32_t pid);

private:
    struct Slot {
        ProcessIdentity identity;
        QString command;
        int pidfd = -1;
        std::unique_ptr<QSocketNotifier> exit; // readable once the process has ended
        bool ended = false;
    };
    Slot *lookup(std::int32_t pid);
    void release(Slot &slot);

    std::unordered_map<std::int32_t, Slot> m_slots;
};

} // namespace platform
