#include "platform/registry/sysfsregistry.h"
#include "sysfsattributes_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
    // Milliseconds of the coarse monotonic clock: a pass is asked for several times per accessory and
    // only needs to know whether it is a second old, which this clock tells without reading the time
    // source (its steps are a few milliseconds).
    qint64 coarseMilliseconds()
    {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    // The files read in the current pass. A pass is open while a SysfsReading lives, or, on the main
    // thread with its event loop running, until control goes back to the loop: everything one timer
    // tick reads then shares one reading of each file.
    struct Pass {
        int scopes = 0;
        bool automatic = false;
        qint64 begunMs = 0;
        QHash<QString, std::optional<QByteArray>> files;
        QSet<QString> missing; // of `files`, those that do not exist
        // Counts the passes, so that what is worked out of several files can be kept for one pass.
        quint64 generation = 0;
        std::function<void(const QString &)> observer;
        // The main thread's dispatcher, told to end the automatic pass each time the loop turns.
        QPointer<QAbstractEventDispatcher> dispatcher;

        void begin()
        {
            files.clear();
            missing.clear();
            begunMs = coarseMilliseconds();
            ++generation;
        }
    };

    Pass &pass()
    {
        static Pass p;
        return p;
    }

    // The thread's QThread, asked of Qt once per thread (it lives as long as the thread does).
    QThread *thisThread()
    {
        thread_local QThread *const thread = QThread::currentThread();
        return thread;
    }

    bool onMainThread()
    {
        const auto *app = QCoreApplication::instance();
        return !app || thisThread() == app->thread();
    }

    // A pass never answers with a reading older than this, whatever keeps the loop from coming back.
    constexpr qint64 kLongestPassMs = 1000;

    bool passOpen()
    {
        if (!onMainThread())
            return false;
        Pass &p = pass();
        if (p.scopes == 0) {
            auto *app = QCoreApplication::instance();
            if (!app || thisThread()->loopLevel() == 0)
                return false;
            if (!p.automatic) {
                // The dispatcher says it is awake each time the loop turns (after a round of events, or before
                // the next), so the pass ends there without an event posted to end it: a posted event would
                // wake the loop once more each tick (a write, a poll and a read).
                auto *dispatcher = QAbstractEventDispatcher::instance(thisThread());
                if (!dispatcher)
                    return false;
                if (p.dispatcher != dispatcher) {
                    p.dispatcher = dispatcher;
                    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] {
                        Pass &open = pass();
                        if (!open.automatic)
                            return;
                        open.automatic = false;
                        if (open.scopes == 0) {
                            open.files.clear();
                            open.missing.clear();
                        }
                    });
                }
                p.automatic = true;
                p.begin();
            }
        }
        if (coarseMilliseconds() - p.begunMs > kLongestPassMs)
            p.begin();
        return true;
    }

    // Reads what `fd` holds from its start: attribute files claim a page's size whatever they hold;
    // one read gives what they hold, and a full buffer is read on until the end. A driver that cannot
    // answer (a battery that went away, a device asleep) fails the read itself. A file that still holds
    // `previous` gives it back shared: a kept file read each tick is seldom different.
    std::optional<QByteArray> readFrom(int fd, const std::optional<QByteArray> &previous = std::nullopt)
    {
        char buffer[4096];
        QByteArray bytes;
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            if (offset == 0 && n < qsizetype(sizeof buffer)) {
                // What nearly every attribute is.
                if (previous && previous->size() == n && std::memcmp(previous->constData(), buffer, size_t(n)) == 0)
                    return previous;
                return QByteArray(buffer, qsizetype(n));
            }
            bytes.append(buffer, qsizetype(n));
            offset += n;
            if (n < qsizetype(sizeof buffer))
                return bytes;
        }
    }

    std::optional<QByteArray> readNow(const QString &path, bool &missing)
    {
        missing = false;
        SysfsAttributes::observeRead(path);
        // Three system calls a file: open, read, close (QFile adds stats and reads for its buffering).
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            missing = errno == ENOENT;
            return std::nullopt;
        }
        auto bytes = readFrom(fd);
        ::close(fd);
        return bytes;
    }

    std::optional<QString> trimmedText(const std::optional<QByteArray> &bytes)
    {
        if (!bytes)
            return std::nullopt;
        const QString trimmed = QString::fromUtf8(*bytes).trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }
}

SysfsReading::SysfsReading()
{
    Pass &p = pass();
    if (p.scopes++ == 0 && !p.automatic)
        p.begin();
}

SysfsReading::~SysfsReading()
{
    Pass &p = pass();
    if (--p.scopes == 0 && !p.automatic) {
        p.files.clear();
        p.missing.clear();
    }
}

SysfsAttributes::SysfsAttributes(QString directory)
    : m_directory(std::move(directory))
{
}

SysfsAttributes SysfsAttributes::fromTexts(const QHash<QString, QByteArray> &files)
{
    SysfsAttributes a { QString() };
    a.m_inMemory = true;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        a.m_texts.insert(it.key(), trimmedText(it.value()));
    return a;
}

std::optional<quint64> SysfsAttributes::currentPass()
{
    if (!passOpen())
        return std::nullopt;
    return pass().generation;
}

void SysfsAttributes::setReadObserver(std::function<void(const QString &)> observer)
{
    pass().observer = std::move(observer);
}

void SysfsAttributes::observeRead(const QString &path)
{
    if (const auto &observer = pass().observer; observer && onMainThread())
        observer(path);
}

void SysfsAttributes::presetContent(const QString &name, const std::optional<QByteArray> &content)
{
    m_texts.insert(name, trimmedText(content));
}

SysfsFile::SysfsFile(QString path)
    : m_path(std::move(path))
{
}

SysfsFile::~SysfsFile() { close(); }

SysfsFile::SysfsFile(SysfsFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_read(other.m_read)
    , m_missing(other.m_missing)
    , m_content(std::move(other.m_content))
{
}

SysfsFile &SysfsFile::operator=(SysfsFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_read = other.m_read;
        m_missing = other.m_missing;
        m_content = std::move(other.m_content);
    }
    return *this;
}

void SysfsFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SysfsFile::read()
{
    SysfsAttributes::observeRead(m_path);
    std::optional<QByteArray> now;
    m_missing = false;
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        m_missing = m_fd < 0 && errno == ENOENT;
    }
    if (m_fd >= 0) {
        now = readFrom(m_fd, m_content);
        // A supply that went away fails its reads (sysfs answers ENODEV); whatever comes in its place
        // is opened anew.
        if (!now)
            close();
    }
    const bool changed = !m_read || now != m_content;
    m_read = true;
    if (changed)
        m_content = std::move(now);
    return changed;
}

std::vector<bool> SysfsFile::readTogether(const std::vector<SysfsFile *> &files)
{
    // A slot holds what nearly every value file does ("Discharging", a level); a file that fills its
    // slot, or whose read failed, is read again on its own. The reads come first, one after the other:
    // on a machine whose kernel entry flushes the TLB, work between them pays for it again each time.
    constexpr std::size_t kSlot = 64;
    std::vector<char> buffer(files.size() * kSlot);
    // Each descriptor beside the place for its read's result, gathered before the first read: after each
    // read the records, or a second array, would be looked up anew.
    struct Pending {
        int fd;
        ssize_t size;
    };
    std::vector<Pending> reads(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        reads[i] = { files[i]->m_fd, -1 };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        Pending &pending = reads[i];
        if (pending.fd < 0)
            continue;
        ssize_t n;
        do
            n = ::pread(pending.fd, buffer.data() + i * kSlot, kSlot, 0);
        while (n < 0 && errno == EINTR);
        pending.size = n;
    }
    std::vector<bool> changed(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SysfsFile &file = *files[i];
        const ssize_t n = reads[i].size;
        if (n < 0 || std::size_t(n) >= kSlot) {
            changed[i] = file.read();
            continue;
        }
        SysfsAttributes::observeRead(file.m_path);
        file.m_missing = false;
        const char *bytes = buffer.data() + i * kSlot;
        const bool same = file.m_read && file.m_content && file.m_content->size() == n
            && std::memcmp(file.m_content->constData(), bytes, std::size_t(n)) == 0;
        file.m_read = true;
        if (!same)
            file.m_content = QByteArray(bytes, qsizetype(n));
        changed[i] = !same;
    }
    return changed;
}

std::optional<QByteArray> SysfsAttributes::readFile(const QString &path)
{
    bool missing = false;
    return readFile(path, missing);
}

std::optional<QByteArray> SysfsAttributes::readFile(const QString &path, bool &missing)
{
    if (!passOpen())
        return readNow(path, missing);
    Pass &p = pass();
    if (const auto it = p.files.constFind(path); it != p.files.constEnd()) {
        missing = p.missing.contains(path);
        return *it;
    }
    auto bytes = readNow(path, missing);
    p.files.insert(path, bytes);
    if (missing)
        p.missing.insert(path);
    return bytes;
}

std::optional<QString> SysfsAttributes::text(const QString &name) const
{
    auto cached = m_texts.constFind(name);
    if (cached != m_texts.constEnd())
        return *cached;
    if (m_inMemory)
        return std::nullopt;
    bool missing = false;
    const auto value
        = trimmedText(m_read ? m_read(name, missing) : readFile(m_directory + QLatin1Char('/') + name, missing));
    m_texts.insert(name, value);
    if (missing)
        m_missing.insert(name);
    return value;
}

std::optional<qint64> SysfsAttributes::integer(const QString &name) const
{
    const auto t = text(name);
    if (!t)
        return std::nullopt;
    bool ok = false;
    const qint64 n = t->toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace platform
