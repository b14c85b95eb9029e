/* Preloaded (LD_PRELOAD) into the umbrato program by a test: opening the settings file for
 * reading raises SIGSEGV, standing in for any crash while the settings load. Every other open
 * goes to the C library unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <string.h>
#include <sys/types.h>

/* Puts wrappers in front of four C library open functions, so that a read-only open of a path
   ending in this suffix raises SIGSEGV. Each wrapper fetches the optional mode, checks flags and
   path, then looks up the real function and forwards the call. The check runs first, so the signal
   arrives before the file is opened. Matching the end of the path lets the configuration folder be
   anywhere. */
static const char kSettingsSuffix[] = "/umbrato/app.umbrato.Umbrato.plist";

static void crashIfSettingsRead(const char *path, int flags)
{
    const size_t length = strlen(path);
    const size_t suffix = sizeof kSettingsSuffix - 1;
    /* O_RDONLY is 0 on Linux and cannot be tested as a bit, so the access bits are masked out and
       compared; write and read-write opens pass. The length test keeps the pointer below from
       landing before the start of a short path. */
    if ((flags & O_ACCMODE) == O_RDONLY && length >= suffix &&
        strcmp(path + length - suffix, kSettingsSuffix) == 0)
        raise(SIGSEGV);
}

static mode_t modeArgument(int flags, va_list arguments)
{
    /* Callers pass a mode only with these flags, and reading an absent argument is undefined.
       O_TMPFILE includes the O_DIRECTORY bit, so all its bits must match, or a plain directory
       open would count. */
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

/* The optional mode argument of the open calls, after which the settings file is checked. */
#define TAKE_MODE_AND_CHECK(path, flags)                                                                     \
    va_list arguments;                                                                                       \
    va_start(arguments, flags);                                                                              \
    const mode_t mode = modeArgument(flags, arguments);                                                      \
    va_end(arguments);                                                                                       \
    crashIfSettingsRead(path, flags)

/* RTLD_NEXT finds the next definition after this library; calling the function by name would
   re-enter the wrapper without end. Without a creating flag the extra mode of 0 is ignored. */
#define WRAP_OPEN(name)                                                                                      \
    int name(const char *path, int flags, ...)                                                               \
    {                                                                                                        \
        TAKE_MODE_AND_CHECK(path, flags);                                                                    \
        int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, #name);      \
        return real(path, flags, mode);                                                                      \
    }

/* Only the path string is compared; the folder descriptor is just passed on. */
#define WRAP_OPENAT(name)                                                                                    \
    int name(int folder, const char *path, int flags, ...)                                                   \
    {                                                                                                        \
        TAKE_MODE_AND_CHECK(path, flags);                                                                    \
        int (*real)(int, const char *, int, ...) =                                                           \
            (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, #name);                                   \
        return real(folder, path, flags, mode);                                                              \
    }

WRAP_OPEN(open)
WRAP_OPEN(open64)
WRAP_OPENAT(openat)
WRAP_OPENAT(openat64)
