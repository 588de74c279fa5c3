#include "capturedstream.h"
#include "linkedhome.h"
#include "scopedenv.h"
#include "platform/core/atomicfile.h"
#include "platform/core/clock.h"
#include "platform/core/plist.h"
#include "platform/core/settingslock.h"
#include "platform/core/userdefaults.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <time.h>
#include <unistd.h>

using platform::ScopedUserDefaultsDirectory;
using platform::UserDefaults;
using platform::Value;

namespace {
const QString kHelper = QStringLiteral(QUENBY_BIN_DIR "/platform_core_helper");
const QString kSuite = QStringLiteral("group.example.shared");
// Only against a hang: what is waited for comes in milliseconds.
constexpr int kBound = 60000;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An empty lock file as every version of the program makes them: 0600.
bool writeLockFile(const QString &path)
{
    return writeFile(path, "") && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

// A file as some program left it a minute ago, long past any save in progress.
bool writeOldFile(const QString &path, const QByteArray &bytes)
{
    timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    return writeFile(path, bytes) && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Runs the helper program as a second process on the same defaults directory.
QString helper(const QStringList &args)
{
    QProcess p;
    p.start(kHelper, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<helper failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Every file descriptor this process may still open is taken for the guard's lifetime: any open()
// fails with "too many open files".
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        int highest = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            highest = std::max(highest, entry.toInt());
        rlimit lowered = m_previous;
        lowered.rlim_cur = rlim_t(highest + 1);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken << fd;
    }
    ~NoFreeDescriptors()
    {
        for (const int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_previous);
    }

private:
    rlimit m_previous {};
    QList<int> m_taken;
};

// Every path below `folder` (links not entered), relative to it and sorted.
QStringList everythingBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// An edit adding `entry` to a stored list.
UserDefaults::Edit appending(const QString &entry)
{
    return [entry](const std::optional<Value> &stored) {
        Value::Array list;
        if (stored && stored->toArray())
            list = *stored->toArray();
        list.emplace_back(entry);
        return std::optional<Value>(Value(std::move(list)));
    };
}

// The ways a settings file can be there and yet not be readable.
enum class Unreadable { NoPermission, Fifo, Directory, NoFreeDescriptors };
}

class UserDefaultsTest : public QObject {
    Q_OBJECT
    PrivateLockFolders m_lockFolders;

private slots:
    void valuesSurviveANewObject_data()
    {
        QTest::addColumn<Value>("value");
        QTest::newRow("bool") << Value(true);
        QTest::newRow("integer") << Value(-7);
        QTest::newRow("large integer") << Value(9007199254740993LL);
        QTest::newRow("real") << Value(0.1);
        QTest::newRow("text") << Value(QStringLiteral("Grüße <&>"));
        QTest::newRow("data") << Value(QByteArray("\x00\xff", 2));
        QTest::newRow("date") << Value(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        QTest::newRow("array") << Value(Value::Array { Value("a"), Value(2) });
        QTest::newRow("dictionary") << Value(Value::Dictionary { { "k", Value(false) } });
    }

    void valuesSurviveANewObject()
    {
        QFETCH(Value, value);
        ScopedUserDefaultsDirectory dir;
        UserDefaults("domain").set("key", value);
        // A fresh object knows nothing but the file.
        QCOMPARE(UserDefaults("domain").value("key"), std::optional<Value>(value));
    }

    void fileIsAnXmlPropertyListNamedAfterTheDomain()
    {
        ScopedUserDefaultsDirectory dir;
        UserDefaults defaults("com.example.app");
        defaults.set("QuenbyThreshold", Value(20));
        QCOMPARE(defaults.filePath(), dir.path() + "/com.example.app.plist");
        const QByteArray bytes = readFile(defaults.filePath());
        QVERIFY(bytes.startsWith("<?xml"));
        QCOMPARE(platform::plist::parse(bytes), Value(Value::Dictionary { { "QuenbyThreshold", Value(20) } }));
        // Nothing but the domain's file is left behind by the atomic write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "com.example.app.plist" });
    }

    void removeAndNull()
    {
        ScopedUserDefaultsDirectory dir;
        UserDefaults defaults("d");
        defaults.set("a", Value(1));
        defaults.set("b", Value(2));
        defaults.remove("a");
        defaults.set("b", Value());
        QVERIFY(!defaults.value("a"));
        QVERIFY(!defaults.value("b"));
        QVERIFY(UserDefaults("d").dictionaryRepresentation().empty());
    }

    void typedReads_data()
    {
        QTest::addColumn<Value>("stored"); // null: the key is absent
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("string"); // null: no text

        QTest::newRow("absent") << Value() << false << qint64(0) << 0.0 << QString();
        QTest::newRow("true") << Value(true) << true << qint64(1) << 1.0 << QString();
        QTest::newRow("false") << Value(false) << false << qint64(0) << 0.0 << QString();
        QTest::newRow("integer") << Value(25) << true << qint64(25) << 25.0 << "25";
        QTest::newRow("zero") << Value(0) << false << qint64(0) << 0.0 << "0";
        QTest::newRow("real truncates") << Value(-2.75) << true << qint64(-2) << -2.75 << "-2.75";
        QTest::newRow("text YES") << Value("YES") << true << qint64(0) << 0.0 << "YES";
        QTest::newRow("text true") << Value("true") << true << qint64(0) << 0.0 << "true";
        QTest::newRow("text number") << Value("42") << false << qint64(42) << 42.0 << "42";
        QTest::newRow("text one") << Value("1") << true << qint64(1) << 1.0 << "1";
        QTest::newRow("text other") << Value("maybe") << false << qint64(0) << 0.0 << "maybe";
        QTest::newRow("data") << Value(QByteArray("1")) << false << qint64(0) << 0.0 << QString();
        QTest::newRow("array") << Value(Value::Array { Value(1) }) << false << qint64(0) << 0.0 << QString();
    }

    void typedReads()
    {
        QFETCH(Value, stored);
        QFETCH(bool, boolean);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(QString, string);
        ScopedUserDefaultsDirectory dir;
        UserDefaults defaults("d");
        defaults.set("k", stored);
        QCOMPARE(defaults.boolean("k"), boolean);
        QCOMPARE(defaults.integer("k"), integer);
        QCOMPARE(defaults.real("k"), real);
        QCOMPARE(defaults.string("k").value_or(QString()), string);
        QCOMPARE(defaults.string("k").has_value(), !string.isNull());
    }

    void collectionReads()
    {
        ScopedUserDefaultsDirectory dir;
        UserDefaults defaults("d");
        defaults.set("names", Value(Value::Array { Value("a"), Value("b") }));
        defaults.set("mixed", Value(Value::Array { Value("a"), Value(1) }));
        defaults.set("dict", Value(Value::Dictionary { { "x", Value(1) } }));
        defaults.set("data", Value(QByteArray("bytes")));
        QCOMPARE(defaults.stringArray("names"), std::optional<QStringList>(QStringList { "a", "b" }));
        QVERIFY(!defaults.stringArray("mixed"));
        QCOMPARE(defaults.array("mixed")->size(), size_t(2));
        QVERIFY(!defaults.array("dict"));
        QCOMPARE(defaults.dictionary("dict")->at("x"), Value(1));
        QVERIFY(!defaults.dictionary("names"));
        QCOMPARE(defaults.data("data"), std::optional<QByteArray>("bytes"));
        QVERIFY(!defaults.data("names"));
    }

    void corruptFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("garbage") << QByteArray("this is not a property list");
        QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("array at the top")
            << platform::plist::serialize(Value(Value::Array { Value(1) }), platform::plist::Format::Xml);
        // Deep enough that the property-list library, left to read it, overflows the stack.
        QTest::newRow("nested 250 000 levels deep") << "<plist><dict><key>a</key>" + QByteArray("<array>").repeated(250'000)
                + QByteArray("</array>").repeated(250'000) + "</dict></plist>";
    }

    void corruptFileIsMovedAside()
    {
        QFETCH(QByteArray, contents);
        ScopedUserDefaultsDirectory dir;
        platform::ManualClock clock;
        platform::ScopedClock scopedClock(clock);
        UserDefaults defaults("broken");
        QVERIFY(writeOldFile(defaults.filePath(), contents));

        QVERIFY(!defaults.value("a"));
        QVERIFY(defaults.dictionaryRepresentation().empty());
        const QStringList aside = QDir(dir.path()).entryList({ "broken.plist.corrupt-*" }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(dir.path() + u'/' + aside.first()), contents);
        QVERIFY(!QFile::exists(defaults.filePath()));

        // The domain works again, and a second broken file does not overwrite the first one kept.
        defaults.set("a", Value(1));
        QCOMPARE(UserDefaults("broken").value("a"), std::optional<Value>(Value(1)));
        QVERIFY(writeOldFile(defaults.filePath(), "again broken"));
        QVERIFY(!defaults.value("a"));
        QCOMPARE(QDir(dir.path()).entryList({ "broken.plist.corrupt-*" }, QDir::Files).size(), 2);
    }

    void unreadableSuiteIsNeverWrittenOver_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("no permission") << int(Unreadable::NoPermission);
        QTest::newRow("a FIFO in its place") << int(Unreadable::Fifo);
        QTest::newRow("a folder in its place") << int(Unreadable::Directory);
        QTest::newRow("too many open files") << int(Unreadable::NoFreeDescriptors);
    }

    void unreadableSuiteIsNeverWrittenOver()
    {
        QFETCH(int, row);
        const auto how = Unreadable(row);
        if (how == Unreadable::NoPermission && ::geteuid() == 0)
            QSKIP("permissions do not stop the superuser; the other rows take the same path");
        ScopedUserDefaultsDirectory dir;
        UserDefaults("shared").set("Names", Value("custom"));
        UserDefaults("shared").set("Threshold", Value(20));
        const QString path = dir.path() + "/shared.plist";
        const QByteArray stored = readFile(path);
        QVERIFY(!stored.isEmpty());

        // The file moves out of the way for the rows that put something else at its path.
        const QString kept = dir.path() + "/kept";
        if (how == Unreadable::NoPermission)
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        if (how == Unreadable::Fifo)
            QVERIFY(QFile::rename(path, kept) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (how == Unreadable::Directory)
            QVERIFY(QFile::rename(path, kept) && QDir().mkdir(path));

        UserDefaults defaults("shared"); // a program starting now
        {
            std::optional<NoFreeDescriptors> exhausted;
            if (how == Unreadable::NoFreeDescriptors)
                exhausted.emplace();
            const bool before = !defaults.value("Names");
            defaults.set("QuenbyWasStarted", Value(true));
            defaults.remove("Threshold");
            const bool during = defaults.boolean("QuenbyWasStarted") && !defaults.value("Threshold");
            exhausted.reset();
            QVERIFY2(before, "nothing could be read");
            QVERIFY2(during, "the changes are kept in memory");
        }
        if (how == Unreadable::NoPermission || how == Unreadable::NoFreeDescriptors) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readFile(path), stored);
        } else {
            QFileInfo there(path);
            QVERIFY(how == Unreadable::Fifo ? there.isFile() == false && there.exists() : there.isDir());
            QVERIFY(QFile::remove(path) || QDir().rmdir(path));
            QVERIFY(QFile::rename(kept, path));
        }

        // Once it reads again, the file keeps what it held and gets what was changed meanwhile.
        QCOMPARE(defaults.string("Names"), std::optional<QString>("custom"));
        QVERIFY(defaults.boolean("QuenbyWasStarted"));
        QCOMPARE(platform::plist::parse(readFile(path)),
            Value(Value::Dictionary { { "Names", Value("custom") }, { "QuenbyWasStarted", Value(true) } }));
    }

    // A full disk at start: the file keeps every byte, the change stays in memory, the failure is said
    // once, and the next write that succeeds stores everything.
    void failedWriteKeepsTheFileAndTheChange()
    {
        ScopedUserDefaultsDirectory dir;
        UserDefaults("shared").set("Names", Value("custom"));
        const QString path = dir.path() + "/shared.plist";
        const QByteArray stored = readFile(path);

        UserDefaults defaults("shared"); // a program starting now
        CapturedErrors errors;
        {
            platform::ScopedFileWriteFailure full(platform::FileWriteStep::Write, ENOSPC);
            defaults.set("QuenbyWasStarted", Value(true));
            defaults.set("Threshold", Value(30));
            defaults.remove("Names");
            QCOMPARE(readFile(path), stored);
            QVERIFY(defaults.boolean("QuenbyWasStarted"));
            QCOMPARE(defaults.integer("Threshold"), 30);
            QVERIFY(!defaults.value("Names"));
            // Another start meanwhile reads the old file.
            QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
        }
        defaults.set("Other", Value(1));
        const QStringList lines = errors.lines();
        const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
        QCOMPARE(lines.filter(noSpace).size(), 1);
        QVERIFY2(lines.filter(noSpace).first().contains(path), qPrintable(lines.join('\n')));
        QCOMPARE(platform::plist::parse(readFile(path)),
            Value(Value::Dictionary { { "QuenbyWasStarted", Value(true) }, { "Threshold", Value(30) },
                { "Other", Value(1) } }));
    }

    void inPlaceSaveNeverResets_data()
    {
        QTest::addColumn<double>("cut"); // the share of the file written before the editor stalls
        QTest::newRow("emptied") << 0.0;
        QTest::newRow("cut short") << 0.5;
    }

    // An editor that saves by writing the file in place leaves it empty or cut short until it is done,
    // however long its machine makes it wait: a program reading then gets the whole file, and never
    // moves it aside to start empty.
    void inPlaceSaveNeverResets()
    {
        QFETCH(double, cut);
        ScopedUserDefaultsDirectory dir;
        const QString path = dir.path() + "/shared.plist";
        Value::Dictionary values { { "Names", Value("custom") } };
        for (int i = 0; i < 200; ++i)
            values.emplace("Key" + QString::number(i), Value(i)); // a file of some kilobytes
        const QByteArray contents = platform::plist::serialize(Value(values), platform::plist::Format::Xml);
        QVERIFY(writeOldFile(path, contents));

        std::promise<void> stalled;
        std::atomic<bool> saved = false;
        std::thread editor([&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            const auto first = qsizetype(double(contents.size()) * cut);
            bool whole = fd >= 0 && ::write(fd, contents.constData(), size_t(first)) == first;
            stalled.set_value();
            // Ten times as long as the reads 50 ms apart that once judged such a file broken, and far
            // short of the 2 seconds after which a file that stays the same is.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            whole = whole
                && ::write(fd, contents.constData() + first, size_t(contents.size() - first)) == contents.size() - first;
            saved = whole && ::close(fd) == 0;
        });
        stalled.get_future().wait();
        const std::optional<QString> names = UserDefaults("shared").string("Names"); // a program starting now
        editor.join();
        QVERIFY(saved);
        QCOMPARE(names, std::optional<QString>("custom"));
        QCOMPARE(QDir(dir.path()).entryList({ "shared.plist.corrupt-*" }, QDir::Files), QStringList());
        QCOMPARE(readFile(path), contents);
    }

    // A save that stopped half way (the editor was killed) leaves a file that never parses: once it has
    // stayed the same for 2 seconds, a read still waiting for it moves it aside and starts empty.
    void aSaveThatStoppedIsMovedAsideOnceItStaysTheSame()
    {
        ScopedUserDefaultsDirectory dir;
        UserDefaults defaults("shared");
        const QByteArray half("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Names</key>");
        QVERIFY(writeFile(defaults.filePath(), half));
        QVERIFY(!defaults.value("Names"));
        QCOMPARE(readFile(dir.path() + u'/' + QDir(dir.path()).entryList({ "shared.plist.corrupt-*" }).value(0)), half);
        defaults.set("Names", Value("new"));
        QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("new"));
    }

    // A writer killed between making its temporary copy and renaming it leaves the copy, and its lock file;
    // the next program to read the domain removes them, and the empty lock file earlier versions kept beside
    // the file, and nothing else: not another file's, not a name that only looks like one (copies named as
    // earlier versions did included: a user may keep such a name), and nothing while another writer holds
    // the lock, or a writer of the version before, which locked the folder, holds that (it may be writing one).
    void staleTemporaryCopiesGoAtTheFirstRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("said"); // lines saying what was removed
        QTest::newRow("a copy") << ".shared.plist.quenby-temporary-0123456789abcdef" << true << 2;
        QTest::newRow("an earlier version's lock") << ".shared.plist.lock" << true << 2;
        QTest::newRow("the lock file of a stopped write") << ".shared.plist.quenby-lock" << true << 1;
        QTest::newRow("a file named as that lock, with something in it") << ".shared.plist.lock=<plist>" << false << 1;
        QTest::newRow("a file named as that lock, others may open") << ".shared.plist.lock=" << false << 1;
        QTest::newRow("a backup kept by hand") << ".shared.plist.backup" << false << 1;
        QTest::newRow("a year") << ".shared.plist.2024" << false << 1;
        QTest::newRow("named as earlier versions named copies") << ".shared.plist.3w5e11264sgsf" << false << 1;
        QTest::newRow("one digit short") << ".shared.plist.quenby-temporary-0123456789abcde" << false << 1;
        QTest::newRow("one digit more") << ".shared.plist.quenby-temporary-0123456789abcdef0" << false << 1;
        QTest::newRow("not hexadecimal") << ".shared.plist.quenby-temporary-0123456789abcdeg" << false << 1;
        QTest::newRow("capitals") << ".shared.plist.quenby-temporary-0123456789ABCDEF" << false << 1;
        QTest::newRow("not hidden") << "shared.plist.quenby-temporary-0123456789abcdef" << false << 1;
        QTest::newRow("another domain's") << ".other.plist.quenby-temporary-0123456789abcdef" << false << 1;
    }

    void staleTemporaryCopiesGoAtTheFirstRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QFETCH(int, said);
        ScopedUserDefaultsDirectory dir;
        UserDefaults("shared").set("Names", Value("custom"));
        // "<name>=<contents>"; a name alone holds "<plist>", and a lock nothing, as earlier versions made it (0600);
        // any other file others may read (0644).
        const QString path = dir.path() + u'/' + name.section(u'=', 0, 0);
        const QString copy = dir.path() + "/.shared.plist.quenby-temporary-00000000deadbeef";
        QVERIFY(writeFile(copy, "<plist>"));
        QVERIFY(name.endsWith("lock")
                ? writeLockFile(path)
                : writeFile(path, name.contains(u'=') ? name.section(u'=', 1).toUtf8() : "<plist>")
                    && ::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        for (const QString &held : { platform::SettingsLock::lockFile(dir.path() + "/shared.plist"), dir.path() }) {
            HeldLock other(held);
            QVERIFY(other.held());
            QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
            QVERIFY2(QFile::exists(copy), qPrintable("removed while another writer held " + held));
            QVERIFY(QFile::exists(path));
        }

        CapturedErrors errors;
        QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(!QFile::exists(path), removed);
        QCOMPARE(errors.lines().filter("removed").size(), said);
    }

    // Settings kept with the user's dotfiles: the domain's file is a link, and a write's temporary copies
    // lie beside the file at the end of the links, named after it. There too a stopped write's copy goes at
    // the first read, by the same exact naming, as does the lock file earlier versions kept there; the
    // user's other files there and beside the links stay byte for byte, every link stays a link, and later
    // writes go through them.
    void staleTemporaryCopiesBesideALinkedFileGo_data()
    {
        QTest::addColumn<QStringList>("links"); // "<link>=<what it names>", below the home folder
        QTest::newRow("a relative link") << QStringList { "settings/shared.plist=../dotfiles/quenby.plist" };
        QTest::newRow("an absolute link") << QStringList { "settings/shared.plist=/dotfiles/quenby.plist" };
        QTest::newRow("a chain of links")
            << QStringList { "settings/shared.plist=../middle/kept.plist", "middle/kept.plist=/dotfiles/quenby.plist" };
        // "inner" leads into the dotfiles: its ".." is the dotfiles folder, not the settings folder.
        QTest::newRow("a relative link through a linked folder")
            << QStringList { "settings/inner=../dotfiles/inner", "settings/shared.plist=inner/../quenby.plist" };
    }
    void staleTemporaryCopiesBesideALinkedFileGo()
    {
        QFETCH(QStringList, links);
        LinkedHome home;
        QVERIFY(home.make(links));
        ScopedUserDefaultsDirectory dir(home.filePath("settings"));
        // The first write makes the file the links name.
        UserDefaults("shared").set("Names", Value("custom"));
        const QString real = home.filePath("dotfiles/quenby.plist");
        QVERIFY(QFileInfo(real).isFile() && !QFileInfo(real).isSymLink());

        const QString stale = home.filePath("dotfiles/.quenby.plist.quenby-temporary-00000000deadbeef");
        const QString besideTheLink = home.filePath("settings/.shared.plist.quenby-temporary-0123456789abcdef");
        const QString earlierLock = home.filePath("dotfiles/.quenby.plist.lock");
        QVERIFY(writeFile(stale, "<plist>") && writeFile(besideTheLink, "<plist>") && writeLockFile(earlierLock));
        // What the user keeps there, ours in name only included.
        QMap<QString, QByteArray> kept;
        for (const char *name :
            { "dotfiles/.quenby.plist.backup", "dotfiles/.quenby.plist.quenby-temporary-0123456789ABCDEF",
                "dotfiles/.quenby.plist.quenby-temporary-0123456789abcdef0",
                "dotfiles/.shared.plist.quenby-temporary-0123456789abcdef", "dotfiles/notes.txt",
                "middle/.kept.plist.quenby-temporary-0123456789abcdef", "settings/shared.plist.2024" }) {
            const QString path = home.filePath(QLatin1String(name));
            kept[path] = QByteArray("kept by the user: ") + name;
            QVERIFY(writeFile(path, kept[path]));
        }
        kept[real] = readFile(real);
        QVERIFY(!QFile::exists(home.filePath("settings/quenby.plist")));

        // Writers lock the file the links name, whatever path they came by; while one holds that lock, its
        // copy may be one being written, and stays.
        {
            HeldLock writer(platform::SettingsLock::lockFile(real));
            QVERIFY(writer.held());
            QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
            QVERIFY2(QFile::exists(stale) && QFile::exists(earlierLock), "removed while a writer held the file's lock");
        }
        CapturedErrors errors;
        QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(!QFile::exists(besideTheLink));
        QVERIFY(!QFile::exists(earlierLock));
        QCOMPARE(errors.lines().filter("removed").size(), 3);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QCOMPARE(readFile(it.key()), it.value());
        QCOMPARE(home.changedLink(), QString());

        UserDefaults("shared").set("Names", Value("new"));
        QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("new"));
        QCOMPARE(home.changedLink(), QString());
        QVERIFY(readFile(real).contains("new"));
        kept.remove(real);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QCOMPARE(readFile(it.key()), it.value());
        QVERIFY(platform::temporaryCopies(home.filePath("settings/shared.plist")).isEmpty());
    }

    // A damaged file kept with the user's dotfiles, reached through links: the file itself is moved aside
    // beside it, every link stays the link it was, and the next write makes the file again through them.
    void aDamagedFileBehindLinksIsMovedAsideBesideIt_data()
    {
        QTest::addColumn<QStringList>("links"); // "<link>=<what it names>", below the home folder
        QTest::newRow("a link") << QStringList { "settings/shared.plist=../dotfiles/quenby.plist" };
        QTest::newRow("a chain of links")
            << QStringList { "settings/shared.plist=../middle/kept.plist", "middle/kept.plist=../dotfiles/quenby.plist" };
        // Another program's settings link to the same file: it reads what this one writes.
        QTest::newRow("two links to one file")
            << QStringList { "settings/shared.plist=../dotfiles/quenby.plist", "middle/kept.plist=../dotfiles/quenby.plist" };
    }
    void aDamagedFileBehindLinksIsMovedAsideBesideIt()
    {
        QFETCH(QStringList, links);
        LinkedHome home;
        QVERIFY(home.make(links));
        ScopedUserDefaultsDirectory dir(home.filePath("settings"));
        const QString real = home.filePath("dotfiles/quenby.plist");
        QVERIFY(writeOldFile(real, "damaged"));

        CapturedErrors errors;
        UserDefaults defaults("shared");
        QVERIFY(!defaults.value("Names"));
        const QStringList aside = QDir(home.filePath("dotfiles")).entryList({ "quenby.plist.corrupt-*" }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(home.filePath("dotfiles/" + aside.first())), QByteArray("damaged"));
        QCOMPARE(errors.lines().filter("not a readable property list").size(), 1);
        for (const char *folder : { "settings", "middle" })
            QCOMPARE(QDir(home.filePath(QLatin1String(folder))).entryList({ "*corrupt*" }, QDir::AllEntries), QStringList());
        QCOMPARE(home.changedLink(), QString());

        defaults.set("Names", Value("custom"));
        QVERIFY(QFileInfo(real).isFile() && !QFileInfo(real).isSymLink());
        QVERIFY(readFile(real).contains("custom"));
        QCOMPARE(home.changedLink(), QString());
        for (const QString &link : home.links())
            QVERIFY2(readFile(link).contains("custom"), qPrintable(link));
        QCOMPARE(UserDefaults("shared").string("Names"), std::optional<QString>("custom"));
    }

    // Whatever the runtime folder and the cache are (missing, unfit, someone else's, a link into the dotfiles),
    // settings are written all the same: their lock lies beside the file, so nothing is made in either,
    // nothing is said, and the dotfiles hold nothing but the file.
    void theRuntimeFolderAndTheCacheDoNoHarm_data()
    {
        QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR names
        QTest::addColumn<bool>("cache"); // whether the cache folder can be had
        QTest::newRow("not set") << "" << true;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("a file") << "a file" << true;
        QTest::newRow("not writable") << "read-only" << true;
        QTest::newRow("not the user's") << "someone else's" << true;
        QTest::newRow("others may write to it") << "shared" << true;
        QTest::newRow("its own folder a link into the dotfiles") << "linked" << true;
        QTest::newRow("missing, and no cache folder") << "missing" << false;
    }
    void theRuntimeFolderAndTheCacheDoNoHarm()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, cache);
        if (runtime == "read-only" && ::geteuid() == 0)
            QSKIP("permissions do not stop the superuser; the other rows take the same path");
        LinkedHome home;
        QVERIFY(home.make({ "settings/shared.plist=../dotfiles/quenby.plist" }));
        QTemporaryDir place;
        QString folder = runtime.isEmpty() ? QString() : place.filePath("runtime");
        if (runtime == "a file")
            QVERIFY(writeFile(folder, "x"));
        if (runtime == "read-only" || runtime == "someone else's" || runtime == "shared" || runtime == "linked")
            QVERIFY(QDir().mkdir(folder)
                && QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        if (runtime == "read-only")
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (runtime == "someone else's" && ::geteuid() != 0)
            folder = "/"; // the superuser's
        if (runtime == "someone else's" && ::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        if (runtime == "shared")
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        if (runtime == "linked")
            QVERIFY(QFile::link(home.filePath("dotfiles/inner"), folder + "/quenby"));
        const QString cacheFolder = place.filePath("cache");
        if (!cache)
            QVERIFY(writeFile(cacheFolder, "x"));
        ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        ScopedEnv cacheVariable("XDG_CACHE_HOME", QFile::encodeName(cacheFolder));
        const QStringList before = everythingBelow(place.path());

        CapturedErrors errors;
        Value::Dictionary written;
        for (int i = 0; i < 3; ++i) {
            for (const QString by : { "settings/shared", "dotfiles/quenby" }) {
                const QString key = by + u' ' + QString::number(i);
                ScopedUserDefaultsDirectory dir(home.filePath(by.section(u'/', 0, 0)));
                UserDefaults(by.section(u'/', 1)).set(key, Value(i));
                written.emplace(key, Value(i));
            }
        }
        QCOMPARE(errors.lines(), QStringList());
        QCOMPARE(everythingBelow(place.path()), before);
        QCOMPARE(everythingIn(home.filePath("dotfiles")), QStringList({ "inner", "quenby.plist" }));
        QCOMPARE(everythingIn(home.filePath("dotfiles/inner")), QStringList());
        QCOMPARE(platform::plist::parse(readFile(home.filePath("dotfiles/quenby.plist"))), Value(written));
        QCOMPARE(home.changedLink(), QString());
    }

    // The folders settings go in are made for the user alone (0700, as XDG asks of folders made for a user's
    // files), each one that was missing, whatever the umask would let others have; a folder that was there
    // keeps its mode. Opening a suite makes them as a first write does.
    void foldersMadeForSettingsAreTheUsersAlone_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("configThere"); // the folder above, 0755, made before
        QTest::addColumn<bool>("bySuite");
        QTest::newRow("umask 022, by a write") << 022 << false << false;
        QTest::newRow("umask 022, by a suite") << 022 << false << true;
        QTest::newRow("umask 000, by a write") << 0 << false << false;
        QTest::newRow("umask 002, the folder above there already") << 02 << true << false;
    }
    void foldersMadeForSettingsAreTheUsersAlone()
    {
        QFETCH(int, umask);
        QFETCH(bool, configThere);
        QFETCH(bool, bySuite);
        QTemporaryDir home;
        const QString config = home.filePath("config");
        if (configThere)
            QVERIFY(QDir().mkdir(config) && ::chmod(QFile::encodeName(config).constData(), 0755) == 0);
        const mode_t previous = ::umask(mode_t(umask));
        {
            ScopedUserDefaultsDirectory dir(config + "/quenby");
            if (bySuite)
                QVERIFY(UserDefaults::suite(kSuite));
            else
                UserDefaults("shared").set("N", Value(1));
        }
        ::umask(previous);
        const auto modeOf = [](const QString &path) {
            struct stat st { };
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QCOMPARE(modeOf(config), configThere ? 0755 : 0700);
        QCOMPARE(modeOf(config + "/quenby"), 0700);
    }

    // Where the lock file's name is taken by something that is not an empty file of the user's (a folder, a link,
    // a file with something in it, another account's file), the write goes on without a lock, said once per cause
    // however many writes meet it, and what is there stays as it was: never followed, written or removed.
    void aLockFileThatCannotBeHadIsSaidOncePerCause_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder") << "folder" << "not an empty file of the user's alone";
        QTest::newRow("a pipe, never waited on") << "pipe" << "not an empty file of the user's alone";
        QTest::newRow("a link to a file of the user's") << "link" << QString::fromLocal8Bit(std::strerror(ELOOP));
        QTest::newRow("a link to nowhere") << "dangling" << QString::fromLocal8Bit(std::strerror(ELOOP));
        QTest::newRow("a file with something in it") << "full"
                                                     << "not an empty file of the user's alone";
        QTest::newRow("an empty file others may open") << "open"
                                                       << "not an empty file of the user's alone";
        QTest::newRow("another account's empty file") << "foreign"
                                                      << "not an empty file of the user's alone";
    }
    void aLockFileThatCannotBeHadIsSaidOncePerCause()
    {
        QFETCH(QString, there);
        QFETCH(QString, cause);
        if (there == "foreign" && ::geteuid() != 0)
            QSKIP("giving a file to another account needs the superuser");
        ScopedUserDefaultsDirectory dir;
        const QString lock = platform::SettingsLock::lockFile(dir.path() + "/shared.plist");
        const QString target = dir.path() + "/target";
        QVERIFY(writeFile(target, ""));
        if (there == "folder")
            QVERIFY(QDir().mkdir(lock));
        if (there == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
        if (there == "link")
            QVERIFY(QFile::link(target, lock));
        if (there == "dangling")
            QVERIFY(QFile::link(dir.path() + "/nowhere", lock));
        if (there == "full")
            QVERIFY(writeFile(lock, "kept"));
        if (there == "open")
            QVERIFY(writeFile(lock, "") && ::chmod(QFile::encodeName(lock).constData(), 0644) == 0);
        if (there == "foreign")
            QVERIFY(writeLockFile(lock) && ::chown(QFile::encodeName(lock).constData(), 65534, 65534) == 0);
        const QStringList before = everythingIn(dir.path());

        CapturedErrors errors;
        UserDefaults shared("shared");
        for (int i = 1; i <= 5; ++i)
            shared.set("N", Value(i));
        // Written without the lock all the same.
        QCOMPARE(UserDefaults("shared").integer("N"), 5);
        const QStringList said = errors.lines();
        QVERIFY2(said.size() == 1 && said.first().contains("cannot use the lock file " + lock + ": " + cause),
            qPrintable(said.join('\n')));
        const QStringList after = everythingIn(dir.path());
        QCOMPARE(QSet<QString>(after.cbegin(), after.cend()),
            QSet<QString>(before.cbegin(), before.cend()) << "shared.plist");
        QCOMPARE(readFile(target), QByteArray());
        QVERIFY2(!QFileInfo::exists(dir.path() + "/nowhere"), "a file was made through the link");
        if (there == "full")
            QCOMPARE(readFile(lock), QByteArray("kept"));
    }

    // Two writers of one file, each adding its entries to one list at once, lose none, whether or not the
    // kernel lets them lock folders, and say nothing; the lock file they share is gone once they are done.
    void twoWritersOfOneListLoseNoEntries_data()
    {
        QTest::addColumn<int>("refused"); // the error locking a folder gives; 0: none
        QTest::newRow("folders can be locked") << 0;
        QTest::newRow("folders cannot be locked") << ENOLCK;
    }
    void twoWritersOfOneListLoseNoEntries()
    {
        QFETCH(int, refused);
        std::optional<platform::ScopedSettingsFolderLockFailure> failure;
        if (refused)
            failure.emplace(refused);
        ScopedUserDefaultsDirectory dir;
        constexpr int kEntries = 150;
        CapturedErrors errors;
        {
            std::vector<std::jthread> writers;
            for (const QString prefix : { "first", "second" }) {
                writers.emplace_back([prefix] {
                    UserDefaults defaults("shared");
                    for (int i = 0; i < kEntries; ++i)
                        defaults.update("List", appending(prefix + QString::number(i)));
                });
            }
        }
        const auto list = UserDefaults("shared").stringArray("List");
        QVERIFY(list);
        QCOMPARE(list->size(), 2 * kEntries);
        QCOMPARE(QSet<QString>(list->cbegin(), list->cend()).size(), 2 * kEntries);
        QCOMPARE(everythingIn(dir.path()), QStringList { "shared.plist" });
        QCOMPARE(errors.lines(), QStringList());
    }

    // A writer still at work holding a lock file: an earlier version's during an upgrade (beside the file, in
    // the runtime folder or under the cache), or one of this version's. Its copy may be one
    // being written: nothing of it is removed, and a write waits for it. Once it is done, the next start
    // removes its copy and its lock file, and the folder an earlier version made for its locks once empty.
    void aWriterHoldingALockFileIsWaitedFor_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("an earlier version's, beside the file") << "beside";
        QTest::newRow("an earlier version's, in the runtime folder") << "runtime";
        QTest::newRow("an earlier version's, under the cache") << "cache";
        QTest::newRow("this version's") << "own";
    }
    void aWriterHoldingALockFileIsWaitedFor()
    {
        QFETCH(QString, where);
        ScopedUserDefaultsDirectory dir;
        const QString file = dir.path() + "/shared.plist";
        UserDefaults("shared").set("Names", Value("custom"));
        const QString resolved = platform::resolvedFile(file);
        const QString named = "shared.plist-"
            + QString::fromLatin1(
                QCryptographicHash::hash(QFile::encodeName(resolved), QCryptographicHash::Sha256).toHex())
            + ".lock";
        QString folder;
        QString lock = where == "own" ? platform::SettingsLock::lockFile(file) : dir.path() + "/.shared.plist.lock";
        if (where == "runtime")
            folder = m_lockFolders.runtime() + "/quenby";
        if (where == "cache")
            folder = m_lockFolders.cache() + "/quenby/locks";
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            lock = folder + u'/' + named;
        }
        QVERIFY(writeLockFile(lock));
        const QString copy = dir.path() + "/.shared.plist.quenby-temporary-00000000deadbeef";
        QVERIFY(writeFile(copy, "<plist>"));

        UserDefaults defaults("shared");
        std::jthread writer;
        std::optional<HeldLock> other(std::in_place, lock);
        QVERIFY(other->held());
        QCOMPARE(defaults.string("Names"), std::optional<QString>("custom"));
        QVERIFY2(QFile::exists(copy) && QFile::exists(lock), "removed while its writer was at work");
        writer = std::jthread([&] { defaults.set("Mine", Value(1)); });
        QTRY_VERIFY2_WITH_TIMEOUT(waitsForLock(lock), "the write did not wait for the other writer", kBound);
        other.reset();
        writer.join();

        CapturedErrors errors;
        UserDefaults next("shared"); // a program starting now
        QCOMPARE(next.integer("Mine"), 1);
        QCOMPARE(next.string("Names"), std::optional<QString>("custom"));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(lock));
        // A lock file of this version's goes without a word: see SettingsLock::removeWhatWritersLeft.
        QCOMPARE(errors.lines().filter("removed").size(), where == "own" ? 1 : 2);
        QCOMPARE(everythingIn(dir.path()), QStringList { "shared.plist" });
        if (where == "runtime")
            QVERIFY(!QFileInfo::exists(folder));
        if (where == "cache")
            QVERIFY(!QFileInfo::exists(m_lockFolders.cache() + "/quenby"));
    }

    void suiteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("group") << "group.Q4RT8ZB2NX.com.example.helper" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "../escape" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("standard domain") << UserDefaults::standard().domain() << false;
    }

    void suiteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        ScopedUserDefaultsDirectory dir;
        const auto suite = UserDefaults::suite(name);
        QCOMPARE(bool(suite), opens);
        if (suite)
            QCOMPARE(suite->filePath(), dir.path() + u'/' + name + ".plist");
    }

    void suiteCannotBeOpenedWhenTheDirectoryCannotBeMade()
    {
        ScopedUserDefaultsDirectory outer;
        QVERIFY(writeFile(outer.path() + "/file", "x"));
        ScopedUserDefaultsDirectory inner(outer.path() + "/file/quenby");
        QVERIFY(!UserDefaults::suite(kSuite));
    }

    void standardDomainIsTheProgramName()
    {
        ScopedUserDefaultsDirectory dir;
        QCOMPARE(UserDefaults::standard().domain(), QStringLiteral("platform_userdefaults_test"));
        UserDefaults::standard().set("k", Value(1));
        QVERIFY(QFile::exists(dir.path() + "/platform_userdefaults_test.plist"));
    }

    // The guard moves even an object that already read its file.
    void directoryGuardRedirectsLiveObjects()
    {
        ScopedUserDefaultsDirectory first;
        UserDefaults defaults("d");
        defaults.set("k", Value("first"));
        {
            ScopedUserDefaultsDirectory second;
            QVERIFY(!defaults.value("k"));
            defaults.set("k", Value("second"));
        }
        QCOMPARE(defaults.string("k"), std::optional<QString>("first"));
    }

    // A test ends while its last write waits for the lock: the folder its guard made stays until that write
    // has ended, then goes; nothing is said, and the next test's folder starts with nothing of it.
    void aScopedFolderStaysUntilItsLastWriteHasEnded()
    {
        auto guard = std::make_unique<ScopedUserDefaultsDirectory>();
        const QString folder = guard->path();
        UserDefaults defaults("shared");
        defaults.set("First", Value(1));
        CapturedErrors errors;
        std::jthread writer;
        const QString lock = platform::SettingsLock::lockFile(folder + "/shared.plist");
        std::optional<HeldLock> other(std::in_place, lock);
        QVERIFY(other->held());
        writer = std::jthread([&] { defaults.set("Waited", Value(2)); });
        QTRY_VERIFY_WITH_TIMEOUT(waitsForLock(lock), kBound);
        guard.reset();
        QVERIFY2(QFileInfo(folder).isDir(), "the folder went while a write into it was under way");
        other.reset();
        writer.join();
        QVERIFY2(!QFileInfo::exists(folder), "the folder stayed after its last write");

        ScopedUserDefaultsDirectory next;
        defaults.set("Next", Value(3));
        QCOMPARE(Value(UserDefaults("shared").dictionaryRepresentation()),
            Value(Value::Dictionary { { "Next", Value(3) } }));
        QCOMPARE(errors.lines(), QStringList());
    }

    // A write into one test's folder fails; the object then follows the next test's folder, where writes
    // succeed. What was said names the first folder's file only, and nothing of it reaches the second.
    void aFailureInOneFolderIsNeverSaidOfAnother()
    {
        CapturedErrors errors;
        UserDefaults defaults("shared");
        QString first;
        {
            ScopedUserDefaultsDirectory dir;
            first = dir.path() + "/shared.plist";
            platform::ScopedFileWriteFailure full(platform::FileWriteStep::Write, ENOSPC);
            defaults.set("First", Value(1));
        }
        ScopedUserDefaultsDirectory dir;
        defaults.set("Second", Value(2));
        QCOMPARE(Value(UserDefaults("shared").dictionaryRepresentation()),
            Value(Value::Dictionary { { "Second", Value(2) } }));
        const QStringList said = errors.lines();
        QVERIFY2(said.size() == 1 && said.first().contains(first + ": "), qPrintable(said.join('\n')));
    }

    void anotherProcessWriteIsSeenOnTheNextRead()
    {
        ScopedUserDefaultsDirectory dir;
        const auto suite = UserDefaults::suite(kSuite);
        QVERIFY(suite);
        QVERIFY(!suite->value("Batteries"));

        QCOMPARE(helper({ "set", dir.path(), kSuite, "Batteries", "aaaa" }), QString());
        QCOMPARE(suite->string("Batteries"), std::optional<QString>("aaaa"));

        // Same size, written right after: the change must still be noticed.
        QCOMPARE(helper({ "set", dir.path(), kSuite, "Batteries", "bbbb" }), QString());
        QCOMPARE(suite->string("Batteries"), std::optional<QString>("bbbb"));

        // Our next write keeps what the other process stored.
        suite->set("Mine", Value(1));
        QCOMPARE(helper({ "get", dir.path(), kSuite, "Batteries" }), QStringLiteral("bbbb"));
        QCOMPARE(helper({ "get", dir.path(), kSuite, "Mine" }), QStringLiteral("1"));
    }

    void standardDefaultsSurviveARestart()
    {
        ScopedUserDefaultsDirectory dir;
        QCOMPARE(helper({ "get", dir.path(), "-", "QuenbyWasStarted" }), QStringLiteral("<absent>"));
        QCOMPARE(helper({ "set", dir.path(), "-", "QuenbyWasStarted", "YES" }), QString());
        QCOMPARE(helper({ "get", dir.path(), "-", "QuenbyWasStarted" }), QStringLiteral("YES"));
    }
};

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "userdefaults_test.moc"
