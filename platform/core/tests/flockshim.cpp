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
