// Settings written on the GUI thread while another program holds the settings lock.
#include "platform/core/atomicfile.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"
#include "platform/core/settingslock.h"
#include "platform/core/userdefaults.h"
#include "capturedstream.h"
#include "linkedhome.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::ScopedUserDefaultsDirectory;
using platform::UserDefaults;
using platform::Value;

namespace {
std::optional<Value> stored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return platform::plist::parse(file.readAll());
    } catch (const platform::DecodingError &) {
        return std::nullopt;
    }
}

Value::Array appended(const std::optional<Value> &list, const QString &entry)
{
    Value::Array array;
    if (list && list->toArray())
        array = *list->toArray();
    array.emplace_back(entry);
    return array;
}
}

class UserDefaultsLockTest : public QObject {
    Q_OBJECT
    PrivateLockFolders m_lockFolders;

private slots:
    // Another program holds the settings by the lock every writer honours, the lock file beside the file.
    void heldLockNeverBlocksAndTheChangesFollow()
    {
        QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        ScopedUserDefaultsDirectory dir;
        const QString path = dir.path() + "/shared.plist";
        UserDefaults defaults("shared");
        defaults.set("Names", Value("custom"));
        QVERIFY(defaults.synchronize()); // on the GUI thread a change is written by the writer thread

        HeldLock other(platform::SettingsLock::lockFile(path));
        QVERIFY(other.held());
        CapturedErrors errors;
        QElapsedTimer clock;
        clock.start();
        defaults.set("A", Value(1));
        defaults.update("List", [](const std::optional<Value> &list) { return Value(appended(list, "mine")); });
        defaults.set("B", Value(2));
        // A bound, not a speed figure: without one the writes wait as long as the other program holds on.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms on the GUI thread"));
        QCOMPARE(defaults.integer("A"), 1);
        QCOMPARE(defaults.integer("B"), 2);
        QCOMPARE(stored(path), std::optional<Value>(Value(Value::Dictionary { { "Names", Value("custom") } })));
        // The writer thread gives up waiting and says so, once.
        QTRY_COMPARE_WITH_TIMEOUT(errors.written().filter("locked by another program").size(), 1, 10000);

        // The other program stores its own entry of the list while it holds the lock.
        QVERIFY(platform::writeFileAtomically(path,
            platform::plist::serialize(Value(Value::Dictionary { { "Names", Value("custom") },
                                           { "List", Value(Value::Array { Value("theirs") }) }, { "Other", Value(5) } }),
                platform::plist::Format::Xml)));
        QCOMPARE(defaults.array("List"), std::optional<Value::Array>({ Value("theirs"), Value("mine") }));
        other.release();

        const Value expected(Value::Dictionary { { "Names", Value("custom") }, { "Other", Value(5) },
            { "A", Value(1) }, { "B", Value(2) }, { "List", Value(Value::Array { Value("theirs"), Value("mine") }) } });
        QTRY_COMPARE_WITH_TIMEOUT(stored(path), std::optional<Value>(expected), 10000);
        QCOMPARE(errors.lines().filter("locked by another program").size(), 1);
    }

    // Settings kept with the user's dotfiles through links: a program writing by one path waits for the lock
    // another holds by another path to the same file, and the folder the links lead to holds nothing but
    // the file afterwards (nothing at all when the link names a folder or links in a loop name no file: neither is
    // written).
    void writersByTwoPathsShareALockAndLeaveNothingBesideTheFile_data()
    {
        QTest::addColumn<QStringList>("links"); // "<link>=<what it names>", below the home folder
        QTest::addColumn<QString>("first"); // "<folder>/<domain>" each writer comes by; the second may be none
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("ledTo"); // the folder the links lead to, and all it holds afterwards
        QTest::addColumn<QStringList>("holds");
        QTest::newRow("a link and the file's own path")
            << QStringList { "settings/shared.plist=../dotfiles/quenby.plist" } << "settings/shared"
            << "dotfiles/quenby" << "dotfiles" << QStringList { "inner", "quenby.plist" };
        QTest::newRow("two links")
            << QStringList { "settings/shared.plist=../dotfiles/quenby.plist", "middle/kept.plist=/dotfiles/quenby.plist" }
            << "settings/shared" << "middle/kept" << "dotfiles" << QStringList { "inner", "quenby.plist" };
        QTest::newRow("a linked settings folder")
            << QStringList { "settings/linked=../dotfiles/inner" } << "settings/linked/shared"
            << "dotfiles/inner/shared" << "dotfiles/inner" << QStringList { "shared.plist" };
        QTest::newRow("a link to a folder")
            << QStringList { "settings/shared.plist=../dotfiles/inner" } << "settings/shared" << QString() << "dotfiles"
            << QStringList { "inner" };
        QTest::newRow("links in a loop")
            << QStringList { "settings/shared.plist=../dotfiles/quenby.plist", "dotfiles/quenby.plist=/settings/shared.plist" }
            << "settings/shared" << QString() << "dotfiles" << QStringList { "inner", "quenby.plist" };
    }
    void writersByTwoPathsShareALockAndLeaveNothingBesideTheFile()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, ledTo);
        QFETCH(QStringList, holds);
        LinkedHome home;
        QVERIFY(home.make(links));
        const auto folderOf = [&](const QString &writer) { return home.filePath(writer.section(u'/', 0, -2)); };
        const auto domainOf = [](const QString &writer) { return writer.section(u'/', -1); };
        {
            ScopedUserDefaultsDirectory dir(folderOf(first));
            UserDefaults defaults(domainOf(first));
            defaults.set("First", Value(1));
            // A link to a folder, or links in a loop, name no file to write: the change stays in memory.
            QCOMPARE(defaults.synchronize(), !second.isEmpty());
            if (!second.isEmpty()) {
                HeldLock other(platform::SettingsLock::lockFile(home.filePath(second + ".plist")));
                QVERIFY(other.held());
                defaults.set("Waited", Value(2));
                QVERIFY2(!defaults.synchronize(std::chrono::milliseconds(50)), "written while the lock was held");
                other.release();
                QVERIFY(defaults.synchronize());
            }
        }
        if (!second.isEmpty()) {
            ScopedUserDefaultsDirectory dir(folderOf(second));
            UserDefaults defaults(domainOf(second));
            defaults.set("Second", Value(3));
            QVERIFY(defaults.synchronize());
            QCOMPARE(Value(defaults.dictionaryRepresentation()),
                Value(Value::Dictionary { { "First", Value(1) }, { "Waited", Value(2) }, { "Second", Value(3) } }));
        }
        QCOMPARE(everythingIn(home.filePath(ledTo)), holds);
        QCOMPARE(home.changedLink(), QString());
    }

    // Another program saving the file in place stalls with it cut short. Inside the event loop reads and
    // writes wait for it briefly once, and not again while it stays so; the file is neither moved aside
    // nor written over, and what was read before stays, with the changes over it, until it parses.
    void aFileBeingSavedNeverBlocksTheEventLoop()
    {
        ScopedUserDefaultsDirectory dir;
        const QString path = dir.path() + "/shared.plist";
        UserDefaults defaults("shared");
        defaults.set("Names", Value("custom"));
        QVERIFY(defaults.synchronize());
        const QByteArray saved = platform::plist::serialize(
            Value(Value::Dictionary { { "Names", Value("theirs") }, { "Other", Value(5) } }),
            platform::plist::Format::Xml);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto half = saved.size() / 2;
        QCOMPARE(::write(fd, saved.constData(), size_t(half)), half);

        CapturedErrors errors;
        qint64 elapsed = -1;
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            QElapsedTimer clock;
            clock.start();
            for (int read = 0; read < 20; ++read)
                seen << defaults.string("Names").value_or("<none>");
            defaults.set("A", Value(1));
            seen << QString::number(defaults.integer("A"));
            elapsed = clock.elapsed();
            QCoreApplication::exit(0);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        // A bound, not a speed figure: waiting 100 ms at every read would take 2 seconds, and waiting for
        // the save to end as long as elsewhere 2 seconds at the first.
        QVERIFY2(elapsed >= 0 && elapsed < 1500, qPrintable(QString::number(elapsed) + " ms in the event loop"));
        QCOMPARE(seen, QStringList(20, "custom") << "1");
        QCOMPARE(QDir(dir.path()).entryList({ "shared.plist.corrupt-*" }, QDir::Files), QStringList());
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::ReadOnly));
        QCOMPARE(cut.readAll(), saved.left(half));

        // The save ends: its keys are read, and the change kept meanwhile goes to the file over them.
        QCOMPARE(::write(fd, saved.constData() + half, size_t(saved.size() - half)), saved.size() - half);
        QCOMPARE(::close(fd), 0);
        QCOMPARE(defaults.string("Names"), std::optional<QString>("theirs"));
        const Value expected(Value::Dictionary { { "Names", Value("theirs") }, { "Other", Value(5) }, { "A", Value(1) } });
        QTRY_COMPARE_WITH_TIMEOUT(stored(path), std::optional<Value>(expected), 10000);
        QCOMPARE(errors.lines().filter("being saved").size(), 1);
    }

    // On the GUI thread changes go to the file from the writer thread while more come: each reaches it
    // once and in order, and every read in between sees exactly the changes made so far.
    void guiThreadChangesReachTheFileOnceEach()
    {
        ScopedUserDefaultsDirectory dir;
        const QString path = dir.path() + "/shared.plist";
        UserDefaults defaults("shared");
        Value::Array expected;
        for (int i = 0; i < 300; ++i) {
            const QString entry = QString::number(i);
            defaults.update("List", [entry](const std::optional<Value> &list) { return Value(appended(list, entry)); });
            defaults.set("Last", Value(i));
            expected.emplace_back(entry);
            QCOMPARE(defaults.array("List"), std::optional<Value::Array>(expected));
            QCOMPARE(defaults.integer("Last"), i);
        }
        QVERIFY(defaults.synchronize());
        QCOMPARE(stored(path),
            std::optional<Value>(Value(Value::Dictionary { { "List", Value(expected) }, { "Last", Value(299) } })));
    }
};

QTEST_MAIN(UserDefaultsLockTest)
#include "userdefaults_lock_test.moc"
