#include "platform/core/atomicfile.h"

#include "platform/core/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
    std::atomic<int> s_failingStep { -1 };
    std::atomic<int> s_failingError { 0 };

    // True (with errno set) when a test made this step fail.
    bool injectedFailure(FileWriteStep step)
    {
        if (s_failingStep.load() != int(step))
            return false;
        errno = s_failingError.load();
        return true;
    }

    const char *doing(FileWriteStep step)
    {
        switch (step) {
        case FileWriteStep::Create:
            return "creating a temporary file";
        case FileWriteStep::Write:
            return "writing";
        case FileWriteStep::Sync:
            return "flushing to the disk";
        case FileWriteStep::Close:
            return "closing";
        case FileWriteStep::Rename:
            return "replacing the old file";
        }
        return "writing";
    }

    QString realPath(const QString &path)
    {
        char *real = ::realpath(QFile::encodeName(path).constData(), nullptr);
        if (!real)
            return {};
        const QString result = QFile::decodeName(real);
        std::free(real);
        return result;
    }

    // The path with its folder resolved as the kernel resolves it, component by component: a folder that
    // is a link is entered before a ".." after it leaves it, so "sub/../x" is x beside where `sub` leads,
    // which cleaning the text as a string gets wrong. The last component stays as it is (it may be a link
    // to follow, or a file not made yet). A folder that cannot be resolved (not there) is left as given,
    // for the system call that uses it to say why.
    QString inRealFolder(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString name = path.mid(slash + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            const QString real = realPath(path);
            return real.isEmpty() ? path : real;
        }
        const QString folder = realPath(slash <= 0 ? QStringLiteral("/") : path.left(slash));
        if (folder.isEmpty())
            return path;
        return (folder == QLatin1String("/") ? QString() : folder) + u'/' + name;
    }

    // Not cleaned: a ".." in it is for the kernel to read.
    QString absolute(const QString &path) { return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path; }
}

QString resolvedFile(const QString &path)
{
    QString current = inRealFolder(absolute(path));
    // The kernel's own limit on a chain.
    for (int links = 0; links < 40; ++links) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat st { };
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray text(PATH_MAX, '\0');
        const ssize_t length = ::readlink(encoded.constData(), text.data(), size_t(text.size()));
        if (length <= 0 || length >= text.size())
            return {};
        text.truncate(length);
        // A relative link is read from the folder it lies in, which `current` names resolved already.
        const QString next = QFile::decodeName(text);
        current = inRealFolder(next.startsWith(u'/') ? next : current.left(current.lastIndexOf(u'/') + 1) + next);
    }
    return {};
}

namespace {
    // A temporary file of `fileName` is `.<fileName>.quenby-temporary-` and a random 64-bit number in 16
    // lower-case hexadecimal digits: hidden, beside the file, and a name nobody gives a file of their own
    // (a ".<file>.old" or ".<file>.2024" a user keeps is never taken for one).
    QString temporaryPrefix(const QString &fileName) { return u'.' + fileName + QStringLiteral(".quenby-temporary-"); }
    constexpr qsizetype kTemporaryDigits = 16;

    QByteArray temporaryName(const QString &fileName)
    {
        return QFile::encodeName(temporaryPrefix(fileName))
            + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(kTemporaryDigits, '0');
    }

    FileStamp stampOf(const struct stat &st)
    {
        return { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec };
    }

    bool writeAll(int fd, const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        if (s_failingStep.load() == int(FileWriteStep::Write))
            left /= 2; // a full disk takes part of the bytes before it refuses the rest
        while (left > 0) {
            const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            left -= n;
        }
        return !injectedFailure(FileWriteStep::Write);
    }
}

FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString target = resolvedFile(path);
    // Split as it stands: a folder left unresolved is for the kernel to read, not to be cleaned.
    const qsizetype slash = target.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash <= 0 ? QStringLiteral("/") : target.left(slash));

    struct stat existing { };
    const bool keepMode = ::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode);

    QByteArray temporary;
    int fd = -1;
    FileWriteStep step = FileWriteStep::Create;
    const auto fail = [&]() {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return FileWriteResult { false,
            QStringLiteral("cannot write %1: %2 (while %3)")
                .arg(path, QString::fromLocal8Bit(std::strerror(error)), QLatin1String(doing(step))),
            {} };
    };

    if (target.isEmpty()) {
        errno = ELOOP;
        return fail();
    }
    // A hidden name beside the file: the same file system (so the rename is atomic), and no reader of
    // the folder (an autostart folder, say) takes it for a file of its own.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = QFile::encodeName(newTemporaryPath(target));
        if (injectedFailure(step)) {
            temporary.clear();
            return fail();
        }
        // 0666: the umask decides, as for any new file.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            temporary.clear();
            return fail();
        }
    }
    if (keepMode)
        ::fchmod(fd, existing.st_mode & 07777);

    step = FileWriteStep::Write;
    if (!writeAll(fd, bytes))
        return fail();
    step = FileWriteStep::Sync;
    if (injectedFailure(step) || ::fsync(fd) != 0)
        return fail();
    step = FileWriteStep::Close;
    // Some file systems (NFS, FUSE) report a failed write only here.
    FileStamp written;
    struct stat st { };
    if (::fstat(fd, &st) == 0)
        written = stampOf(st);
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (injectedFailure(step) || !closed)
        return fail();
    step = FileWriteStep::Rename;
    if (injectedFailure(step) || ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        return fail();

    // The new name reaches the disk too; the file is in place whether or not this works.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return { true, {}, written };
}

FileStamp FileStamp::of(const QString &path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

QStringList temporaryCopies(const QString &path)
{
    QStringList copies;
    // Beside the path, and, where it is a link, beside the file the writer replaces (named after that
    // file); the same exact naming in both places.
    QStringList files { inRealFolder(absolute(path)) };
    if (const QString target = resolvedFile(path); !target.isEmpty() && target != files.front())
        files << target;
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        const QString prefix = temporaryPrefix(info.fileName());
        const QDir folder(info.absolutePath());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            if (!name.startsWith(prefix))
                continue;
            const QStringView rest = QStringView(name).mid(prefix.size());
            if (rest.size() == kTemporaryDigits && std::all_of(rest.begin(), rest.end(), [](QChar c) {
                    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                }))
                copies << folder.filePath(name);
        }
    }
    copies.removeDuplicates();
    return copies;
}

QString newTemporaryPath(const QString &file)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    return file.left(slash + 1) + QFile::decodeName(temporaryName(file.mid(slash + 1)));
}

bool makeUserFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(absolute(path));
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat st { };
    if (::stat(encoded.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (::mkdir(encoded.constData(), 0700) == 0)
        return true;
    if (errno == ENOENT && folder != QLatin1String("/")) {
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (!makeUserFolder(slash <= 0 ? QStringLiteral("/") : folder.left(slash)))
            return false;
        if (::mkdir(encoded.constData(), 0700) == 0)
            return true;
    }
    // Made meanwhile by another writer, or something else there.
    return ::stat(encoded.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString moveAside(const QString &path, const QString &label)
{
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const QString base = path + u'.' + label + u'-' + stamp;
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? base : base + u'-' + QString::number(n);
        const QByteArray to = QFile::encodeName(target);
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            // A file system without RENAME_NOREPLACE: looked at first, then moved.
            struct stat existing { };
            if (::lstat(to.constData(), &existing) == 0)
                continue;
            moved = ::rename(from.constData(), to.constData());
        }
        if (moved == 0)
            return target;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

ScopedFileWriteFailure::ScopedFileWriteFailure(FileWriteStep step, int error)
{
    s_failingError = error;
    s_failingStep = int(step);
}

ScopedFileWriteFailure::~ScopedFileWriteFailure() { s_failingStep = -1; }

} // namespace platform
