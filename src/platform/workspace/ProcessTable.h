// What /proc tells about a process: its start time (the second half of its identity) and its
// command name, cached per pid. A pid is watched through a pidfd, so that a lookup costs no system
// call and a pid the kernel hands out again is never taken for the process that had it. Ends are
// learnt when the owner asks (checkForEnds(), one system call for every watched process): until
// then, a process that just ended still answers its identity. The window server asks whenever
// its windows changed, which is when a process that owned windows ends.
#pragma once

#include "platform/WindowServer.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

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

    // Forgets the watched processes that have ended, asking the kernel about all of them in
    // one call; their next lookup reads /proc again.
    void checkForEnds();
    // How many watched processes have been seen to end; grows by one at each.
    std::uint64_t endCount() const { return m_ends; }

    // Reads /proc/<pid>/stat without the cache.
    static std::uint64_t readStartTime(std::int32_t pid);

private:
    struct Slot {
        ProcessIdentity identity;
        QString command;
        int pidfd = -1; // readable once the process has ended; -1 without a watch
    };
    Slot *lookup(std::int32_t pid);
    void release(Slot &slot);

    std::unordered_map<std::int32_t, Slot> m_slots;
    std::uint64_t m_ends = 0;
};

} // namespace platform
