#include "../../platform/core/tests/copytree.h"
#include "../../platform/desktop/tests/dbusmock.h"
#include "platform/core/plist.h"
#include "platform/desktop/dbusdistributednotificationcenter.h"
#include "platform/desktop/linuxworkspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

using platform::Value;

namespace {
const QString kBin = QStringLiteral(QUENBY_BIN_DIR);
const QString kBuiltLauncher = kBin + "/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app";
const QString kIdentifier = QStringLiteral("com.velmorn.quenby");
// For a process to start, find the others and talk over the bus: only a hang reaches it, a busy machine stays far
// inside it.
constexpr int kBound = 60000;

Value info(const QString &bundle)
{
    QFile file(bundle + "/Contents/Info.plist");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::plist::parse(file.readAll());
}

// Quenby.app in a temporary folder (or a copy of it under another name): the stand-in program as its
// executable, and a copy of the built launcher bundle in its login items.
struct Installation {
    explicit Installation(const QString &name = QStringLiteral("Quenby.app"))
    {
        app = QFileInfo(root.path()).canonicalFilePath() + "/" + name;
        launcher = app + "/Contents/Library/LoginItems/QuenbyLauncher.app/Contents/MacOS/QuenbyLauncher";
        log = root.path() + "/steps.log";
        ok = platform::copyTree(kBuiltLauncher, app + "/Contents/Library/LoginItems/QuenbyLauncher.app")
            && QDir().mkpath(app + "/Contents/MacOS")
            && QFile::copy(kBin + "/fake_quenby", app + "/Contents/MacOS/Quenby");
        QFile plist(app + "/Contents/Info.plist");
        ok = ok && plist.open(QIODevice::WriteOnly)
            && plist.write(platform::plist::serialize(Value(Value::Dictionary {
                                                          { "CFBundleIdentifier", Value("com.velmorn.quenby") },
                                                          { "CFBundleExecutable", Value("Quenby") },
                                                      }),
                   platform::plist::Format::Xml))
                > 0;
    }

    ~Installation()
    {
        for (const qint64 pid : applicationPids())
            ::kill(pid_t(pid), SIGTERM);
    }

    // The processes running the stand-in application of this installation.
    QList<qint64> applicationPids() const
    {
        QList<qint64> pids;
        for (const auto &running : platform::LinuxWorkspace().runningApplications()) {
            if (running.bundlePath == app)
                pids << running.processIdentifier;
        }
        return pids;
    }

    int countInLog(const QByteArray &step) const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray &line : file.readAll().split('\n'))
            count += line.startsWith(step + ' ') ? 1 : 0;
        return count;
    }

    // A process of the session whose bus is `session`.
    void prepare(QProcess &process, const DBusMock &session, bool handOver = true) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", session.address());
        env.insert("QUENBY_FAKE_APP_LOG", log);
        env.insert("QUENBY_FAKE_APP_HANDOVER", handOver ? "1" : "0");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    // Runs the launcher in the session whose bus is `session` until it quits: empty when it quit by itself with
    // status 0, else how it ended.
    QString runLauncher(const DBusMock &session) const
    {
        QProcess process;
        prepare(process, session);
        process.start(launcher);
        if (!process.waitForFinished(kBound))
            return QStringLiteral("the launcher did not quit");
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("the launcher ended with status %1 (%2)")
                .arg(process.exitCode())
                .arg(process.exitStatus() == QProcess::NormalExit ? "by itself" : "by a signal");
        return {};
    }

    QTemporaryDir root;
    QString app, launcher, log;
    bool ok = false;
};

// The process that holds the application's name on a session's bus (each copy claims it on its own bus);
// 0 when nothing holds it.
qint64 copyOn(const DBusMock &session)
{
    const QDBusReply<uint> pid = session.bus().interface()->servicePid(kIdentifier);
    return pid.isValid() ? pid.value() : 0;
}

// Sets environment variables for what this process starts, until it goes.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::pair<const char *, QString>> values)
    {
        for (const auto &[name, value] : values) {
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value.toUtf8());
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};
}

// The user's session (the bus its launcher and applications meet on) and, in some cases, another session of
// the same user (logged in twice: a local and a remote desktop, two seats), each with a bus of its own,
// started anew for each case so that no copy of an earlier case holds the name.
class HandOverTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DBusMock> m_session;
    std::unique_ptr<DBusMock> m_otherSession;

private slots:
    void init()
    {
        m_session = std::make_unique<DBusMock>();
        m_otherSession = std::make_unique<DBusMock>();
        QVERIFY2(m_session->startBus(), qPrintable(m_session->error()));
        QVERIFY2(m_otherSession->startBus(), qPrintable(m_otherSession->error()));
    }

    void cleanup()
    {
        m_session.reset();
        m_otherSession.reset();
    }

    void buildPlacesTheLauncherInsideTheApplication()
    {
        const Value app = info(kBin + "/Quenby.app");
        QCOMPARE(app["CFBundleIdentifier"].toString(), QStringLiteral("com.velmorn.quenby"));
        QVERIFY(QFileInfo(kBin + "/Quenby.app/Contents/MacOS/" + *app["CFBundleExecutable"].toString()).isExecutable());

        const Value launcher = info(kBuiltLauncher);
        QCOMPARE(launcher["CFBundleIdentifier"].toString(), QStringLiteral("com.velmorn.quenbylauncher"));
        QCOMPARE(launcher["CFBundleName"].toString(), QStringLiteral("QuenbyLauncher"));
        QCOMPARE(launcher["CFBundleExecutable"].toString(), QStringLiteral("QuenbyLauncher"));
        QVERIFY(QFileInfo(kBuiltLauncher + "/Contents/MacOS/QuenbyLauncher").isExecutable());
        for (const char *lib : { "Tavrin", "Olvane" }) {
            const QString strings = kBuiltLauncher
                + QStringLiteral("/Contents/Resources/%1_%1.bundle/en.lproj/Localizable.strings").arg(lib);
            QVERIFY2(QFile::exists(strings), qPrintable(strings));
        }
    }

    // The application's folder as built, and copied or unpacked under another name without ".app".
    void startsTheApplicationAndQuitsOnItsKillMe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Quenby.app") << "Quenby.app";
        QTest::newRow("another name") << "Quenby";
    }
    void startsTheApplicationAndQuitsOnItsKillMe()
    {
        QFETCH(QString, name);
        const Installation inst(name);
        QVERIFY(inst.ok);
        const QString launched = inst.runLauncher(*m_session);
        QVERIFY2(launched.isEmpty(), qPrintable(launched));
        QCOMPARE(inst.countInLog("started"), 1);
        // The application notes its hand-over only after posting, so the launcher may be gone first.
        QTRY_COMPARE_WITH_TIMEOUT(inst.countInLog("handed over"), 1, kBound);
        QCOMPARE(inst.applicationPids().size(), 1);
    }

    void quitsAtOnceWhenTheApplicationRuns_data() { startsTheApplicationAndQuitsOnItsKillMe_data(); }
    void quitsAtOnceWhenTheApplicationRuns()
    {
        QFETCH(QString, name);
        const Installation inst(name);
        QVERIFY(inst.ok);
        QProcess application;
        inst.prepare(application, *m_session);
        application.start(inst.app + "/Contents/MacOS/Quenby");
        // Its hand-over found no launcher and posted nothing; only the launcher's own check can end it now.
        QTRY_COMPARE_WITH_TIMEOUT(inst.countInLog("ready"), 1, kBound);

        const QString launched = inst.runLauncher(*m_session);
        QVERIFY2(launched.isEmpty(), qPrintable(launched));
        QCOMPARE(inst.countInLog("started"), 1);
        QCOMPARE(inst.applicationPids(), QList<qint64> { application.processId() });
        application.terminate();
        QVERIFY(application.waitForFinished(kBound));
    }

    // The same user logged in twice: the copy in the other session has its name on its own bus and runs the
    // same bundle's program, all that the launcher of this session could see of it.
    void aCopyInAnotherSessionDoesNotStopIt()
    {
        const Installation inst;
        QVERIFY(inst.ok);
        QProcess elsewhere;
        inst.prepare(elsewhere, *m_otherSession);
        elsewhere.start(inst.app + "/Contents/MacOS/Quenby");
        QTRY_COMPARE_WITH_TIMEOUT(inst.countInLog("ready"), 1, kBound);
        QCOMPARE(copyOn(*m_otherSession), elsewhere.processId());

        const QString launched = inst.runLauncher(*m_session);
        QVERIFY2(launched.isEmpty(), qPrintable(launched));
        // It quit on the killme of the copy it started, which took the name on this session's bus before.
        const qint64 started = copyOn(*m_session);
        QVERIFY2(started != 0, "no copy runs in this session");
        QVERIFY(started != elsewhere.processId());
        QCOMPARE(inst.countInLog("started"), 2);
        QCOMPARE(inst.countInLog("second"), 0);
        QCOMPARE(inst.applicationPids(),
            (QList<qint64> { std::min(started, elsewhere.processId()), std::max(started, elsewhere.processId()) }));
        QCOMPARE(copyOn(*m_otherSession), elsewhere.processId());
        elsewhere.terminate();
        QVERIFY(elsewhere.waitForFinished(kBound));
    }

    // The workspace's own check before it starts a program, asked here directly: the launcher asks first
    // and never reaches it while a copy runs in its session.
    void openingStartsACopyUnlessOneRunsInThisSession_data()
    {
        QTest::addColumn<bool>("inThisSession");
        QTest::newRow("a copy in another session") << false;
        QTest::newRow("a copy in this session") << true;
    }
    void openingStartsACopyUnlessOneRunsInThisSession()
    {
        QFETCH(bool, inThisSession);
        const Installation inst;
        QVERIFY(inst.ok);
        QProcess running;
        inst.prepare(running, inThisSession ? *m_session : *m_otherSession);
        running.start(inst.app + "/Contents/MacOS/Quenby");
        QTRY_COMPARE_WITH_TIMEOUT(inst.countInLog("ready"), 1, kBound);

        // What the workspace starts gets this process's environment: this session's bus and the log.
        const ScopedEnvironment environment(
            { { "DBUS_SESSION_BUS_ADDRESS", m_session->address() }, { "QUENBY_FAKE_APP_LOG", inst.log } });
        platform::LinuxWorkspace workspace(QStringLiteral("/proc"), m_session->bus());
        std::optional<bool> opened;
        workspace.openApplication(inst.app, [&](bool ok) { opened = ok; });
        QVERIFY(QTest::qWaitFor([&] { return opened.has_value(); }, kBound));
        QVERIFY(*opened);

        // A program it started has replaced the starter by the time the opening completes.
        const QList<qint64> pids = inst.applicationPids();
        if (inThisSession) {
            QCOMPARE(pids, QList<qint64> { running.processId() });
            QCOMPARE(copyOn(*m_session), running.processId());
        } else {
            QCOMPARE(pids.size(), 2);
            const qint64 started = pids.at(pids.at(0) == running.processId() ? 1 : 0);
            // Once it holds the name it keeps it.
            QTRY_COMPARE_WITH_TIMEOUT(copyOn(*m_session), started, kBound);
            QCOMPARE(copyOn(*m_otherSession), running.processId());
            QCOMPARE(inst.countInLog("second"), 0);
        }
        running.terminate();
        QVERIFY(running.waitForFinished(kBound));
    }

    void killMeForAnotherApplicationLeavesItRunning()
    {
        const Installation inst;
        QVERIFY(inst.ok);
        QProcess launcher;
        inst.prepare(launcher, *m_session, false);
        launcher.start(inst.launcher);
        // The application started, so the launcher has been listening since before it opened it.
        QTRY_COMPARE_WITH_TIMEOUT(inst.countInLog("ready"), 1, kBound);
        QCOMPARE(inst.countInLog("handed over"), 0);

        platform::DBusDistributedNotificationCenter center(m_session->bus());
        center.post("killme", QStringLiteral("com.example.other"));
        center.post("killme");
        center.post("KILLME", QStringLiteral("com.velmorn.quenby"));
        // Nothing can show that a notification was ignored; give it the time it takes to obey the right one,
        // which follows. A launcher that is slow to obey a wrong one on a busy machine may be missed, never
        // failed wrongly.
        constexpr int kReaction = 2000;
        QVERIFY2(!launcher.waitForFinished(kReaction), "the launcher quit on a notification not meant for it");
        center.post("killme", QStringLiteral("com.velmorn.quenby"));
        QVERIFY2(launcher.waitForFinished(kBound), "the launcher did not quit on the application's killme");
        QCOMPARE(launcher.exitCode(), 0);
    }

    void outsideAnApplicationItEndsCleanly()
    {
        // Placed right under /tmp, the bundle path is too short to lie in an application bundle.
        QTemporaryDir shallow(QStringLiteral("/tmp/qlXXXXXX"));
        QVERIFY(shallow.isValid());
        const QString bundle = shallow.path() + "/QuenbyLauncher.app";
        QVERIFY(platform::copyTree(kBuiltLauncher, bundle));
        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_session->address());
        launcher.setProcessEnvironment(env);
        launcher.start(bundle + "/Contents/MacOS/QuenbyLauncher");
        QVERIFY2(launcher.waitForFinished(kBound), "the launcher did not quit");
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 1);
        QVERIFY(launcher.readAllStandardError().contains("does not lie inside an application bundle"));
    }
};

namespace {
constexpr const char *kIsolated = "QUENBY_HANDOVER_ISOLATED";

// A process namespace of our own (with a /proc that lists only its processes) ends every process the test
// started with it, whatever way it ends: the stand-in application idles until it is told to end, and an
// opened one is no child of ours. The buses are started inside it, so the process ids they give are the
// ones its /proc lists. It needs user namespaces; where the kernel or a container forbids them the test
// runs in the open, where the buses of its own keep it apart from every other copy all the same.
void reexecInOwnProcessNamespace(char *argv[])
{
    if (qEnvironmentVariableIsSet(kIsolated))
        return;
    ::setenv(kIsolated, "1", 1);
    const char *unshare[] = { "unshare", "--map-current-user", "--pid", "--fork", "--mount-proc", "--kill-child" };
    QByteArray probe;
    for (const char *part : unshare)
        probe += QByteArray(part) + ' ';
    if (std::system((probe + "true >/dev/null 2>&1").constData()) != 0)
        return;
    std::vector<char *> command;
    for (const char *part : unshare)
        command.push_back(const_cast<char *>(part));
    command.push_back(const_cast<char *>("--"));
    for (char **arg = argv; *arg; ++arg)
        command.push_back(*arg);
    command.push_back(nullptr);
    ::execvp(command.front(), command.data());
}
}

int main(int argc, char *argv[])
{
    reexecInOwnProcessNamespace(argv);
    QCoreApplication application(argc, argv);
    HandOverTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "handover_test.moc"
