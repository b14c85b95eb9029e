// The counting wrappers behind SyscallCounter.h. Each one adds to the calling thread's counts
// while a counter lives there, then calls the C library's own function (found with RTLD_NEXT).
// The _chk variants are what code built with _FORTIFY_SOURCE calls (Debian builds Qt and libxcb
// so).
#undef _FORTIFY_SOURCE
#include "support/SyscallCounter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdarg>

namespace {

// Defines functions with the C library's own names, so that calls from the program and its
// libraries which the dynamic linker resolves to them pass through here first. Each wrapper looks
// up the next definition, tells count() what kind of call it is, and forwards the arguments and
// the result unchanged. SyscallCounter only switches the counting on and off; the wrappers stay in
// place for the whole run. Flag and counts are per thread, so calls made by other threads do not
// enter the figures.
thread_local bool t_counting = false;
// Kept after the counter is gone, until the next one on this thread clears it.
thread_local SyscallCounts t_counts;

// Other has no count of its own; it shows only in the total.
enum class Kind { Read, Poll, Other };

// The total includes reads and polls: one read, two polls and one write give total 4, reads 1 and
// polls 2, and the remaining 1 is the write. It runs inside the wrappers, so it must not call a
// wrapped function itself, or it would enter itself again.
void count(Kind kind)
{
    if (!t_counting)
        return;
    ++t_counts.total;
    if (kind == Kind::Read)
        ++t_counts.reads;
    else if (kind == Kind::Poll)
        ++t_counts.polls;
}

template <typename Fn> Fn original(const char *name)
{
    // RTLD_NEXT searches the objects after this one, so the lookup does not find the wrapper
    // itself; a plain call by name would recurse without end. The cast gives the untyped address
    // the wrapper's own signature, so the two must agree with the library's.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

SyscallCounter::SyscallCounter()
{
    // Cleared before counting is switched on, so each counter starts from zero. Counters on one
    // thread do not nest: an inner one wipes the outer one's figures, and its end stops the
    // counting for both.
    t_counts = {};
    t_counting = true;
}

SyscallCounter::~SyscallCounter()
{
    t_counting = false;
}

SyscallCounts SyscallCounter::counts() const
{
    // Reads the calling thread's counts, so it must be called on the thread that made the counter;
    // another thread would get its own figures. The result is a copy and does not move on with
    // later calls.
    return t_counts;
}

// Forwards a call of `name` with the given signature, counted as `kind`.
#define COUNTED(kind, ret, name, params, args)                                                               \
    extern "C" ret name params                                                                               \
    {                                                                                                        \
        static const auto next = original<ret(*) params>(#name);                                             \
        count(kind);                                                                                         \
        return next args;                                                                                    \
    }

// In each wrapper `next` is a local static, so the lookup happens on the first call only and later
// calls cost one count and one jump. It is looked up even while no counter lives, since the call
// must be forwarded either way. The forwarded call comes last, so nothing here disturbs the errno
// it leaves. The kind is chosen by what the call does: taking data in is Read, waiting on
// descriptors is Poll, and sending, opening or closing is Other. A call with no wrapper here is
// not counted at all.
COUNTED(Kind::Read, ssize_t, read, (int fd, void *buf, size_t n), (fd, buf, n))
COUNTED(Kind::Read, ssize_t, __read_chk, (int fd, void *buf, size_t n, size_t size), (fd, buf, n, size))
COUNTED(Kind::Read, ssize_t, readv, (int fd, const struct iovec *iov, int n), (fd, iov, n))
COUNTED(Kind::Read, ssize_t, recv, (int fd, void *buf, size_t n, int flags), (fd, buf, n, flags))
COUNTED(Kind::Read, ssize_t, __recv_chk, (int fd, void *buf, size_t n, size_t size, int flags),
        (fd, buf, n, size, flags))
COUNTED(Kind::Read, ssize_t, recvfrom,
        (int fd, void *buf, size_t n, int flags, struct sockaddr *from, socklen_t *length),
        (fd, buf, n, flags, from, length))
COUNTED(Kind::Read, ssize_t, recvmsg, (int fd, struct msghdr *message, int flags), (fd, message, flags))
COUNTED(Kind::Other, ssize_t, write, (int fd, const void *buf, size_t n), (fd, buf, n))
COUNTED(Kind::Other, ssize_t, writev, (int fd, const struct iovec *iov, int n), (fd, iov, n))
COUNTED(Kind::Other, ssize_t, send, (int fd, const void *buf, size_t n, int flags), (fd, buf, n, flags))
COUNTED(Kind::Other, ssize_t, sendmsg, (int fd, const struct msghdr *message, int flags),
        (fd, message, flags))
COUNTED(Kind::Poll, int, poll, (struct pollfd * fds, nfds_t n, int timeout), (fds, n, timeout))
COUNTED(Kind::Poll, int, __poll_chk, (struct pollfd * fds, nfds_t n, int timeout, size_t size),
        (fds, n, timeout, size))
COUNTED(Kind::Poll, int, ppoll,
        (struct pollfd * fds, nfds_t n, const struct timespec *timeout, const sigset_t *mask),
        (fds, n, timeout, mask))
COUNTED(Kind::Poll, int, __ppoll_chk,
        (struct pollfd * fds, nfds_t n, const struct timespec *timeout, const sigset_t *mask, size_t size),
        (fds, n, timeout, mask, size))
COUNTED(Kind::Poll, int, select, (int n, fd_set *r, fd_set *w, fd_set *e, struct timeval *timeout),
        (n, r, w, e, timeout))
COUNTED(Kind::Poll, int, pselect,
        (int n, fd_set *r, fd_set *w, fd_set *e, const struct timespec *timeout, const sigset_t *mask),
        (n, r, w, e, timeout, mask))
COUNTED(Kind::Other, int, close, (int fd), (fd))

// open and openat take their mode only with O_CREAT or O_TMPFILE.
#define COUNTED_OPEN(name, params, args)                                                                     \
    extern "C" int name params                                                                               \
    {                                                                                                        \
        static const auto next = original<int(*) params>(#name);                                             \
        count(Kind::Other);                                                                                  \
        mode_t mode = 0;                                                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                 \
            va_list list;                                                                                    \
            va_start(list, flags);                                                                           \
            mode = va_arg(list, mode_t);                                                                     \
            va_end(list);                                                                                    \
        }                                                                                                    \
        return next args;                                                                                    \
    }

COUNTED_OPEN(open, (const char *path, int flags, ...), (path, flags, mode))
COUNTED_OPEN(open64, (const char *path, int flags, ...), (path, flags, mode))
COUNTED_OPEN(openat, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))
COUNTED_OPEN(openat64, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))
