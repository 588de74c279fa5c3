#pragma once

#include "platform/core/atomicfile.h"
#include "platform/core/value.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

/// A persistent dictionary of settings: the standard domain of the running program, or a named
/// suite shared with other programs (an application group).
///
/// Each domain is one XML property list, `<directory>/<domain>.plist`, where the directory is
/// `$XDG_CONFIG_HOME/quenby` (or `~/.config/quenby`). Every change is written at once with
/// `writeFileAtomically` (the old file stays byte for byte when any step fails), while holding the lock
/// every writer of the file takes (`SettingsLock`): the file is read again under the lock and only the keys
/// this object changed are merged into it, so two programs writing one suite lose none of each other's keys,
/// whatever path each reaches the file by and whatever its environment.
/// `update` changes one key from what the file holds at that moment (an entry of a list or dictionary), so
/// two programs editing one key keep each other's entries too. Every read first checks whether the file
/// changed on disk (another process, or another object of the same domain, wrote it) and re-reads it if
/// so; the file this object wrote itself is not read back.
///
/// On the thread of a QGuiApplication a change is kept in memory and written by a thread of this object's
/// own, so the GUI thread never waits for the lock, nor for reading, serialising and flushing the whole
/// file to write it. Other threads write before the change returns, waiting for the lock as long as it
/// is held. `synchronize` (and the destructor) writes what is still kept, on the calling thread.
///
/// A file that does not parse and was modified in the last 2 seconds is taken to be in the middle of
/// another program's save (one saving in place leaves it empty or cut short until it is done): it is
/// read again every 50 ms, for at most 2.5 s, never moved aside and never written over meanwhile; on
/// the GUI thread in its event loop a read waits for it at most 100 ms (and not at all while the last
/// read found it so), and until it parses it counts as unreadable for now. Only a file that stays
/// unchanged for 2 seconds and still does not parse is renamed to `<domain>.plist.corrupt-<time>` (never
/// deleted), and the domain starts empty.
///
/// A change that cannot be written (a full disk, a file that cannot be read, the lock held by another
/// program) is never lost while the program runs: it stays set in memory, the failure is reported once
/// on stderr, and it is written with the next write that succeeds; a new attempt follows every second.
/// A file that is there but cannot be read (no permission, an I/O error, not a regular file) is never
/// written over. The first read of a domain removes the temporary copies that a writer killed midway
/// left beside its file, and the lock files a stopped write or an earlier version left (under the lock, so
/// none of a writer still at work: `SettingsLock::removeWhatWritersLeft`).
///
/// Thread-safe.
class UserDefaults {
public:
    /// The running program's own domain: the main bundle's identifier, or the executable's name.
    static UserDefaults &standard();
    /// A named suite; empty when it cannot be opened (empty name, a name that is not a plain file
    /// name, the standard domain's own name, or a directory that cannot be created).
    static std::shared_ptr<UserDefaults> suite(const QString &name);

    /// The directory every domain lives in right now.
    static QString directory();

    QString domain() const { return m_domain; }
    QString filePath() const;

    /// The stored value, or empty when the key is absent.
    std::optional<Value> value(const QString &key) const;
    /// Stores a value; a null value removes the key.
    void set(const QString &key, const Value &value);
    void remove(const QString &key);
    /// A change worked out from the stored value (empty when absent); empty removes the key.
    using Edit = std::function<std::optional<Value>(const std::optional<Value> &stored)>;
    /// Changes a key from what the file holds when the change is written, under the lock (and again on
    /// every read until then), so entries another program stored in the same key meanwhile stay. Later
    /// edits of a key apply over earlier ones; a `set` replaces them.
    void update(const QString &key, Edit edit);
    /// Writes the changes still kept in memory now, on the calling thread, waiting up to `lockWait` for
    /// another program's lock; true when the file holds every change (a program calls it before it quits).
    bool synchronize(std::chrono::milliseconds lockWait = std::chrono::seconds(2));
    /// Every key and value of the domain.
    Value::Dictionary dictionaryRepresentation() const;

    /// Typed reads, with the conversions settings rely on.
    /// True for true, a non-zero number, or the texts "YES"/"true"/"1" (any case); false otherwise.
    bool boolean(const QString &key) const;
    /// A number (a real truncated toward zero) or a text holding an integer; 0 otherwise.
    std::int64_t integer(const QString &key) const;
    /// A number or a text holding one; 0 otherwise.
    double real(const QString &key) const;
    /// A text, or a number written as text; empty otherwise.
    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<Value::Array> array(const QString &key) const;
    /// An array whose elements are all texts; empty otherwise.
    std::optional<QStringList> stringArray(const QString &key) const;
    std::optional<Value::Dictionary> dictionary(const QString &key) const;

    /// A domain object; prefer standard() and suite().
    explicit UserDefaults(QString domain);
    /// Writes what is still kept in memory (waiting up to 2 s for another program's lock).
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

private:
    // One change of a key, numbered in the order changes were made.
    struct Change {
        quint64 number;
        Edit edit;
    };
    using Changes = std::map<QString, std::vector<Change>>;
    struct FileState;

    QString fileIn(const QString &directory) const;

    // All expect m_mutex held.
    // Brings m_disk and m_values up to date with the file at `path`, the domain's file now (plus the changes
    // not written yet); false while the file cannot be read.
    bool refresh(const QString &path) const;
    // Takes in what a read of the file found; false when it could not be read.
    bool install(const FileState &state) const;
    // A read for a caller: once the file can be read again, the changes kept meanwhile are written.
    void readLocked(std::unique_lock<std::mutex> &lock) const;
    // `replaces`: the edit does not depend on the stored value (set, remove), so earlier ones are dropped.
    void change(std::unique_lock<std::mutex> &lock, const QString &key, Edit edit, bool replaces);
    // Writes the changes kept now: on this thread, or on the writer thread from the GUI thread.
    void write(std::unique_lock<std::mutex> &lock) const;
    // One message per kind of failure until a write succeeds again.
    void reportOnce(int kind, const QString &message) const;
    // Another attempt to write in a second, on the writer thread.
    void scheduleRetry() const;
    void startWriter() const;

    // Expects m_mutex free. Merges the changes not written yet into the file, under the suite's lock
    // (waiting `lockWait` for it; none: as long as it is held). True when nothing is left to write.
    bool commit(std::optional<std::chrono::milliseconds> lockWait) const;
    // The writer thread: writes when asked, and again a second after a write that failed.
    void writerLoop() const;

    QString m_domain;
    mutable std::mutex m_mutex;
    // One commit at a time (the writer thread's, or one on a caller's thread).
    mutable std::mutex m_commitMutex;
    mutable QString m_loadedPath;
    // Counts the directories this object followed: a commit for an earlier one changes nothing after.
    mutable quint64 m_epoch = 0;
    mutable std::optional<FileStamp> m_stamp;
    // The file as last read or written, and what callers see: that with m_pending applied.
    mutable Value::Dictionary m_disk;
    mutable Value::Dictionary m_values;
    // Changes the file does not hold yet, applied over what is read (an empty result: removed).
    mutable Changes m_pending;
    mutable quint64 m_changeCount = 0;
    // The last read failed; the changes wait for one that succeeds.
    mutable bool m_unreadable = false;
    // A commit for this epoch is replacing the file: its new stamp comes with what it wrote, not from a read.
    mutable std::optional<quint64> m_replacing;
    // The lock was busy at the last attempt: the next ones do not wait for it.
    mutable bool m_lockBusy = false;
    // The last read found the file in the middle of another program's save: reads in the GUI thread's
    // event loop do not wait for it again.
    mutable bool m_beingSaved = false;
    mutable int m_reported = 0;
    // The writer thread and what it is asked to do.
    mutable std::thread m_writer;
    mutable std::condition_variable m_wake;
    mutable bool m_writeAsked = false;
    mutable std::optional<std::chrono::steady_clock::time_point> m_retryAt;
    mutable bool m_stopping = false;
};

/// Points every domain at another directory for the lifetime of the guard (tests). Without an
/// argument it makes a fresh temporary directory, removed once the guard and every write into it have
/// ended. Writes that start after the guard go to the directory before it.
class ScopedUserDefaultsDirectory {
public:
    ScopedUserDefaultsDirectory();
    explicit ScopedUserDefaultsDirectory(const QString &directory);
    ~ScopedUserDefaultsDirectory();
    ScopedUserDefaultsDirectory(const ScopedUserDefaultsDirectory &) = delete;
    ScopedUserDefaultsDirectory &operator=(const ScopedUserDefaultsDirectory &) = delete;

    QString path() const { return m_path; }

private:
    // Shared with each write into it.
    std::shared_ptr<QTemporaryDir> m_temporary;
    QString m_path;
    std::optional<QString> m_previous;
    std::shared_ptr<QTemporaryDir> m_previousTemporary;
};

} // namespace platform
