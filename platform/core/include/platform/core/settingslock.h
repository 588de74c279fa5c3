#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace platform {

/// The lock every writer of one settings file holds for one read-modify-write of it.
///
/// It is an exclusive `flock` on the folder that holds the file at the end of the links, so every writer takes
/// the same lock, in this process or another, whatever path it reached the file by and whatever its
/// environment (a runtime folder or none, cron, `sudo -u`), and it makes no file: nothing of the program's is
/// left beside settings kept with dotfiles. Writers of two files in one folder share it. On a network file
/// system the kernel locks a folder for the writers of one machine only.
///
/// A folder that cannot be locked (the kernel or a security module refuses it; said once per folder and
/// cause): the lock is `lockFile(path)` instead, made for the write and removed after it (taken, checked to
/// be still the file of that name, else taken again). When that cannot be had either (said once per cause),
/// the write goes on without a lock.
///
/// Holding the lock, a writer also takes every lock file already there that another writer may hold (it
/// never makes one): `lockFile(path)` (another program holding the settings, or a writer that could not lock
/// the folder) and those earlier versions kept: `.<file>.lock` beside the file, and `<file>-<SHA-256 of its
/// path>.lock` in `$XDG_RUNTIME_DIR/quenby` or `$XDG_CACHE_HOME/quenby/locks`. Readers take no lock: writes
/// are atomic renames. Any thread.
class SettingsLock {
public:
    /// Takes the lock of the settings file at `path`, waiting up to `wait` for other writers (none: as long
    /// as they hold it).
    SettingsLock(const QString &path, std::optional<std::chrono::milliseconds> wait);
    /// Releases it, removing the lock file made for this write.
    ~SettingsLock();
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

    /// Another writer held the lock for longer than the wait: nothing is held.
    bool busy() const { return m_busy; }

    /// The lock file beside the file at the end of `path`'s links, `.<file>.quenby-lock`: where a writer that
    /// cannot lock the folder locks, and where another program may hold the settings. Empty when the links go
    /// round in a loop.
    static QString lockFile(const QString &path);

    /// Removes what writers left beside the file at `path` and in earlier versions' lock folders: the
    /// temporary copies of writes that were stopped, a lock file made for one, and earlier versions' lock
    /// files. Only while the lock and every lock file there are had at once without waiting, so no writer is
    /// at work on any of them; the lock is taken only when there is something to remove.
    static void removeWhatWritersLeft(const QString &path);

private:
    struct Held {
        int fd;
        QString path;
    };
    void release();

    std::vector<Held> m_held;
    // Made for this write, and removed after it.
    QString m_made;
    bool m_busy = false;
    // The lock every writer shares (the folder, or the lock file made in its place) is ours.
    bool m_shared = false;
    // Every lock file that was there is held too.
    bool m_everyFile = true;
};

/// Makes every lock of a settings folder in this process fail with the system error `error` while it lives
/// (tests), as on a file system or under a security module that refuses to lock folders.
class ScopedSettingsFolderLockFailure {
public:
    explicit ScopedSettingsFolderLockFailure(int error);
    ~ScopedSettingsFolderLockFailure();
    ScopedSettingsFolderLockFailure(const ScopedSettingsFolderLockFailure &) = delete;
    ScopedSettingsFolderLockFailure &operator=(const ScopedSettingsFolderLockFailure &) = delete;
};

} // namespace platform
