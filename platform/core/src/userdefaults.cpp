#include "platform/core/userdefaults.h"

#include "platform/core/atomicfile.h"
#include "platform/core/bundle.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"
#include "platform/core/regularfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
    std::mutex s_directoryMutex;
    std::optional<QString> s_directoryOverride; // guarded by s_directoryMutex

    QString standardDomainName()
    {
        const QString identifier = Bundle::main().bundleIdentifier();
        if (!identifier.isEmpty())
            return identifier;
        if (QCoreApplication::instance())
            return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    }

    bool isPlainFileName(const QString &name)
    {
        return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
            && !name.contains(QChar(0));
    }

    void warn(const QString &message) { std::fprintf(stderr, "UserDefaults: %s\n", qPrintable(message)); }

    using namespace std::chrono_literals;

    // How long the writer thread waits for another program's lock before it tries again a second later.
    constexpr auto kWriterLockWait = 100ms;
    // A file that does not parse and was modified less than kSaveWindow ago (or ahead, by a clock set
    // back) is taken to be in the middle of a save: a program saving in place leaves it empty or cut
    // short until it is done, for as long as its machine makes it wait. It is read again every
    // kSettlePause; a read waits at most kSettleLimit for it (past kSaveWindow, so that a save that
    // stopped is judged within the call), on the GUI thread in its event loop at most kGuiSettleLimit,
    // and not at all there while the last read already found it being saved. Only a file that did not
    // change for kSaveWindow is broken.
    constexpr auto kSaveWindow = 2000ms;
    constexpr auto kSettlePause = 50ms;
    constexpr auto kSettleLimit = 2500ms;
    constexpr auto kGuiSettleLimit = 100ms;
    constexpr auto kRetryInterval = 1000ms;
    // What the destructor waits for another program's lock, as a program quitting does.
    constexpr auto kLastWriteLockWait = 2000ms;

    enum Reported { NothingReported, ReportedFolder, ReportedBusy, ReportedWrite };

    // The stored values with the changes applied; `changed` tells whether that changed anything.
    template <typename Changes>
    Value::Dictionary applied(const Changes &changes, Value::Dictionary values, bool *changed = nullptr)
    {
        bool any = false;
        for (const auto &[key, edits] : changes) {
            auto it = values.find(key);
            std::optional<Value> value = it == values.end() ? std::nullopt : std::optional<Value>(it->second);
            for (const auto &change : edits) {
                value = change.edit(value);
                if (value && value->isNull())
                    value.reset(); // a null value removes, as with set
            }
            if (!value) {
                if (it != values.end()) {
                    values.erase(it);
                    any = true;
                }
            } else if (it == values.end()) {
                values.emplace(key, std::move(*value));
                any = true;
            } else if (!(it->second == *value)) {
                it->second = std::move(*value);
                any = true;
            }
        }
        if (changed)
            *changed = any;
        return values;
    }

    bool onGuiThread()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread();
    }

    // Before its event loop runs, the GUI thread reads the settings the program starts with and blocks
    // nothing by waiting for them.
    bool inGuiEventLoop() { return onGuiThread() && QThread::currentThread()->loopLevel() > 0; }

    // File times are the real time of the machine, whatever clock the program's own times come from.
    bool modifiedRecently(qint64 mtimeNs)
    {
        const qint64 nowNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        const qint64 window = std::chrono::duration_cast<std::chrono::nanoseconds>(kSaveWindow).count();
        return std::abs(nowNs - mtimeNs) < window;
    }

    // What was said about each lock file that could not be used (path → the complaints): while a write
    // meets the same cause again (one a second while the settings folder stays read-only) it is not said
    // again; a different error, or another file, is. Having the lock again forgets what was said of it.
    std::mutex s_lockComplaintsMutex;
    std::map<QString, std::set<QString>> s_lockComplaints; // guarded by s_lockComplaintsMutex

    void complainAboutLock(const QString &lock, const QString &complaint)
    {
        {
            std::lock_guard guard(s_lockComplaintsMutex);
            if (!s_lockComplaints[lock].insert(complaint).second)
                return;
        }
        warn(complaint);
    }

    void lockHad(const QString &lock)
    {
        std::lock_guard guard(s_lockComplaintsMutex);
        if (!s_lockComplaints.empty())
            s_lockComplaints.erase(lock);
    }

    // Why a folder that is to hold settings locks cannot: it must be a real folder of the user's that
    // nobody else may write to, or another user could take a lock out of our hands (or put a link where a
    // lock goes). Empty when it can.
    QString unfit(const QByteArray &folder, bool followLink)
    {
        struct stat st { };
        if ((followLink ? ::stat(folder.constData(), &st) : ::lstat(folder.constData(), &st)) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("not a folder");
        if (st.st_uid != ::geteuid())
            return QStringLiteral("not the user's");
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            return QStringLiteral("others may write to it");
        if (::access(folder.constData(), W_OK | X_OK) != 0)
            return QStringLiteral("not writable");
        return {};
    }

    // Our own folder `folder` (made 0700 when missing, never through a link), or why it cannot be had.
    QString privateFolder(const QString &folder, QString *why)
    {
        const QByteArray encoded = QFile::encodeName(folder);
        if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        *why = unfit(encoded, false);
        return why->isEmpty() ? folder : QString();
    }

    // Settings locks live in a folder of the program's own, never beside the file: a file kept with the
    // user's dotfiles, through a link, would otherwise gain a lock file there for good. The runtime folder
    // when it is fit for them (left at logout); else one under the user's cache, which every writer that
    // meets the same runtime folder falls back to alike. Said once; empty when neither can be had.
    QString lockFolder()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QString why;
        QString folder;
        if (runtime.isEmpty())
            why = QStringLiteral("XDG_RUNTIME_DIR is not set");
        else if (!runtime.startsWith(u'/'))
            why = QStringLiteral("XDG_RUNTIME_DIR %1 is not an absolute path").arg(runtime);
        else if (const QString unfitFolder = unfit(QFile::encodeName(runtime), true); !unfitFolder.isEmpty())
            why = QStringLiteral("%1: %2").arg(runtime, unfitFolder);
        else if (folder = privateFolder(runtime + QStringLiteral("/quenby"), &why); folder.isEmpty())
            why = QStringLiteral("%1/quenby: %2").arg(runtime, why);
        if (!folder.isEmpty())
            return folder;

        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        const QString ours = cache + QStringLiteral("/quenby");
        QString cacheWhy;
        if (cache.isEmpty())
            cacheWhy = QStringLiteral("no cache folder");
        else if (!QDir().mkpath(ours))
            cacheWhy = QStringLiteral("%1 cannot be made").arg(ours);
        else if (folder = privateFolder(ours + QStringLiteral("/locks"), &cacheWhy); folder.isEmpty())
            cacheWhy = QStringLiteral("%1/locks: %2").arg(ours, cacheWhy);
        complainAboutLock(QStringLiteral("XDG_RUNTIME_DIR"),
            folder.isEmpty()
                ? QStringLiteral("settings locks can be kept neither in the runtime folder (%1) nor in the cache (%2); "
                                 "settings are written without a lock")
                      .arg(why, cacheWhy)
                : QStringLiteral("settings locks cannot be kept in the runtime folder (%1); they are kept in %2")
                      .arg(why, folder));
        return folder;
    }

    // Earlier versions kept a domain's lock beside its file at the end of the links, as `.<file>.lock`. That
    // name, when it is an empty regular file of the user's as those versions made it; empty otherwise.
    QString earlierLockFile(const QString &path)
    {
        const QString file = resolvedFile(path);
        if (file.isEmpty())
            return {};
        const qsizetype slash = file.lastIndexOf(u'/');
        const QString lock = file.left(slash + 1) + u'.' + file.mid(slash + 1) + QStringLiteral(".lock");
        struct stat st { };
        if (::lstat(QFile::encodeName(lock).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0
            || st.st_uid != ::geteuid())
            return {};
        return lock;
    }

    // Removes an earlier version's lock file once no writer of that version holds it (one still at work
    // keeps it, for a later start to remove).
    void removeEarlierLock(const QString &lock)
    {
        const QByteArray encoded = QFile::encodeName(lock);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return;
        struct stat had { };
        struct stat there { };
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &had) == 0 && S_ISREG(had.st_mode) && had.st_size == 0
            && ::lstat(encoded.constData(), &there) == 0 && there.st_dev == had.st_dev && there.st_ino == had.st_ino
            && ::unlink(encoded.constData()) == 0)
            warn(QStringLiteral("removed %1, the settings lock of an earlier version").arg(lock));
        ::close(fd);
    }

    // An exclusive advisory lock on a domain's lock file for one read-modify-write. Every writer of
    // the domain, in this process or another, takes it; readers do not need it, as writes are atomic.
    // Without a wait it blocks until the lock is had; with one it gives up after that long (`busy()`).
    class DomainLock {
    public:
        DomainLock(const QString &path, std::optional<std::chrono::milliseconds> wait)
            : m_fd(path.isEmpty()
                    ? -1
                    : ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
        {
            if (path.isEmpty())
                return; // no folder for it, said when it was looked for
            if (m_fd < 0) {
                complainAboutLock(path,
                    QStringLiteral("cannot open the lock file %1: %2; writing without it")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
                return;
            }
            const auto deadline = std::chrono::steady_clock::now() + wait.value_or(0ms);
            auto pause = 1ms;
            while (::flock(m_fd, wait ? LOCK_EX | LOCK_NB : LOCK_EX) != 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EWOULDBLOCK) {
                    complainAboutLock(path,
                        QStringLiteral("cannot lock %1: %2; writing without it")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
                    return;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    m_busy = true;
                    return;
                }
                std::this_thread::sleep_for(pause);
                pause = std::min<std::chrono::milliseconds>(pause * 2, 8ms);
            }
            lockHad(path);
        }
        ~DomainLock()
        {
            if (m_fd >= 0)
                ::close(m_fd); // releases the lock
        }
        DomainLock(const DomainLock &) = delete;
        DomainLock &operator=(const DomainLock &) = delete;

        bool busy() const { return m_busy; }

    private:
        int m_fd;
        bool m_busy = false;
    };

    // A writer killed between making its temporary copy and renaming it leaves the copy for ever, and an
    // earlier version left its lock file beside the file. Only while the domain's lock is ours can no writer
    // be at work on a copy. The lock is taken only when there is something to remove.
    void removeWhatWritersLeft(const QString &path)
    {
        const QString earlierLock = earlierLockFile(path);
        if (temporaryCopies(path).isEmpty() && earlierLock.isEmpty())
            return;
        const QString lock = UserDefaults::lockFile(path);
        const int fd = lock.isEmpty()
            ? -1
            : ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            for (const QString &copy : temporaryCopies(path)) {
                if (::unlink(QFile::encodeName(copy).constData()) == 0)
                    warn(QStringLiteral("removed %1, left by a write that was stopped").arg(copy));
            }
            if (!earlierLock.isEmpty())
                removeEarlierLock(earlierLock);
        }
        ::close(fd);
    }

    UserDefaults::Edit constant(std::optional<Value> value)
    {
        return [value = std::move(value)](const std::optional<Value> &) { return value; };
    }

    std::optional<std::int64_t> integerFromText(const QString &text)
    {
        bool ok = false;
        const qlonglong i = text.trimmed().toLongLong(&ok);
        if (ok)
            return i;
        const double d = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(d) && std::abs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
        return std::nullopt;
    }
}

// What one read of a domain's file found.
struct UserDefaults::FileState {
    enum class Kind { Read, Unreadable, BeingSaved };
    Kind kind = Kind::Read;
    Value::Dictionary values;
    FileStamp stamp;
    QString reason;

    // Reads the file at `path`, waiting up to `settleLimit` for one being saved; one that stays the same
    // and does not parse is moved aside (and reads as empty).
    static FileState read(const QString &path, std::chrono::milliseconds settleLimit)
    {
        FileState state;
        FileStamp now = FileStamp::of(path);
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            const RegularFileRead read = readRegularFile(path);
            if (read.status == RegularFileRead::Status::Failed)
                return unreadable(read.error);
            if (read.status == RegularFileRead::Status::Absent)
                break;
            try {
                Value value = plist::parse(read.bytes);
                if (auto *dict = value.toDictionary()) {
                    state.values = std::move(*dict);
                    break;
                }
            } catch (const DecodingError &) {
            }
            // The same stamp before and after the read: these bytes are the file as it was last modified.
            // What is moved aside is that file, beside it: a link to it (settings kept with dotfiles) stays,
            // and the next write makes the file again through it.
            if (FileStamp::of(path) == now && !modifiedRecently(now.mtimeNs)) {
                const QString damaged = resolvedFile(path);
                const QString aside = damaged.isEmpty() ? QString() : moveAside(damaged, QStringLiteral("corrupt"));
                if (aside.isEmpty()) {
                    warn(QStringLiteral("%1 is not a readable property list and could not be moved aside").arg(path));
                    return unreadable(QStringLiteral("not a property list holding a dictionary"));
                }
                warn(QStringLiteral("%1 is not a readable property list; moved it to %2").arg(path, aside));
                now = FileStamp {}; // the file is gone now
                break;
            }
            const auto waited = std::chrono::steady_clock::now() - started;
            if (waited >= settleLimit) {
                FileState saving;
                saving.kind = Kind::BeingSaved;
                saving.reason = QStringLiteral("it is being saved and does not parse yet");
                return saving;
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(kSettlePause, settleLimit - waited));
            now = FileStamp::of(path);
        }
        state.stamp = now;
        return state;
    }

    static FileState unreadable(const QString &reason)
    {
        FileState state;
        state.kind = Kind::Unreadable;
        state.reason = reason;
        return state;
    }
};

UserDefaults::UserDefaults(QString domain)
    : m_domain(std::move(domain))
{
}

UserDefaults::~UserDefaults()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    commit(kLastWriteLockWait);
}

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(standardDomainName());
    return defaults;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const QString &name)
{
    if (!isPlainFileName(name) || name == standard().domain())
        return nullptr;
    if (!QDir().mkpath(directory()))
        return nullptr;
    return std::make_shared<UserDefaults>(name);
}

QString UserDefaults::directory()
{
    {
        std::lock_guard lock(s_directoryMutex);
        if (s_directoryOverride)
            return *s_directoryOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quenby");
}

QString UserDefaults::filePath() const { return directory() + u'/' + m_domain + QStringLiteral(".plist"); }

QString UserDefaults::lockFile(const QString &path)
{
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return {};
    // Links in a loop name no file; the write fails there anyway.
    QString file = resolvedFile(path);
    if (file.isEmpty())
        file = QFileInfo(path).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(file), QCryptographicHash::Sha256).toHex();
    // The name is there for a reader of the folder (cut to fit a file name beside the hash); the hash tells
    // the files apart.
    QString name = file.mid(file.lastIndexOf(u'/') + 1);
    while (QFile::encodeName(name).size() > 100 || (!name.isEmpty() && name.back().isHighSurrogate()))
        name.chop(1);
    return folder + u'/' + name + u'-' + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

bool UserDefaults::refresh() const
{
    // Another directory (tests move every domain) is another file: nothing read or kept carries over.
    const QString path = filePath();
    if (path != m_loadedPath) {
        m_loadedPath = path;
        ++m_epoch;
        m_stamp.reset();
        m_disk.clear();
        m_values.clear();
        m_pending.clear();
        m_unreadable = false;
        m_lockBusy = false;
        m_beingSaved = false;
        removeWhatWritersLeft(path);
    }

    // The rename of an atomic write gives a new inode, so two writes of the same size within one
    // timestamp tick still differ.
    if (m_stamp && (*m_stamp == FileStamp::of(path) || m_replacing))
        return true; // unchanged, or a file this object is writing: what it wrote comes with it

    std::chrono::milliseconds limit = kSettleLimit;
    if (inGuiEventLoop())
        limit = m_beingSaved ? 0ms : kGuiSettleLimit;
    return install(FileState::read(path, limit));
}

bool UserDefaults::install(const FileState &state) const
{
    if (state.kind != FileState::Kind::Read) {
        if (!m_unreadable)
            warn(QStringLiteral("cannot read %1: %2; it is left as it is, and changes are kept in memory until it "
                                "can be read")
                     .arg(m_loadedPath, state.reason));
        m_unreadable = true;
        m_beingSaved = state.kind == FileState::Kind::BeingSaved;
        m_stamp.reset();
        // What was read last stays, with the changes over it.
        m_values = applied(m_pending, m_disk);
        return false;
    }
    m_beingSaved = false;
    m_unreadable = false;
    m_stamp = state.stamp;
    m_disk = state.values;
    m_values = applied(m_pending, m_disk);
    return true;
}

void UserDefaults::readLocked(std::unique_lock<std::mutex> &lock) const
{
    const bool waiting = m_unreadable && !m_pending.empty();
    if (refresh() && waiting)
        write(lock); // the file can be read again: the changes kept meanwhile go to it now
}

void UserDefaults::change(std::unique_lock<std::mutex> &lock, const QString &key, Edit edit, bool replaces)
{
    refresh(); // follows a moved directory before the change is noted
    auto &edits = m_pending[key];
    if (replaces)
        edits.clear();
    edits.push_back({ ++m_changeCount, std::move(edit) });
    // Kept in memory whether or not it reaches the file.
    m_values = applied(m_pending, m_disk);
    write(lock);
}

void UserDefaults::write(std::unique_lock<std::mutex> &lock) const
{
    if (onGuiThread()) {
        m_writeAsked = true;
        startWriter();
        return;
    }
    lock.unlock();
    commit(std::nullopt);
    lock.lock();
}

void UserDefaults::reportOnce(int kind, const QString &message) const
{
    if (m_reported == kind)
        return;
    m_reported = kind;
    warn(message);
}

void UserDefaults::scheduleRetry() const
{
    if (!m_retryAt)
        m_retryAt = std::chrono::steady_clock::now() + kRetryInterval;
    m_writeAsked = true;
    startWriter();
}

void UserDefaults::startWriter() const
{
    if (m_stopping)
        return;
    if (!m_writer.joinable())
        m_writer = std::thread([this] { writerLoop(); });
    m_wake.notify_all();
}

void UserDefaults::writerLoop() const
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_writeAsked; });
        if (m_stopping)
            return;
        if (m_retryAt && m_wake.wait_until(lock, *m_retryAt, [this] { return m_stopping; }))
            return;
        m_retryAt.reset();
        m_writeAsked = false;
        const auto wait = m_lockBusy ? 0ms : kWriterLockWait;
        lock.unlock();
        commit(wait);
        lock.lock();
    }
}

bool UserDefaults::commit(std::optional<std::chrono::milliseconds> lockWait) const
{
    const std::lock_guard one(m_commitMutex);
    std::unique_lock lock(m_mutex);
    // The file is read below, under its lock and without m_mutex, which readers keep meanwhile; a moved
    // directory is followed first.
    if (filePath() != m_loadedPath)
        refresh();
    if (m_pending.empty())
        return true;
    // What is written: the changes made up to now. Later ones stay kept, to be written after.
    const QString path = m_loadedPath;
    const quint64 epoch = m_epoch;
    const quint64 upTo = m_changeCount;
    const Changes changes = m_pending;
    const auto failed = [&](int kind, const QString &message) {
        if (!lock.owns_lock())
            lock.lock();
        m_replacing = false;
        if (kind != NothingReported)
            reportOnce(kind, message);
        scheduleRetry();
        return false;
    };
    lock.unlock();

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return failed(ReportedFolder,
            QStringLiteral("cannot create the folder of %1; changes are kept in memory and written later").arg(path));
    const DomainLock domainLock(lockFile(path), lockWait);
    if (domainLock.busy()) {
        lock.lock();
        m_lockBusy = true;
        return failed(ReportedBusy,
            QStringLiteral("%1 is locked by another program; changes are kept in memory and written once it is free")
                .arg(path));
    }
    // Under the lock, the file as another writer left it, with only our changes merged in. The file as
    // this object last read or wrote it is not read again: same inode, size and time to the nanosecond,
    // and that time long enough ago that no write since could have kept it.
    FileState state;
    lock.lock();
    const bool known = epoch == m_epoch && m_stamp && *m_stamp == FileStamp::of(path)
        && !modifiedRecently(m_stamp->mtimeNs);
    if (known) {
        state.values = m_disk;
        state.stamp = *m_stamp;
    }
    lock.unlock();
    if (!known)
        state = FileState::read(path, kSettleLimit);
    if (state.kind != FileState::Kind::Read) {
        lock.lock();
        m_lockBusy = false;
        if (epoch == m_epoch)
            install(state);
        return failed(NothingReported, {});
    }
    bool changed = false;
    Value::Dictionary merged = applied(changes, state.values, &changed);
    FileStamp stamp = state.stamp;
    if (changed) {
        lock.lock();
        m_replacing = true; // from the rename on, the file is ours: readers take it from here
        lock.unlock();
        const FileWriteResult written = writeFileAtomically(path, plist::serialize(Value(merged), plist::Format::Xml));
        if (!written) {
            lock.lock();
            m_lockBusy = false;
            if (epoch == m_epoch)
                install(state);
            return failed(ReportedWrite,
                written.error + QStringLiteral("; the file is left as it was, and changes are kept in memory and "
                                               "written with the next write that succeeds"));
        }
        stamp = written.written;
    }

    lock.lock();
    m_replacing = false;
    m_lockBusy = false;
    if (epoch != m_epoch)
        return true; // another directory now: these changes were its predecessor's
    if (m_reported != NothingReported)
        warn(QStringLiteral("%1 holds the changes kept in memory now").arg(path));
    m_reported = NothingReported;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        std::erase_if(it->second, [upTo](const Change &change) { return change.number <= upTo; });
        it = it->second.empty() ? m_pending.erase(it) : std::next(it);
    }
    FileState now;
    now.values = std::move(merged);
    now.stamp = stamp;
    install(now);
    return m_pending.empty();
}

bool UserDefaults::synchronize(std::chrono::milliseconds lockWait) { return commit(lockWait); }

std::optional<Value> UserDefaults::value(const QString &key) const
{
    std::unique_lock lock(m_mutex);
    readLocked(lock);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void UserDefaults::set(const QString &key, const Value &value)
{
    if (value.isNull()) {
        remove(key);
        return;
    }
    std::unique_lock lock(m_mutex);
    change(lock, key, constant(value), true);
}

void UserDefaults::remove(const QString &key)
{
    std::unique_lock lock(m_mutex);
    change(lock, key, constant(std::nullopt), true);
}

void UserDefaults::update(const QString &key, Edit edit)
{
    std::unique_lock lock(m_mutex);
    change(lock, key, std::move(edit), false);
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const
{
    std::unique_lock lock(m_mutex);
    readLocked(lock);
    return m_values;
}

bool UserDefaults::boolean(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return false;
    if (v->isNumber())
        return v->toDouble().value_or(0) != 0;
    if (auto text = v->toString()) {
        const QString t = text->trimmed().toLower();
        return t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1");
    }
    return false;
}

std::int64_t UserDefaults::integer(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return 0;
    if (v->isNumber())
        return v->toTruncated<std::int64_t>().value_or(0);
    if (auto text = v->toString())
        return integerFromText(*text).value_or(0);
    return 0;
}

double UserDefaults::real(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return 0;
    if (v->isNumber())
        return v->toDouble().value_or(0);
    if (auto text = v->toString()) {
        bool ok = false;
        const double d = text->trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return std::nullopt;
    if (v->isString())
        return v->toString();
    if (v->isInteger())
        return QString::number(*v->toInteger());
    if (v->isReal())
        return QString::number(*v->toDouble(), 'g', 17);
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const auto v = value(key);
    return v ? v->toData() : std::nullopt;
}

std::optional<Value::Array> UserDefaults::array(const QString &key) const
{
    const auto v = value(key);
    if (v && v->toArray())
        return *v->toArray();
    return std::nullopt;
}

std::optional<QStringList> UserDefaults::stringArray(const QString &key) const
{
    const auto a = array(key);
    if (!a)
        return std::nullopt;
    QStringList list;
    for (const Value &e : *a) {
        auto s = e.toString();
        if (!s)
            return std::nullopt;
        list << *s;
    }
    return list;
}

std::optional<Value::Dictionary> UserDefaults::dictionary(const QString &key) const
{
    const auto v = value(key);
    if (v && v->toDictionary())
        return *v->toDictionary();
    return std::nullopt;
}

ScopedUserDefaultsDirectory::ScopedUserDefaultsDirectory()
    : m_temporary(std::make_unique<QTemporaryDir>())
{
    m_path = m_temporary->path();
    std::lock_guard lock(s_directoryMutex);
    m_previous = s_directoryOverride;
    s_directoryOverride = m_path;
}

ScopedUserDefaultsDirectory::ScopedUserDefaultsDirectory(const QString &directory)
    : m_path(directory)
{
    std::lock_guard lock(s_directoryMutex);
    m_previous = s_directoryOverride;
    s_directoryOverride = m_path;
}

ScopedUserDefaultsDirectory::~ScopedUserDefaultsDirectory()
{
    {
        std::lock_guard lock(s_directoryMutex);
        s_directoryOverride = m_previous;
    }
    // The locks of the files of a folder removed now go with it, rather than pile up in the lock folder.
    if (m_temporary) {
        for (const QString &name : QDir(m_path).entryList({ QStringLiteral("*.plist") }, QDir::Files | QDir::Hidden))
            QFile::remove(UserDefaults::lockFile(m_path + u'/' + name));
    }
}

} // namespace platform
