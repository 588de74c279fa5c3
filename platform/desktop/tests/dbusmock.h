#pragma once

// A private D-Bus session bus with a python-dbusmock template on it, for tests of D-Bus backends.
// Each fixture starts its own bus daemon, so tests that run in parallel never meet on one bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

class DBusMock {
public:
    /// Milliseconds a start or a take-over may take: only a hang reaches it, a busy machine stays far inside.
    static constexpr int kBound = 60000;

    DBusMock() = default;
    ~DBusMock() { stop(); }
    DBusMock(const DBusMock &) = delete;
    DBusMock &operator=(const DBusMock &) = delete;

    /// Starts a bus of its own; false (with the reason in error()) when it cannot. With `serviceFolder`
    /// the bus starts the services its files name when they are asked for (and no other).
    bool startBus(const QString &serviceFolder = {})
    {
        QStringList arguments { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") };
        if (!serviceFolder.isEmpty()) {
            m_config = std::make_unique<QTemporaryDir>();
            QFile config(m_config->filePath(QStringLiteral("bus.conf")));
            const QString text = QStringLiteral(
                "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                "<servicedir>%1</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                                     .arg(serviceFolder.toHtmlEscaped());
            if (!m_config->isValid() || !config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0)
                return fail(QStringLiteral("cannot write the bus configuration"));
            config.close();
            arguments[0] = QStringLiteral("--config-file=") + config.fileName();
        }
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments(arguments);
        m_daemon.start();
        if (!m_daemon.waitForStarted(kBound))
            return fail(QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString());
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(kBound))
                return fail(QStringLiteral("dbus-daemon printed no address"));
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        static std::atomic<int> counter = 0;
        m_connectionName = QStringLiteral("dbusmock-%1").arg(++counter);
        m_bus = QDBusConnection::connectToBus(m_address, m_connectionName);
        if (!m_bus.isConnected())
            return fail(QStringLiteral("cannot connect to ") + m_address);
        return true;
    }

    /// Starts `python3 -m dbusmock --template <name>` on the bus and waits (up to kBound) until it owns
    /// `busName`. `parameters`: the template's parameters as a JSON object (none: its defaults). A template
    /// started while another one runs takes the name over from it (dbusmock replaces an owner at once); the
    /// other keeps running without the name until stop().
    bool startTemplate(const QString &templateName, const QString &busName, const QString &parameters = {})
    {
        QDBusServiceWatcher watcher(busName, m_bus, QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        const QString before = m_bus.interface()->serviceOwner(busName).value();
        if (m_mock->state() != QProcess::NotRunning) {
            m_replaced.push_back(std::move(m_mock));
            m_mock = std::make_unique<QProcess>();
        }
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        // Templates of system services (bluez5, upower) go to the system bus: the private bus is that too.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock->setProcessEnvironment(env);
        m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's interpreter: another python3 earlier on PATH may lack the module.
        QStringList arguments { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
            templateName };
        if (!parameters.isEmpty())
            arguments << QStringLiteral("--parameters") << parameters;
        m_mock->start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_mock->waitForStarted(kBound))
            return fail(QStringLiteral("dbusmock did not start: ") + m_mock->errorString());
        if (before.isEmpty()) {
            if (!m_bus.interface()->isServiceRegistered(busName) && !registered.wait(kBound))
                return fail(busName + QStringLiteral(" did not appear on the bus"));
        } else if (!QTest::qWaitFor(
                       [&] {
                           const QString owner = m_bus.interface()->serviceOwner(busName).value();
                           return !owner.isEmpty() && owner != before;
                       },
                       kBound)) {
            return fail(busName + QStringLiteral(" was not taken over"));
        }
        return true;
    }

    /// Ends the template's process only; the bus stays.
    void stopTemplate() { end(*m_mock); }

    /// Ends the bus daemon only, as when the bus itself goes away; the templates end with it.
    void stopDaemon()
    {
        end(m_daemon);
        for (QProcess *p : processes()) {
            if (p != &m_daemon && p->state() != QProcess::NotRunning && !p->waitForFinished(5000))
                end(*p);
        }
    }

    void stop()
    {
        for (QProcess *p : processes())
            end(*p);
        if (!m_connectionName.isEmpty()) {
            m_bus = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(m_connectionName);
            m_connectionName.clear();
        }
    }

    /// A method call a template's object received.
    struct Call {
        QString method;
        QVariantList args;
    };
    /// What the template's object at `path` of `service` was asked, oldest first.
    QList<Call> calls(const QString &service, const QString &path) const
    {
        const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls")));
        QList<Call> result;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return result;
        const auto arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            qulonglong time = 0;
            Call call;
            arg.beginStructure();
            arg >> time >> call.method >> call.args;
            arg.endStructure();
            result << call;
        }
        arg.endArray();
        return result;
    }

    QDBusConnection bus() const { return m_bus; }
    /// The bus address, for the environment of other processes that are to meet on it.
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    static void end(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    // The templates first, the bus last.
    std::vector<QProcess *> processes()
    {
        std::vector<QProcess *> all { m_mock.get() };
        for (const auto &p : m_replaced)
            all.push_back(p.get());
        all.push_back(&m_daemon);
        return all;
    }

    std::unique_ptr<QTemporaryDir> m_config;
    QProcess m_daemon;
    std::unique_ptr<QProcess> m_mock = std::make_unique<QProcess>();
    std::vector<std::unique_ptr<QProcess>> m_replaced;
    QString m_address;
    QString m_connectionName;
    QDBusConnection m_bus { QString() };
    QString m_error;
};
