#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

/// What tells one version of a file from another: a file replaced by a rename has a new inode, one
/// written in place a new size or modification time. Nothing at the path: size -1.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp &) const = default;

    /// The stamp of what is at the path now (symbolic links followed).
    static FileStamp of(const QString &path);
};

/// What writing a whole file gave: success, or the step that failed and why.
struct FileWriteResult {
    bool ok = true;
    /// "cannot write /path: No space left on device", empty on success.
    QString error;
    /// On success, the stamp of the file written (taken from it, whatever replaced it since).
    FileStamp written;

    explicit operator bool() const { return ok; }
};

/// The steps of an atomic write, in order (for failure injection in tests).
enum class FileWriteStep { Create, Write, Sync, Close, Rename };

/// Writes a whole file so that every reader, and every later start, finds either the old file byte for
/// byte or the new one whole: the bytes go to a temporary file beside it (hidden, named
/// `.<file name>.quenby-temporary-<16 hexadecimal digits>`), which is written, flushed to
/// the disk (fsync), closed and renamed over the old one, each step checked. When any step fails (a full
/// disk, an I/O error, no permission) the temporary file is removed, the old file is left exactly as it
/// was, and the result names the file and the reason.
///
/// A symbolic link at the path is followed to the end of its chain: the file the last link names is
/// replaced (made, when there is none), its temporary file lies beside it, and every link stays a link.
/// Links that go round in a loop fail the write. An existing file keeps its permission bits; a new one
/// gets 0666 less the umask. Any thread.
FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes);

/// The file a path names at the end of its symbolic links, each link read as the kernel reads it (a
/// relative one from the folder it lies in, with every folder that is a link entered before a ".." leaves
/// it), as an absolute path whose folder is resolved too: one file reached by several paths has one
/// name here. The path itself when it is no link; a file not made yet when the last link names one;
/// empty when the links go round in a loop. Any thread.
QString resolvedFile(const QString &path);

/// The hidden temporary files that `writeFileAtomically` made for `path` and left when its process was
/// killed midway (absolute paths): beside the path, and, when it is a link, beside the file at the end of
/// its links, named after that file. Only regular files with exactly that naming are listed,
/// so no file of anyone else's (a ".<file>.backup" or ".<file>.old" kept by hand) is among them; the
/// caller knows whether a writer may still be at work on one.
QStringList temporaryCopies(const QString &path);

/// A new name for a temporary file of the file at `file` (a path with no links left in it), beside it and named as
/// `writeFileAtomically` names its copies, so that one a killed process leaves there is among `temporaryCopies`.
QString newTemporaryPath(const QString &file);

/// Makes the folder at `path` and each missing folder above it, 0700 (less the umask) as folders made for a
/// user's own files are, so no other account reads what is kept there; a folder already there keeps its mode.
/// True when a folder is at `path` afterwards (links followed). Any thread.
bool makeUserFolder(const QString &path);

/// Moves whatever is at the path (a file, a folder, a link) out of the way, beside it, to
/// `<path>.<label>-<yyyyMMdd'T'HHmmss>` (with `-2`, `-3`... when that name is taken), never over anything
/// else. The new path, or empty when it could not be moved. Any thread.
QString moveAside(const QString &path, const QString &label);

/// Makes every atomic write in this process fail at `step` with the system error `error` while it
/// lives (tests). A failing write step has written part of the bytes first, as a full disk does.
class ScopedFileWriteFailure {
public:
    explicit ScopedFileWriteFailure(FileWriteStep step, int error);
    ~ScopedFileWriteFailure();
    ScopedFileWriteFailure(const ScopedFileWriteFailure &) = delete;
    ScopedFileWriteFailure &operator=(const ScopedFileWriteFailure &) = delete;
};

} // namespace platform
