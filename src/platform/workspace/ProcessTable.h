// What /proc tells about a process: its start time (the second half of its identity) and its
// command name, cached per pid. A pid is watched through a pidfd, so that a process that ended
// (and a pid the kernel handed out again) is noticed with one poll instead of a fresh read.
#pragma once

#include "platform/WindowServer.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

namespace platform {

class ProcessTable {
public:
    ProcessTable() = default;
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
    };
    Slot *lookup(std::int32_t pid);
    static bool hasEnded(int pidfd);

    std::unordered_map<std::int32_t, Slot> m_slots;
};

}  // namespace platform
