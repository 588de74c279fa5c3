#include "../../platform/core/tests/copytree.h"
#include "../../platform/core/tests/testsupport.h"
#include "../../platform/desktop/tests/dbusmock.h"

#include <platform/core/userdefaults.h>

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
const QString kBundle = QStringLiteral(QUENBY_BIN_DIR "/Quenby.app");
const QString kProgram = kBundle + QStringLiteral("/Contents/MacOS/Quenby");
const QString kDesk = QStringLiteral(QUENBY_SOURCE_DIR "/demo/desk.json");
const QString kIdentifier = QStringLiteral("com.velmorn.quenby");

// Settings as a user has them: some choices, but no first-start mark, so a start writes at once.
const QByteArray kSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>QuenbyAppMode</key>
	<integer>1</integer>
	<key>QuenbyCustomNames</key>
	<dict>
		<key>aa-01</key>
		<string>Desk mouse</string>
	</dict>
	<key>Threshold</key>
	<integer>35</integer>
</dict>
</plist>
)";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A home of its own: the program's settings and start-at-login entry go there, not to the user's.
QProcessEnvironment homeIn(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

// Starts `executable` with `arguments` in `environment` on `bus`; true once it has taken its name there, false
// as soon as it ends without. Its output goes to the test's unless `keepOutput`.
bool startWith(QProcess &program, DBusMock &bus, QProcessEnvironment environment, const QStringList &arguments,
    const QString &executable, bool keepOutput)
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(keepOutput ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
    program.start(executable, arguments);
    const auto named = [&] { return bus.bus().interface()->isServiceRegistered(kIdentifier).value(); };
    return program.waitForStarted(30000)
        && QTest::qWaitFor([&] { return named() || program.state() == QProcess::NotRunning; }, 60000) && named();
}

// Starts the program (`executable`: a copy of it) on the machine `desk` with its home in `home`, on `bus`;
// true once it has taken its name there. Its output goes to the test's unless `keepOutput`.
bool startOnBus(QProcess &program, DBusMock &bus, const QString &home, const QString &executable = kProgram,
    bool keepOutput = false)
{
    return startWith(program, bus, homeIn(home), { QStringLiteral("--fixture"), kDesk }, executable, keepOutput);
}

// Asks the running copy to open its main window, as a second start does; true when it answered in time.
bool activate(DBusMock &bus, int timeout)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kIdentifier, QStringLiteral("/"), QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << QVariantMap();
    return bus.bus().call(call, QDBus::Block, timeout).type() == QDBusMessage::ReplyMessage;
}

// Takes the lock of a settings file as another writer would, until released or gone: `.<file>.quenby-lock` beside it.
struct SettingsLock {
    explicit SettingsLock(const QString &plist)
        : fd(::open(QFile::encodeName(QFileInfo(plist).absolutePath() + QStringLiteral("/.")
                        + QFileInfo(plist).fileName() + QStringLiteral(".quenby-lock"))
                        .constData(),
            O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~SettingsLock() { release(); }
    bool take() const { return fd >= 0 && ::flock(fd, LOCK_EX) == 0; }
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd;
};

// Whether saved settings hold the start's own change beside the user's choices in kSettings.
bool holdsTheStartAndTheChoices(const QByteArray &saved)
{
    return saved.contains("<key>QuenbyWasStarted</key>") && saved.contains("<string>Desk mouse</string>")
        && saved.contains("<integer>35</integer>");
}

// The user's settings (kSettings) in a home of its own, and the program started on a private bus while
// another program holds the settings lock.
struct LockedStart {
    // Empty when the program runs and answers; else what went wrong.
    QString start()
    {
        if (!bus.startBus())
            return bus.error();
        if (!QDir().mkpath(folder) || !writeFile(plist, kSettings))
            return QStringLiteral("cannot write ") + plist;
        lock.emplace(plist);
        if (!lock->take())
            return QStringLiteral("cannot take the settings lock");
        if (!startOnBus(program, bus, home.path()))
            return QStringLiteral("the program did not take its name");
        // The first answer may wait for the start to finish; a program stuck on the lock never answers.
        if (!activate(bus, 30000))
            return QStringLiteral("no answer while another program holds the settings lock");
        return {};
    }

    DBusMock bus;
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("config/quenby"));
    QString plist = folder + QStringLiteral("/com.velmorn.quenby.plist");
    std::optional<SettingsLock> lock;
    QProcess program;
};

bool mayMountInANamespace()
{
    QTemporaryDir point;
    QProcess probe;
    probe.start(QStringLiteral("unshare"), { "-Urm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", point.path() });
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Runs `script` with bash in a user and mount namespace of its own (where it may mount file systems, read-only
// ones included, which stop root too), with $CONFIG, $OUT, $PROGRAM and $DESK set beside the home's variables.
// Empty when it ran; else what went wrong.
QString runInANamespace(const QTemporaryDir &home, const QString &script)
{
    const QString config = home.filePath(QStringLiteral("config"));
    const QString out = home.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(config) || !QDir().mkpath(out))
        return QStringLiteral("cannot make the folders");
    QProcessEnvironment environment = homeIn(home.path());
    environment.insert(QStringLiteral("CONFIG"), config);
    environment.insert(QStringLiteral("OUT"), out);
    environment.insert(QStringLiteral("PROGRAM"), kProgram);
    environment.insert(QStringLiteral("DESK"), kDesk);
    QProcess sandbox;
    sandbox.setProcessEnvironment(environment);
    sandbox.setProcessChannelMode(QProcess::ForwardedChannels);
    sandbox.start(QStringLiteral("unshare"), { "-Urm", "bash", "-c", script });
    if (!sandbox.waitForFinished(120000))
        return QStringLiteral("the script did not end");
    if (sandbox.exitStatus() != QProcess::NormalExit || sandbox.exitCode() != 0)
        return QStringLiteral("the script failed with %1").arg(sandbox.exitCode());
    return {};
}
}

// The program's own start: which machine it runs on, and what a machine it cannot use does.
class ProgramTest : public QObject {
    Q_OBJECT
    // The programs started look for earlier versions' settings locks in a runtime and cache folder of the test's.
    PrivateLockFolders m_lockFolders;

private slots:
    void aMachineItCannotUseStopsItWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not JSON") << QByteArrayLiteral("registry:");
        QTest::newRow("malformed section") << QByteArrayLiteral("{\"powerSources\": {}}");
    }
    void aMachineItCannotUseStopsItWithTheReason()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("machine.json"));
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QProcess program;
        program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        program.start(kProgram, { QStringLiteral("--fixture"), path });
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("Quenby: ") + path), qPrintable(error));
    }

    // Status 0: the answer is in what it prints. Status 1: the answer is the one line it says.
    void answersOnTheTerminalWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "--fixture <file>";
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Quenby 1.0.0";
        QTest::newRow("help among Qt's options")
            << QStringList { "-platform", "xcb", "-session", "10d3c1a2b4e5f6_1700000000_4242", "--help" } << 0
            << "--fixture <file>";
        QTest::newRow("version after Qt's options and a machine")
            << QStringList { "--fixture", kDesk, "-style", "fusion", "--reverse", "--version" } << 0 << "Quenby 1.0.0";
        QTest::newRow("an unknown word") << QStringList { "-bogus" } << 1 << "Quenby: Unknown option 'bogus'.";
        QTest::newRow("an unknown option among Qt's")
            << QStringList { "-reverse", "--fixture", kDesk, "-platform", "xcb", "--bogus" } << 1
            << "Quenby: Unknown option 'bogus'.";
        QTest::newRow("Qt's option without its value")
            << QStringList { "--fixture", kDesk, "-session" } << 1 << "Quenby: Missing value after '-session'.";
    }
    void answersOnTheTerminalWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(kProgram, arguments);
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == status, qPrintable(out + error));
        if (status == 0)
            QVERIFY2(out.contains(answer), qPrintable(out));
        else
            QVERIFY2(
                out.isEmpty() && error.split(u'\n', Qt::SkipEmptyParts) == QStringList { answer }, qPrintable(error));
    }

    // Qt's own options are Qt's: with a machine before or after them, given twice or by a session manager, the
    // program starts as it does without them. The platform the user gives wins over the one the program
    // chooses: in a Wayland session with an X display nobody serves, its choice would find no display.
    void takesQtsOwnOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("waylandSession");
        QTest::newRow("the platform the user gives")
            << QStringList { "-platform", "offscreen", "--fixture", kDesk } << true;
        QTest::newRow("restored by the session manager")
            << QStringList { "-session", "10d3c1a2b4e5f6000170000000000000000_1700000000_4242", "--fixture", kDesk }
            << false;
        QTest::newRow("style and direction after the machine")
            << QStringList { "--fixture", kDesk, "-style", "fusion", "-reverse" } << false;
        QTest::newRow("joined values and two dashes")
            << QStringList { "-style=fusion", "--stylesheet=/dev/null", "--qmljsdebugger=port:4711", "--platformtheme",
                   "none", "--fixture", kDesk }
            << false;
        QTest::newRow("the first window")
            << QStringList { "-qwindowgeometry", "400x300+20+20", "-qwindowtitle", "Battery", "-qwindowicon", "battery",
                   "--fixture", kDesk }
            << false;
        QTest::newRow("X11's")
            << QStringList { "-display", ":4711", "-name", "quenby", "-visual", "33", "-nograb", "-dograb", "-geometry",
                   "400x300", "-title", "Battery", "-icon", "battery", "--fixture", kDesk }
            << false;
        QTest::newRow("for debugging")
            << QStringList { "-widgetcount", "-qdevel", "-qdebug", "-plugin", "none", "-platformpluginpath", kBundle,
                   "--fixture", kDesk }
            << false;
        QTest::newRow("given twice")
            << QStringList { "-style", "fusion", "--fixture", kDesk, "-reverse", "-style", "fusion", "-reverse",
                   "--fixture", kDesk }
            << false;
    }
    void takesQtsOwnOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, waylandSession);
        if (waylandSession && QFile::exists(QStringLiteral("/tmp/.X11-unix/X4711")))
            QSKIP("display :4711 is served here");
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        QTemporaryDir home;
        QProcessEnvironment environment = homeIn(home.path());
        if (waylandSession) {
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), home.filePath(QStringLiteral("no-compositor")));
            environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        }
        QProcess program;
        QVERIFY2(startWith(program, bus, environment, arguments, kProgram, true),
            qPrintable("the program did not take its name: " + QString::fromUtf8(program.readAllStandardError())));
        QVERIFY2(activate(bus, 30000), "the program does not answer");
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // Qt's own way is a core dump after a screenful of advice.
    void startWithoutADisplaySaysSoInOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("no display named") << QString();
        QTest::newRow("a display nobody serves") << QStringLiteral(":4711");
    }
    void startWithoutADisplaySaysSoInOneLine()
    {
        QFETCH(QString, display);
        if (!display.isEmpty() && QFile::exists(QStringLiteral("/tmp/.X11-unix/X4711")))
            QSKIP("display :4711 is served here");
        QTemporaryDir home;
        QProcessEnvironment environment = homeIn(home.path());
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
            environment.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(kProgram, { QStringLiteral("--fixture"), kDesk });
        QVERIFY(program.waitForFinished(30000));
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = error.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines.first().startsWith(QStringLiteral("Quenby: no display found")),
            qPrintable(error));
    }

    // The settings folder on a full file system (a small tmpfs in a mount namespace of the test's own): the
    // start-up write fails, the file keeps every byte, the failure is said once, and the change is written
    // as soon as there is room again.
    void fullFileSystemKeepsTheSettingsByteForByte()
    {
        if (!mayMountInANamespace())
            QSKIP("no mount namespace here; platform_userdefaults_test covers the same path with an injected failure");
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        const QString out = home.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(out));
        QVERIFY(writeFile(home.filePath(QStringLiteral("settings.plist")), kSettings));

        const QString script = QStringLiteral(R"(set -e
mount -t tmpfs -o size=128k tmpfs "$CONFIG"
mkdir -p "$CONFIG/quenby"
plist="$CONFIG/quenby/com.velmorn.quenby.plist"
cp "$HOME/settings.plist" "$plist"
dd if=/dev/zero of="$CONFIG/fill" bs=4k 2>/dev/null || true
"$PROGRAM" --fixture "$DESK" & pid=$!
read -r _ || true
cp "$plist" "$OUT/full.plist"
rm -f "$CONFIG/fill"
for i in $(seq 600); do grep -q QuenbyWasStarted "$plist" && break; sleep 0.1; done
cp "$plist" "$OUT/freed.plist"
kill $pid; wait $pid || true
)");
        QProcessEnvironment environment = homeIn(home.path());
        environment.insert(QStringLiteral("CONFIG"), config);
        environment.insert(QStringLiteral("OUT"), out);
        environment.insert(QStringLiteral("PROGRAM"), kProgram);
        environment.insert(QStringLiteral("DESK"), kDesk);
        QProcess sandbox;
        sandbox.setProcessEnvironment(environment);
        sandbox.start(QStringLiteral("unshare"), { "-Urm", "bash", "-c", script });
        QVERIFY(sandbox.waitForStarted(30000));
        const QString plist = QStringLiteral("com.velmorn.quenby.plist");
        QString error;
        const auto reported = [&] {
            return error.split(u'\n').filter(plist).filter(QStringLiteral("No space left on device")).size();
        };
        // The start-up write comes within seconds; a program that fails silently gets the same time.
        const bool said = QTest::qWaitFor(
            [&] {
                error += QString::fromUtf8(sandbox.readAllStandardError());
                return reported() > 0 || sandbox.state() == QProcess::NotRunning;
            },
            60000);
        Q_UNUSED(said); // the file is checked first, then the report
        QTest::qWait(2500); // a retry or two on the full disk
        sandbox.write("go\n");
        sandbox.closeWriteChannel();
        QVERIFY(sandbox.waitForFinished(60000));
        error += QString::fromUtf8(sandbox.readAllStandardError());

        QCOMPARE(readFile(out + QStringLiteral("/full.plist")), kSettings);
        QVERIFY2(reported() == 1, qPrintable("the full disk is not reported once: " + error));
        const QByteArray freed = readFile(out + QStringLiteral("/freed.plist"));
        QVERIFY2(holdsTheStartAndTheChoices(freed), freed.constData());
    }

    // Another program holding the settings lock must not freeze this one: it keeps answering a second
    // start at once, and writes its settings once the lock is free.
    void heldSettingsLockLeavesTheProgramAnswering()
    {
        LockedStart run;
        const QString error = run.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The lock stays held throughout: a program stuck on it would not answer at all.
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(activate(run.bus, 30000), qPrintable(QStringLiteral("no answer %1").arg(i + 2)));
            QTest::qWait(200);
        }
        QCOMPARE(readFile(run.plist), kSettings);

        run.lock->release();
        QVERIFY2(QTest::qWaitFor([&] { return holdsTheStartAndTheChoices(readFile(run.plist)); }, 60000),
            "the settings were not written once the lock was free");
        run.program.terminate();
        QVERIFY(run.program.waitForFinished(30000));
    }

    // The session ends the program (SIGTERM at logout) while a change waits in memory for the lock, freed
    // just before: the program leaves its event loop and writes the change on its way out.
    void endOfSessionWritesTheHeldChange()
    {
        LockedStart run;
        const QString error = run.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readFile(run.plist), kSettings);

        // Within the second before the program tries the lock again.
        run.lock->release();
        run.program.terminate();
        QVERIFY(run.program.waitForFinished(30000));
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        const QByteArray saved = readFile(run.plist);
        QVERIFY2(holdsTheStartAndTheChoices(saved), saved.constData());
    }

    // A settings file nested deeper than any property list is written (250 000 levels, what a damaged disk
    // or another program could leave) neither stops the program nor any later start: it is kept aside,
    // byte for byte, and the program runs on.
    void settingsNestedTooDeeplyAreKeptAside()
    {
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("config/quenby"));
        const QString plist = folder + QStringLiteral("/com.velmorn.quenby.plist");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>"
            + QByteArray("<array>").repeated(250'000) + QByteArray("</array>").repeated(250'000) + "</dict></plist>\n";
        QVERIFY(writeFile(plist, deep));
        // Written a minute ago: long past any save in progress.
        timespec times[2] {};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(plist).constData(), times, 0), 0);

        QProcess program;
        QVERIFY2(startOnBus(program, bus, home.path()), "the program did not take its name");
        QVERIFY2(activate(bus, 30000), "the program does not answer");
        const auto keptAside = [&] {
            return !QDir(folder)
                        .entryList({ QStringLiteral("com.velmorn.quenby.plist.corrupt-*") }, QDir::Files)
                        .isEmpty();
        };
        QVERIFY2(QTest::qWaitFor(keptAside, 60000), "the settings were not kept aside");
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY2(activate(bus, 30000), "the program stopped answering");

        const QStringList aside = QDir(folder).entryList({ QStringLiteral("com.velmorn.quenby.plist.corrupt-*") }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(readFile(folder + u'/' + aside.first()) == deep);
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(readFile(plist).contains("<key>QuenbyWasStarted</key>"), "the program did not start afresh");
    }

    // The bundle copied or unpacked under another name, without ".app": it starts as the bundle does, with
    // what it ships found beside its program, and keeps its settings where every copy keeps them.
    void startsFromACopyUnderAnotherName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "Quenby";
        QTest::newRow("spaces and a version") << "Quenby 1.0 (copy)";
    }
    void startsFromACopyUnderAnotherName()
    {
        QFETCH(QString, name);
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        QTemporaryDir home;
        const QString copy = home.filePath(QStringLiteral("Apps/") + name);
        QVERIFY(platform::copyTree(kBundle, copy));
        QProcess program;
        QVERIFY2(startOnBus(program, bus, home.path(), copy + QStringLiteral("/Contents/MacOS/Quenby"), true),
            qPrintable("the copy did not take its name: " + QString::fromUtf8(program.readAllStandardError())));
        QVERIFY2(activate(bus, 30000), "the copy does not answer");
        const QString plist = home.filePath(QStringLiteral("config/quenby/com.velmorn.quenby.plist"));
        QVERIFY2(QTest::qWaitFor([&] { return readFile(plist).contains("<key>QuenbyWasStarted</key>"); }, 30000),
            "the copy's settings are not where the bundle keeps them");
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(!error.contains(QStringLiteral("unable to find")), qPrintable(error));
    }

    // A copy that lacks something it ships (a bundle unpacked in part): one line says what and where, and it
    // ends with status 1, whatever the copy is called.
    void aCopyMissingWhatItShipsSaysWhatAndWhere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the bundle's own name") << "Quenby.app";
        QTest::newRow("another name") << "Quenby";
    }
    void aCopyMissingWhatItShipsSaysWhatAndWhere()
    {
        QFETCH(QString, name);
        QTemporaryDir home;
        const QString copy = home.filePath(QStringLiteral("Apps/") + name);
        QVERIFY(platform::copyTree(kBundle, copy));
        const QString resources = copy + QStringLiteral("/Contents/Resources");
        QVERIFY(QDir(resources + QStringLiteral("/Tavrin_Tavrin.bundle")).removeRecursively());
        QProcess program;
        program.setProcessEnvironment(homeIn(home.path()));
        program.start(copy + QStringLiteral("/Contents/MacOS/Quenby"), { QStringLiteral("--fixture"), kDesk });
        QVERIFY(program.waitForFinished(30000));
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = error.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines.first().startsWith(QStringLiteral("Quenby: "))
                && lines.first().contains(QStringLiteral("unable to find bundle named Tavrin_Tavrin in ") + resources),
            qPrintable(error));
    }

    // A read-only settings folder: every write (one a second) fails, which is said once; that no lock file can be
    // made there either is the same cause, so nothing is said of the lock; the settings stay as they were.
    void readOnlySettingsFolderSaysEachCauseOnce()
    {
        if (!mayMountInANamespace())
            QSKIP("no mount namespace here; platform_userdefaults_test covers a lock that cannot be used");
        QTemporaryDir home;
        QVERIFY(writeFile(home.filePath(QStringLiteral("settings.plist")), kSettings));
        // Three seconds of retries after the first write met the read-only folder.
        const QString error = runInANamespace(home, QStringLiteral(R"(set -e
mount -t tmpfs -o size=128k tmpfs "$CONFIG"
mkdir -p "$CONFIG/quenby"
cp "$HOME/settings.plist" "$CONFIG/quenby/com.velmorn.quenby.plist"
mount -o remount,ro "$CONFIG"
"$PROGRAM" --fixture "$DESK" 2>"$OUT/err" & pid=$!
for i in $(seq 600); do grep -q 'cannot write' "$OUT/err" && break; sleep 0.1; done
sleep 3.5
cp "$CONFIG/quenby/com.velmorn.quenby.plist" "$OUT/settings.plist"
kill $pid; wait $pid || true
)"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString said = QString::fromUtf8(readFile(home.filePath(QStringLiteral("out/err"))));
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.filter(QStringLiteral("lock file")).isEmpty()
                && lines.filter(QStringLiteral("settings locks")).isEmpty(),
            qPrintable(said));
        const QStringList write = lines.filter(QStringLiteral("/com.velmorn.quenby.plist:"));
        QVERIFY2(write.filter(QStringLiteral("cannot write")).size() == 1, qPrintable(said));
        QCOMPARE(readFile(home.filePath(QStringLiteral("out/settings.plist"))), kSettings);
    }

    // The application was moved, and its start-at-login entry is a link into a read-only folder (settings
    // kept elsewhere): it cannot be pointed at this copy, and one line says so, naming the entry. An entry
    // written by hand that starts the same gone program is someone else's: nothing said, nothing changed.
    void aMovedCopysEntryThatCannotBeChangedIsSaidOnce_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("said");
        QTest::newRow("ours") << QByteArray("X-Quenby-Bundle-Identifier=com.velmorn.quenby\n") << true;
        QTest::newRow("written by hand") << QByteArray() << false;
    }
    void aMovedCopysEntryThatCannotBeChangedIsSaidOnce()
    {
        QFETCH(QByteArray, mark);
        QFETCH(bool, said);
        if (!mayMountInANamespace())
            QSKIP("no mount namespace here");
        QTemporaryDir home;
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Quenby\n"
                                 "Exec=\"/gone/Quenby.app/Contents/MacOS/Quenby\"\n"
            + mark;
        QVERIFY(writeFile(home.filePath(QStringLiteral("entry.desktop")), entry));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("dotfiles"))));
        // The program runs until its settings hold the start's own change, then two seconds more.
        const QString error = runInANamespace(home, QStringLiteral(R"(set -e
mount -t tmpfs -o size=64k tmpfs "$HOME/dotfiles"
cp "$HOME/entry.desktop" "$HOME/dotfiles/com.velmorn.quenby.desktop"
mount -o remount,ro "$HOME/dotfiles"
mkdir -p "$CONFIG/autostart"
ln -s "$HOME/dotfiles/com.velmorn.quenby.desktop" "$CONFIG/autostart/com.velmorn.quenby.desktop"
"$PROGRAM" --fixture "$DESK" 2>"$OUT/err" & pid=$!
for i in $(seq 600); do grep -qs QuenbyWasStarted "$CONFIG/quenby/com.velmorn.quenby.plist" && break; sleep 0.1; done
sleep 2
cp "$CONFIG/autostart/com.velmorn.quenby.desktop" "$OUT/entry.desktop"
kill $pid; wait $pid || true
)"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString output = QString::fromUtf8(readFile(home.filePath(QStringLiteral("out/err"))));
        const QString path = home.filePath(QStringLiteral("config/autostart/com.velmorn.quenby.desktop"));
        const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("tart at login"));
        if (said) {
            QVERIFY2(lines.size() == 1 && lines.first().startsWith(QStringLiteral("Start at login is off: ") + path),
                qPrintable(output));
        } else {
            QVERIFY2(lines.isEmpty(), qPrintable(output));
        }
        QCOMPARE(readFile(home.filePath(QStringLiteral("out/entry.desktop"))), entry);
    }

    // A device whose name holds markup runs low: the desktop's notification server (here one that reads
    // markup in the body) gets the name escaped, and learns which application speaks and its icon.
    void lowBatteryNotificationEscapesTheNameAndNamesTheApplication()
    {
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        const QString server = QStringLiteral("org.freedesktop.Notifications");
        QVERIFY2(bus.startTemplate(QStringLiteral("notification_daemon"), server), qPrintable(bus.error()));
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("config/quenby"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/com.velmorn.quenby.plist"),
            R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>QuenbyEnableNotifications</key><true/><key>QuenbyWasStarted</key><true/></dict></plist>
)"));
        QProcessEnvironment environment = homeIn(home.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(kProgram, { QStringLiteral("--fixture"), QStringLiteral(QUENBY_TEST_DATA "/markupname.json") });
        QVERIFY(program.waitForStarted(30000));
        const auto notifications = [&] {
            QList<DBusMock::Call> found;
            for (const DBusMock::Call &call : bus.calls(server, QStringLiteral("/org/freedesktop/Notifications")))
                if (call.method == QLatin1String("Notify"))
                    found << call;
            return found;
        };
        QVERIFY2(QTest::qWaitFor([&] { return !notifications().isEmpty(); }, 60000), "no notification arrived");
        program.terminate();
        QVERIFY(program.waitForFinished(30000));

        const QVariantList args = notifications().first().args;
        const QString body = args.value(4).toString();
        QVERIFY2(body.contains(QStringLiteral("&lt;a href=\"https://example.com\"&gt;Mouse&lt;/a&gt; &amp; &lt;img"))
                && !body.contains(u'<'),
            qPrintable(body));
        QCOMPARE(args.value(2).toString(), kIdentifier); // app_icon: the installed icon's name
        QCOMPARE(qdbus_cast<QVariantMap>(args.value(6)).value(QStringLiteral("desktop-entry")).toString(), kIdentifier);
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
