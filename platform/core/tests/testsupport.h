#pragma once

#include "platform/core/atomicfile.h"
#include "platform/core/value.h"
#include "scopedenv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
// Lets QCOMPARE print both sides of a failed Value comparison.
inline char *toString(const Value &v)
{
    return QTest::toString(v.debugText());
}
}

// Another program's hold on settings: an exclusive flock on a lock file (made when missing), or on a folder, as
// the version before this one locked the folder that holds a settings file.
class HeldLock {
public:
    explicit HeldLock(const QString &path)
        : m_fd(QFileInfo(path).isDir() ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_held = false;
};

// Whether a flock request on the file or folder at `path` waits for another's lock now (in any process).
inline bool waitsForLock(const QString &path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // "1: -> FLOCK  ADVISORY  WRITE 1234 fe:00:10953730 0 EOF": the device in hexadecimal, a waiting request
    // marked by its arrow.
    const QString at = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(st.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
        if (fields.size() > 6 && fields[1] == QLatin1String("->") && fields[2] == QLatin1String("FLOCK") && fields[6] == at)
            return true;
    }
    return false;
}

// A runtime folder and a cache folder of the test's own (XDG_RUNTIME_DIR, XDG_CACHE_HOME) while it lives,
// for this process and the programs it starts: where earlier versions kept settings locks, which are
// looked for there rather than in the user's.
class PrivateLockFolders {
public:
    QString runtime() const { return m_runtime.path(); }
    QString cache() const { return m_cache.path(); }

private:
    QTemporaryDir m_runtime; // 0700, as a session's runtime folder is
    QTemporaryDir m_cache;
    ScopedEnv m_runtimeVariable { "XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()) };
    ScopedEnv m_cacheVariable { "XDG_CACHE_HOME", QFile::encodeName(m_cache.path()) };
};
