// Loaded with LD_PRELOAD into a program a test starts, it gives that program `flock` as file systems give it that
// a test cannot mount. PLATFORM_CORE_FLOCK=nfs: as Linux's NFS client does, a byte-range lock on the whole file
// (on the server there; here a lock of the open file description), so an exclusive lock needs a descriptor open
// for writing and a shared one a descriptor open for reading, else EBADF; folders are locked on the machine, by
// the kernel's own flock. PLATFORM_CORE_FLOCK=refused: as where no lock is granted, every flock fails with ENOLCK.
// Unset, flock is the kernel's.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
int kernelFlock(int fd, int operation) { return int(::syscall(SYS_flock, fd, operation)); }

int asOnNfs(int fd, int operation)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return kernelFlock(fd, operation);
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    struct flock range { }; // from the start to the end, whatever the file's length
    range.l_whence = SEEK_SET;
    switch (operation & ~LOCK_NB) {
    case LOCK_EX:
        range.l_type = F_WRLCK;
        if (access == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
        break;
    case LOCK_SH:
        range.l_type = F_RDLCK;
        if (access == O_WRONLY) {
            errno = EBADF;
            return -1;
        }
        break;
    case LOCK_UN:
        range.l_type = F_UNLCK;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    if (::fcntl(fd, (operation & LOCK_NB) ? F_OFD_SETLK : F_OFD_SETLKW, &range) == 0)
        return 0;
    if (errno == EAGAIN || errno == EACCES)
        errno = EWOULDBLOCK;
    return -1;
}
}

extern "C" int flock(int fd, int operation)
{
    const char *as = std::getenv("PLATFORM_CORE_FLOCK");
    if (as && std::strcmp(as, "nfs") == 0)
        return asOnNfs(fd, operation);
    if (as && std::strcmp(as, "refused") == 0) {
        errno = ENOLCK;
        return -1;
    }
    return kernelFlock(fd, operation);
}
