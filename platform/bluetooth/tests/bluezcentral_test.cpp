#include "bluezmock.h"
#include "platform/bluetooth/bluezcentral.h"
#include "platform/core/bluetoothaddress.h"
#include "platform/registry/sysfsregistry.h"

#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using platform::BluetoothUuid;
using platform::BluezCentral;
using platform::Central;
using platform::GattCharacteristic;
using platform::GattService;
using platform::Peripheral;

namespace {
constexpr int kBound = DBusMock::kBound; // ms: every wait is bounded, and only a hang reaches the bound

const QString kAddress = QStringLiteral("DC:2C:26:0A:1B:3F");

BluetoothUuid gatt(const char *text) { return BluetoothUuid::fromString(QString::fromLatin1(text)); }

const QList<BluetoothUuid> kBatteryOrInformation { gatt("180F"), gatt("180A") };

// Returns once what the bus sent `bus` before has been handed on (once the bus is gone, nothing more is on its
// way): the bus answers a call only after what it sent earlier, and Qt hands on first what came before the answer.
void heardFromTheBus(const QDBusConnection &bus)
{
    if (bus.isConnected())
        bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What a test asks of a central, each answered in turn and waited for (bounded).
struct CentralSteps {
    std::unique_ptr<BluezCentral> central;

    std::shared_ptr<Peripheral> retrieveOne(const QList<BluetoothUuid> &services = kBatteryOrInformation)
    {
        std::shared_ptr<Peripheral> found;
        const bool one = QTest::qWaitFor(
            [&] {
                const auto list = central->retrieveConnectedPeripherals(services);
                found = list.size() == 1 ? list.front() : nullptr;
                return found != nullptr;
            },
            kBound);
        return one ? found : nullptr;
    }

    bool connect(const std::shared_ptr<Peripheral> &p)
    {
        QSignalSpy connected(central.get(), &Central::peripheralConnected);
        central->connectPeripheral(p);
        return connected.wait(kBound) && p->state() == Peripheral::State::connected;
    }

    // Discovers the services and their characteristics, answered in turn.
    bool discoverAll(const std::shared_ptr<Peripheral> &p)
    {
        QSignalSpy services(p.get(), &Peripheral::servicesDiscovered);
        p->discoverServices({});
        if (!services.wait(kBound) || !p->services())
            return false;
        const Peripheral::Services found = *p->services();
        for (const auto &service : found) {
            QSignalSpy characteristics(p.get(), &Peripheral::characteristicsDiscovered);
            p->discoverCharacteristics({}, service);
            if (!characteristics.wait(kBound))
                return false;
        }
        return true;
    }

    std::shared_ptr<GattCharacteristic> characteristic(
        const std::shared_ptr<Peripheral> &p, const char *service, const char *uuid)
    {
        for (const auto &s : p->services().value_or(Peripheral::Services {})) {
            if (s->uuid() != gatt(service))
                continue;
            for (const auto &c : s->characteristics().value_or(std::vector<std::shared_ptr<GattCharacteristic>> {})) {
                if (c->uuid() == gatt(uuid))
                    return c;
            }
        }
        return nullptr;
    }

    // Reads a characteristic and gives the error text of the answer (empty on success).
    std::optional<QString> read(const std::shared_ptr<Peripheral> &p, const std::shared_ptr<GattCharacteristic> &c)
    {
        QSignalSpy answered(p.get(), &Peripheral::valueUpdated);
        p->readValue(c);
        if (!answered.wait(kBound))
            return std::nullopt;
        return answered.front().at(2).toString();
    }
};

// A mock BlueZ and a central on it.
struct Rig : CentralSteps {
    BluezMock mock;
    QString adapter;

    // The central goes before the bus it is on.
    ~Rig() { central.reset(); }

    bool start(bool withAdapter = true)
    {
        if (!mock.start())
            return false;
        if (withAdapter)
            adapter = mock.addAdapter(QStringLiteral("hci0"));
        central = std::make_unique<BluezCentral>(mock.bus());
        return QTest::qWaitFor([&] { return central->state() != Central::State::unknown; }, kBound);
    }

    // A connected device offering `uuids`; its path.
    QString connectedDevice(const QString &address, const QString &name, const QStringList &uuids)
    {
        const QString path = mock.addDevice(address, name);
        mock.update(path, QStringLiteral("org.bluez.Device1"), { { QStringLiteral("UUIDs"), uuids } });
        mock.connectDevice(address);
        return path;
    }

    // A connected device offering `uuids` whose level BlueZ reports (Battery1); its path.
    QString deviceWithLevel(const QString &address, const QString &name, const QStringList &uuids, uchar percentage)
    {
        const QString path = connectedDevice(address, name, uuids);
        mock.addInterface(
            path, QStringLiteral("org.bluez.Battery1"), { { "Percentage", QVariant::fromValue(percentage) } });
        return path;
    }
};

// What the central tells, in the order it tells it: "disconnected", "failed" (a connection on its way),
// "connected", each with the peripheral's name as it was, and "state <n>".
struct Events {
    explicit Events(Central &central)
    {
        const auto named = [this](const char *what) {
            return [this, what](const std::shared_ptr<Peripheral> &p) { told << QLatin1String(what) + names[p.get()]; };
        };
        QObject::connect(&central, &Central::peripheralDisconnected, &central, named("disconnected "));
        QObject::connect(&central, &Central::peripheralConnectionFailed, &central, named("failed "));
        QObject::connect(&central, &Central::peripheralConnected, &central, named("connected "));
        QObject::connect(&central, &Central::stateUpdated, &central,
            [this](Central::State state) { told << QStringLiteral("state %1").arg(int(state)); });
    }
    void name(const std::shared_ptr<Peripheral> &p, const QString &name) { names[p.get()] = name; }

    QStringList told;
    std::map<const Peripheral *, QString> names;
};

// What the central says on stderr about BlueZ, each line by its cause: "left", "back", "silent" (BlueZ does
// not answer) or "bus gone".
struct Said {
    Said()
    {
        s_said = this;
        s_previous = qInstallMessageHandler(&Said::handle);
    }
    ~Said()
    {
        qInstallMessageHandler(s_previous);
        s_said = nullptr;
    }
    Said(const Said &) = delete;
    Said &operator=(const Said &) = delete;

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (!s_said || qstrcmp(context.category, "quenby.platform.bluetooth") != 0) {
            s_previous(type, context, text);
            return;
        }
        const std::pair<const char *, const char *> causes[] = { { "BlueZ (org.bluez) left the bus", "left" },
            { "BlueZ (org.bluez) came back", "back" }, { "BlueZ (org.bluez) does not answer", "silent" },
            { "the bus BlueZ (org.bluez) is on is gone", "bus gone" } };
        for (const auto &[start, cause] : causes) {
            if (text.startsWith(QLatin1String(start))) {
                s_said->causes << QLatin1String(cause);
                return;
            }
        }
        s_said->causes << text;
    }

    QStringList causes;
    static inline Said *s_said = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// A BlueZ of the test's own on the bus, whose every move the test makes. It answers GetManagedObjects with the
// tree it is given (or with an error, or lists and leaves the bus as soon as it answered), or, holding its calls,
// keeps each call (ReadValue too) until the test answers it; it takes and gives up BlueZ's name and tells changes
// when the test says so. Its calls are handled on the test's thread, so a held call waits for the test alone.
class ScriptedBluez final : public QDBusVirtualObject {
public:
    using Interfaces = QMap<QString, QVariantMap>;
    using Tree = QMap<QDBusObjectPath, Interfaces>;
    enum class Answer { tree, listThenLeave, error, hold };

    static inline const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
    static inline const QString kMousePath = QStringLiteral("/org/bluez/hci0/dev_DC_2C_26_0A_1B_3F");
    static inline const QString kLevelPath = kMousePath + QStringLiteral("/service0010/char0011");

    explicit ScriptedBluez(Answer answer, Tree tree = mouseTree(55))
        : m_answer(answer)
        , m_tree(std::move(tree))
    {
    }
    ~ScriptedBluez() override { leave(); }

    // One powered adapter.
    static Tree adapterTree(bool powered = true)
    {
        return { { QDBusObjectPath(kAdapterPath),
            { { QStringLiteral("org.bluez.Adapter1"), { { QStringLiteral("Powered"), powered } } } } } };
    }
    // The adapter's mouse as BlueZ shows it: Device1, with the level BlueZ reads itself (Battery1).
    static Interfaces mouse(int percentage, bool connected = true)
    {
        return { { QStringLiteral("org.bluez.Device1"),
                     { { QStringLiteral("Address"), kAddress }, { QStringLiteral("Connected"), connected },
                         { QStringLiteral("Alias"), QStringLiteral("Mouse") },
                         { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("180F") } } } },
            { QStringLiteral("org.bluez.Battery1"),
                { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(percentage)) } } } };
    }
    // A powered adapter with its connected mouse at `percentage`.
    static Tree mouseTree(int percentage)
    {
        Tree tree = adapterTree();
        tree.insert(QDBusObjectPath(kMousePath), mouse(percentage));
        return tree;
    }
    // A powered adapter with its connected mouse whose Battery service is BlueZ's GATT objects: its level is read
    // over the air (ReadValue), for it cannot notify.
    static Tree gattMouseTree()
    {
        Tree tree = adapterTree();
        Interfaces device = mouse(0);
        device.remove(QStringLiteral("org.bluez.Battery1"));
        tree.insert(QDBusObjectPath(kMousePath), device);
        const QString service = kMousePath + QStringLiteral("/service0010");
        tree.insert(QDBusObjectPath(service),
            { { QLatin1String(BluezMock::kGattService),
                { { QStringLiteral("UUID"), BluezMock::uuid("180F") }, { QStringLiteral("Primary"), true },
                    { QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(kMousePath)) } } } });
        tree.insert(QDBusObjectPath(kLevelPath),
            { { QLatin1String(BluezMock::kGattCharacteristic),
                { { QStringLiteral("UUID"), BluezMock::uuid("2A19") },
                    { QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(service)) },
                    { QStringLiteral("Flags"), QStringList { QStringLiteral("read") } } } } });
        return tree;
    }

    // On the bus at `address`, as org.bluez unless `takeName` is false.
    bool start(const QString &address, bool takeName = true)
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Tree>();
        static int instances = 0;
        m_name = QStringLiteral("scripted-bluez-%1").arg(++instances);
        m_bus = QDBusConnection::connectToBus(address, m_name);
        return m_bus.isConnected() && m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
            && (!takeName || this->takeName());
    }
    bool takeName() { return m_bus.registerService(QStringLiteral("org.bluez")); }
    // Gives BlueZ's name up and stays on the bus, so it can still answer what it was asked.
    bool giveUpName() { return m_bus.unregisterService(QStringLiteral("org.bluez")); }
    // Leaves the bus.
    void leave()
    {
        if (m_name.isEmpty())
            return;
        m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
        m_name.clear();
    }
    QString uniqueName() const { return m_bus.baseService(); }

    // Waits (bounded) until `member` was asked of it and is held; that call.
    std::optional<QDBusMessage> held(const QString &member)
    {
        const qsizetype at = heldAt(member);
        return at < 0 ? std::nullopt : std::optional<QDBusMessage>(m_held.at(at));
    }
    // Answers the held call `member` with an error of BlueZ's own; false when none is held.
    bool fail(const QString &member)
    {
        const qsizetype at = heldAt(member);
        return at >= 0
            && m_bus.send(m_held.takeAt(at).createErrorReply(
                QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Resource temporarily unavailable")));
    }
    // Answers the held call `member` with `answer`; false when none is held.
    bool answer(const QString &member, const QVariant &answer)
    {
        const qsizetype at = heldAt(member);
        return at >= 0 && m_bus.send(m_held.takeAt(at).createReply(answer));
    }

    void tellAdded(const QString &path, const Interfaces &interfaces)
    {
        tell(QStringLiteral("/"), "org.freedesktop.DBus.ObjectManager", "InterfacesAdded",
            { QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(interfaces) });
    }
    void tellRemoved(const QString &path, const QStringList &interfaces)
    {
        tell(QStringLiteral("/"), "org.freedesktop.DBus.ObjectManager", "InterfacesRemoved",
            { QVariant::fromValue(QDBusObjectPath(path)), interfaces });
    }
    void tellChanged(const QString &path, const QString &interface, const QVariantMap &changed)
    {
        tell(path, "org.freedesktop.DBus.Properties", "PropertiesChanged", { interface, changed, QStringList() });
    }

    // Returns once what it sent before has reached `bus` and been handed on there: a call of the other's is
    // answered only after everything this one sent earlier (the bus keeps one sender's order), and Qt hands on
    // what arrived before the answer first.
    bool heardBy(const QDBusConnection &bus)
    {
        QDBusMessage ping = QDBusMessage::createMethodCall(
            uniqueName(), QStringLiteral("/"), QStringLiteral("org.quenby.Test"), QStringLiteral("Ping"));
        QDBusPendingCall call = bus.asyncCall(ping, kBound);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, kBound))
            return false;
        QCoreApplication::processEvents();
        return !call.isError();
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Ping")) {
            connection.send(message.createReply());
            return true;
        }
        if (m_answer == Answer::hold) {
            m_held.append(message);
            return true;
        }
        if (message.member() != QLatin1String("GetManagedObjects"))
            return false;
        if (m_answer == Answer::error) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Resource temporarily unavailable")));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(m_tree)));
        if (m_answer == Answer::listThenLeave) {
            // Gone right after the answer, before anything more could be asked of it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { leave(); }, Qt::QueuedConnection);
        }
        return true;
    }

private:
    // Where the first held call `member` is, once one is (waited for, bounded); -1 when none came.
    qsizetype heldAt(const QString &member)
    {
        qsizetype at = -1;
        // At the bound, none came: -1 says so.
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                const auto found = std::find_if(
                    m_held.cbegin(), m_held.cend(), [&](const QDBusMessage &call) { return call.member() == member; });
                at = found == m_held.cend() ? -1 : found - m_held.cbegin();
                return at >= 0;
            },
            kBound);
        return at;
    }

    void tell(const QString &path, const char *interface, const char *name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QLatin1String(interface), QLatin1String(name));
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    Answer m_answer;
    Tree m_tree;
    QList<QDBusMessage> m_held;
    QString m_name;
    QDBusConnection m_bus { QString() };
};

// A central on a bus of its own, with the test's BlueZ beside it.
struct ScriptedRig : CentralSteps {
    DBusMock bus;

    ~ScriptedRig() { central.reset(); }

    bool start()
    {
        if (!bus.startBus())
            return false;
        central = std::make_unique<BluezCentral>(bus.bus());
        return true;
    }
    // The levels of the connected peripherals offering the Battery service, as read now; one with no level
    // (or whose read fails) as -1.
    std::vector<int> levels()
    {
        std::vector<int> out;
        for (const auto &p : central->retrieveConnectedPeripherals(kBatteryOrInformation)) {
            int level = -1;
            if ((p->state() == Peripheral::State::connected || connect(p)) && discoverAll(p)) {
                const auto c = characteristic(p, "180F", "2A19");
                if (c && read(p, c) == std::optional<QString>(QString()) && c->value() && c->value()->size() == 1)
                    level = uchar(c->value()->front());
            }
            out.push_back(level);
        }
        return out;
    }
};
}

class BluezCentralTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<Central::State>(); }

    void identifierFromAddress()
    {
        const QUuid id = BluezCentral::identifierForAddress(kAddress);
        QCOMPARE(id.version(), QUuid::Sha1);
        QCOMPARE(BluezCentral::identifierForAddress(kAddress.toLower()), id);
        QVERIFY(BluezCentral::identifierForAddress(QStringLiteral("DC:2C:26:0A:1B:40")) != id);
        // The registry names the device's HID side alike.
        QCOMPARE(platform::BluetoothAddress::identifierText(kAddress.toLower()),
            id.toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(platform::BluetoothAddress::isAddress(kAddress.toLower()));
        for (const char *text : { "DC:2C:26:0A:1B", "DC-2C-26-0A-1B-3F", "DC:2C:26:0A:1B:3G", "DC:2C:26:0A:1B:3F:" })
            QVERIFY2(!platform::BluetoothAddress::isAddress(QString::fromLatin1(text)), text);
    }

    void radioFollowsTheAdapter()
    {
        Rig rig;
        QVERIFY2(rig.start(false), qPrintable(rig.mock.error()));
        QCOMPARE(rig.central->state(), Central::State::unsupported);

        QSignalSpy states(rig.central.get(), &Central::stateUpdated);
        const QString adapter = rig.mock.addAdapter(QStringLiteral("hci0"));
        QVERIFY(states.wait(kBound));
        QCOMPARE(rig.central->state(), Central::State::poweredOn);

        rig.mock.update(adapter, QStringLiteral("org.bluez.Adapter1"), { { QStringLiteral("Powered"), false } });
        QVERIFY(states.wait(kBound));
        QCOMPARE(rig.central->state(), Central::State::poweredOff);
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(1).at(0).value<Central::State>(), Central::State::poweredOff);
    }

    void withoutBluez()
    {
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        BluezCentral central(bus.bus());
        QSignalSpy states(&central, &Central::stateUpdated);
        QCOMPARE(central.state(), Central::State::unknown);
        QVERIFY(states.wait(kBound));
        QCOMPARE(central.state(), Central::State::unsupported);
        QVERIFY(central.retrieveConnectedPeripherals(kBatteryOrInformation).empty());

        // Without any bus it knows at once.
        BluezCentral nowhere(QDBusConnection(QStringLiteral("no such connection")));
        QCOMPARE(nowhere.state(), Central::State::unsupported);
        QVERIFY(nowhere.retrieveConnectedPeripherals(kBatteryOrInformation).empty());
    }

    void oneDeviceOnTwoAdaptersIsOnePeripheral()
    {
        // Fed directly, as the bus handlers do once they decoded BlueZ's answer.
        BluezCentral central(QDBusConnection(QStringLiteral("no such connection")));
        const QString first = QStringLiteral("/org/bluez/hci0/dev_DC_2C_26_0A_1B_3F");
        const QString second = QStringLiteral("/org/bluez/hci1/dev_DC_2C_26_0A_1B_3F");
        auto device = [](const QString &address, const QString &name) {
            return BluezCentral::Interfaces { { QStringLiteral("org.bluez.Device1"),
                { { QStringLiteral("Address"), address }, { QStringLiteral("Connected"), true },
                    { QStringLiteral("Name"), name },
                    { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("180F") } } } } };
        };
        const BluezCentral::Interfaces adapter { { QStringLiteral("org.bluez.Adapter1"),
            { { QStringLiteral("Powered"), true } } } };
        central.treeReceived({ { QStringLiteral("/org/bluez/hci0"), adapter },
            { QStringLiteral("/org/bluez/hci1"), adapter }, { first, device(kAddress, QStringLiteral("Mouse")) },
            { second, device(kAddress.toLower(), QStringLiteral("Mouse on hci1")) } });
        QCOMPARE(central.state(), Central::State::poweredOn);

        const auto listed = central.retrieveConnectedPeripherals({ gatt("180F") });
        QCOMPARE(listed.size(), std::size_t(1));
        QCOMPARE(listed.front()->identifier(), BluezCentral::identifierForAddress(kAddress));
        QCOMPARE(listed.front()->name(), std::optional<QString>(QStringLiteral("Mouse")));

        // Gone from the first adapter, it is still the same peripheral, through the second.
        central.applyInterfacesRemoved(first, { QStringLiteral("org.bluez.Device1") });
        const auto again = central.retrieveConnectedPeripherals({ gatt("180F") });
        QCOMPARE(again.size(), std::size_t(1));
        QCOMPARE(again.front(), listed.front());
        QCOMPARE(again.front()->name(), std::optional<QString>(QStringLiteral("Mouse on hci1")));
    }

    void connectedPeripheralsOfferingTheServices()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.connectedDevice(kAddress, QStringLiteral("Magic Mouse"), { BluezMock::uuid("180F") });
        rig.connectedDevice(
            QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Headset"), { BluezMock::uuid("110B") });
        const QString idle = rig.mock.addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("Idle"));
        rig.mock.update(
            idle, QStringLiteral("org.bluez.Device1"), { { "UUIDs", QStringList { BluezMock::uuid("180F") } } });

        const auto p = rig.retrieveOne();
        QVERIFY(p);
        QCOMPARE(p->identifier(), BluezCentral::identifierForAddress(kAddress));
        QCOMPARE(p->identifierString(), p->identifier().toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(p->name(), std::optional<QString>(QStringLiteral("Magic Mouse")));
        QCOMPARE(p->state(), Peripheral::State::disconnected);
        // The same device is the same object every time.
        QCOMPARE(rig.central->retrieveConnectedPeripherals({ gatt("180F") }).front(), p);
        QVERIFY(rig.central->retrieveConnectedPeripherals({ gatt("180A") }).empty());
    }

    // The name is the Alias, which is the user's when they named the device, also one BlueZ never learned
    // a Name for; BlueZ's own Alias of a device without a Name is its address with dashes, which names
    // nothing, and the Name counts then, where there is one. An empty Name is a name; no Name is none.
    void nameIsTheUsersAliasElseTheName_data()
    {
        QTest::addColumn<QVariant>("alias"); // null: absent
        QTest::addColumn<QVariant>("name"); // null: absent
        QTest::addColumn<QVariant>("expected"); // null: no name
        const QVariant none;
        const QVariant placeholder = QStringLiteral("DC-2C-26-0A-1B-3F");
        QTest::newRow("the user's Alias, no Name") << QVariant("Desk mouse") << none << QVariant("Desk mouse");
        QTest::newRow("the user's Alias over the Name")
            << QVariant("Desk mouse") << QVariant("MX Anywhere 3") << QVariant("Desk mouse");
        QTest::newRow("BlueZ's Alias of the Name")
            << QVariant("MX Anywhere 3") << QVariant("MX Anywhere 3") << QVariant("MX Anywhere 3");
        QTest::newRow("BlueZ's placeholder, no Name") << placeholder << none << none;
        QTest::newRow("BlueZ's placeholder in lower case, no Name") << QVariant("dc-2c-26-0a-1b-3f") << none << none;
        QTest::newRow("BlueZ's placeholder, then the Name")
            << placeholder << QVariant("MX Anywhere 3") << QVariant("MX Anywhere 3");
        QTest::newRow("BlueZ's placeholder, an empty Name") << placeholder << QVariant("") << QVariant("");
        QTest::newRow("another address's dashes are a name")
            << QVariant("11-22-33-44-55-66") << none << QVariant("11-22-33-44-55-66");
        QTest::newRow("an empty Alias, the Name")
            << QVariant("") << QVariant("MX Anywhere 3") << QVariant("MX Anywhere 3");
        QTest::newRow("no Alias, no Name") << none << none << none;
    }
    void nameIsTheUsersAliasElseTheName()
    {
        QFETCH(QVariant, alias);
        QFETCH(QVariant, name);
        QFETCH(QVariant, expected);
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString path = rig.mock.addDevice(kAddress, QStringLiteral("seed"));
        const QString device = QStringLiteral("org.bluez.Device1");
        for (const auto &[key, value] :
            { std::pair { QStringLiteral("Alias"), alias }, { QStringLiteral("Name"), name } }) {
            if (value.isNull())
                rig.mock.removeProperty(path, device, key);
            else
                rig.mock.update(path, device, { { key, value } });
        }
        rig.mock.update(path, device, { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("180F") } } });
        rig.mock.connectDevice(kAddress);
        QVERIFY2(rig.mock.error().isEmpty(), qPrintable(rig.mock.error()));

        const auto p = rig.retrieveOne();
        QVERIFY(p);
        QCOMPARE(p->name(), expected.isNull() ? std::nullopt : std::optional<QString>(expected.toString()));
    }

    // A Bluetooth mouse whose battery the kernel reads (on its input link) and BlueZ reads too is listed
    // like any other: which reading speaks for it is decided where both are seen, not here.
    void deviceTheRegistryListsIsListedToo()
    {
        platform::SysfsRegistry registry(
            QStringLiteral(QUENBY_SOURCE_DIR "/platform/registry/tests/data/sysfs/desktop"));
        registry.setBluetoothIcons([](const QString &) { return std::nullopt; });
        platform::ScopedRegistry useRegistry(registry);
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.deviceWithLevel(QStringLiteral("3C:A6:F6:41:7E:02"), QStringLiteral("Magic Mouse"),
            { BluezMock::uuid("1812"), BluezMock::uuid("180F") }, 70);
        rig.connectedDevice(kAddress, QStringLiteral("Pebble Mouse"), { BluezMock::uuid("180F") });
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).size() == 2; }, kBound));
    }

    // BlueZ gives the object another address (a private address resolved to the device's own): the
    // peripheral of the old address is no longer connected, the new address is another peripheral.
    void addressChangeEndsTheLink()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString path = rig.deviceWithLevel(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") }, 60);
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p));

        QSignalSpy disconnected(rig.central.get(), &Central::peripheralDisconnected);
        const QString moved = QStringLiteral("DC:2C:26:0A:1B:40");
        rig.mock.update(path, QStringLiteral("org.bluez.Device1"), { { QStringLiteral("Address"), moved } });
        QVERIFY(disconnected.wait(kBound));
        QCOMPARE(disconnected.front().at(0).value<std::shared_ptr<Peripheral>>(), p);
        QCOMPARE(p->state(), Peripheral::State::disconnected);
        const auto listed = rig.central->retrieveConnectedPeripherals(kBatteryOrInformation);
        QCOMPARE(listed.size(), std::size_t(1));
        QCOMPARE(listed.front()->identifier(), BluezCentral::identifierForAddress(moved));
        QVERIFY(rig.connect(listed.front()));
        QCOMPARE(disconnected.size(), 1);
    }

    void readsGattCharacteristics()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString device = rig.connectedDevice(
            kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F"), BluezMock::uuid("180A") });
        const QString battery = rig.mock.addService(device, 0x10, BluezMock::uuid("180F"));
        const QString level
            = rig.mock.addCharacteristic(battery, 0x11, BluezMock::uuid("2A19"), QByteArray(1, char(64)));
        const QString information = rig.mock.addService(device, 0x20, BluezMock::uuid("180A"));
        rig.mock.addCharacteristic(information, 0x21, BluezMock::uuid("2A29"), QByteArrayLiteral("Logitech"));
        // An object of another device is none of this one's.
        const QString other = rig.mock.addDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("Other"));
        rig.mock.addService(other, 0x10, BluezMock::uuid("180F"));

        const auto p = rig.retrieveOne();
        QVERIFY(p);
        QVERIFY(rig.connect(p));
        QVERIFY(rig.discoverAll(p));
        QCOMPARE(p->services()->size(), std::size_t(2));

        const auto batteryLevel = rig.characteristic(p, "180F", "2A19");
        QVERIFY(batteryLevel);
        QCOMPARE(batteryLevel->service()->uuid(), gatt("180F"));
        QCOMPARE(rig.read(p, batteryLevel), std::optional<QString>(QString()));
        QCOMPARE(batteryLevel->value(), std::optional<QByteArray>(QByteArray(1, char(64))));

        rig.mock.update(level, QLatin1String(BluezMock::kGattCharacteristic), { { "Value", QByteArray(1, char(63)) } });
        QCOMPARE(rig.read(p, batteryLevel), std::optional<QString>(QString()));
        QCOMPARE(batteryLevel->value(), std::optional<QByteArray>(QByteArray(1, char(63))));

        const auto maker = rig.characteristic(p, "180A", "2A29");
        QVERIFY(maker);
        QCOMPARE(rig.read(p, maker), std::optional<QString>(QString()));
        QCOMPARE(maker->value(), std::optional<QByteArray>(QByteArrayLiteral("Logitech")));

        // A second discovery hands out the same objects.
        QVERIFY(rig.discoverAll(p));
        QCOMPARE(rig.characteristic(p, "180F", "2A19"), batteryLevel);

        // Asking for one service gives only that one.
        QSignalSpy services(p.get(), &Peripheral::servicesDiscovered);
        p->discoverServices({ gatt("180A") });
        QVERIFY(services.wait(kBound));
        QCOMPARE(p->services()->size(), std::size_t(1));
        QCOMPARE(p->services()->front()->uuid(), gatt("180A"));
    }

    void batteryKeptByBluez()
    {
        // BlueZ reads the Battery service itself and shows the level as Battery1.
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString device
            = rig.deviceWithLevel(kAddress, QStringLiteral("Keyboard"), { BluezMock::uuid("180F") }, 77);

        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p));
        QVERIFY(rig.discoverAll(p));
        QCOMPARE(p->services()->size(), std::size_t(1));
        const auto level = rig.characteristic(p, "180F", "2A19");
        QVERIFY(level);
        QCOMPARE(rig.read(p, level), std::optional<QString>(QString()));
        QCOMPARE(level->value(), std::optional<QByteArray>(QByteArray(1, char(77))));

        rig.mock.update(
            device, QStringLiteral("org.bluez.Battery1"), { { "Percentage", QVariant::fromValue(uchar(76)) } });
        QCOMPARE(rig.read(p, level), std::optional<QString>(QString()));
        QCOMPARE(level->value(), std::optional<QByteArray>(QByteArray(1, char(76))));
    }

    // A classic headset lists no GATT service, but BlueZ reports its level (through its hands-free link):
    // it offers the Battery service.
    void headsetWithBlueZsLevel()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString headset = rig.connectedDevice(QStringLiteral("38:18:4C:A1:B2:C3"), QStringLiteral("WH-1000XM3"),
            { BluezMock::uuid("110B"), BluezMock::uuid("110E"), BluezMock::uuid("111E") });
        rig.mock.update(headset, QStringLiteral("org.bluez.Device1"),
            { { "Class", QVariant::fromValue(quint32(0x240404)) }, { "Icon", QStringLiteral("audio-headset") } });
        QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
        rig.mock.addInterface(
            headset, QStringLiteral("org.bluez.Battery1"), { { "Percentage", QVariant::fromValue(uchar(99)) } });

        const auto p = rig.retrieveOne();
        QVERIFY(p);
        QCOMPARE(
            p->kindHints(), (Peripheral::KindHints { QStringLiteral("audio-headset"), quint16(0), quint32(0x240404) }));
        // Only the Battery service was asked for; Device Information alone does not list it.
        QVERIFY(rig.central->retrieveConnectedPeripherals({ gatt("180A") }).empty());
        QVERIFY(rig.connect(p) && rig.discoverAll(p));
        const auto level = rig.characteristic(p, "180F", "2A19");
        QVERIFY(level);
        QCOMPARE(rig.read(p, level), std::optional<QString>(QString()));
        QCOMPARE(level->value(), std::optional<QByteArray>(QByteArray(1, char(99))));
    }

    // Battery1's Percentage is a byte from 0 to 100; anything else is no level (255), never a clamped one.
    void impossiblePercentages_data()
    {
        QTest::addColumn<QVariant>("percentage");
        QTest::addColumn<int>("level");
        QTest::newRow("byte 0") << QVariant::fromValue(uchar(0)) << 0;
        QTest::newRow("byte 100") << QVariant::fromValue(uchar(100)) << 100;
        QTest::newRow("byte 150") << QVariant::fromValue(uchar(150)) << 255;
        QTest::newRow("-5") << QVariant::fromValue(int(-5)) << 255;
        QTest::newRow("-1") << QVariant::fromValue(qint16(-1)) << 255;
        QTest::newRow("a boolean") << QVariant(true) << 255;
        QTest::newRow("not a number") << QVariant(std::nan("")) << 255;
        QTest::newRow("2^32 + 42") << QVariant::fromValue(qlonglong(4294967338ll)) << 255;
        QTest::newRow("a string") << QVariant(QStringLiteral("50")) << 255;
        QTest::newRow("50 of another integer type") << QVariant::fromValue(quint32(50)) << 255;
    }

    void impossiblePercentages()
    {
        QFETCH(QVariant, percentage);
        QFETCH(int, level);
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString device
            = rig.deviceWithLevel(kAddress, QStringLiteral("Keyboard"), { BluezMock::uuid("180F") }, 77);
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p) && rig.discoverAll(p));
        const auto c = rig.characteristic(p, "180F", "2A19");
        QCOMPARE(rig.read(p, c), std::optional<QString>(QString()));
        QCOMPARE(c->value(), std::optional<QByteArray>(QByteArray(1, char(77))));

        // Told as it changes, and read so afterwards.
        QSignalSpy told(p.get(), &Peripheral::valueUpdated);
        rig.mock.update(device, QStringLiteral("org.bluez.Battery1"), { { "Percentage", percentage } });
        QVERIFY(told.wait(kBound));
        QCOMPARE(c->value(), std::optional<QByteArray>(QByteArray(1, char(level))));
        QCOMPARE(rig.read(p, c), std::optional<QString>(QString()));
        QCOMPARE(c->value(), std::optional<QByteArray>(QByteArray(1, char(level))));
    }

    void failedReadKeepsTheValue()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString device = rig.connectedDevice(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") });
        const QString battery = rig.mock.addService(device, 0x10, BluezMock::uuid("180F"));
        const QString level
            = rig.mock.addCharacteristic(battery, 0x11, BluezMock::uuid("2A19"), QByteArray(1, char(64)));
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p) && rig.discoverAll(p));
        const auto c = rig.characteristic(p, "180F", "2A19");
        QCOMPARE(rig.read(p, c), std::optional<QString>(QString()));

        // The characteristic goes away: the read fails with a text and the last value stays.
        rig.mock.removeObject(level);
        const auto error = rig.read(p, c);
        QVERIFY(error && !error->isEmpty());
        QCOMPARE(c->value(), std::optional<QByteArray>(QByteArray(1, char(64))));
    }

    void systemDisconnectEndsTheLink()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.connectedDevice(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") });
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p));

        QSignalSpy disconnected(rig.central.get(), &Central::peripheralDisconnected);
        rig.mock.disconnectDevice(kAddress);
        QVERIFY(disconnected.wait(kBound));
        QCOMPARE(disconnected.front().at(0).value<std::shared_ptr<Peripheral>>(), p);
        QCOMPARE(p->state(), Peripheral::State::disconnected);
        QVERIFY(!p->services());
        QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
    }

    void cancelLeavesTheSystemLink()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        const QString device = rig.connectedDevice(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") });
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p));

        QSignalSpy disconnected(rig.central.get(), &Central::peripheralDisconnected);
        rig.central->cancelPeripheralConnection(p);
        QVERIFY(disconnected.wait(kBound));
        QCOMPARE(p->state(), Peripheral::State::disconnected);
        // The user's device stays connected to the machine.
        QCOMPARE(rig.mock.property(device, QStringLiteral("org.bluez.Device1"), QStringLiteral("Connected")),
            QVariant(true));
        QCOMPARE(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).size(), std::size_t(1));
    }

    void connectingOpensALinkOfItsOwn()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.connectedDevice(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") });
        const auto p = rig.retrieveOne();
        QVERIFY(p);
        // The system dropped it before this program asked: the program connects it itself.
        rig.mock.disconnectDevice(kAddress);
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty(); }, kBound));
        QVERIFY(rig.connect(p));
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).size() == 1; }, kBound));

        // A link this program opened is closed when it lets go.
        QSignalSpy disconnected(rig.central.get(), &Central::peripheralDisconnected);
        rig.central->cancelPeripheralConnection(p);
        QVERIFY(disconnected.wait(kBound));
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty(); }, kBound));
    }

    void poweringOffDropsLinksSilently()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.connectedDevice(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") });
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p));

        QSignalSpy disconnected(rig.central.get(), &Central::peripheralDisconnected);
        QSignalSpy states(rig.central.get(), &Central::stateUpdated);
        rig.mock.update(rig.adapter, QStringLiteral("org.bluez.Adapter1"), { { "Powered", false } });
        QVERIFY(states.wait(kBound));
        QCOMPARE(p->state(), Peripheral::State::disconnected);
        QVERIFY(disconnected.isEmpty());

        // Connecting while off is ignored.
        rig.central->connectPeripheral(p);
        QCOMPARE(p->state(), Peripheral::State::disconnected);
    }

    // BlueZ stops, or another BlueZ takes its name over at once, or the bus goes: what BlueZ gave goes at once,
    // told as BlueZ tells a device going (a link made ends, a connection on its way fails), then the radio's
    // state. The next owner's objects are read afresh: the same peripheral is listed again with its new level.
    // Each change is said once.
    void whatBluezGaveGoesWithIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("BlueZ stops, then starts again") << "stop" << QStringList { "left", "back" };
        QTest::newRow("another BlueZ takes the name over at once") << "replace" << QStringList { "left", "back" };
        QTest::newRow("the bus goes") << "bus" << QStringList { "bus gone" };
    }
    void whatBluezGaveGoesWithIt()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, said);
        Said stderrLines;
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        rig.deviceWithLevel(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") }, 60);
        const auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p) && rig.discoverAll(p));
        const auto level = rig.characteristic(p, "180F", "2A19");
        QCOMPARE(rig.read(p, level), std::optional<QString>(QString()));
        QCOMPARE(level->value(), std::optional<QByteArray>(QByteArray(1, char(60))));

        Events events(*rig.central);
        events.name(p, QStringLiteral("mouse"));
        const QString unsupported = QStringLiteral("state %1").arg(int(Central::State::unsupported));
        const QString poweredOn = QStringLiteral("state %1").arg(int(Central::State::poweredOn));
        if (change == QLatin1String("stop")) {
            rig.mock.stop();
            QTRY_COMPARE_WITH_TIMEOUT(events.told, (QStringList { "disconnected mouse", unsupported }), kBound);
            QVERIFY(!p->name());
            QVERIFY(!p->services());
            QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
            QVERIFY2(rig.mock.startAnother(), qPrintable(rig.mock.error()));
        } else if (change == QLatin1String("replace")) {
            QVERIFY2(rig.mock.startAnother(), qPrintable(rig.mock.error()));
        } else {
            rig.mock.stopBus();
            QTRY_COMPARE_WITH_TIMEOUT(events.told, (QStringList { "disconnected mouse", unsupported }), kBound);
            QVERIFY(!p->name());
            QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
            // Nothing more can come from it; what was said is not said again.
            heardFromTheBus(rig.mock.bus());
            QCOMPARE(events.told, (QStringList { "disconnected mouse", unsupported }));
            QCOMPARE(stderrLines.causes, said);
            return;
        }

        // The central has seen the old one go (the test's own connection may see the new owner earlier), and
        // the new one's tree, empty yet.
        QTRY_COMPARE_WITH_TIMEOUT(events.told.mid(0, 2), (QStringList { "disconnected mouse", unsupported }), kBound);
        QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
        // The new BlueZ's objects, as BlueZ makes them when it starts: the same mouse, at another level.
        rig.adapter = rig.mock.addAdapter(QStringLiteral("hci0"));
        rig.deviceWithLevel(kAddress, QStringLiteral("Mouse"), { BluezMock::uuid("180F") }, 55);
        QVERIFY2(rig.mock.error().isEmpty(), qPrintable(rig.mock.error()));
        QCOMPARE(rig.retrieveOne(), p);
        QCOMPARE(events.told, (QStringList { "disconnected mouse", unsupported, poweredOn }));
        QVERIFY(rig.connect(p) && rig.discoverAll(p));
        const auto again = rig.characteristic(p, "180F", "2A19");
        QCOMPARE(rig.read(p, again), std::optional<QString>(QString()));
        QCOMPARE(again->value(), std::optional<QByteArray>(QByteArray(1, char(55))));
        QCOMPARE(stderrLines.causes, said);
    }

    // Fed directly: a link made ends and a connection on its way fails before the radio's state goes, and an
    // owner's going told twice (the bus's signal, then the end of the connection) is said once.
    void aConnectionOnItsWayFails()
    {
        Said stderrLines;
        BluezCentral central(QDBusConnection(QStringLiteral("no such connection")));
        auto device = [](const QString &address) {
            return BluezCentral::Interfaces { { QStringLiteral("org.bluez.Device1"),
                { { QStringLiteral("Address"), address }, { QStringLiteral("Connected"), true },
                    { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("180F") } } } } };
        };
        central.treeReceived({ { QStringLiteral("/org/bluez/hci0"),
                                   { { QStringLiteral("org.bluez.Adapter1"),
                                       { { QStringLiteral("Powered"), true } } } } },
            { QStringLiteral("/org/bluez/hci0/dev_DC_2C_26_0A_1B_3F"), device(kAddress) },
            { QStringLiteral("/org/bluez/hci0/dev_DC_2C_26_0A_1B_40"), device(QStringLiteral("DC:2C:26:0A:1B:40")) } });
        const auto listed = central.retrieveConnectedPeripherals(kBatteryOrInformation);
        QCOMPARE(listed.size(), std::size_t(2));
        Events events(central);
        events.name(listed[0], QStringLiteral("first"));
        events.name(listed[1], QStringLiteral("second"));
        central.connectPeripheral(listed[0]);
        QTRY_COMPARE_WITH_TIMEOUT(listed[0]->state(), Peripheral::State::connected, kBound);
        central.connectPeripheral(listed[1]);
        QCOMPARE(listed[1]->state(), Peripheral::State::connecting);

        central.applyNameOwnerChanged(QStringLiteral(":1.7"), QString());
        QCOMPARE(events.told.size(), 4);
        QCOMPARE(events.told.front(), QStringLiteral("connected first"));
        // The peripherals in any order, the radio last.
        QStringList peripherals = events.told.mid(1, 2);
        peripherals.sort();
        QCOMPARE(peripherals, (QStringList { "disconnected first", "failed second" }));
        QCOMPARE(events.told.back(), QStringLiteral("state %1").arg(int(Central::State::unsupported)));
        // The connection's answer, on its way from before through the event loop, finds it failed already.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(events.told.size(), 4);
        QCOMPARE(listed[1]->state(), Peripheral::State::disconnected);
        central.applyBusDisconnected();
        QCOMPARE(events.told.size(), 4);
        QCOMPARE(stderrLines.causes, (QStringList { "left", "bus gone" }));
    }

    // A BlueZ that answers its list and leaves at once gives nothing that stays, and one that answers with an
    // error is said not to answer, once.
    void aBluezThatAnswersBadly_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("answers its list and leaves")
            << int(ScriptedBluez::Answer::listThenLeave) << QStringList { "left" };
        QTest::newRow("answers with an error") << int(ScriptedBluez::Answer::error) << QStringList { "silent" };
    }
    void aBluezThatAnswersBadly()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, said);
        Said stderrLines;
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        ScriptedBluez bluez(static_cast<ScriptedBluez::Answer>(answer));
        QVERIFY(bluez.start(bus.address()));
        BluezCentral central(bus.bus());
        QTRY_VERIFY_WITH_TIMEOUT(stderrLines.causes == said, kBound);
        QCOMPARE(central.state(), Central::State::unsupported);
        QVERIFY(central.retrieveConnectedPeripherals(kBatteryOrInformation).empty());
        heardFromTheBus(bus.bus());
        QCOMPARE(stderrLines.causes, said);
    }

    // A change BlueZ tells while its tree is read counts, though the answer was taken before it (or is an error).
    // The test's BlueZ holds its answer back until the central has taken the change, then answers with the tree as
    // it was asked. `levels`: the levels the connected mice read, one a mouse; a level of -1 is listed and not read
    // (the tree is not known after an error).
    void aChangeToldWhileTheTreeIsReadIsKept_data()
    {
        using Tree = ScriptedBluez::Tree;
        QTest::addColumn<std::optional<Tree>>("answer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("levels");
        const int on = int(Central::State::poweredOn);
        Tree disconnectedMouse = ScriptedBluez::adapterTree();
        disconnectedMouse.insert(QDBusObjectPath(ScriptedBluez::kMousePath), ScriptedBluez::mouse(60, false));
        const std::optional<Tree> mouseAt60 = ScriptedBluez::mouseTree(60);
        QTest::newRow("the adapter and its mouse come")
            << std::optional(Tree()) << QStringList { "adapter comes", "mouse comes at 60" } << on << QList<int> { 60 };
        QTest::newRow("the mouse connects")
            << std::optional(disconnectedMouse) << QStringList { "mouse connects" } << on << QList<int> { 60 };
        QTest::newRow("the mouse goes") << mouseAt60 << QStringList { "mouse goes" } << on << QList<int> {};
        QTest::newRow("the mouse goes and comes back at another level")
            << mouseAt60 << QStringList { "mouse goes", "mouse comes at 45" } << on << QList<int> { 45 };
        QTest::newRow("the mouse's level falls")
            << mouseAt60 << QStringList { "level falls to 40" } << on << QList<int> { 40 };
        QTest::newRow("the radio is switched off")
            << mouseAt60 << QStringList { "radio off" } << int(Central::State::poweredOff) << QList<int> { -1 };
        QTest::newRow("the adapter and its mouse come, and the read ends in an error")
            << std::optional<Tree>() << QStringList { "adapter comes", "mouse comes at 60" } << on << QList<int> { -1 };
    }
    void aChangeToldWhileTheTreeIsReadIsKept()
    {
        QFETCH(std::optional<ScriptedBluez::Tree>, answer);
        QFETCH(QStringList, told);
        QFETCH(int, state);
        QFETCH(QList<int>, levels);
        ScriptedRig rig;
        QVERIFY2(rig.start(), qPrintable(rig.bus.error()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.central->state(), Central::State::unsupported, kBound);
        ScriptedBluez bluez(ScriptedBluez::Answer::hold);
        QVERIFY(bluez.start(rig.bus.address()));
        QVERIFY(bluez.held(QStringLiteral("GetManagedObjects")));

        for (const QString &change : told) {
            if (change == QLatin1String("adapter comes"))
                bluez.tellAdded(ScriptedBluez::kAdapterPath,
                    ScriptedBluez::adapterTree().value(QDBusObjectPath(ScriptedBluez::kAdapterPath)));
            else if (change.startsWith(QLatin1String("mouse comes at ")))
                bluez.tellAdded(ScriptedBluez::kMousePath, ScriptedBluez::mouse(change.section(u' ', -1).toInt()));
            else if (change == QLatin1String("mouse connects"))
                bluez.tellChanged(ScriptedBluez::kMousePath, QStringLiteral("org.bluez.Device1"),
                    { { QStringLiteral("Connected"), true } });
            else if (change == QLatin1String("mouse goes"))
                bluez.tellRemoved(ScriptedBluez::kMousePath,
                    { QStringLiteral("org.bluez.Device1"), QStringLiteral("org.bluez.Battery1") });
            else if (change == QLatin1String("level falls to 40"))
                bluez.tellChanged(ScriptedBluez::kMousePath, QStringLiteral("org.bluez.Battery1"),
                    { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(40)) } });
            else if (change == QLatin1String("radio off"))
                bluez.tellChanged(ScriptedBluez::kAdapterPath, QStringLiteral("org.bluez.Adapter1"),
                    { { QStringLiteral("Powered"), false } });
            else
                QFAIL(qPrintable(change));
        }
        // The central took every change; only then comes the answer, taken before them.
        QVERIFY(bluez.heardBy(rig.bus.bus()));
        QVERIFY(answer ? bluez.answer(QStringLiteral("GetManagedObjects"), QVariant::fromValue(*answer))
                       : bluez.fail(QStringLiteral("GetManagedObjects")));
        QVERIFY(bluez.heardBy(rig.bus.bus()));

        QCOMPARE(int(rig.central->state()), state);
        QCOMPARE(qsizetype(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).size()), levels.size());
        if (!levels.contains(-1)) {
            const std::vector<int> read = rig.levels();
            QCOMPARE(QList<int>(read.begin(), read.end()), levels);
        }
    }

    // An answer BlueZ's owner sends once it gave the name up is not taken, and the next owner's answer is.
    void anAnswerOfAGoneOwnerIsNotTaken()
    {
        Said stderrLines;
        ScriptedRig rig;
        QVERIFY2(rig.start(), qPrintable(rig.bus.error()));
        ScriptedBluez gone(ScriptedBluez::Answer::hold);
        QVERIFY(gone.start(rig.bus.address()));
        QVERIFY(gone.held(QStringLiteral("GetManagedObjects")));
        QVERIFY(gone.giveUpName());
        QTRY_COMPARE_WITH_TIMEOUT(stderrLines.causes, QStringList { "left" }, kBound);
        QVERIFY(gone.answer(QStringLiteral("GetManagedObjects"), QVariant::fromValue(ScriptedBluez::mouseTree(60))));
        QVERIFY(gone.heardBy(rig.bus.bus()));
        QCOMPARE(rig.central->state(), Central::State::unsupported);
        QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());

        ScriptedBluez next(ScriptedBluez::Answer::tree, ScriptedBluez::mouseTree(45));
        QVERIFY(next.start(rig.bus.address()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.central->state(), Central::State::poweredOn, kBound);
        QCOMPARE(rig.levels(), std::vector<int> { 45 });
        QCOMPARE(stderrLines.causes, (QStringList { "left", "back" }));
    }

    // A read over the air asked of an owner that has gone since is no answer to the same read asked of the next
    // owner, over a link made anew: only the next owner's answer is taken.
    void aReadAnswerOfAGoneOwnerIsNotTaken()
    {
        ScriptedRig rig;
        QVERIFY2(rig.start(), qPrintable(rig.bus.error()));
        auto gone = std::make_unique<ScriptedBluez>(ScriptedBluez::Answer::hold);
        QVERIFY(gone->start(rig.bus.address()));
        QVERIFY(gone->answer(QStringLiteral("GetManagedObjects"), QVariant::fromValue(ScriptedBluez::gattMouseTree())));
        auto p = rig.retrieveOne();
        QVERIFY(p && rig.connect(p) && rig.discoverAll(p));
        auto level = rig.characteristic(p, "180F", "2A19");
        QVERIFY(level);
        QSignalSpy updates(p.get(), &Peripheral::valueUpdated);
        p->readValue(level);
        QVERIFY(gone->held(QStringLiteral("ReadValue")));
        QVERIFY(gone->giveUpName());
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), Peripheral::State::disconnected, kBound);

        ScriptedBluez next(ScriptedBluez::Answer::hold);
        QVERIFY(next.start(rig.bus.address()));
        QVERIFY(next.answer(QStringLiteral("GetManagedObjects"), QVariant::fromValue(ScriptedBluez::gattMouseTree())));
        QCOMPARE(rig.retrieveOne(), p);
        QVERIFY(rig.connect(p) && rig.discoverAll(p));
        level = rig.characteristic(p, "180F", "2A19");
        QVERIFY(level);
        p->readValue(level);
        QVERIFY(next.held(QStringLiteral("ReadValue")));

        // The gone owner answers first.
        QVERIFY(gone->answer(QStringLiteral("ReadValue"), QByteArray(1, char(11))));
        QVERIFY(gone->heardBy(rig.bus.bus()));
        QVERIFY(next.answer(QStringLiteral("ReadValue"), QByteArray(1, char(22))));
        QTRY_VERIFY_WITH_TIMEOUT(!updates.isEmpty(), kBound);
        QVERIFY(next.heardBy(rig.bus.bus()));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.front().at(2).toString(), QString());
        QCOMPARE(level->value(), std::optional<QByteArray>(QByteArray(1, char(22))));
    }

    // A read of the tree that gets no answer is said as BlueZ not answering, once; one that ends because BlueZ or
    // the bus left is said as that alone.
    void aTreeReadWithoutAnAnswer_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no answer comes in time") << "timeout" << QStringList { "silent" };
        QTest::newRow("BlueZ leaves the bus before it answers") << "leave" << QStringList { "left" };
        QTest::newRow("the bus goes while BlueZ is asked") << "bus" << QStringList { "bus gone" };
    }
    void aTreeReadWithoutAnAnswer()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, said);
        Said stderrLines;
        ScriptedRig rig;
        QVERIFY2(rig.start(), qPrintable(rig.bus.error()));
        // Asked of the owner that takes the name below, with the wait set before.
        QTRY_COMPARE_WITH_TIMEOUT(rig.central->state(), Central::State::unsupported, kBound);
        if (end == QLatin1String("timeout"))
            rig.central->setTreeReadTimeout(std::chrono::milliseconds(300));
        ScriptedBluez bluez(ScriptedBluez::Answer::hold);
        QVERIFY(bluez.start(rig.bus.address()));
        QVERIFY(bluez.held(QStringLiteral("GetManagedObjects")));
        if (end == QLatin1String("leave"))
            bluez.leave();
        else if (end == QLatin1String("bus"))
            rig.bus.stopDaemon();
        QTRY_COMPARE_WITH_TIMEOUT(stderrLines.causes, said, kBound);
        QCOMPARE(rig.central->state(), Central::State::unsupported);
        QVERIFY(rig.central->retrieveConnectedPeripherals(kBatteryOrInformation).empty());
        heardFromTheBus(rig.bus.bus());
        QCOMPARE(stderrLines.causes, said);
    }

    // A BlueZ that had its objects before it took the name (it tells none of them once it has it) is read afresh.
    void aNewOwnerIsReadAfresh()
    {
        ScriptedRig rig;
        QVERIFY2(rig.start(), qPrintable(rig.bus.error()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.central->state(), Central::State::unsupported, kBound);
        ScriptedBluez bluez(ScriptedBluez::Answer::tree, ScriptedBluez::mouseTree(70));
        QVERIFY(bluez.start(rig.bus.address(), false));
        QVERIFY(bluez.takeName());
        QTRY_COMPARE_WITH_TIMEOUT(rig.central->state(), Central::State::poweredOn, kBound);
        QCOMPARE(rig.levels(), std::vector<int> { 70 });
    }

    void bluezGoesAway()
    {
        Rig rig;
        QVERIFY2(rig.start(), qPrintable(rig.mock.error()));
        QCOMPARE(rig.central->state(), Central::State::poweredOn);
        QSignalSpy states(rig.central.get(), &Central::stateUpdated);
        rig.mock.stop();
        QVERIFY(states.wait(kBound));
        QCOMPARE(rig.central->state(), Central::State::unsupported);
    }
};

QTEST_GUILESS_MAIN(BluezCentralTest)
#include "bluezcentral_test.moc"
