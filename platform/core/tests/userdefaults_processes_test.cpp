// Settings written by several processes at once, and by a process killed in the middle of a write.
#include "linkedhome.h"
#include "platform/core/atomicfile.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"
#include "platform/core/settingslock.h"
#include "platform/core/userdefaults.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::ScopedUserDefaultsDirectory;
using platform::UserDefaults;
using platform::Value;

namespace {
const QString kHelper = QStringLiteral(QUENBY_BIN_DIR "/platform_core_helper");
const QString kSuite = QStringLiteral("group.example.shared");
constexpr int kBound = 60000;

// The suite's file as a fresh reader sees it; empty when it does not parse as a dictionary.
std::optional<Value::Dictionary> stored(const QString &directory)
{
    QFile file(directory + u'/' + kSuite + QStringLiteral(".plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const Value value = platform::plist::parse(file.readAll());
        if (const auto *dict = value.toDictionary())
            return *dict;
    } catch (const platform::DecodingError &) {
    }
    return std::nullopt;
}

// Empty when the list "List" of the suite in `directory` holds `count` entries, each once; else what it holds.
QString keptEachOnce(const QString &directory, int count)
{
    const auto dict = stored(directory);
    const Value::Array *list = dict && dict->count("List") ? dict->at("List").toArray() : nullptr;
    if (!list)
        return QStringLiteral("no list stored");
    QSet<QString> entries;
    for (const Value &entry : *list)
        entries.insert(entry.toString().value_or(QString()));
    if (list->size() == size_t(count) && entries.size() == count)
        return {};
    return QStringLiteral("%1 entries kept, %2 of them different, of %3")
        .arg(list->size())
        .arg(entries.size())
        .arg(count);
}

// What the user stored before the writers of a test start: a plain key and a 200 KB value.
const Value::Dictionary &earlierKeys()
{
    static const Value::Dictionary keys { { "Names", Value("custom") }, { "Notes", Value(QString(200 * 1024, u'n')) } };
    return keys;
}

bool storeEarlierKeys(const QString &folder)
{
    return bool(platform::writeFileAtomically(folder + u'/' + kSuite + QStringLiteral(".plist"),
        platform::plist::serialize(Value(earlierKeys()), platform::plist::Format::Binary)));
}

// Empty when the suite in `folder` still holds every earlier key as it was; else the first one it does not.
QString earlierKeysKept(const QString &folder)
{
    const auto dict = stored(folder);
    for (const auto &[key, value] : earlierKeys()) {
        if (!dict || !dict->count(key) || !(dict->at(key) == value))
            return key + QStringLiteral(" was lost");
    }
    return {};
}

// Empty when the suite in `folder` holds the list "List" of `count` entries, each once, and every earlier key as it
// was; else what it does not.
QString everythingKept(const QString &folder, int count)
{
    const QString list = keptEachOnce(folder, count);
    return list.isEmpty() ? earlierKeysKept(folder) : list;
}

// A home whose suite file, holding the earlier keys, lies in "real", with a link to it in "linked", as where
// settings are kept with the user's dotfiles.
class DotfilesHome {
public:
    bool make()
    {
        return QDir(m_home.path()).mkdir(QStringLiteral("real")) && QDir(m_home.path()).mkdir(QStringLiteral("linked"))
            && QFile::link("../real/" + file(), filePath("linked/" + file())) && storeEarlierKeys(filePath("real"));
    }
    QString filePath(const QString &name) const { return m_home.filePath(name); }
    static QString file() { return kSuite + QStringLiteral(".plist"); }

private:
    QTemporaryDir m_home;
};

// The environment of a program that meets files as on the file system `as` ("nfs", "no-locks", "sshfs",
// "slow-sshfs"; see filesystemshim.cpp).
QProcessEnvironment onFileSystem(const QString &as)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PLATFORM_CORE_FILE_SYSTEM_SHIM));
    environment.insert(QStringLiteral("PLATFORM_CORE_FILE_SYSTEM"), as);
    return environment;
}

// A FUSE view of `folder` at `at` made by bindfs with `options` (one that shows every file with one mode or
// owner, say), until this ends. Where none can be made (no /dev/fuse, no bindfs, no right to mount), `why()`
// says why.
class BindfsView {
public:
    BindfsView(const QString &folder, const QString &at, const QStringList &options)
    {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = QStringLiteral("/dev/fuse: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (bindfs.isEmpty()) {
            m_why = QStringLiteral("bindfs is not installed (scripts/setup --test installs it)");
            return;
        }
        QProcess mount;
        // Only for the test's own account: an ordinary one may not open a view to others without /etc/fuse.conf
        // saying so.
        mount.start(bindfs, options + QStringList { "--no-allow-other", folder, at });
        // bindfs leaves for the background once the view is mounted.
        const bool mounted
            = mount.waitForFinished(kBound) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        struct stat below { };
        struct stat view { };
        if (!mounted || ::stat(QFile::encodeName(folder).constData(), &below) != 0
            || ::stat(QFile::encodeName(at).constData(), &view) != 0 || below.st_dev == view.st_dev) {
            m_why = QStringLiteral("bindfs could not mount a view: ")
                + QString::fromLocal8Bit(mount.readAllStandardError());
            return;
        }
        m_at = at;
    }
    ~BindfsView()
    {
        if (m_at.isEmpty())
            return;
        // Lazily where something still has a file open there, so the test's folders can go.
        if (QProcess::execute(QStringLiteral("fusermount"), { "-u", "-q", m_at }) != 0)
            QProcess::execute(QStringLiteral("fusermount"), { "-u", "-z", "-q", m_at });
    }
    BindfsView(const BindfsView &) = delete;
    BindfsView &operator=(const BindfsView &) = delete;

    QString why() const { return m_why; }

private:
    QString m_at;
    QString m_why;
};

// How many entries each writer adds to the list "List".
constexpr int kListEntries = 150;

// The helper's arguments for adding kListEntries entries "<prefix><i>" to the list "List" of the suite in `folder`,
// one edit each, as the application adds a device to a stored list.
QStringList appending(const QString &folder, const QString &prefix)
{
    return { "append", folder, kSuite, "List", prefix, QString::number(kListEntries) };
}

// The lines the settings of a program said, of what it wrote on its standard error.
QStringList settingsSaid(const QString &standardError)
{
    return standardError.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("UserDefaults:"));
}

// Two helper programs writing the suite at the same time, each with its own arguments and, when given, its
// own environment.
class TwoWriters {
public:
    TwoWriters(const QStringList &first, const QStringList &second,
        const QProcessEnvironment &firstEnvironment = QProcessEnvironment::systemEnvironment(),
        const QProcessEnvironment &secondEnvironment = QProcessEnvironment::systemEnvironment())
    {
        m_first.setProcessEnvironment(firstEnvironment);
        m_second.setProcessEnvironment(secondEnvironment);
        m_first.start(kHelper, first);
        m_second.start(kHelper, second);
    }
    // Both ended, with status 0.
    bool succeeded()
    {
        const bool ended = m_first.waitForFinished(kBound) && m_second.waitForFinished(kBound);
        m_said = QString::fromLocal8Bit(m_first.readAllStandardError() + m_second.readAllStandardError());
        std::fputs(qPrintable(m_said), stderr);
        return ended && m_first.exitCode() == 0 && m_second.exitCode() == 0;
    }
    // What the settings said on their standard error, once ended.
    QStringList said() const { return settingsSaid(m_said); }

private:
    QProcess m_first;
    QProcess m_second;
    QString m_said;
};

// Another account (uid and gid 65534) holding an exclusive flock on everything it can open among `paths`, until
// this ends: a child process that gave up the superuser's ids, so the kernel weighs its rights as another
// user's. Needs the superuser.
class OtherAccountHolds {
public:
    explicit OtherAccountHolds(const QStringList &paths)
    {
        std::vector<QByteArray> encoded;
        for (const QString &path : paths)
            encoded.push_back(QFile::encodeName(path));
        int ready[2];
        int stop[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls from here on: the test's other threads are not in this process.
            ::close(ready[0]);
            ::close(stop[1]);
            char held = 0;
            if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
                for (const QByteArray &path : encoded) {
                    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
                    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                        ++held;
                }
            } else {
                held = -1;
            }
            [[maybe_unused]] const auto told = ::write(ready[1], &held, 1);
            char end;
            [[maybe_unused]] const auto ended = ::read(stop[0], &end, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_stop = stop[1];
        char held = -1;
        if (m_pid > 0 && ::read(ready[0], &held, 1) == 1)
            m_held = held;
        ::close(ready[0]);
    }
    ~OtherAccountHolds()
    {
        if (m_stop >= 0)
            ::close(m_stop);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    OtherAccountHolds(const OtherAccountHolds &) = delete;
    OtherAccountHolds &operator=(const OtherAccountHolds &) = delete;

    // How many of the paths it holds; -1 when it could not become the other account.
    int held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_stop = -1;
    int m_held = -1;
};

// Stores one key as the user would, by the helper writing in `folder`.
bool writeKey(const QString &folder, const QString &key, const QString &text)
{
    QProcess writer;
    writer.start(kHelper, { "set", folder, kSuite, key, text });
    return writer.waitForFinished(kBound) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

// The environment of a writer: "shared" (the test's own), "none" (no runtime folder), "own" (a runtime folder
// of its own, in `folder`).
QProcessEnvironment environment(const QString &runtime, const QTemporaryDir &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (runtime == QLatin1String("none"))
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime == QLatin1String("own"))
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    return environment;
}
}

class UserDefaultsProcessesTest : public QObject {
    Q_OBJECT
    PrivateLockFolders m_lockFolders;

private slots:
    // Writers reaching one file by different paths (settings kept with dotfiles through links) share its
    // lock as writers by one path do, also when none of them has a runtime folder; and the folder the links
    // lead to holds nothing but the file afterwards.
    void twoWritersLoseNoKeys_data()
    {
        QTest::addColumn<QString>("first"); // the folder each writer finds the suite in, below the test's own
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("runtime"); // whether the writers have a runtime folder
        QTest::newRow("one path") << "real" << "real" << true;
        QTest::newRow("a link and the file's own path") << "real" << "linked" << true;
        QTest::newRow("two links") << "linked" << "also-linked" << true;
        QTest::newRow("a link and the file's own path, without a runtime folder") << "real" << "linked" << false;
    }
    void twoWritersLoseNoKeys()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, runtime);
        QTemporaryDir home;
        // The writers started below have the same.
        std::optional<ScopedEnv> noRuntime;
        if (!runtime)
            noRuntime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("missing")));
        const QString file = kSuite + QStringLiteral(".plist");
        for (const char *folder : { "real", "linked", "also-linked" })
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        QVERIFY(QFile::link("../real/" + file, home.filePath("linked/" + file)));
        QVERIFY(QFile::link(home.filePath("real/" + file), home.filePath("also-linked/" + file)));
        ScopedUserDefaultsDirectory dir(home.filePath(first));
        constexpr int kKeys = 300;
        TwoWriters writers({ "fill", home.filePath(first), kSuite, "first", QString::number(kKeys) },
            { "fill", home.filePath(second), kSuite, "second", QString::number(kKeys) });
        // And this process, as a third writer of one key the others also set.
        const auto suite = UserDefaults::suite(kSuite);
        QVERIFY(suite);
        for (int i = 0; i < 50; ++i)
            suite->set("mine" + QString::number(i), Value(i));
        QVERIFY(writers.succeeded());
        for (const char *folder : { "linked", "also-linked" })
            QVERIFY(QFileInfo(home.filePath(QLatin1String(folder) + u'/' + file)).isSymLink());

        const auto dict = stored(home.filePath("real"));
        QVERIFY(dict);
        QStringList lost;
        for (const auto &[prefix, count] : { std::pair { "first", kKeys }, { "second", kKeys }, { "mine", 50 } }) {
            for (int i = 0; i < count; ++i) {
                const QString key = prefix + QString::number(i);
                const auto found = dict->find(key);
                if (found == dict->end() || !(found->second == Value(i)))
                    lost << key;
            }
        }
        QVERIFY2(lost.isEmpty(), qPrintable(QString::number(lost.size()) + " lost: " + lost.mid(0, 10).join(' ')));
        QCOMPARE(dict->size(), size_t(2 * kKeys + 50));
        QCOMPARE(everythingIn(home.filePath("real")), QStringList { file });
    }

    // Two programs adding entries to one stored list (ignored devices, say) at the same time, whatever their
    // environments (one started by cron or `sudo -u` has no runtime folder, or another one) and whichever path
    // each takes to the file (a link into the dotfiles, or the file itself): each adds its entries at once,
    // none is lost, no write fails, and the folder holding the file holds nothing else afterwards.
    void twoWritersEditingOneListLoseNoEntries_data()
    {
        QTest::addColumn<QString>("first"); // the folder each writer finds the suite in, below the test's own
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstRuntime"); // see environment()
        QTest::addColumn<QString>("secondRuntime");
        QTest::newRow("one path, one environment") << "real" << "real" << "shared" << "shared";
        QTest::newRow("one with a runtime folder, one without") << "real" << "real" << "shared" << "none";
        QTest::newRow("two runtime folders") << "real" << "real" << "own" << "own";
        QTest::newRow("a link into the dotfiles and the file, one without a runtime folder")
            << "linked" << "real" << "shared" << "none";
        QTest::newRow("a link into the dotfiles and the file, two runtime folders")
            << "linked" << "real" << "own" << "own";
    }
    void twoWritersEditingOneListLoseNoEntries()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, firstRuntime);
        QFETCH(QString, secondRuntime);
        QTemporaryDir home;
        const QString file = kSuite + QStringLiteral(".plist");
        for (const char *folder : { "real", "linked" })
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        QVERIFY(QFile::link("../real/" + file, home.filePath("linked/" + file)));
        const QTemporaryDir firstFolder;
        const QTemporaryDir secondFolder;
        TwoWriters writers(appending(home.filePath(first), "first"), appending(home.filePath(second), "second"),
            environment(firstRuntime, firstFolder), environment(secondRuntime, secondFolder));
        QVERIFY(writers.succeeded());
        QVERIFY2(writers.said().isEmpty(), qPrintable(writers.said().join(u'\n')));
        QVERIFY(QFileInfo(home.filePath("linked/" + file)).isSymLink());
        QCOMPARE(everythingIn(home.filePath("real")), QStringList { file });

        const QString kept = keptEachOnce(home.filePath("real"), 2 * kListEntries);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
    }

    // Another account holds every lock it can open around the settings: the folder that holds the file (0755, as
    // many homes and ~/.config are on older installs and shared machines; a dotfiles folder a link leads to), that
    // file and its folder where the link lies. A write of the user's ends at once, its key stored, and nothing
    // is said of a lock.
    void anotherAccountCannotHoldAWrite_data()
    {
        QTest::addColumn<QString>("by"); // the folder the writer finds the suite in
        QTest::newRow("the settings folder") << "settings";
        QTest::newRow("a linked dotfiles folder") << "linked";
    }
    void anotherAccountCannotHoldAWrite()
    {
        QFETCH(QString, by);
        if (::geteuid() != 0)
            QSKIP("acting as a second account needs the superuser; the suite runs as one in CI");
        QTemporaryDir home;
        const QString file = kSuite + QStringLiteral(".plist");
        for (const char *folder : { "settings", "linked", "dotfiles" })
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        for (const QString &folder :
            { home.path(), home.filePath("settings"), home.filePath("linked"), home.filePath("dotfiles") })
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(QFile::link("../dotfiles/" + file, home.filePath("linked/" + file)));
        const QString real = home.filePath(by == "linked" ? "dotfiles" : "settings");
        QVERIFY(writeKey(home.filePath(by), "Names", "custom"));
        // As a user's file is under the usual umask: the other account can open it, and holds it too.
        QVERIFY(::chmod(QFile::encodeName(real + u'/' + file).constData(), 0644) == 0);

        const OtherAccountHolds other({ real, real + u'/' + file, home.filePath(by),
            platform::SettingsLock::lockFile(real + u'/' + file), home.path() });
        QVERIFY2(other.held() >= 3, qPrintable(QStringLiteral("the other account holds %1 locks").arg(other.held())));
        QProcess writer;
        writer.start(kHelper, { "set", home.filePath(by), kSuite, "Mine", "stored" });
        QVERIFY2(writer.waitForFinished(kBound), "the write waited for the other account");
        const QString said = QString::fromLocal8Bit(writer.readAllStandardError());
        QVERIFY2(
            writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0 && said.isEmpty(), qPrintable(said));
        const auto dict = stored(real);
        QVERIFY(dict);
        QCOMPARE(dict->at("Mine"), Value("stored"));
        QCOMPARE(dict->at("Names"), Value("custom"));
        QCOMPARE(everythingIn(real), QStringList { file });
    }

    // Two writers adding to one list, one of them where the kernel refuses every lock of a folder (a file system
    // or security module that does, for that program alone), in a folder only the user may read and in one
    // others may: they take the same lock all the same, and keep all 300 entries.
    void writersWhoseFolderLocksFareDifferentlyLoseNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("a folder of the user's alone") << 0700;
        QTest::newRow("a folder others may read") << 0755;
    }
    void writersWhoseFolderLocksFareDifferentlyLoseNothing()
    {
        QFETCH(int, mode);
        QTemporaryDir home;
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), mode_t(mode)) == 0);
        QProcessEnvironment refused = QProcessEnvironment::systemEnvironment();
        refused.insert(QStringLiteral("PLATFORM_CORE_HELPER_FOLDER_LOCK_ERROR"), QString::number(ENOLCK));
        TwoWriters writers(appending(home.path(), "granted"), appending(home.path(), "refused"),
            QProcessEnvironment::systemEnvironment(), refused);
        QVERIFY(writers.succeeded());
        const QString kept = keptEachOnce(home.path(), 2 * kListEntries);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        QCOMPARE(everythingIn(home.path()), QStringList { kSuite + QStringLiteral(".plist") });
        QVERIFY2(writers.said().isEmpty(), qPrintable(writers.said().join(u'\n')));
    }

    // On file systems that give files otherwise than a local one, two writers adding to one list, by one path or
    // through a link into the dotfiles, keep every entry and every earlier key, say nothing and leave nothing beside
    // the file:
    // - where the kernel gives flock as a byte-range lock on the whole file (NFS: on the server), which an exclusive
    //   lock can only be had on with a descriptor open for writing;
    // - where the status of an open file is looked up by its name (sshfs and other FUSE file systems on libfuse's
    //   high-level interface), so a lock file its holder removes while another writer looks at it can no longer be
    //   looked at. The first writer there sees every answer late, so each removal meanwhile is seen: it looks at the
    //   lock file the other holds until that one removes it, and the other takes and removes the file the first
    //   made before the first has seen it.
    void writersOnFileSystemsThatGiveFilesOtherwiseLoseNothing_data()
    {
        QTest::addColumn<QString>("first"); // the file system each writer meets, as onFileSystem() takes it
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("by"); // the folder the second writer finds the suite in; the first's is "real"
        QTest::newRow("NFS, one path") << "nfs" << "nfs" << "real";
        QTest::newRow("NFS, a link into the dotfiles") << "nfs" << "nfs" << "linked";
        QTest::newRow("sshfs, one path") << "slow-sshfs" << "sshfs" << "real";
        QTest::newRow("sshfs, a link into the dotfiles") << "slow-sshfs" << "sshfs" << "linked";
    }
    void writersOnFileSystemsThatGiveFilesOtherwiseLoseNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, by);
        DotfilesHome home;
        QVERIFY(home.make());
        TwoWriters writers(appending(home.filePath("real"), "first"), appending(home.filePath(by), "second"),
            onFileSystem(first), onFileSystem(second));
        QVERIFY(writers.succeeded());
        QVERIFY2(writers.said().isEmpty(), qPrintable(writers.said().join(u'\n')));
        const QString kept = everythingKept(home.filePath("real"), 2 * kListEntries);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        QCOMPARE(everythingIn(home.filePath("real")), QStringList { home.file() });
        QVERIFY(QFileInfo(home.filePath("linked/" + home.file())).isSymLink());
    }

    // On file systems that show every file with one mode or owner whatever the writer set (an SMB share, FAT and
    // NTFS mounts, an NFSv4 home whose names are not mapped), here FUSE views that bindfs makes: two writers adding
    // to one list keep every entry and every earlier key, say nothing, and leave nothing beside the file.
    void writersWhereFilesShowAnotherModeOrOwnerLoseNothing_data()
    {
        QTest::addColumn<QStringList>("options"); // bindfs's
        QTest::newRow("every file 0755") << QStringList { "-p", "0755" };
        QTest::newRow("every file 0777") << QStringList { "-p", "0777" };
        QTest::newRow("every file another account's") << QStringList { "-u", "65534", "-g", "65534", "-p", "0777" };
    }
    void writersWhereFilesShowAnotherModeOrOwnerLoseNothing()
    {
        QFETCH(QStringList, options);
        QTemporaryDir home;
        for (const char *folder : { "below", "view" })
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        QVERIFY(storeEarlierKeys(home.filePath("below")));
        const BindfsView view(home.filePath("below"), home.filePath("view"), options);
        if (!view.why().isEmpty())
            QSKIP(qPrintable(view.why()));
        TwoWriters writers(appending(home.filePath("view"), "first"), appending(home.filePath("view"), "second"));
        QVERIFY(writers.succeeded());
        QVERIFY2(writers.said().isEmpty(), qPrintable(writers.said().join(u'\n')));
        const QString kept = everythingKept(home.filePath("view"), 2 * kListEntries);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        // A file removed while open stays, renamed ".fuse_hidden…", until FUSE hears it was closed, which may
        // come after the writers have ended.
        QTRY_COMPARE_WITH_TIMEOUT(
            everythingIn(home.filePath("below")), QStringList { kSuite + QStringLiteral(".plist") }, kBound);
    }

    // On a view that shows only part of what was set, owners but every file with one mode (bindfs -p) or one
    // owner for every file but the modes (bindfs -u -g), another account's empty lock file at the name, held by
    // it, never counts as the user's: a write of the user's is never held up by it, stores its key beside the
    // earlier ones, says once that it writes without a lock, and leaves that file as it was.
    void anotherAccountsLockFileNeverCountsWhereFilesShowOnlyPart_data()
    {
        QTest::addColumn<QStringList>("options"); // bindfs's
        QTest::addColumn<int>("mode"); // the lock file's, below the view
        QTest::newRow("owners shown, every file 0755") << QStringList { "-p", "0755" } << 0600;
        QTest::newRow("one owner shown, the modes as set") << QStringList { "-u", "65534", "-g", "65534" } << 0644;
    }
    void anotherAccountsLockFileNeverCountsWhereFilesShowOnlyPart()
    {
        QFETCH(QStringList, options);
        QFETCH(int, mode);
        if (::geteuid() != 0)
            QSKIP("giving a file to another account needs the superuser; the suite runs as one in CI");
        QTemporaryDir home;
        for (const char *folder : { "below", "view" })
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        QVERIFY(storeEarlierKeys(home.filePath("below")));
        const QString file = kSuite + QStringLiteral(".plist");
        const QString foreign = platform::SettingsLock::lockFile(home.filePath("below/" + file));
        const QByteArray encoded = QFile::encodeName(foreign);
        const int made = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(made >= 0);
        ::close(made);
        QVERIFY(::chown(encoded.constData(), 65534, 65534) == 0 && ::chmod(encoded.constData(), mode_t(mode)) == 0);
        struct stat before { };
        QVERIFY(::lstat(encoded.constData(), &before) == 0);
        const BindfsView view(home.filePath("below"), home.filePath("view"), options);
        if (!view.why().isEmpty())
            QSKIP(qPrintable(view.why()));

        // Held by its owner, as where that account's program is at work on it, through the view the user writes by.
        const QString shown = platform::SettingsLock::lockFile(home.filePath("view/" + file));
        const int held = ::open(QFile::encodeName(shown).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QVERIFY(::flock(held, LOCK_EX | LOCK_NB) == 0);
        QProcess writer;
        writer.start(kHelper, { "set", home.filePath("view"), kSuite, "Mine", "stored" });
        const bool ended = writer.waitForFinished(kBound);
        ::close(held);
        QVERIFY2(ended, "the write waited for the other account's lock file");
        const QStringList said = settingsSaid(QString::fromLocal8Bit(writer.readAllStandardError()));
        QVERIFY2(said.size() == 1
                && said.first().contains(
                    "cannot use the lock file " + shown + ": not an empty file of the user's alone; "),
            qPrintable(said.join(u'\n')));
        QCOMPARE(writer.exitCode(), 0);
        const auto dict = stored(home.filePath("below"));
        QVERIFY(dict);
        QCOMPARE(dict->at("Mine"), Value("stored"));
        const QString earlier = earlierKeysKept(home.filePath("below"));
        QVERIFY2(earlier.isEmpty(), qPrintable(earlier));

        struct stat after { };
        QVERIFY2(::lstat(encoded.constData(), &after) == 0, "the other account's lock file was removed");
        QVERIFY(after.st_ino == before.st_ino && after.st_uid == 65534 && (after.st_mode & 07777) == mode_t(mode)
            && after.st_size == 0);
        // A file removed while open stays, renamed ".fuse_hidden…", until FUSE hears it was closed.
        QTRY_COMPARE_WITH_TIMEOUT(
            everythingIn(home.filePath("below")), (QStringList { QFileInfo(foreign).fileName(), file }), kBound);
    }

    // Where no lock is granted at all (every flock fails), a writer says so once and writes without one, and
    // leaves no lock file beside the file, by one path or through a link into the dotfiles.
    void aWriterThatCannotLockLeavesNoLockFile_data()
    {
        QTest::addColumn<QString>("by"); // the folder the writer finds the suite in; the file is in "real"
        QTest::newRow("one path") << "real";
        QTest::newRow("a link into the dotfiles") << "linked";
    }
    void aWriterThatCannotLockLeavesNoLockFile()
    {
        QFETCH(QString, by);
        DotfilesHome home;
        QVERIFY(home.make());
        QProcess writer;
        writer.setProcessEnvironment(onFileSystem("no-locks"));
        writer.start(kHelper, { "fill", home.filePath(by), kSuite, "key", "5" });
        QVERIFY(writer.waitForFinished(kBound));
        QCOMPARE(writer.exitCode(), 0);
        const QStringList said = settingsSaid(QString::fromLocal8Bit(writer.readAllStandardError()));
        const QString lock = platform::SettingsLock::lockFile(home.filePath("real/" + home.file()));
        QVERIFY2(said.size() == 1
                && said.first().contains(
                    "cannot use the lock file " + lock + ": " + QString::fromLocal8Bit(std::strerror(ENOLCK))),
            qPrintable(said.join(u'\n')));
        QCOMPARE(everythingIn(home.filePath("real")), QStringList { home.file() });
        QCOMPARE(everythingIn(home.filePath("linked")), QStringList { home.file() });
        const auto dict = stored(home.filePath("real"));
        QVERIFY(dict);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(dict->at("key" + QString::number(i)), Value(i));
        const QString earlier = earlierKeysKept(home.filePath("real"));
        QVERIFY2(earlier.isEmpty(), qPrintable(earlier));
    }

    // A writer killed at any moment leaves the old file or the new one, never a broken or emptied one.
    void killedWriterLeavesAWholeFile()
    {
        ScopedUserDefaultsDirectory dir;
        const auto suite = UserDefaults::suite(kSuite);
        QVERIFY(suite);
        suite->set("Names", Value("custom"));
        std::int64_t last = 0;
        constexpr int kKills = 200;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(kHelper, { "count", dir.path(), kSuite, "Counter" });
            QVERIFY(writer.waitForStarted(kBound));
            QVERIFY2(writer.waitForReadyRead(kBound), "the writer did not start counting");
            std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(20'000)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(kBound));

            const auto dict = stored(dir.path());
            QVERIFY2(dict, qPrintable(QStringLiteral("kill %1 left a file that does not parse").arg(kill)));
            QCOMPARE(dict->at("Names"), Value("custom"));
            const auto counter = dict->at("Counter").toInteger();
            QVERIFY(counter);
            // Each writer counts on from what the last one stored: the count never goes back.
            QVERIFY2(*counter > last, qPrintable(QStringLiteral("kill %1: %2 after %3").arg(kill).arg(*counter).arg(last)));
            last = *counter;
        }
        QCOMPARE(suite->string("Names"), std::optional<QString>("custom"));
    }

    // Beside a temporary copy and the lock file left by a writer killed between writing and renaming it, files a
    // user keeps by hand under names like the settings' own: the next reader removes the copy and the lock file
    // and leaves every other file as it was, a copy named the way earlier versions named them included (it cannot be
    // told from a user's file).
    void onlyAKilledWritersCopyIsRemoved()
    {
        ScopedUserDefaultsDirectory dir;
        const QString domain = QStringLiteral("com.velmorn.quenby");
        const QString prefix = QStringLiteral(".com.velmorn.quenby.plist.");
        const auto copies
            = [&] { return QDir(dir.path()).entryList({ prefix + "quenby-temporary-*" }, QDir::Files | QDir::Hidden); };
        // Writers killed at random moments until one dies between making its copy and renaming it.
        for (int kill = 0; kill < 500 && copies().isEmpty(); ++kill) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(kHelper, { "count", dir.path(), domain, "Counter" });
            QVERIFY(writer.waitForStarted(kBound));
            QVERIFY2(writer.waitForReadyRead(kBound), "the writer did not start counting");
            std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(5'000)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(kBound));
        }
        const QStringList left = copies();
        QVERIFY2(left.size() == 1, qPrintable("no writer, or more than one, left a copy: " + left.join(' ')));
        const QString stale = dir.path() + u'/' + left.first();
        const QString lock = platform::SettingsLock::lockFile(dir.path() + u'/' + domain + QStringLiteral(".plist"));
        QVERIFY2(QFile::exists(lock), "the writer killed while writing left no lock file");

        const QStringList kept { prefix + "backup", prefix + "old", prefix + "2024", prefix + "k3j2h1" };
        for (const QString &name : kept) {
            QFile file(dir.path() + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept by hand: " + name.toUtf8()) > 0);
        }
        const auto suite = UserDefaults::suite(domain);
        QVERIFY(suite);
        QVERIFY(suite->integer("Counter") > 0);
        QVERIFY2(!QFile::exists(stale), qPrintable(stale));
        QVERIFY2(!QFile::exists(lock), qPrintable(lock));
        for (const QString &name : kept) {
            QFile file(dir.path() + u'/' + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name + " was removed"));
            QCOMPARE(file.readAll(), "kept by hand: " + name.toUtf8());
        }
    }
};

QTEST_GUILESS_MAIN(UserDefaultsProcessesTest)
#include "userdefaults_processes_test.moc"
