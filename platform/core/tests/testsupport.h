#pragma once

#include "platform/core/value.h"
#include "scopedenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
// Lets QCOMPARE print both sides of a failed Value comparison.
inline char *toString(const Value &v)
{
    return QTest::toString(v.debugText());
}
}

// Another program's lock on a settings domain: an exclusive flock on its own open of the lock file.
class HeldLock {
public:
    explicit HeldLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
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

// A runtime folder and a cache folder of the test's own (XDG_RUNTIME_DIR, XDG_CACHE_HOME) while it lives,
// for this process and the programs it starts: settings locks go there, not to the user's.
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
