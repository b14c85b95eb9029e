// Counts the system calls a stretch of code makes on the calling thread, for benchmark counters
// and for tests that hold a path to none: in an executable that uses it, the C library's wrappers
// for reading, writing, polling, opening and closing are replaced by counting ones that call the
// originals. That covers every call the engine, Qt and libxcb make on a tick (xcb reads with
// recvmsg, writes with writev or sendmsg, waits with poll; the process table opens and reads
// /proc).
#pragma once

#include <cstdint>

struct SyscallCounts {
    std::uint64_t total = 0;
    std::uint64_t reads = 0; // read, readv, recv, recvfrom, recvmsg
    std::uint64_t polls = 0; // poll, ppoll, select, pselect
};

// While one lives, the calls made on its thread are counted.
class SyscallCounter {
public:
    SyscallCounter();
    ~SyscallCounter();
    SyscallCounter(const SyscallCounter &) = delete;
    SyscallCounter &operator=(const SyscallCounter &) = delete;

    SyscallCounts counts() const;
};
