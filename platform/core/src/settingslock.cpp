#include "platform/core/settingslock.h"

#include "platform/core/atomicfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    std::atomic<int> s_folderLockFailure { 0 };

    void warn(const QString &message) { std::fprintf(stderr, "UserDefaults: %s\n", qPrintable(message)); }

    QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    // What was said about each lock that could not be had (the folder or lock file → the complaints): while
    // writes meet the same cause again (one a second while it lasts) it is not said again; another cause, or
    // another lock, is. Having the lock again forgets what was said of it.
    std::mutex s_complaintsMutex;
    std::map<QString, std::set<QString>> s_complaints; // guarded by s_complaintsMutex

    void complain(const QString &about, const QString &complaint)
    {
        {
            std::lock_guard guard(s_complaintsMutex);
            if (!s_complaints[about].insert(complaint).second)
                return;
        }
        warn(complaint);
    }

    void had(const QString &about)
    {
        std::lock_guard guard(s_complaintsMutex);
        if (!s_complaints.empty())
            s_complaints.erase(about);
    }

    QString folderOf(const QString &file)
    {
        const qsizetype slash = file.lastIndexOf(u'/');
        return slash <= 0 ? QStringLiteral("/") : file.left(slash);
    }

    QString nameOf(const QString &file) { return file.mid(file.lastIndexOf(u'/') + 1); }

    // `name` in the folder of `file`.
    QString beside(const QString &file, const QString &name)
    {
        const QString folder = folderOf(file);
        return (folder == QLatin1String("/") ? QString() : folder) + u'/' + name;
    }

    QString ownLockFile(const QString &file) { return beside(file, u'.' + nameOf(file) + QStringLiteral(".quenby-lock")); }

    bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

    // Whether looking at an open file failed because it is gone: where the status of an open file is looked up by
    // its name (FUSE file systems on libfuse's high-level interface, sshfs among them) or on the server (NFS, which
    // gives ESTALE), a file its holder removed meanwhile can no longer be looked at.
    bool vanished(int error) { return error == ENOENT || error == ESTALE; }

    // A file that shows the user as its owner and no permission for group or others: one only the user's
    // processes can open, where the file system shows what was set.
    bool showsTheUserAlone(const struct stat &st)
    {
        return st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    }

    // The owner and mode a new file in the folder of `path` shows: that of an empty file made there 0600 and removed
    // at once, named as the atomic writes of the settings file `file` name their copies, so that one left there by a
    // killed writer goes with theirs. Nothing when none can be made there.
    std::optional<struct stat> shownOfANewFile(const QString &path, const QString &file)
    {
        const QByteArray made = QFile::encodeName(newTemporaryPath(beside(path, nameOf(file))));
        const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return std::nullopt;
        struct stat st { };
        const bool seen = ::fstat(fd, &st) == 0;
        ::unlink(made.constData());
        ::close(fd);
        return seen ? std::optional(st) : std::nullopt;
    }

    // Whether `st`, what is at `path`, is a lock file of ours (of the settings file `file`): an empty regular file
    // only the user's processes can open, as every version made them (0600), so no other account can hold it;
    // anything else of that name is not to be trusted. Some file systems show every file with one owner or mode
    // whatever was set (an SMB share, FAT and NTFS mounts, an NFSv4 home whose names are not mapped, FUSE views):
    // there, what a file shows says nothing of who may open it, and an empty regular file counts when it shows the
    // owner and mode a file the writer makes beside it shows. Where new files show what was set, nothing more counts.
    bool isLockFile(const struct stat &st, const QString &path, const QString &file)
    {
        if (!S_ISREG(st.st_mode) || st.st_size != 0)
            return false;
        if (showsTheUserAlone(st))
            return true;
        const auto made = shownOfANewFile(path, file);
        return made && !showsTheUserAlone(*made) && made->st_uid == st.st_uid
            && (made->st_mode & 07777) == (st.st_mode & 07777);
    }

    bool isLockFileAt(const QString &path, const QString &file)
    {
        struct stat st { };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && isLockFile(st, path, file);
    }

    // Removes `path` when the name still names the file open at `fd`.
    bool removeIfStillThere(int fd, const QString &path)
    {
        const QByteArray encoded = QFile::encodeName(path);
        struct stat opened { };
        struct stat there { };
        return ::fstat(fd, &opened) == 0 && ::lstat(encoded.constData(), &there) == 0 && sameFile(opened, there)
            && ::unlink(encoded.constData()) == 0;
    }

    // `fd`, a lock file open for reading, opened again for reading and writing (the file itself, whatever its name
    // names by now): where the kernel gives `flock` as a byte-range lock (NFS), an exclusive one needs a descriptor
    // open for writing. Elsewhere one open for reading locks as well, so `fd` stays where this cannot be had.
    int openedForWriting(int fd)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const int again = ::open(self.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (again < 0)
            return fd;
        ::close(fd);
        return again;
    }

    // The folders earlier versions kept their locks in, where that version would have used them: a real folder
    // of the user's (never a link) that nobody else may write to.
    QStringList earlierLockFolders()
    {
        QStringList folders;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.startsWith(u'/'))
            folders << runtime + QStringLiteral("/quenby");
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty())
            folders << cache + QStringLiteral("/quenby/locks");
        folders.removeIf([](const QString &folder) {
            struct stat st { };
            return ::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
                || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH));
        });
        return folders;
    }

    // The lock files earlier versions took for `file` (resolved): `.<file>.lock` beside it, and `<file name, at
    // most 100 bytes>-<SHA-256 of its path>.lock` in a folder of the program's own.
    QStringList earlierLockFiles(const QString &file)
    {
        QStringList files { beside(file, u'.' + nameOf(file) + QStringLiteral(".lock")) };
        QString name = nameOf(file);
        while (QFile::encodeName(name).size() > 100 || (!name.isEmpty() && name.back().isHighSurrogate()))
            name.chop(1);
        const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(file), QCryptographicHash::Sha256).toHex();
        for (const QString &folder : earlierLockFolders())
            files << folder + u'/' + name + u'-' + QString::fromLatin1(hash) + QStringLiteral(".lock");
        return files;
    }

    enum class Outcome { Had, Busy, Absent, Failed };

    // Locks an open file: with a wait until `deadline`, else as long as another holds it. A failure leaves
    // errno set.
    Outcome lockOpen(int fd, bool waits, Clock::time_point deadline)
    {
        auto pause = 1ms;
        while (::flock(fd, waits ? LOCK_EX | LOCK_NB : LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return Outcome::Failed;
            if (Clock::now() >= deadline)
                return Outcome::Busy;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::milliseconds>(pause * 2, 8ms);
        }
        return Outcome::Had;
    }

    // The lock file at `path` of the settings file `file`, made when `make` and missing, else only taken when there is
    // one. Whoever holds it may remove it when done, so the file locked must still be the one of that name, else the
    // one there now is taken.
    Outcome lockLockFile(const QString &path, const QString &file, bool make, bool waits, Clock::time_point deadline,
        int *fd, QString *why)
    {
        const QByteArray encoded = QFile::encodeName(path);
        // Never through a link, never blocking on a pipe, never a terminal of ours.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        // Each new round means the writer that held it was done and removed it: a wait goes on with the file there
        // now, up to its end.
        for (int round = 0;; ++round) {
            if (round > 0 && waits && Clock::now() >= deadline)
                return Outcome::Busy;
            // One this writer makes is a lock file of ours, whatever the file system shows of it.
            int opened = make ? ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600) : -1;
            const bool made = opened >= 0;
            // No file can be made there (no folder, a read-only one, no room, no descriptor left): nor can the
            // write's copy, and the write says why.
            if (make && !made && errno != EEXIST)
                return Outcome::Absent;
            if (!made) {
                // Someone else's until it is seen to be a lock file: opened for reading only until then.
                opened = ::open(encoded.constData(), O_RDONLY | kFlags);
                if (opened < 0) {
                    if (make && errno == ENOENT)
                        continue; // removed by its writer in between
                    if (!make)
                        return Outcome::Absent; // none there, or nothing of ours (a link, a folder)
                    *why = errorText(errno);
                    return Outcome::Failed;
                }
            }
            struct stat locked { };
            if (::fstat(opened, &locked) != 0) {
                const int error = errno;
                ::close(opened);
                if (!make)
                    return Outcome::Absent;
                // Removed by its writer while it was looked at (one this writer made: taken by another writer, and
                // removed when done, before it was seen): the next round takes the one there now.
                if (vanished(error))
                    continue;
                *why = errorText(error);
                return Outcome::Failed;
            }
            if (!made) {
                if (!isLockFile(locked, path, file)) {
                    ::close(opened);
                    if (!make)
                        return Outcome::Absent;
                    *why = QStringLiteral("not an empty file of the user's alone");
                    return Outcome::Failed;
                }
                opened = openedForWriting(opened);
            }
            const Outcome outcome = lockOpen(opened, waits, deadline);
            if (outcome != Outcome::Had) {
                if (outcome == Outcome::Failed) {
                    *why = errorText(errno);
                    // Where no lock is granted, each write would otherwise leave one beside the settings.
                    if (made)
                        removeIfStillThere(opened, path);
                }
                ::close(opened);
                return outcome;
            }
            struct stat there { };
            if (::lstat(encoded.constData(), &there) == 0 && sameFile(locked, there)) {
                *fd = opened;
                return Outcome::Had;
            }
            ::close(opened);
        }
    }

    // A folder's lock, taken without waiting while what writers left there is removed. The version before this
    // one locked the folder that holds the settings file and made no lock file: while a writer of it holds the
    // folder, a copy there may be one it is writing. Where that version could not lock the folder, it locked
    // our lock file. Someone else holding the folder only keeps the left-overs for a later start.
    class FolderHold {
    public:
        explicit FolderHold(const QString &folder)
            : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            if (m_fd < 0 || s_folderLockFailure.load())
                return;
            int result;
            while ((result = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
            m_busy = result != 0 && errno == EWOULDBLOCK;
        }
        ~FolderHold()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FolderHold(const FolderHold &) = delete;
        FolderHold &operator=(const FolderHold &) = delete;

        bool busy() const { return m_busy; }

    private:
        int m_fd;
        bool m_busy = false;
    };

    // The file a writer was writing when it made the temporary copy `copy`: `.<file>.quenby-temporary-<digits>`.
    QString fileOfCopy(const QString &copy)
    {
        const QString name = nameOf(copy);
        const qsizetype suffix = name.lastIndexOf(QStringLiteral(".quenby-temporary-"));
        return beside(copy, name.mid(1, suffix - 1));
    }
}

SettingsLock::SettingsLock(const QString &path, std::optional<std::chrono::milliseconds> wait)
{
    const QString file = resolvedFile(path);
    if (file.isEmpty())
        return; // links in a loop name no file to write, and the write says so
    const bool waits = wait.has_value();
    const auto deadline = Clock::now() + wait.value_or(0ms);
    const QString own = ownLockFile(file);
    int fd = -1;
    QString why;
    switch (lockLockFile(own, file, true, waits, deadline, &fd, &why)) {
    case Outcome::Had:
        m_held.push_back({ fd, own });
        m_own = own;
        had(own);
        break;
    case Outcome::Busy:
        m_busy = true;
        return;
    case Outcome::Absent:
        return; // no file can be written there either, and the write says why
    case Outcome::Failed:
        // Something that is not a lock file of the user's has the name: someone else's, never trusted.
        complain(
            own, QStringLiteral("cannot use the lock file %1: %2; %3 is written without a lock").arg(own, why, file));
        break;
    }

    // Taken in one order by every writer, after ours, so no two wait for each other.
    for (const QString &other : earlierLockFiles(file)) {
        switch (lockLockFile(other, file, false, waits, deadline, &fd, &why)) {
        case Outcome::Had:
            m_held.push_back({ fd, other });
            had(other);
            break;
        case Outcome::Busy:
            release();
            m_busy = true;
            return;
        case Outcome::Failed:
            m_everyFile = false;
            complain(other, QStringLiteral("cannot lock %1: %2; writing without it").arg(other, why));
            break;
        case Outcome::Absent:
            break;
        }
    }
}

SettingsLock::~SettingsLock() { release(); }

void SettingsLock::release()
{
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) {
        // Removed while still held: a writer waiting for this file then finds the name no longer names it, and
        // takes the lock file there now.
        if (it->path == m_own)
            removeIfStillThere(it->fd, it->path);
        ::close(it->fd); // releases it
    }
    m_held.clear();
    m_own.clear();
}

QString SettingsLock::lockFile(const QString &path)
{
    const QString file = resolvedFile(path);
    return file.isEmpty() ? QString() : ownLockFile(file);
}

void SettingsLock::removeWhatWritersLeft(const QString &path)
{
    const QString file = resolvedFile(path);
    if (file.isEmpty())
        return;
    const QString own = ownLockFile(file);
    const QStringList copies = temporaryCopies(path);
    QStringList earlier;
    for (const QString &lock : earlierLockFiles(file)) {
        if (isLockFileAt(lock, file))
            earlier << lock;
    }
    // A lock file of ours left by a stopped write goes as the lock is released.
    if (copies.isEmpty() && earlier.isEmpty() && !isLockFileAt(own, file))
        return;

    // In the order the version before took them: its folder, then our lock file where there was one.
    const FolderHold folder(folderOf(file));
    if (folder.busy())
        return;
    const SettingsLock lock(path, 0ms);
    if (lock.m_own.isEmpty() || !lock.m_everyFile)
        return;
    for (const QString &copy : copies) {
        // A copy beside a link was made for a file of that name, whose writers took the lock beside it.
        const QString itsFile = fileOfCopy(copy);
        const QString itsLock = ownLockFile(itsFile);
        int fd = -1;
        std::optional<FolderHold> itsFolder;
        if (itsLock != own) {
            QString why;
            itsFolder.emplace(folderOf(copy));
            if (itsFolder->busy()
                || lockLockFile(itsLock, itsFile, true, true, Clock::now(), &fd, &why) != Outcome::Had)
                continue;
        }
        if (::unlink(QFile::encodeName(copy).constData()) == 0)
            warn(QStringLiteral("removed %1, left by a write that was stopped").arg(copy));
        if (fd >= 0) {
            removeIfStillThere(fd, itsLock);
            ::close(fd);
        }
    }

    bool earlierRemoved = false;
    for (const Held &held : lock.m_held) {
        if (earlier.contains(held.path) && removeIfStillThere(held.fd, held.path)) {
            warn(QStringLiteral("removed %1, the settings lock of an earlier version").arg(held.path));
            earlierRemoved = true;
        }
    }
    // The folders earlier versions made for their locks go once empty.
    if (earlierRemoved) {
        for (const QString &earlierFolder : earlierLockFolders())
            ::rmdir(QFile::encodeName(earlierFolder).constData());
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty())
            ::rmdir(QFile::encodeName(cache + QStringLiteral("/quenby")).constData());
    }
}

ScopedSettingsFolderLockFailure::ScopedSettingsFolderLockFailure(int error) { s_folderLockFailure = error; }

ScopedSettingsFolderLockFailure::~ScopedSettingsFolderLockFailure() { s_folderLockFailure = 0; }

} // namespace platform
