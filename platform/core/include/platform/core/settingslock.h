#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace platform {

/// The lock every writer of one settings file holds for one read-modify-write of it.
///
/// It is an exclusive `flock` on `lockFile(path)`, `.<file>.quenby-lock` beside the file at the end of the links,
/// made for the write (0600, never through a link) when it is not there and removed after it. Every writer takes
/// it, in this process or another, whatever path it reached the file by and whatever its environment (a runtime
/// folder or none, cron, `sudo -u`), and whether or not the kernel lets it lock folders; nothing of it is left
/// beside settings kept with dotfiles. Only the user's own processes can open it, so no other account can hold
/// up a write. A lock file that vanishes while it is looked at (where the status of an open file is looked up by its
/// name, as on sshfs, or on the server, as on NFS) is one its holder removed: the writer takes the one there now.
/// It is locked through a descriptor open for reading and writing, as NFS, which takes it on the
/// server as a byte-range lock, needs. A name there that is not an empty regular file of the user's alone is
/// someone else's: never opened for writing, never locked, never removed; the write goes on without a lock (said
/// once per cause), as it does where no file can be made there or no lock is granted, and the writer leaves no
/// lock file it made. On a file system that shows every file with one owner or mode whatever was set (SMB, FAT,
/// an unmapped NFSv4 home, FUSE views), an empty regular file there that shows what a file the writer makes
/// beside it shows counts as the user's.
///
/// Holding the lock, a writer also takes the lock files earlier versions kept, where there are any (it never
/// makes one): `.<file>.lock` beside the file, and `<file>-<SHA-256 of its path>.lock` in `$XDG_RUNTIME_DIR/quenby`
/// or `$XDG_CACHE_HOME/quenby/locks`. Readers take no lock: writes are atomic renames. Any thread.
class SettingsLock {
public:
    /// Takes the lock of the settings file at `path`, waiting up to `wait` for other writers (none: as long
    /// as they hold it).
    SettingsLock(const QString &path, std::optional<std::chrono::milliseconds> wait);
    /// Releases it, removing the lock file.
    ~SettingsLock();
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

    /// Another writer held the lock for longer than the wait: nothing is held.
    bool busy() const { return m_busy; }

    /// The lock file beside the file at the end of `path`'s links, `.<file>.quenby-lock`. Empty when the links
    /// go round in a loop.
    static QString lockFile(const QString &path);

    /// Removes what writers left beside the file at `path` and in earlier versions' lock folders: the
    /// temporary copies of writes that were stopped, the lock file of one, and earlier versions' lock files.
    /// Only while the lock and every earlier lock file there are had at once without waiting, and no writer of
    /// the version before, which locked the folder instead, holds it: so no writer is at work on any of them.
    /// The lock is taken only when there is something to remove.
    static void removeWhatWritersLeft(const QString &path);

private:
    struct Held {
        int fd;
        QString path;
    };
    void release();

    std::vector<Held> m_held;
    // The lock every writer shares; removed as it is released.
    QString m_own;
    bool m_busy = false;
    // Every earlier version's lock file that was there is held too.
    bool m_everyFile = true;
};

/// Makes every lock of a folder that holds settings fail in this process with the system error `error` while it
/// lives (tests), as on a file system or under a security module that refuses to lock folders.
class ScopedSettingsFolderLockFailure {
public:
    explicit ScopedSettingsFolderLockFailure(int error);
    ~ScopedSettingsFolderLockFailure();
    ScopedSettingsFolderLockFailure(const ScopedSettingsFolderLockFailure &) = delete;
    ScopedSettingsFolderLockFailure &operator=(const ScopedSettingsFolderLockFailure &) = delete;
};

} // namespace platform
