// Loaded with LD_PRELOAD into a program a test starts, it gives that program file system calls as file systems give
// them that a test cannot mount. PLATFORM_CORE_FILE_SYSTEM says which:
// - nfs: `flock` as Linux's NFS client gives it, a byte-range lock on the whole file (on the server there; here a
//   lock of the open file description), so an exclusive lock needs a descriptor open for writing and a shared one a
//   descriptor open for reading, else EBADF; folders are locked on the machine, by the kernel's own flock.
// - no-locks: as where no lock is granted, every flock fails with ENOLCK.
// - sshfs: `fstat` of an open settings lock file as FUSE file systems on libfuse's high-level interface give it
//   (sshfs, fuse2fs): looked up by the name it was opened by, so once the file is removed it fails with ENOENT,
//   though the descriptor is still open.
// - slow-sshfs: that, with each answer for a lock file coming back up to 20 ms late, as over a slow link, and at
//   once when the file is removed meanwhile: a removal while the question is on its way is always seen.
// Unset, both are the kernel's.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool fileSystemIs(const char *name)
{
    const char *as = std::getenv("PLATFORM_CORE_FILE_SYSTEM");
    return as && std::strcmp(as, name) == 0;
}

int kernelFlock(int fd, int operation) { return int(::syscall(SYS_flock, fd, operation)); }

int asOnNfs(int fd, int operation)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return kernelFlock(fd, operation);
    const int kind = operation & ~LOCK_NB;
    if (kind != LOCK_EX && kind != LOCK_SH && kind != LOCK_UN) {
        errno = EINVAL;
        return -1;
    }
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if ((kind == LOCK_EX && access == O_RDONLY) || (kind == LOCK_SH && access == O_WRONLY)) {
        errno = EBADF;
        return -1;
    }
    struct flock range { }; // from the start to the end, whatever the file's length
    range.l_whence = SEEK_SET;
    range.l_type = kind == LOCK_EX ? F_WRLCK : kind == LOCK_SH ? F_RDLCK : F_UNLCK;
    if (::fcntl(fd, (operation & LOCK_NB) ? F_OFD_SETLK : F_OFD_SETLKW, &range) == 0)
        return 0;
    if (errno == EAGAIN || errno == EACCES)
        errno = EWOULDBLOCK;
    return -1;
}

using Fstat = int (*)(int, struct stat *);

// The path of the file open at `fd`, as /proc names it.
void procPath(int fd, char (&path)[32]) { std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd); }

// Whether `fd` is open on a settings lock file (removed or not).
bool isLockFile(int fd)
{
    char link[32];
    procPath(fd, link);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length < 0)
        return false;
    target[length] = '\0';
    return std::strstr(target, ".quenby-lock") != nullptr;
}

// Waits until the file open at `fd` has no name left, or 20 ms have passed.
void holdBackUntilRemoved(Fstat kernelFstat, int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(20);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    char link[32];
    procPath(fd, link);
    // A change of the link count is told as a change of the file's attributes.
    if (watch < 0 || ::inotify_add_watch(watch, link, IN_ATTRIB | IN_DELETE_SELF) < 0) {
        if (watch >= 0)
            ::close(watch);
        return;
    }
    for (;;) {
        struct stat st { };
        if (kernelFstat(fd, &st) != 0 || st.st_nlink == 0)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd ready { watch, POLLIN, 0 };
        if (::poll(&ready, 1, int(std::max<long long>(left, 1))) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) { }
        }
    }
    ::close(watch);
}

int statusByName(Fstat kernelFstat, int fd, struct stat *st)
{
    if (kernelFstat(fd, st) != 0)
        return -1;
    if (!S_ISREG(st->st_mode) || !isLockFile(fd))
        return 0;
    if (fileSystemIs("slow-sshfs")) {
        holdBackUntilRemoved(kernelFstat, fd);
        if (kernelFstat(fd, st) != 0)
            return -1;
    }
    if (st->st_nlink == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// `fstat` or `fstat64` of the C library, whichever `name` is, given as PLATFORM_CORE_FILE_SYSTEM says.
template <const char *name> int fstatAs(int fd, struct stat *st)
{
    static const auto kernelFstat = reinterpret_cast<Fstat>(::dlsym(RTLD_NEXT, name));
    if (!kernelFstat) {
        errno = ENOSYS;
        return -1;
    }
    if (fileSystemIs("sshfs") || fileSystemIs("slow-sshfs"))
        return statusByName(kernelFstat, fd, st);
    return kernelFstat(fd, st);
}

constexpr char kFstat[] = "fstat";
constexpr char kFstat64[] = "fstat64";
static_assert(sizeof(struct stat) == sizeof(struct stat64), "one layout for both, as on 64-bit Linux");
}

extern "C" int flock(int fd, int operation)
{
    if (fileSystemIs("nfs"))
        return asOnNfs(fd, operation);
    if (fileSystemIs("no-locks")) {
        errno = ENOLCK;
        return -1;
    }
    return kernelFlock(fd, operation);
}

extern "C" int fstat(int fd, struct stat *st) noexcept { return fstatAs<kFstat>(fd, st); }

extern "C" int fstat64(int fd, struct stat64 *st) noexcept
{
    return fstatAs<kFstat64>(fd, reinterpret_cast<struct stat *>(st));
}
