// The program and the desktop's session manager: a session manager of the test's own (XSMP through libSM's
// server side, on local ICE sockets) asks the program to save itself, fails under it and lets it start
// under a session id; and a start by a session manager while a copy runs. On a private Xvfb, where Qt's
// X11 platform joins the session manager; the starts beside a running copy also on the offscreen platform.

#include "../../platform/core/tests/testsupport.h"
#include "../../platform/desktop/tests/dbusmock.h"
#include "../../platform/desktop/tests/offscreenthenx.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEmsg.h>
#include <X11/ICE/ICEproto.h>
#include <X11/SM/SMlib.h>
#include <X11/SM/SMproto.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

// libICE's switch that keeps a transport from listening (so the session manager listens on local sockets
// only, as desktops' do), and libSM's opcode of XSMP, for an error message within it: neither is in the
// public headers.
extern "C" int _IceTransNoListen(const char *protocol);
extern "C" int _SmsOpcode;

namespace {
const QString kProgram = QStringLiteral(QUENBY_BIN_DIR "/Quenby.app/Contents/MacOS/Quenby");
const QString kDesk = QStringLiteral(QUENBY_SOURCE_DIR "/demo/desk.json");
const QString kIdentifier = QStringLiteral("com.velmorn.quenby");
const QString kStartupMessages = QStringLiteral(QUENBY_TEST_DATA "/startup_messages.py");
// A session id as a session manager gives it with "-session": client id, "_", Qt's key.
const QString kSessionId = QStringLiteral("10d3c1a2b4e5f6000170000000000000000_1700000000_4242");
// Starting a Qt program on a busy machine.
constexpr int kBound = 30000;

// One client of the session manager, as the session manager knows it.
struct SessionClient {
    IceConn ice = nullptr;
    SmsConn sms = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    bool registered = false;
    // Each property's values, as last set.
    QHash<QByteArray, QList<QByteArray>> properties;
    int savesDone = 0;
};

// A session manager: it listens on local ICE sockets, registers every client under an id of its own (the
// id of an earlier session is refused, as it knows none) and keeps what each client tells it. A save and
// a failure are the test's to ask for.
class SessionManager {
public:
    SessionManager() = default;
    SessionManager(const SessionManager &) = delete;
    SessionManager &operator=(const SessionManager &) = delete;
    ~SessionManager()
    {
        for (const auto &client : m_clients)
            drop(*client);
        if (m_listeners)
            IceFreeListenObjs(m_listenerCount, m_listeners);
    }

    // Empty once it listens; else why not.
    QString listen()
    {
        char error[256] = {};
        if (!SmsInitialize("Quenby tests", "1.0", newClient, this, acceptAnyHost, sizeof error, error))
            return QString::fromLocal8Bit(error);
        _IceTransNoListen("tcp");
        if (!IceListenForConnections(&m_listenerCount, &m_listeners, sizeof error, error))
            return QString::fromLocal8Bit(error);
        for (int i = 0; i < m_listenerCount; ++i) {
            IceListenObj listener = m_listeners[i];
            IceSetHostBasedAuthProc(listener, acceptAnyHost);
            auto notifier
                = std::make_unique<QSocketNotifier>(IceGetListenConnectionNumber(listener), QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, listener] { accept(listener); });
            m_listenerNotifiers.push_back(std::move(notifier));
        }
        char *ids = IceComposeNetworkIdList(m_listenerCount, m_listeners);
        m_address = QString::fromLocal8Bit(ids);
        std::free(ids);
        return {};
    }

    // What SESSION_MANAGER holds for it.
    QString address() const { return m_address; }

    // The first client it registered, else null.
    SessionClient *client() const
    {
        for (const auto &client : m_clients)
            if (client->registered)
                return client.get();
        return nullptr;
    }

    static void save(SessionClient &client, int type, bool shutdown)
    {
        SmsSaveYourself(client.sms, type, shutdown, SmInteractStyleNone, False);
    }

    static void die(SessionClient &client) { SmsDie(client.sms); }

    enum class Failure { goesAway, goesAwayDuringASave, fatalIceError, fatalSessionError };

    // Fails as `failure` says and no longer reads from the client, whose end of the connection the test
    // watches (clientLeft).
    static void fail(SessionClient &client, Failure failure)
    {
        client.notifier->setEnabled(false);
        const int socket = IceConnectionNumber(client.ice);
        switch (failure) {
        case Failure::goesAway:
            // The client reads the end of the stream.
            ::shutdown(socket, SHUT_WR);
            break;
        case Failure::goesAwayDuringASave:
            // Shut for reading first, so that every write of the client's answer fails, however soon it
            // comes.
            ::shutdown(socket, SHUT_RD);
            save(client, SmSaveLocal, false);
            break;
        case Failure::fatalIceError:
        case Failure::fatalSessionError: {
            const int major = failure == Failure::fatalIceError ? 0 : _SmsOpcode;
            const int minor = failure == Failure::fatalIceError ? ICE_Ping : SM_SetProperties;
            IceConn ice = client.ice;
            iceErrorMsg *message = nullptr;
            IceGetHeader(ice, major, ICE_Error, sz_iceErrorMsg, iceErrorMsg, message);
            message->offendingMinorOpcode = CARD8(minor);
            message->severity = IceFatalToConnection;
            message->offendingSequenceNum = CARD32(IceLastReceivedSequenceNumber(ice));
            message->errorClass = IceBadState;
            IceFlush(ice);
            break;
        }
        }
    }

    // Whether the client closed its end of the connection (after a failure).
    static bool clientLeft(const SessionClient &client)
    {
        pollfd end { IceConnectionNumber(client.ice), POLLIN, 0 };
        return ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP);
    }

private:
    static Bool acceptAnyHost(char *) { return True; }

    void accept(IceListenObj listener)
    {
        IceAcceptStatus status = IceAcceptFailure;
        IceConn ice = IceAcceptConnection(listener, &status);
        if (!ice || status != IceAcceptSuccess)
            return;
        auto client = std::make_unique<SessionClient>();
        client->ice = ice;
        client->notifier = std::make_unique<QSocketNotifier>(IceConnectionNumber(ice), QSocketNotifier::Read);
        SessionClient *raw = client.get();
        QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, [raw] { process(*raw); });
        m_clients.push_back(std::move(client));
    }

    static void process(SessionClient &client)
    {
        switch (IceProcessMessages(client.ice, nullptr, nullptr)) {
        case IceProcessMessagesSuccess:
            break;
        case IceProcessMessagesIOError:
            drop(client);
            break;
        case IceProcessMessagesConnectionClosed:
            // libICE freed it once the client said goodbye (close_connection drops it).
            client.ice = nullptr;
            client.sms = nullptr;
            client.notifier->setEnabled(false);
            break;
        }
    }

    static void drop(SessionClient &client)
    {
        if (client.notifier)
            client.notifier->setEnabled(false);
        if (client.sms)
            SmsCleanUp(client.sms);
        if (client.ice) {
            IceSetShutdownNegotiation(client.ice, False);
            IceCloseConnection(client.ice);
        }
        client.sms = nullptr;
        client.ice = nullptr;
    }

    SessionClient *clientOf(SmsConn sms) const
    {
        for (const auto &client : m_clients)
            if (client->ice == SmsGetIceConnection(sms))
                return client.get();
        return nullptr;
    }

    static Status newClient(
        SmsConn sms, SmPointer manager, unsigned long *mask, SmsCallbacks *callbacks, char **failureReason)
    {
        SessionClient *client = static_cast<SessionManager *>(manager)->clientOf(sms);
        if (!client) {
            *failureReason = strdup("unknown connection");
            return 0;
        }
        client->sms = sms;
        std::memset(callbacks, 0, sizeof *callbacks);
        callbacks->register_client.callback = registerClient;
        callbacks->interact_request.callback = [](SmsConn conn, SmPointer, int) { SmsInteract(conn); };
        callbacks->interact_done.callback = [](SmsConn, SmPointer, Bool) {};
        callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
        callbacks->save_yourself_phase2_request.callback = [](SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); };
        callbacks->save_yourself_done.callback
            = [](SmsConn, SmPointer data, Bool) { ++static_cast<SessionClient *>(data)->savesDone; };
        callbacks->close_connection.callback = [](SmsConn, SmPointer data, int count, char **reasons) {
            SmFreeReasons(count, reasons);
            drop(*static_cast<SessionClient *>(data));
        };
        callbacks->set_properties.callback = setProperties;
        callbacks->delete_properties.callback = [](SmsConn, SmPointer data, int count, char **names) {
            for (int i = 0; i < count; ++i) {
                static_cast<SessionClient *>(data)->properties.remove(names[i]);
                std::free(names[i]);
            }
            std::free(names);
        };
        callbacks->get_properties.callback = [](SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); };
        for (auto *data : { &callbacks->register_client.manager_data, &callbacks->interact_request.manager_data,
                 &callbacks->interact_done.manager_data, &callbacks->save_yourself_request.manager_data,
                 &callbacks->save_yourself_phase2_request.manager_data, &callbacks->save_yourself_done.manager_data,
                 &callbacks->close_connection.manager_data, &callbacks->set_properties.manager_data,
                 &callbacks->delete_properties.manager_data, &callbacks->get_properties.manager_data })
            *data = client;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
        return 1;
    }

    static Status registerClient(SmsConn sms, SmPointer data, char *previousId)
    {
        auto *client = static_cast<SessionClient *>(data);
        if (previousId) {
            // No session was saved here: libSM asks again for a new id.
            std::free(previousId);
            return 0;
        }
        char *id = SmsGenerateClientID(sms);
        const Status replied = SmsRegisterClientReply(sms, id ? id : const_cast<char *>("1quenbytest"));
        std::free(id);
        client->registered = replied != 0;
        return replied;
    }

    static void setProperties(SmsConn, SmPointer data, int count, SmProp **properties)
    {
        auto *client = static_cast<SessionClient *>(data);
        for (int i = 0; i < count; ++i) {
            QList<QByteArray> values;
            for (int v = 0; v < properties[i]->num_vals; ++v)
                values << QByteArray(
                    static_cast<const char *>(properties[i]->vals[v].value), properties[i]->vals[v].length);
            client->properties.insert(properties[i]->name, values);
            SmFreeProperty(properties[i]);
        }
        std::free(properties);
    }

    int m_listenerCount = 0;
    IceListenObj *m_listeners = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> m_listenerNotifiers;
    std::vector<std::unique_ptr<SessionClient>> m_clients;
    QString m_address;
};

// The application as far as a second start sees it: it owns the bundle's name and counts Activate.
class FirstCopy : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    int calls = 0;

public slots:
    void Activate(const QVariantMap &) { ++calls; }
};

// The program on the demo machine with a home and a session bus of its own, on the test's display;
// without a session manager unless given one.
struct Run {
    // Empty once the bus runs.
    QString prepare()
    {
        if (!bus.startBus())
            return bus.error();
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        return {};
    }

    void start(const QStringList &arguments = {})
    {
        program.setProcessEnvironment(environment);
        program.start(kProgram, QStringList { QStringLiteral("--fixture"), kDesk } + arguments);
    }

    // Whether it took its name on the bus (it runs as the first copy) before it ended.
    bool named()
    {
        const auto owns = [&] { return bus.bus().interface()->isServiceRegistered(kIdentifier).value(); };
        return program.waitForStarted(kBound)
            && QTest::qWaitFor([&] { return owns() || program.state() == QProcess::NotRunning; }, kBound) && owns();
    }

    // Whether it answered a second start's call.
    bool answers()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kIdentifier, QStringLiteral("/"),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        call << QVariantMap();
        return bus.bus().call(call, QDBus::Block, kBound).type() == QDBusMessage::ReplyMessage;
    }

    // Whether it ends with status 0: asked by SIGTERM, as at the end of a session, or by itself (it was told
    // to leave by other means, and a SIGTERM would race its way out).
    bool endsWell(bool byItself = false)
    {
        if (!byItself && program.state() != QProcess::NotRunning)
            program.terminate();
        return program.waitForFinished(kBound) && program.exitStatus() == QProcess::NormalExit
            && program.exitCode() == 0;
    }

    // How it ended, and what it said: the message of a failed check.
    QString ending()
    {
        const QString how = program.state() != QProcess::NotRunning ? QStringLiteral("still running")
            : program.exitStatus() == QProcess::CrashExit              ? QStringLiteral("ended by a signal")
                                                                         : QStringLiteral("status %1").arg(program.exitCode());
        return how + QStringLiteral("; said: ") + output();
    }

    QString output()
    {
        return QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
    }

    DBusMock bus;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};

// A session manager listening and the program started as its client; empty once it registered.
QString startUnderSessionManager(SessionManager &manager, Run &run, const QStringList &arguments = {})
{
    QString error = manager.listen();
    if (error.isEmpty())
        error = run.prepare();
    if (!error.isEmpty())
        return error;
    run.environment.insert(QStringLiteral("SESSION_MANAGER"), manager.address());
    run.start(arguments);
    if (!QTest::qWaitFor([&] { return manager.client() || run.program.state() == QProcess::NotRunning; }, kBound)
        || !manager.client())
        return QStringLiteral("the program did not register with the session manager: ") + run.output();
    return {};
}

QByteArray restartStyleHint(const SessionClient &client)
{
    return client.properties.value(SmRestartStyleHint).value(0).left(1);
}
}

class SessionManagerTest : public QObject {
    Q_OBJECT
public:
    explicit SessionManagerTest(bool onX)
        : m_onX(onX)
    {
    }

private:
    const bool m_onX;
    // The programs started look for earlier versions' settings locks in a runtime and cache folder of the test's.
    PrivateLockFolders m_lockFolders;

private slots:
    // Whatever the kind of save, the program asks never to be restarted: the login entry starts it. At
    // logout the session manager then ends it, and it ends well.
    void everySaveAsksNeverToRestart_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shutdown");
        QTest::newRow("checkpoint, local") << int(SmSaveLocal) << false;
        QTest::newRow("checkpoint, global") << int(SmSaveGlobal) << false;
        QTest::newRow("checkpoint, both") << int(SmSaveBoth) << false;
        QTest::newRow("logout") << int(SmSaveBoth) << true;
    }
    void everySaveAsksNeverToRestart()
    {
        QFETCH(int, type);
        QFETCH(bool, shutdown);
        if (!m_onX)
            QSKIP("Qt joins a session manager on its X11 platform only");
        SessionManager manager;
        Run run;
        const QString error = startUnderSessionManager(manager, run);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        SessionClient &client = *manager.client();

        SessionManager::save(client, type, shutdown);
        QTRY_VERIFY2_WITH_TIMEOUT(client.savesDone == 1, "the save was not done", kBound);
        QCOMPARE(restartStyleHint(client), QByteArray(1, char(SmRestartNever)));
        if (shutdown)
            SessionManager::die(client);
        // Told to die, it leaves by itself.
        QVERIFY2(run.endsWell(shutdown), qPrintable(run.ending()));
    }

    // However the session manager fails, the program leaves it (its end of the connection closes) and
    // runs on: it still answers and ends well.
    void outlivesItsSessionManager_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("goes away") << int(SessionManager::Failure::goesAway);
        QTest::newRow("goes away during a save") << int(SessionManager::Failure::goesAwayDuringASave);
        QTest::newRow("reports a fatal ICE error") << int(SessionManager::Failure::fatalIceError);
        QTest::newRow("reports a fatal XSMP error") << int(SessionManager::Failure::fatalSessionError);
    }
    void outlivesItsSessionManager()
    {
        QFETCH(int, failure);
        if (!m_onX)
            QSKIP("Qt joins a session manager on its X11 platform only");
        SessionManager manager;
        Run run;
        const QString error = startUnderSessionManager(manager, run);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(run.named(), qPrintable(run.output()));
        SessionClient &client = *manager.client();

        SessionManager::fail(client, SessionManager::Failure(failure));
        QTRY_VERIFY2_WITH_TIMEOUT(
            SessionManager::clientLeft(client), "the program kept the connection to the session manager", kBound);
        QVERIFY2(run.answers(), qPrintable("the program does not answer: " + run.output()));
        QVERIFY2(run.endsWell(), qPrintable(run.ending()));
    }

    // A start under a session id (a session manager restoring a session) while a copy runs leaves that
    // copy alone, with status 0 and without a word, and ends its own launch feedback. Another start
    // opens the running copy's window, an empty id being none.
    void aRestoredStartLeavesTheRunningCopyAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("restored") << QStringList { "-session", kSessionId } << true;
        QTest::newRow("restored, two dashes") << QStringList { "--session", kSessionId } << true;
        QTest::newRow("restored under an odd id") << QStringList { "-session", "ünd an_id_ with spaces_" } << true;
        QTest::newRow("an empty id") << QStringList { "-session", "" } << false;
        QTest::newRow("not restored") << QStringList {} << false;
    }
    void aRestoredStartLeavesTheRunningCopyAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, quiet);
        Run run;
        const QString error = run.prepare();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        FirstCopy first;
        QDBusConnection bus = run.bus.bus();
        QVERIFY(bus.registerObject(QStringLiteral("/"), &first, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(kIdentifier));
        // Started from a launcher entry with startup notification, on X11.
        QProcess listener;
        const auto stopListening = qScopeGuard([&] {
            listener.kill();
            listener.waitForFinished();
        });
        if (m_onX) {
            listener.start(QStringLiteral("/usr/bin/python3"), { kStartupMessages, QString::number(kBound / 1000) });
            QVERIFY(listener.waitForReadyRead(kBound));
            QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));
            run.environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("restored-start_TIME300"));
        }

        run.start(arguments);
        // The call, if any, is answered before the start ends.
        QTRY_COMPARE_WITH_TIMEOUT(run.program.state(), QProcess::NotRunning, kBound);
        const QString output = run.output();
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.program.exitCode() == 0, qPrintable(output));
        QCOMPARE(first.calls, quiet ? 0 : 1);
        if (!quiet)
            return;
        QVERIFY2(output.isEmpty(), qPrintable(output));
        if (m_onX) {
            QByteArray messages;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (messages += listener.readAllStandardOutput()).contains("remove: ID=restored-start_TIME300\n"),
                messages.constData(), kBound);
        }
    }

    // With no copy running, a start under a session id (the session manager knows none and gives a new
    // one) runs as any start does; so does a start whose SESSION_MANAGER leads nowhere.
    void startsAsUsualUnderAnySession_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Where SESSION_MANAGER leads when the test's session manager does not listen there.
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("listening");
        QTest::newRow("restored") << QStringList { "-session", kSessionId } << QString() << true;
        QTest::newRow("restored under an odd id") << QStringList { "-session", "ünd an_id" } << QString() << true;
        QTest::newRow("an empty id") << QStringList { "-session", "" } << QString() << true;
        // Left by a session manager that ended: its sockets are gone.
        const QString host = QSysInfo::machineHostName();
        QTest::newRow("no session manager at the address")
            << QStringList {}
            << QStringLiteral("local/%1:/nonexistent/.ICE-unix/1,unix/%1:/nonexistent/.ICE-unix/1").arg(host) << false;
        QTest::newRow("another computer's")
            << QStringList {} << QStringLiteral("local/elsewhere:/tmp/.ICE-unix/1") << false;
        QTest::newRow("not an address") << QStringList {} << QStringLiteral("nowhere") << false;
        QTest::newRow("set but empty") << QStringList {} << QString() << false;
    }
    void startsAsUsualUnderAnySession()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, elsewhere);
        QFETCH(bool, listening);
        if (!m_onX)
            QSKIP("Qt joins a session manager on its X11 platform only");
        SessionManager manager;
        Run run;
        if (listening) {
            const QString error = startUnderSessionManager(manager, run, arguments);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            const QString error = run.prepare();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            run.environment.insert(QStringLiteral("SESSION_MANAGER"), elsewhere);
            run.start(arguments);
        }
        QVERIFY2(run.named(), qPrintable(run.output()));
        QVERIFY2(run.answers(), qPrintable(run.output()));
        QVERIFY2(run.endsWell(), qPrintable(run.ending()));
    }
};

namespace {
void letTheWriteFail(int) { }
void ignoreIceError(IceConn) { }
}

int main(int argc, char *argv[])
{
    // Neither the test nor the programs it starts join the session manager of a desktop the test runs in.
    qunsetenv("SESSION_MANAGER");
    // The test's session manager outlives programs that fail or go: a write to one fails, a read ends.
    // (A handler, not an ignored signal, which the programs would inherit.)
    struct sigaction caught { };
    caught.sa_handler = letTheWriteFail;
    sigemptyset(&caught.sa_mask);
    ::sigaction(SIGPIPE, &caught, nullptr);
    IceSetIOErrorHandler(ignoreIceError);
    return runOffscreenThenOnX<SessionManagerTest>(argc, argv);
}

#include "sessionmanager_test.moc"
