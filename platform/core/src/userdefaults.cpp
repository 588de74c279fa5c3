#include "platform/core/userdefaults.h"

#include "platform/core/atomicfile.h"
#include "platform/core/bundle.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"
#include "platform/core/regularfile.h"
#include "platform/core/settingslock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {
    std::mutex s_directoryMutex;
    // The folder a guard points every domain at, and the temporary folder it made there, which each write
    // into it keeps as long as it lasts. Guarded by s_directoryMutex.
    std::optional<QString> s_directoryOverride;
    std::shared_ptr<QTemporaryDir> s_directoryKept;

    // The folder every domain lives in now; `kept` (when asked for) holds a temporary one until let go.
    QString currentDirectory(std::shared_ptr<QTemporaryDir> *kept = nullptr)
    {
        {
            std::lock_guard lock(s_directoryMutex);
            if (s_directoryOverride) {
                if (kept)
                    *kept = s_directoryKept;
                return *s_directoryOverride;
            }
        }
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quenby");
    }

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
    if (!makeUserFolder(directory()))
        return nullptr;
    return std::make_shared<UserDefaults>(name);
}

QString UserDefaults::directory() { return currentDirectory(); }

QString UserDefaults::filePath() const { return fileIn(directory()); }

QString UserDefaults::fileIn(const QString &directory) const { return directory + u'/' + m_domain + QStringLiteral(".plist"); }

bool UserDefaults::refresh(const QString &path) const
{
    // Another directory (tests move every domain) is another file: nothing read, kept or said carries over.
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
        m_reported = NothingReported;
        SettingsLock::removeWhatWritersLeft(path);
    }

    // The rename of an atomic write gives a new inode, so two writes of the same size within one
    // timestamp tick still differ.
    if (m_stamp && (*m_stamp == FileStamp::of(path) || m_replacing == m_epoch))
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
    if (refresh(filePath()) && waiting)
        write(lock); // the file can be read again: the changes kept meanwhile go to it now
}

void UserDefaults::change(std::unique_lock<std::mutex> &lock, const QString &key, Edit edit, bool replaces)
{
    refresh(filePath()); // follows a moved directory before the change is noted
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
    // A folder a test's guard made stays until this write into it has ended, also when the guard ends first.
    std::shared_ptr<QTemporaryDir> kept;
    const QString current = fileIn(currentDirectory(&kept));
    std::unique_lock lock(m_mutex);
    // The file is read below, under its lock and without m_mutex, which readers keep meanwhile; a moved
    // directory is followed first.
    if (current != m_loadedPath)
        refresh(current);
    if (m_pending.empty())
        return true;
    // What is written: the changes made up to now. Later ones stay kept, to be written after.
    const QString path = m_loadedPath;
    const quint64 epoch = m_epoch;
    const quint64 upTo = m_changeCount;
    const Changes changes = m_pending;
    // `problem` names this file; what follows it says what becomes of the changes.
    const auto failed = [&](int kind, const QString &problem, const QString &outcome) {
        if (!lock.owns_lock())
            lock.lock();
        if (m_replacing == epoch)
            m_replacing.reset();
        if (epoch != m_epoch) {
            // The settings moved to another folder meanwhile (tests), and these changes stay with this one.
            if (kind != NothingReported && kind != ReportedBusy)
                warn(problem + QStringLiteral("; the settings are in another folder now, and these changes are left out"));
            return false;
        }
        m_lockBusy = kind == ReportedBusy;
        if (kind != NothingReported)
            reportOnce(kind, problem + outcome);
        scheduleRetry();
        return false;
    };
    lock.unlock();

    const QFileInfo info(path);
    if (!makeUserFolder(info.absolutePath()))
        return failed(ReportedFolder, QStringLiteral("cannot create the folder of %1").arg(path),
            QStringLiteral("; changes are kept in memory and written later"));
    const SettingsLock settingsLock(path, lockWait);
    if (settingsLock.busy())
        return failed(ReportedBusy, QStringLiteral("%1 is locked by another program").arg(path),
            QStringLiteral("; changes are kept in memory and written once it is free"));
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
        if (epoch == m_epoch)
            install(state);
        return failed(NothingReported, {}, {});
    }
    bool changed = false;
    Value::Dictionary merged = applied(changes, state.values, &changed);
    FileStamp stamp = state.stamp;
    if (changed) {
        lock.lock();
        m_replacing = epoch; // from the rename on, the file is ours: readers take it from here
        lock.unlock();
        const FileWriteResult written = writeFileAtomically(path, plist::serialize(Value(merged), plist::Format::Xml));
        if (!written) {
            lock.lock();
            if (epoch == m_epoch)
                install(state);
            return failed(ReportedWrite, written.error,
                QStringLiteral("; the file is left as it was, and changes are kept in memory and written with the next "
                               "write that succeeds"));
        }
        stamp = written.written;
    }

    lock.lock();
    if (m_replacing == epoch)
        m_replacing.reset();
    if (epoch != m_epoch)
        return true; // another directory now: these changes were its predecessor's
    m_lockBusy = false;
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
    : m_temporary(std::make_shared<QTemporaryDir>())
    , m_path(m_temporary->path())
{
    std::lock_guard lock(s_directoryMutex);
    m_previous = s_directoryOverride;
    m_previousTemporary = s_directoryKept;
    s_directoryOverride = m_path;
    s_directoryKept = m_temporary;
}

ScopedUserDefaultsDirectory::ScopedUserDefaultsDirectory(const QString &directory)
    : m_path(directory)
{
    std::lock_guard lock(s_directoryMutex);
    m_previous = s_directoryOverride;
    m_previousTemporary = s_directoryKept;
    s_directoryOverride = m_path;
    s_directoryKept.reset();
}

ScopedUserDefaultsDirectory::~ScopedUserDefaultsDirectory()
{
    // A write into the folder still under way keeps it until it has ended; none starts there from now on.
    std::lock_guard lock(s_directoryMutex);
    s_directoryOverride = m_previous;
    s_directoryKept = m_previousTemporary;
}

} // namespace platform
