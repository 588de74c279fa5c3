/*
 * Tests how LinuxWorkspace finds running applications and opens bundles. Most cases build a fake
 * process table in a temporary folder, with numbered folders holding an exe link and sometimes a
 * stat or status file, pointing into fake .app bundles whose Info.plist files initTestCase writes;
 * the workspace is given that folder as its process root. Bus cases start real helper processes on
 * the session bus or on private mock buses, so the workspace can match connections to pids.
 * Opening cases launch a copy of the idle program and end it with SIGTERM.
 */
#include "dbusmock.h"
#include "platform/core/plist.h"
#include "platform/core/value.h"
#include "platform/desktop/linuxworkspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using platform::LinuxWorkspace;
using platform::RunningApplication;
using platform::Value;
using platform::Workspace;

// Lets QTest data columns and QFETCH hold an optional identifier, where an empty optional means
// none is expected.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Milliseconds for a process to start, connect or end: only a hang reaches it, a busy machine stays far inside.
constexpr int kBound = 60000;
// Helper programs built next to the tests, found through the folder the build passes as
// QUENBY_BIN_DIR.
const QString kIdleApp = QStringLiteral(QUENBY_BIN_DIR "/idle_app");
const QString kDistnoteTool = QStringLiteral(QUENBY_BIN_DIR "/distnote_tool");

// Creates missing parent folders first; true only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Binary unless a caller asks otherwise, so both plist formats get read.
QByteArray infoPlist(Value::Dictionary info, platform::plist::Format format = platform::plist::Format::Binary)
{
    return platform::plist::serialize(Value(std::move(info)), format);
}

// A bundle whose executable is a copy of the idle program.
bool makeIdleBundle(const QString &bundle, const Value::Dictionary &info)
{
    // The executable sits under Contents/MacOS as Idle, the name the callers give as
    // CFBundleExecutable.
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/Idle");
    QDir().mkpath(QFileInfo(executable).absolutePath());
    return writeFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(info))
        && QFile::copy(kIdleApp, executable);
}

// A process in a process table of our own; the command name may hold spaces and parentheses, the
// start time is field 22 of the stat file.
bool addProcess(const QString &procRoot, qint64 pid, const QString &executable, int started)
{
    // Any earlier entry for the pid is removed first, since QFile::link does not replace an
    // existing link; a call for a pid already in the table therefore stands for a new process
    // there.
    const QString dir = procRoot + "/" + QString::number(pid);
    QDir(dir).removeRecursively();
    // The stat line is the pid, the command in parentheses, state S, eighteen zero fields, the
    // start time, then two zeros; for pid 20 started at 600, field 22 is 600, and the nested
    // parentheses place it only past the last ')'.
    return QDir().mkpath(dir) && QFile::link(executable, dir + "/exe")
        && writeFile(dir + "/stat",
            QStringLiteral("%1 (a (b) c) S%2 %3 0 0\n").arg(pid).arg(QString(" 0").repeated(18)).arg(started).toUtf8());
}

// Asks a workspace built for this call alone, so nothing learnt on one look carries over to the
// next, and keeps the entries of one bundle path.
QList<RunningApplication> runningFrom(const QString &bundle)
{
    QList<RunningApplication> found;
    for (const RunningApplication &app : LinuxWorkspace().runningApplications()) {
        if (app.bundlePath == bundle)
            found.append(app);
    }
    return found;
}

bool openAndWait(Workspace &workspace, const QString &bundle)
{
    std::optional<bool> result;
    workspace.openApplication(bundle, [&](bool ok) { result = ok; });
    if (result)
        return false; // must not complete inside the call
    // Waits at most kBound; a timeout counts as failure.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, kBound))
        return false;
    return *result;
}
}

class WorkspaceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Pids of opened idle applications, sent SIGTERM in cleanupTestCase so a failing case leaves
    // none running.
    QList<qint64> m_started;
    // Processes whose connections the session bus announced.
    std::vector<qint64> m_connected;

public slots:
    void nameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
    {
        // A unique name (starting with ':') that becomes its own owner is a new connection, whose
        // pid comes from the bus daemon; well-known names and ended connections, whose new owner
        // is empty, are ignored.
        if (name.startsWith(':') && newOwner == name)
            m_connected.push_back(QDBusConnection::sessionBus().interface()->servicePid(name).value());
    }

    // Joins a relative path to the shared temporary root.
    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }

private slots:
    void initTestCase()
    {
        // Only Info.plist files are written here; the executables the fake exe links name do not
        // exist, so the workspace has only the link target and the bundle's plist to go by.
        QVERIFY(m_root.isValid());
        Value::Dictionary helper { { "CFBundleIdentifier", Value("com.velmorn.helper") } };
        QVERIFY(writeFile(path("Apps/Sentrel.app/Contents/Info.plist"), infoPlist(helper)));
        Value::Dictionary launcher { { "CFBundleIdentifier", Value("com.velmorn.quenbylauncher") } };
        // The login item's plist is XML, the others binary.
        QVERIFY(writeFile(path("Apps/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app/Contents/Info.plist"),
            infoPlist(launcher, platform::plist::Format::Xml)));
        Value::Dictionary app { { "CFBundleIdentifier", Value("com.velmorn.quenby") } };
        QVERIFY(writeFile(path("Apps/Quenby.app/Contents/Info.plist"), infoPlist(app)));
        // Truncated XML that cannot parse.
        QVERIFY(writeFile(path("Apps/Broken.app/Contents/Info.plist"), "<plist><dict><key>CFBundle"));
        // An identifier that is an integer, not text.
        Value::Dictionary numeric { { "CFBundleIdentifier", Value(5) } };
        QVERIFY(writeFile(path("Apps/Numeric.app/Contents/Info.plist"), infoPlist(numeric)));
    }

    void cleanupTestCase()
    {
        for (qint64 pid : std::as_const(m_started))
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    void runningApplicationFromProcessTable_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("bundle"); // empty: not an application
        QTest::addColumn<std::optional<QString>>("identifier");
        const auto id = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
        QTest::newRow("executable in a bundle") << "Apps/Sentrel.app/Contents/MacOS/Sentrel"
                                                << "Apps/Sentrel.app" << id("com.velmorn.helper");
        // The kernel shows " (deleted)" after the target of an executable replaced on disk; here
        // the link target itself carries the suffix, and the expected executable path has it
        // removed.
        QTest::newRow("executable replaced on disk") << "Apps/Sentrel.app/Contents/MacOS/Sentrel (deleted)"
                                                     << "Apps/Sentrel.app" << id("com.velmorn.helper");
        QTest::newRow("nested login item is its own application")
            << "Apps/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app/Contents/MacOS/QuenbyLauncher"
            << "Apps/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app" << id("com.velmorn.quenbylauncher");
        // Bare.app is never written, so the bundle is found but has no Info.plist and no
        // identifier.
        QTest::newRow("bundle without Info.plist") << "Apps/Bare.app/Contents/MacOS/Bare"
                                                   << "Apps/Bare.app" << std::optional<QString>();
        QTest::newRow("Info.plist that does not parse") << "Apps/Broken.app/Contents/MacOS/Broken"
                                                        << "Apps/Broken.app" << std::optional<QString>();
        QTest::newRow("identifier that is not text") << "Apps/Numeric.app/Contents/MacOS/Numeric"
                                                     << "Apps/Numeric.app" << std::optional<QString>();
        QTest::newRow("program outside any bundle") << "usr/bin/sleep"
                                                    << "" << std::optional<QString>();
        // These two rows show that only an executable directly in Contents/MacOS of a .app counts.
        QTest::newRow("tool in the bundle's resources") << "Apps/Sentrel.app/Contents/Resources/tool"
                                                        << "" << std::optional<QString>();
        QTest::newRow("MacOS folder of something that is not an app") << "Apps/Sentrel.bundle/Contents/MacOS/Sentrel"
                                                                      << "" << std::optional<QString>();
    }

    void runningApplicationFromProcessTable()
    {
        QFETCH(QString, executable);
        QFETCH(QString, bundle);
        QFETCH(std::optional<QString>, identifier);
        QTemporaryDir proc;
        QVERIFY(QDir().mkpath(proc.path() + "/4711"));
        // Only pid 4711 links to the case's executable.
        QVERIFY(QFile::link(path(executable), proc.path() + "/4711/exe"));
        // Entries that are not processes, and a process whose executable cannot be read.
        QVERIFY(QDir().mkpath(proc.path() + "/self"));
        QVERIFY(QDir().mkpath(proc.path() + "/net"));
        // self and net are not pids; 2 is a pid folder with no exe link to read.
        QVERIFY(QDir().mkpath(proc.path() + "/2"));

        // Built with the fake table as its root and no bus.
        const QList<RunningApplication> running = LinuxWorkspace(proc.path()).runningApplications();
        if (bundle.isEmpty()) {
            QCOMPARE(running.size(), 0);
            return;
        }
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().processIdentifier, 4711);
        QCOMPARE(running.first().bundlePath, path(bundle));
        // For the deleted row the suffix is removed from the expected path; the other rows have
        // none to remove.
        QCOMPARE(running.first().executablePath, path(executable).remove(QStringLiteral(" (deleted)")));
        QCOMPARE(running.first().bundleIdentifier, identifier);
    }

    void runningApplicationsComeInProcessOrder()
    {
        QTemporaryDir proc;
        // Created out of order; the result must be numeric order 9, 10, 100, where text order
        // would give 10, 100, 9.
        for (const char *pid : { "100", "9", "10" }) {
            QVERIFY(QDir().mkpath(proc.path() + "/" + pid));
            QVERIFY(QFile::link(path("Apps/Sentrel.app/Contents/MacOS/Sentrel"), proc.path() + "/" + pid + "/exe"));
        }
        QList<qint64> pids;
        for (const RunningApplication &app : LinuxWorkspace(proc.path()).runningApplications())
            pids.append(app.processIdentifier);
        QCOMPARE(pids, (QList<qint64> { 9, 10, 100 }));
    }

    void processesAreRememberedByPidAndStartTime()
    {
        QTemporaryDir proc;
        const QString sentrel = path("Apps/Sentrel.app/Contents/MacOS/Sentrel");
        const QString quenby = path("Apps/Quenby.app/Contents/MacOS/Quenby");
        const auto process = [&](qint64 pid, const QString &executable, int started) {
            QVERIFY(addProcess(proc.path(), pid, executable, started));
        };
        const auto pids = [](const QList<RunningApplication> &running) {
            QList<qint64> list;
            for (const auto &app : running)
                list.append(app.processIdentifier);
            return list;
        };
        // One workspace serves every step, so what it remembers from each look matters.
        LinuxWorkspace workspace(proc.path());
        process(10, sentrel, 500);
        process(20, "/usr/bin/sh", 600);
        process(30, "/usr/bin/sleep", 700);
        // Only 10 is in a bundle; sh and sleep are not applications.
        QCOMPARE(pids(workspace.runningApplications()), QList<qint64> {10});

        // A starter script that execs the application is seen as what it became on the next look.
        process(20, quenby, 600);
        QCOMPARE(pids(workspace.runningApplications()), (QList<qint64> { 10, 20 }));

        // A pid used again by another process, an application that ended and a new one.
        process(10, "/usr/bin/sleep", 900);
        QDir(proc.path() + "/20").removeRecursively();
        process(40, sentrel, 950);
        const QList<RunningApplication> running = workspace.runningApplications();
        // Pid 10 now has start time 900, so it is another process, judged afresh as sleep; 20 is
        // gone; 40 is new and in Sentrel.app.
        QCOMPARE(pids(running), QList<qint64> {40});
        QCOMPARE(running.first().bundleIdentifier, std::optional<QString>(QStringLiteral("com.velmorn.helper")));

        // A process looked at twice is settled: later calls only list the table.
        QVERIFY(QFile::remove(proc.path() + "/30/exe"));
        QVERIFY(QFile::link(sentrel, proc.path() + "/30/exe"));
        // Pid 30 was seen as sleep on the three earlier looks with its start time 700 unchanged,
        // so its new link to Sentrel is not read and it stays out.
        QCOMPARE(pids(workspace.runningApplications()), QList<qint64> {40});
        // A fresh workspace, knowing nothing, gives what the table says now.
        QCOMPARE(pids(LinuxWorkspace(proc.path()).runningApplications()), (QList<qint64> { 30, 40 }));
    }

    void applicationsAreFollowed_data()
    {
        QTest::addColumn<bool>("onBus");
        QTest::newRow("on the session bus") << true;
        QTest::newRow("without a bus") << false;
    }

    // On the bus the first question looks at the processes behind its connections and later ones are
    // learnt of as they connect; without a bus every question reads the table. Either way an
    // application's end, or its pid taken by another program, is seen by the next question. Our
    // process table holds the bus clients' real pids.
    void applicationsAreFollowed()
    {
        QFETCH(bool, onBus);
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The bus row needs a real session bus and is skipped where none is running.
        if (onBus && !bus.isConnected())
            QSKIP("no session bus");
        // Listens to the daemon's NameOwnerChanged so the connect helper below can wait until each
        // client's connection has been announced.
        QVERIFY(!onBus
            || bus.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                this, SLOT(nameOwnerChanged(QString, QString, QString))));
        const QString helper = QStringLiteral("com.velmorn.helper");
        const QString quenby = QStringLiteral("com.velmorn.quenby");
        m_connected.clear();
        QTemporaryDir proc;
        // A client on the bus (the bus tells of its connection before the question, as before a refresh).
        const auto connect = [&](QProcess &client, const QString &executable, int started) {
            // The helper program runs as a bus client; its real pid is then entered in the fake
            // table with the executable the case wants it to stand for.
            client.start(kDistnoteTool, { "observe", "a=never.posted" });
            QVERIFY(client.waitForStarted(kBound));
            QVERIFY(addProcess(proc.path(), client.processId(), executable, started));
            // On the bus, waits until nameOwnerChanged has recorded this pid, so the connection is
            // announced before the workspace's next question.
            QVERIFY(!onBus || QTest::qWaitFor([&] {
                return std::find(m_connected.begin(), m_connected.end(), client.processId()) != m_connected.end();
            }, kBound));
        };

        QProcess first;
        connect(first, path("Apps/Sentrel.app/Contents/MacOS/Sentrel"), 500);
        const qint64 firstPid = first.processId();
        // A program outside any bundle, started at 510, which must be ignored.
        QVERIFY(addProcess(proc.path(), 11, "/usr/bin/sleep", 510));
        // A connection named "no bus" was never opened, which makes the without-a-bus row.
        LinuxWorkspace workspace(proc.path(), onBus ? bus : QDBusConnection("no bus"));
        QVERIFY(workspace.isApplicationRunning(helper));
        QVERIFY(!workspace.isApplicationRunning(quenby));

        // Its pid is used again by another program.
        QVERIFY(addProcess(proc.path(), firstPid, "/usr/bin/sleep", 900));
        QVERIFY(!workspace.isApplicationRunning(helper));

        QProcess second;
        connect(second, path("Apps/Quenby.app/Contents/MacOS/Quenby"), 700);
        const qint64 secondPid = second.processId();
        QVERIFY(workspace.isApplicationRunning(quenby));
        // It ends: gone from the table, and the next question knows.
        second.kill();
        QVERIFY(second.waitForFinished(kBound));
        // The fake entry must be removed by hand, since the workspace sees the end only through
        // the table.
        QVERIFY(QDir(proc.path() + "/" + QString::number(secondPid)).removeRecursively());
        QVERIFY(!workspace.isApplicationRunning(quenby));
        QVERIFY(!workspace.isApplicationRunning(helper));
        first.kill();
        first.waitForFinished(kBound);
        // Drops the subscription so later cases do not feed m_connected.
        bus.disconnect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", this,
            SLOT(nameOwnerChanged(QString, QString, QString)));
    }

    void sessionApplicationsAreThoseOnThisBus_data()
    {
        QTest::addColumn<bool>("onBus");
        QTest::newRow("on this session's bus") << true;
        QTest::newRow("without a bus") << false;
    }

    // The user logged in twice, each session with its bus: an application on the other session's bus is
    // the user's, but not this session's. Without a bus there is no telling, and every one counts.
    void sessionApplicationsAreThoseOnThisBus()
    {
        QFETCH(bool, onBus);
        // Two private buses stand for the two logins.
        DBusMock thisSession;
        DBusMock otherSession;
        QVERIFY2(thisSession.startBus(), qPrintable(thisSession.error()));
        QVERIFY2(otherSession.startBus(), qPrintable(otherSession.error()));
        QTemporaryDir proc;
        // A client of a session's bus, in our process table as the application's program.
        const auto join = [&](QProcess &client, const DBusMock &session, const QString &executable) {
            // Each client gets the chosen bus as its session bus through DBUS_SESSION_BUS_ADDRESS.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DBUS_SESSION_BUS_ADDRESS", session.address());
            client.setProcessEnvironment(env);
            client.start(kDistnoteTool, { "observe", "a=never.posted" });
            QVERIFY(client.waitForStarted(kBound));
            // It says so once its own post came back through the bus: it is connected.
            while (!client.canReadLine())
                QVERIFY(client.waitForReadyRead(kBound));
            // The helper's first line must be "ready"; only then is its pid entered in the table.
            QCOMPARE(client.readLine().trimmed(), QByteArray("ready"));
            QVERIFY(addProcess(proc.path(), client.processId(), executable, 500));
        };
        QProcess helper;
        join(helper, thisSession, path("Apps/Sentrel.app/Contents/MacOS/Sentrel"));
        QProcess quenby;
        join(quenby, otherSession, path("Apps/Quenby.app/Contents/MacOS/Quenby"));
        const auto pids = [](const QList<RunningApplication> &running) {
            QList<qint64> list;
            for (const auto &app : running)
                list.append(app.processIdentifier);
            return list;
        };
        // Running applications come in pid order, so the expected pair is sorted.
        const QList<qint64> both = helper.processId() < quenby.processId()
            ? QList<qint64> { helper.processId(), quenby.processId() }
            : QList<qint64> { quenby.processId(), helper.processId() };

        LinuxWorkspace workspace(proc.path(), onBus ? thisSession.bus() : QDBusConnection("no bus"));
        // The table lists both applications whatever the bus.
        QCOMPARE(pids(workspace.runningApplications()), both);
        // On this session's bus only the helper's connection is present; without a bus both count.
        QCOMPARE(pids(workspace.sessionApplications()), onBus ? QList<qint64> { helper.processId() } : both);
        QVERIFY(workspace.isApplicationRunning("com.velmorn.helper"));
        // isApplicationRunning follows the session's applications: the other login's application
        // counts only when there is no bus to tell sessions apart.
        QCOMPARE(workspace.isApplicationRunning("com.velmorn.quenby"), !onBus);
    }

    void onlyTheUsersOwnProcessesCount()
    {
        QTemporaryDir proc;
        // Real uid of the test process; pid 11 is given the next one.
        const uint me = ::getuid();
        for (const auto &[pid, uid] : { std::pair { 10, me }, std::pair { 11, me + 1 } }) {
            const QString dir = proc.path() + "/" + QString::number(pid);
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(QFile::link(path("Apps/Sentrel.app/Contents/MacOS/Sentrel"), dir + "/exe"));
            // The Uid line lists the real, effective, saved and filesystem uids, here all the
            // same.
            QVERIFY(writeFile(dir + "/status",
                QStringLiteral("Name:\tSentrel\nUmask:\t0022\nUid:\t%1\t%1\t%1\t%1\n").arg(uid).toUtf8()));
        }
        const QList<RunningApplication> running = LinuxWorkspace(proc.path()).runningApplications();
        QCOMPARE(running.size(), 1);
        // Only the process with the test's own uid is listed.
        QCOMPARE(running.first().processIdentifier, 10);
    }

    void openedApplicationRunsOnceAndIsSeenUntilItEnds()
    {
        const QString bundle = path("Real/Idle.app");
        // A real bundle whose Info.plist names Idle as its executable, a copy of the idle program.
        QVERIFY(makeIdleBundle(bundle,
            { { "CFBundleIdentifier", Value("org.quenby.test.idle") }, { "CFBundleExecutable", Value("Idle") } }));
        // The running list is matched against the canonical path, with symlinks in the temporary
        // folder's path resolved.
        const QString canonical = QFileInfo(bundle).canonicalFilePath();
        LinuxWorkspace workspace;
        QVERIFY(runningFrom(canonical).isEmpty());

        QVERIFY(openAndWait(workspace, bundle));
        // The process may be listed only some time after the completion, so the list is polled.
        QVERIFY(QTest::qWaitFor([&] { return !runningFrom(canonical).isEmpty(); }, kBound));
        const RunningApplication app = runningFrom(canonical).first();
        // Kept for cleanupTestCase in case a later check fails before the kill below.
        m_started.append(app.processIdentifier);
        QCOMPARE(app.bundleIdentifier, std::optional<QString>(QStringLiteral("org.quenby.test.idle")));
        QCOMPARE(app.executablePath, canonical + "/Contents/MacOS/Idle");

        // Opening a running application starts no second process.
        QVERIFY(openAndWait(workspace, bundle));
        QCOMPARE(runningFrom(canonical).size(), 1);

        // kill returns 0 once the signal is sent; the idle program then ends and must vanish from
        // the list.
        QCOMPARE(::kill(static_cast<pid_t>(app.processIdentifier), SIGTERM), 0);
        QVERIFY(QTest::qWaitFor([&] { return runningFrom(canonical).isEmpty(); }, kBound));
    }

    void openingFailsWithoutARunnableExecutable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasInfo");
        QTest::addColumn<std::optional<QString>>("executable");
        const auto text = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
        QTest::newRow("no Info.plist") << "NoInfo" << false << std::optional<QString>();
        QTest::newRow("no executable named") << "NoName" << true << std::optional<QString>();
        // Names a file that is not in Contents/MacOS.
        QTest::newRow("executable missing") << "Missing" << true << text("Elsewhere");
        // Leads to the real copy in Resources, which must still be refused.
        QTest::newRow("executable outside MacOS") << "Escape" << true << text("../Resources/Idle");
        // ".." from Contents/MacOS is Contents, a folder.
        QTest::newRow("executable is a folder") << "Folder" << true << text("..");
    }

    void openingFailsWithoutARunnableExecutable()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasInfo);
        QFETCH(std::optional<QString>, executable);
        const QString bundle = path("Failing/" + name + ".app");
        // A real executable where an escaping name would lead, so only the check stops it.
        QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
        QVERIFY(QDir().mkpath(bundle + "/Contents/Resources"));
        QVERIFY(QFile::copy(kIdleApp, bundle + "/Contents/Resources/Idle"));
        if (hasInfo) {
            Value::Dictionary info { { "CFBundleIdentifier", Value("org.quenby.test.failing") } };
            // With no executable given, the key is left out entirely.
            if (executable)
                info["CFBundleExecutable"] = Value(*executable);
            QVERIFY(writeFile(bundle + "/Contents/Info.plist", infoPlist(info)));
        }
        LinuxWorkspace workspace;
        QVERIFY(!openAndWait(workspace, bundle));
    }

    void openingAMissingBundleFails()
    {
        LinuxWorkspace workspace;
        // Nothing is ever created under Nowhere.
        QVERIFY(!openAndWait(workspace, path("Nowhere/Gone.app")));
    }

    void applicationsFolder()
    {
        // Saved so the test can restore it; isNull tells an unset variable from one set to an
        // empty value.
        const QByteArray saved = qgetenv("QUENBY_APPLICATIONS_FOLDER");
        qunsetenv("QUENBY_APPLICATIONS_FOLDER");
        // Unset, the folder is Applications in the home folder.
        QCOMPARE(Workspace::applicationsFolder(), QDir::homePath() + "/Applications");
        qputenv("QUENBY_APPLICATIONS_FOLDER", "/opt/apps/");
        // The trailing slash is dropped.
        QCOMPARE(Workspace::applicationsFolder(), QStringLiteral("/opt/apps"));
        {
            // The guard overrides the folder only for its scope; afterwards the variable's value
            // applies again.
            platform::ScopedApplicationsFolder guard(m_root.path());
            QCOMPARE(Workspace::applicationsFolder(), m_root.path());
        }
        QCOMPARE(Workspace::applicationsFolder(), QStringLiteral("/opt/apps"));
        if (saved.isNull())
            qunsetenv("QUENBY_APPLICATIONS_FOLDER");
        else
            qputenv("QUENBY_APPLICATIONS_FOLDER", saved);
    }
};

QTEST_GUILESS_MAIN(WorkspaceTest)
#include "workspace_test.moc"
