// The application on machines read from sysfs trees copied from real ones, with BlueZ on a private bus
// where Bluetooth takes part: what the status items, their tooltips and the status menu show.
#include "../../platform/bluetooth/tests/bluezmock.h"
#include "../../platform/registry/tests/sysfstree.h"
#include "../../platform/ui/src/dbusmenuexporter_p.h"
#include "apptestsupport.h"
#include "quenby/baseview.h"
#include "quenby/internalviewcontroller.h"
#include "quenby/nameviewcontroller.h"

#include <platform/bluetooth/bluezcentral.h>
#include <platform/registry/sysfspowersources.h>
#include <platform/registry/sysfsregistry.h>
#include <platform/ui/statusitem.h>
#include <tavrin/stringextensions.h>

#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace apptest;

namespace {
// Only a hang reaches it: BlueZ's answers and signals come within moments even on a busy machine.
constexpr int kBound = 30000;

// A machine read from a sysfs tree, installed as the process's registry (as on a real machine).
struct Machine {
    explicit Machine(const QString &root)
        : registry(root)
        , sources(root)
    {
        registry.setBluetoothIcons([](const QString &) { return std::nullopt; });
    }
    platform::SysfsRegistry registry;
    platform::SysfsPowerSources sources;
    platform::ScopedRegistry useRegistry { registry };
    MachineReaders readers { registry, sources };
};

// The status menu's rows as it shows them when opened.
QStringList openedMenu(const AppRig &rig)
{
    rig.delegate->menu()->open();
    const QStringList rows = describe(*rig.delegate);
    rig.delegate->menu()->cancelTracking();
    return rows;
}

const QString kBluezName = QStringLiteral("org.bluez");

// BlueZ on a private bus with one adapter and connected devices that report their level (Battery1); the
// central on it, once powered. A BlueZ that ends a test as it began (on its bus, under its first owner) serves
// the next one once its adapter and devices are gone: a bus and python-dbusmock take a second or more to start
// on a busy machine, and most tests would start both.
class Bluez {
public:
    Bluez()
        : m_mock(std::exchange(s_spare, nullptr))
        , m_started(m_mock != nullptr)
    {
        if (!m_mock)
            m_mock = std::make_unique<BluezMock>();
    }
    ~Bluez()
    {
        central.reset();
        if (m_started && wipe())
            s_spare = std::move(m_mock);
    }
    Bluez(const Bluez &) = delete;
    Bluez &operator=(const Bluez &) = delete;

    /// Ends the BlueZ kept for the next test.
    static void endSpare() { s_spare.reset(); }

    BluezMock &mock() const { return *m_mock; }
    std::unique_ptr<platform::BluezCentral> central;

    bool start()
    {
        if (!m_started && !mock().start())
            return false;
        m_started = true;
        m_owner = mock().bus().interface()->serviceOwner(kBluezName).value();
        mock().addAdapter(QStringLiteral("hci0"));
        central = std::make_unique<platform::BluezCentral>(mock().bus());
        return QTest::qWaitFor([&] { return central->state() == platform::Central::State::poweredOn; }, kBound);
    }
    bool addDevice(const QString &address, const QString &name, const QVariantMap &properties, uchar percentage)
    {
        const QString device = mock().addDevice(address, name);
        mock().update(device, QStringLiteral("org.bluez.Device1"), properties);
        mock().addInterface(device, QStringLiteral("org.bluez.Battery1"),
            { { QStringLiteral("Percentage"), QVariant::fromValue(percentage) } });
        mock().connectDevice(address);
        return mock().error().isEmpty();
    }

private:
    // Whether BlueZ is as it started, its adapter and devices removed: only the object of its agent manager left.
    bool wipe()
    {
        QDBusConnection bus = mock().bus();
        if (!mock().error().isEmpty() || !bus.isConnected() || m_owner.isEmpty()
            || bus.interface()->serviceOwner(kBluezName).value() != m_owner)
            return false;
        QDBusMessage remove = QDBusMessage::createMethodCall(kBluezName, QStringLiteral("/"),
            QStringLiteral("org.bluez.Mock"), QStringLiteral("RemoveAdapterWithDevices"));
        remove << QStringLiteral("hci0");
        if (bus.call(remove).type() != QDBusMessage::ReplyMessage)
            return false;
        const QDBusMessage tree = bus.call(QDBusMessage::createMethodCall(kBluezName, QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects")));
        if (tree.type() != QDBusMessage::ReplyMessage || tree.arguments().size() != 1)
            return false;
        QStringList paths;
        const QDBusArgument objects = tree.arguments().front().value<QDBusArgument>();
        objects.beginMap();
        while (!objects.atEnd()) {
            QDBusObjectPath path;
            QMap<QString, QVariantMap> interfaces;
            objects.beginMapEntry();
            objects >> path >> interfaces;
            objects.endMapEntry();
            paths << path.path();
        }
        objects.endMap();
        return paths == QStringList { QStringLiteral("/org/bluez") };
    }

    static inline std::unique_ptr<BluezMock> s_spare;
    std::unique_ptr<BluezMock> m_mock;
    bool m_started;
    QString m_owner;
};

// BlueZ that has its name on the bus and never answers: asked for its list of devices, it keeps the
// question.
class SilentBluez final : public QDBusVirtualObject {
public:
    bool start(const QString &address)
    {
        static int instances = 0;
        m_name = QStringLiteral("silent-bluez-%1").arg(++instances);
        m_bus = QDBusConnection::connectToBus(address, m_name);
        return m_bus.isConnected() && m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
            && m_bus.registerService(QStringLiteral("org.bluez"));
    }
    ~SilentBluez() override
    {
        if (m_name.isEmpty())
            return;
        m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        asked << message.member();
        return true; // taken, and never answered
    }

    QStringList asked;

private:
    QString m_name;
    QDBusConnection m_bus { QString() };
};

QString serialOf(const QString &address)
{
    return platform::BluezCentral::identifierForAddress(address).toString(QUuid::WithoutBraces).toUpper();
}

// The desktop's Magic Mouse as its two sources show it while the program runs: the kernel's battery of
// its HID device (BlueZ makes the HID device anew, numbered anew, each time the mouse connects) and
// BlueZ's device, renamed by its user. Both start absent; the kernel reads 64 % and BlueZ 70 % unless a
// test says otherwise.
struct MouseSources {
    static inline const QString kAddress = QStringLiteral("3C:A6:F6:41:7E:02");
    static inline const QString kMovedAddress = QStringLiteral("3C:A6:F6:41:7E:03");
    static inline const QString kSupply = QStringLiteral("hid-3c:a6:f6:41:7e:02-battery");
    static inline const QString kUhid = QStringLiteral("devices/virtual/misc/uhid/");

    MouseSources(SysfsTree &t, Bluez &b)
        : tree(t)
        , bluez(b)
    {
    }

    SysfsTree &tree;
    Bluez &bluez;
    int instance = 0x9;
    bool kernel = true;
    bool bluezConnected = false;
    // BlueZ is on the bus (it may be stopped, started again, or lose its bus).
    bool bluezRunning = true;
    QString device;
    int kernelLevel = 64;
    int bluezLevel = 70;

    QString hid() const
    {
        return QStringLiteral("0005:004C:0269.") + QString::number(instance, 16).toUpper().rightJustified(4, u'0');
    }
    QString at(const QString &relative) const { return tree.root() + QLatin1Char('/') + relative; }
    bool setKernelLevel(int level)
    {
        kernelLevel = level;
        return tree.change(
            QStringLiteral("class/power_supply/") + kSupply + QStringLiteral("/capacity"), QString::number(level));
    }
    bool setBluezLevel(int level)
    {
        bluezLevel = level;
        if (device.isEmpty())
            return true;
        bluez.mock().update(device, QStringLiteral("org.bluez.Battery1"),
            { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(level)) } });
        return bluez.mock().error().isEmpty();
    }
    // Changes BlueZ's Device1 properties of the mouse (announced with PropertiesChanged); a property without a
    // value is one BlueZ forgets (announced as invalidated), first.
    bool rename(const QVariantMap &properties)
    {
        QVariantMap changed;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.value().isValid())
                changed.insert(it.key(), it.value());
            else
                bluez.mock().removeProperty(device, QStringLiteral("org.bluez.Device1"), it.key());
        }
        bluez.mock().update(device, QStringLiteral("org.bluez.Device1"), changed);
        return bluez.mock().error().isEmpty();
    }
    // The level of the reading that speaks for the mouse: the kernel's while it reads one.
    bool setShownLevel(int level) { return kernel ? setKernelLevel(level) : setBluezLevel(level); }

    bool removeKernel()
    {
        kernel = false;
        return QFile::remove(at(QStringLiteral("class/power_supply/") + kSupply))
            && QFile::remove(at(QStringLiteral("bus/hid/devices/") + hid()))
            && QDir(at(kUhid + hid())).removeRecursively();
    }
    // The mouse's HID device as the fixture has it, under the next instance number.
    bool addKernel()
    {
        kernel = true;
        ++instance;
        const QString supply = kUhid + hid() + QStringLiteral("/power_supply/") + kSupply;
        return QProcess::execute(QStringLiteral("cp"),
                   { QStringLiteral("-a"),
                       SysfsTree::fixture(QStringLiteral("desktop")) + QLatin1Char('/') + kUhid
                           + QStringLiteral("0005:004C:0269.0009"),
                       at(kUhid + hid()) })
            == 0
            && QFile::remove(at(supply + QStringLiteral("/device")))
            && QFile::link(QStringLiteral("../../../") + hid(), at(supply + QStringLiteral("/device")))
            && QFile::link(QStringLiteral("../../") + supply, at(QStringLiteral("class/power_supply/") + kSupply))
            && QFile::link(QStringLiteral("../../../") + kUhid + hid(), at(QStringLiteral("bus/hid/devices/") + hid()))
            && (kernelLevel == 64 || setKernelLevel(kernelLevel));
    }
    bool connectBluez()
    {
        bluezConnected = true;
        if (!device.isEmpty()) {
            bluez.mock().connectDevice(kAddress);
            return bluez.mock().error().isEmpty();
        }
        return addBluezDevice();
    }
    // BlueZ's object of the mouse, connected, as BlueZ makes it when it starts with the mouse connected.
    bool addBluezDevice()
    {
        device = QStringLiteral("/org/bluez/hci0/dev_3C_A6_F6_41_7E_02");
        return bluez.addDevice(kAddress, QStringLiteral("Magic Mouse"),
            { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1124"), BluezMock::uuid("180F") } },
                { QStringLiteral("Alias"), QStringLiteral("Ana's Mouse") } },
            uchar(bluezLevel));
    }
    // BlueZ on the bus anew (after it stopped, or taking the name over from the one running) with its adapter;
    // the mouse, where it connects again at once, at a level the BlueZ before never gave.
    bool startBluezAgain(bool mouseConnects)
    {
        if (!bluez.mock().startAnother())
            return false;
        bluezRunning = true;
        bluez.mock().addAdapter(QStringLiteral("hci0"));
        bluezLevel -= 15;
        device.clear();
        bluezConnected = mouseConnects;
        return mouseConnects ? addBluezDevice() : bluez.mock().error().isEmpty();
    }
    bool disconnectBluez()
    {
        bluezConnected = false;
        bluez.mock().disconnectDevice(kAddress);
        return bluez.mock().error().isEmpty();
    }
    // BlueZ learns the device's own address (a private one resolved): the same object, another address.
    bool moveBluez()
    {
        bluez.mock().update(
            device, QStringLiteral("org.bluez.Device1"), { { QStringLiteral("Address"), kMovedAddress } });
        return bluez.mock().error().isEmpty();
    }
    bool apply(const QString &step)
    {
        if (step == QLatin1String("kernel+"))
            return addKernel();
        if (step == QLatin1String("kernel-"))
            return removeKernel();
        if (step == QLatin1String("bluez+"))
            return connectBluez();
        if (step == QLatin1String("bluez-"))
            return disconnectBluez();
        if (step == QLatin1String("bluez stops") || step == QLatin1String("bus goes")) {
            bluezRunning = false;
            if (step == QLatin1String("bus goes"))
                bluez.mock().stopBus();
            else
                bluez.mock().stop();
            return true;
        }
        if (step == QLatin1String("bluez starts"))
            return startBluezAgain(bluezConnected);
        if (step == QLatin1String("bluez replaced"))
            return startBluezAgain(false);
        return step == QLatin1String("address") && moveBluez();
    }

    // The mouse's entries in the data model, each as "source name level". Either reading names the mouse
    // by BlueZ's identifier of its address.
    static QStringList entries(const AppRig &rig)
    {
        QStringList found;
        for (const auto &[serial, device] : rig.controller().model().devices()) {
            const bool lowEnergy = dynamic_cast<const fennic::LowEnergyDevice *>(device.get()) != nullptr;
            QString source;
            if (serial == serialOf(kAddress))
                source = lowEnergy ? QStringLiteral("bluez") : QStringLiteral("kernel");
            else if (serial == serialOf(kMovedAddress))
                source = QStringLiteral("moved");
            else
                continue;
            const auto level = device->batteryLevel();
            found << source + QLatin1Char(' ') + device->name() + QLatin1Char(' ')
                    + (level ? QString::number(*level) : QStringLiteral("-"));
        }
        return found;
    }
    // What should be shown now that the sources are as they are.
    QStringList expected(const QString &step) const
    {
        if (step == QLatin1String("address"))
            return { QStringLiteral("moved Ana's Mouse %1").arg(bluezLevel) };
        if (kernel)
            return { QStringLiteral("kernel %1 %2")
                         .arg(bluezHolds() ? QStringLiteral("Ana's Mouse") : QStringLiteral("Magic Mouse"))
                         .arg(kernelLevel) };
        if (bluezHolds())
            return { QStringLiteral("bluez Ana's Mouse %1").arg(bluezLevel) };
        return {};
    }
    // The name the mouse is shown by now.
    QString name() const
    {
        return kernel && !bluezHolds() ? QStringLiteral("Magic Mouse") : QStringLiteral("Ana's Mouse");
    }
    // Whether BlueZ holds the mouse connected now.
    bool bluezHolds() const { return bluezConnected && bluezRunning; }
};

// Whether a picture shows anything at all.
bool blank(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// The status item showing `identifier`.
const olvane::MenuBarItem *itemOf(const AppRig &rig, const QString &identifier)
{
    for (const auto &item : rig.menuBar().items()) {
        if (identifierOf(*item) == identifier)
            return item.get();
    }
    return nullptr;
}

// The tooltips of the status items, by the identifier of what each shows.
std::map<QString, QString> toolTips(const AppRig &rig)
{
    std::map<QString, QString> tips;
    for (const auto &item : rig.menuBar().items())
        tips[identifierOf(*item)] = item->item()->toolTip();
    return tips;
}

// One tick of the timer once BlueZ on `bus` has answered what the last one asked and the answers were taken in, as
// the timer's two seconds let happen; false when they never come to rest.
bool tickWithBluez(AppRig &rig, const QDBusConnection &bus)
{
    const bool answered = allAnswered(bus, kBluezName);
    rig.tick();
    return answered;
}

// Ticks, as the timer does, each once BlueZ has answered the last, until `holds` once everything is answered; false
// if it does not within `ticks` ticks.
bool ticksUntil(AppRig &rig, const QDBusConnection &bus, const std::function<bool()> &holds, int ticks = 10)
{
    for (int tick = 0; tick < ticks; ++tick) {
        if (!allAnswered(bus, kBluezName))
            return false;
        if (holds())
            return true;
        rig.tick();
    }
    return allAnswered(bus, kBluezName) && holds();
}

// Ticks until the status item of `identifier` has this tooltip; false if it never does.
bool showsTip(AppRig &rig, const QDBusConnection &bus, const QString &identifier, const QString &tip)
{
    return ticksUntil(rig, bus, [&] { return toolTips(rig)[identifier] == tip; });
}

// Ticks until the mouse's entries are what its sources give now, then three more; whether they were.
bool settle(AppRig &rig, const MouseSources &mouse, const QString &step)
{
    const QStringList after = mouse.expected(step);
    const QDBusConnection bus = mouse.bluez.mock().bus();
    bool answered = true;
    for (int ticks = 0; ticks < 20 && MouseSources::entries(rig) != after; ++ticks)
        answered = tickWithBluez(rig, bus) && answered;
    for (int ticks = 0; ticks < 3; ++ticks)
        answered = tickWithBluez(rig, bus) && answered;
    return answered && MouseSources::entries(rig) == after;
}

// The desktop whose mouse the kernel and BlueZ may both read, with BlueZ on a private bus and the program
// launched on both; neither reads the mouse yet.
struct MouseDesk {
    /// `settings` as AppRig takes them; false when the desk cannot be set up, the reason in `error`.
    bool launch(const std::function<void()> &settings = {})
    {
        if (!tree.isValid() || !bluez.start() || !mouse.removeKernel()) {
            error = QStringLiteral("the desk could not be set up: ") + bluez.mock().error();
            return false;
        }
        machine = std::make_unique<Machine>(tree.root());
        rig = std::make_unique<AppRig>(settings, bluez.central.get(), &machine->readers);
        rig->startLaunching();
        return true;
    }
    /// One tick after BlueZ's answers to the last one; the mouse's entries then.
    QStringList tick()
    {
        if (!tickWithBluez(*rig, bluez.mock().bus()))
            return { QStringLiteral("BlueZ's answers never came to rest") };
        return MouseSources::entries(*rig);
    }

    SysfsTree tree { QStringLiteral("desktop") };
    Bluez bluez;
    MouseSources mouse { tree, bluez };
    std::unique_ptr<Machine> machine;
    std::unique_ptr<AppRig> rig;
    QString error;
};

// The status menu's row of the device of this name, as describe() gives it; empty when there is none.
QString rowOf(const AppRig &rig, const QString &name)
{
    const QStringList rows = openedMenu(rig);
    for (const QString &row : rows) {
        if (row.startsWith(name + QLatin1Char(' ')))
            return row;
    }
    return {};
}

// The rename sheet of the devices page, for the record the data model holds now under `identifier`.
void renameInTheSheet(AppRig &rig, const QString &identifier, const QString &name)
{
    quenby::NameViewController sheet(rig.controller().model().devices().at(identifier));
    sheet.show();
    sheet.textField()->setText(name);
    sheet.button()->click();
}
}

class MachineReadingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }
    void cleanupTestCase() { Bluez::endSpare(); }

    // BAT0 at 80 % and BAT1 at 2.5 % are one battery at 41 % with the time of both at the rate drawn.
    void twoBatteriesAreOne()
    {
        Machine machine(SysfsTree::fixture(QStringLiteral("t480")));
        AppRig rig({}, nullptr, &machine.readers);
        rig.launch();

        QCOMPARE(toolTips(rig)[kInternal], QStringLiteral("Battery\n41% (Time until empty: 05:09)"));
        QVERIFY(openedMenu(rig).contains(QStringLiteral("Battery 41 % green")));
        rig.delegate->applicationWillTerminate();
    }

    // Batteries held below full on the adapter (a charge limit): neither charging nor going down, so the
    // battery page has no time to show.
    void batteriesHeldOnTheAdapter()
    {
        SysfsTree tree(QStringLiteral("t480"));
        QVERIFY(tree.isValid());
        QCOMPARE(tree.apply({ QStringLiteral("BAT0/status=Not charging"), QStringLiteral("BAT0/power_now=0"),
                                QStringLiteral("BAT1/status=Not charging"), QStringLiteral("AC/online=1") },
                     QStringLiteral("class/power_supply/")),
            QString());
        Machine machine(tree.root());
        AppRig rig({}, nullptr, &machine.readers);
        rig.launch();
        QCOMPARE(toolTips(rig)[kInternal], QStringLiteral("Battery\n41%"));

        quenby::InternalViewController page;
        page.setController(&rig.controller());
        page.update();
        QCOMPARE(page.timeRemaining()->text(), QStringLiteral("-"));
        QCOMPARE(page.amperage()->text(), QStringLiteral("0 mA"));
        rig.delegate->applicationWillTerminate();
    }

    // A classic Bluetooth headset whose level BlueZ reports is listed, with a headset's symbol.
    void headsetIsListed()
    {
        Machine machine(SysfsTree::fixture(QStringLiteral("t480")));
        Bluez bluez;
        QVERIFY2(bluez.start()
                && bluez.addDevice(QStringLiteral("38:18:4C:A1:B2:C3"), QStringLiteral("WH-1000XM3"),
                    { { QStringLiteral("UUIDs"),
                          QStringList { BluezMock::uuid("110B"), BluezMock::uuid("110E"), BluezMock::uuid("111E") } },
                        { QStringLiteral("Class"), QVariant::fromValue(quint32(0x240404)) } },
                    uchar(99)),
            qPrintable(bluez.mock().error()));
        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.startLaunching();
        const QString serial = serialOf(QStringLiteral("38:18:4C:A1:B2:C3"));
        QVERIFY(showsTip(rig, bluez.mock().bus(), serial, QStringLiteral("WH-1000XM3\n99%")));
        QCOMPARE(rig.controller().model().devices().at(serial)->imageName(), QStringLiteral("headphones"));
        QVERIFY(openedMenu(rig).contains(QStringLiteral("WH-1000XM3 99 % green")));
        rig.delegate->applicationWillTerminate();
    }

    // Batteries whose every reading is garbage: the battery has no charge, and its item and row still show
    // it (never blank), with no value for the charge.
    void batteryWithoutAnyReading()
    {
        SysfsTree tree(QStringLiteral("t480"));
        QVERIFY(tree.isValid());
        for (const char *battery : { "BAT0", "BAT1" }) {
            for (const char *attribute : { "capacity", "capacity_level", "energy_now", "energy_full",
                     "energy_full_design", "power_now", "voltage_now", "voltage_min_design", "status", "cycle_count" })
                QVERIFY(tree.change(
                    QStringLiteral("class/power_supply/%1/%2").arg(QLatin1String(battery), QLatin1String(attribute)),
                    QStringLiteral("\xff garbage")));
        }
        Machine machine(tree.root());
        AppRig rig({}, nullptr, &machine.readers);
        rig.launch();

        QVERIFY(rig.controller().internalBattery());
        QVERIFY(!rig.controller().internalBattery()->charge());
        QCOMPARE(toolTips(rig)[kInternal], QStringLiteral("Battery\n\u2013"));
        QVERIFY(openedMenu(rig).contains(QStringLiteral("Battery - green")));
        const auto *item = itemOf(rig, kInternal);
        QVERIFY(item);
        QVERIFY(!blank(item->item()->picture()));
        rig.delegate->applicationWillTerminate();
    }

    // A level BlueZ gives that is no percentage (150) is no level: never a full battery, nor the level
    // before it.
    void impossibleLevelIsNoLevel()
    {
        Machine machine(SysfsTree::fixture(QStringLiteral("t480")));
        Bluez bluez;
        const QString address = QStringLiteral("C8:3D:11:22:33:44");
        QVERIFY2(bluez.start()
                && bluez.addDevice(address, QStringLiteral("K380"),
                    { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1812"), BluezMock::uuid("180F") } },
                        { QStringLiteral("Appearance"), QVariant::fromValue(quint16(0x03C1)) } },
                    uchar(55)),
            qPrintable(bluez.mock().error()));
        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.startLaunching();
        const QString serial = serialOf(address);
        QVERIFY(showsTip(rig, bluez.mock().bus(), serial, QStringLiteral("K380\n55%")));

        bluez.mock().update(QStringLiteral("/org/bluez/hci0/dev_C8_3D_11_22_33_44"),
            QStringLiteral("org.bluez.Battery1"),
            { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(150)) } });
        QVERIFY(showsTip(rig, bluez.mock().bus(), serial, QStringLiteral("K380\n\u2013")));
        QVERIFY(!rig.controller().model().devices().at(serial)->batteryLevel());
        QVERIFY(openedMenu(rig).contains(QStringLiteral("K380 - green")));
        QVERIFY(!blank(itemOf(rig, serial)->item()->picture()));
        rig.delegate->applicationWillTerminate();
    }

    // A touchpad behind a Logitech receiver whose battery tells only a level word is listed at the word's
    // share, and "Low" at the threshold gives the low-battery notice.
    void levelWordAlertsAtTheThreshold()
    {
        AllowedNotifications allowed;
        auto &notifications = allowed.center;
        SysfsTree tree(QStringLiteral("unifying"));
        QVERIFY(tree.isValid());
        Machine machine(tree.root());
        AppRig rig(
            [] {
                quenby::Settings::setEnableNotifications(true);
                quenby::Settings::setThreshold(10);
            },
            nullptr, &machine.readers);
        rig.launch();
        const QString serial = QStringLiteral("4d5a2022");
        QCOMPARE(toolTips(rig)[serial], QStringLiteral("Logitech T650\n55%"));

        QVERIFY(tree.change(tree.supplyPath(QStringLiteral("hidpp_battery_3"), QStringLiteral("capacity_level"))
                                .mid(tree.root().size() + 1),
            QStringLiteral("Low")));
        rig.tick();
        QCOMPARE(toolTips(rig)[serial], QStringLiteral("Logitech T650\n10%"));
        const QStringList rows = openedMenu(rig);
        QVERIFY2(rows.contains(QStringLiteral("Logitech T650 10 % green")), qPrintable(rows.join(u'|')));
        QVERIFY(QueuedCalls().runUntilIdle());
        QCOMPARE(notifications.requests().size(), 1);
        QCOMPARE(notifications.requests().front().content.body,
            QStringLiteral("\u2068Logitech T650\u2069 has 10 % battery left."));
        rig.delegate->applicationWillTerminate();
    }

    // A mouse whose battery the kernel and BlueZ both read is one entry at every refresh, whichever source
    // comes or goes first: the kernel's while it reads a level, with BlueZ's name for the device while
    // BlueZ holds it, and BlueZ's when the kernel's battery goes.
    void oneEntryInEveryOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("BlueZ first, then the kernel (a reconnect)") << QStringList { "bluez+", "kernel+" };
        QTest::newRow("the kernel first, then BlueZ") << QStringList { "kernel+", "bluez+" };
        QTest::newRow("the kernel leaves while BlueZ stays") << QStringList { "bluez+", "kernel+", "kernel-" };
        QTest::newRow("BlueZ leaves while the kernel stays") << QStringList { "bluez+", "kernel+", "bluez-" };
        QTest::newRow("BlueZ's address changes") << QStringList { "bluez+", "address" };
        QTest::newRow("reconnect with a new HID instance number")
            << QStringList { "kernel+", "bluez+", "kernel-", "bluez-", "bluez+", "kernel+" };
    }
    void oneEntryInEveryOrder()
    {
        QFETCH(QStringList, steps);

        MouseDesk desk;
        QVERIFY2(desk.launch(), qPrintable(desk.error));
        AppRig &rig = *desk.rig;
        MouseSources &mouse = desk.mouse;
        const auto tick = [&] { return desk.tick(); };

        QStringList before;
        for (const QString &step : steps) {
            QVERIFY2(mouse.apply(step), qPrintable(step));
            const QStringList after = mouse.expected(step);
            // A device shown before and after the step stays one entry throughout; one whose address
            // changes is a new peripheral, made and connected on the next ticks.
            const bool stays = !before.isEmpty() && !after.isEmpty() && step != QLatin1String("address");
            QStringList shown;
            for (int ticks = 0; ticks < 20 && shown != after; ++ticks) {
                shown = tick();
                QVERIFY2(shown.size() <= 1, qPrintable(step + QStringLiteral(": ") + shown.join(QStringLiteral(", "))));
                QVERIFY2(!stays || shown.size() == 1, qPrintable(step + QStringLiteral(": shown nowhere")));
            }
            QCOMPARE(shown, after);
            for (int ticks = 0; ticks < 3; ++ticks)
                QCOMPARE(tick(), after);
            // Whichever source speaks, the device's status item stands for the one device: hosts keep
            // what the user chose for it under that.
            if (!after.isEmpty()) {
                const QString address = after.front().startsWith(QStringLiteral("moved")) ? MouseSources::kMovedAddress
                                                                                          : MouseSources::kAddress;
                QStringList identifiers;
                for (const auto &item : rig.menuBar().items())
                    identifiers << item->item()->identifier();
                QVERIFY2(identifiers.contains(QStringLiteral("device-") + serialOf(address)),
                    qPrintable(identifiers.join(QLatin1Char(' '))));
                // The item is as wide as its view, whichever reading's record the view shows.
                const olvane::MenuBarItem *item = itemOf(rig, serialOf(address));
                QVERIFY(item);
                const auto *view = qobject_cast<const quenby::BaseView *>(item->views().value(0));
                QVERIFY(view);
                QCOMPARE(item->length(), view->itemWidth());
            }
            before = after;
        }
        rig.delegate->applicationWillTerminate();
    }

    // BlueZ stopped and started again (the mouse connecting again at once), taken over by a new BlueZ that the
    // mouse connects to later, or gone with its bus while the program runs; the kernel reading the mouse too or
    // not, its battery coming or going while BlueZ is away. Each step follows the last within a refresh or two,
    // as a restart does. What BlueZ gave (its reading, its name for the mouse) is gone at the first refresh
    // after BlueZ left and shows nowhere while it is away, while the kernel's reading stays; the mouse a new
    // BlueZ holds is back by the second refresh after that BlueZ listed it, never at the level of the one before.
    void bluezLeavesAndComesBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("BlueZ alone: stopped, then started again")
            << QStringList { "bluez+", "bluez stops", "bluez starts" };
        QTest::newRow("the kernel reads it too: BlueZ stopped, then started again")
            << QStringList { "kernel+", "bluez+", "bluez stops", "bluez starts" };
        QTest::newRow("BlueZ stopped, the kernel's battery comes meanwhile")
            << QStringList { "bluez+", "bluez stops", "kernel+", "bluez starts" };
        QTest::newRow("BlueZ stopped, the kernel's battery goes meanwhile")
            << QStringList { "bluez+", "kernel+", "bluez stops", "kernel-", "bluez starts" };
        QTest::newRow("a new BlueZ takes the name over, the mouse connects to it later")
            << QStringList { "bluez+", "bluez replaced", "bluez+" };
        QTest::newRow("the kernel reads it too: the bus goes") << QStringList { "kernel+", "bluez+", "bus goes" };
        QTest::newRow("BlueZ alone: the bus goes") << QStringList { "bluez+", "bus goes" };
    }
    void bluezLeavesAndComesBack()
    {
        QFETCH(QStringList, steps);

        MouseDesk desk;
        QVERIFY2(desk.launch(), qPrintable(desk.error));
        AppRig &rig = *desk.rig;
        MouseSources &mouse = desk.mouse;
        Bluez &bluez = desk.bluez;
        const platform::Central &central = *bluez.central;
        const auto &finder = static_cast<quenby::Controller &>(rig.controller()).lowEnergyFinder();
        const QString identifier = serialOf(MouseSources::kAddress);
        const auto finderHoldsTheMouse = [&] {
            return std::any_of(finder.devices().begin(), finder.devices().end(),
                [&](const auto &record) { return record->serial() == identifier; });
        };
        const auto bluezListsTheMouse = [&] {
            return central.state() == platform::Central::State::poweredOn
                && !bluez.central->retrieveConnectedPeripherals({ platform::BluetoothUuid::fromShort(0x180F) }).empty();
        };
        // What a refresh showed that it must not: while BlueZ is away, anything it gave (its reading, its name for
        // the mouse); once it left, the level it gave last.
        QStringList faults;
        std::optional<int> goneLevel;
        const auto tick = [&](const QString &step) {
            const QStringList shown = desk.tick();
            const QString line = shown.join(u'|');
            if ((!mouse.bluezRunning && line.contains(QLatin1String("Ana's Mouse")))
                || (goneLevel && shown.contains(QStringLiteral("bluez Ana's Mouse %1").arg(*goneLevel))))
                faults << step + QStringLiteral(": ") + line;
            return shown;
        };

        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            if (step == QLatin1String("bluez stops") || step == QLatin1String("bluez replaced")
                || step == QLatin1String("bus goes"))
                goneLevel = mouse.bluezLevel;
            QVERIFY2(mouse.apply(step), qPrintable(step + QStringLiteral(": ") + bluez.mock().error()));
            const QStringList after = mouse.expected(step);
            const QString context = step + QStringLiteral(": ") + MouseSources::entries(rig).join(u'|');
            if (step == QLatin1String("bluez stops") || step == QLatin1String("bus goes")) {
                QVERIFY2(
                    QTest::qWaitFor([&] { return central.state() == platform::Central::State::unsupported; }, kBound),
                    qPrintable(context));
                QCOMPARE(tick(step), after);
            } else if (step == QLatin1String("bluez replaced")) {
                // The one before let go of the mouse at once; the new one does not hold it yet.
                QVERIFY2(QTest::qWaitFor([&] { return !finderHoldsTheMouse(); }, kBound), qPrintable(context));
                QCOMPARE(tick(step), after);
            } else if (step == QLatin1String("bluez starts") || step == QLatin1String("bluez+")) {
                QVERIFY2(QTest::qWaitFor(bluezListsTheMouse, kBound), qPrintable(context));
                QStringList shown = tick(step);
                if (shown != after)
                    shown = tick(step);
                QCOMPARE(shown, after);
            } else {
                QStringList shown;
                for (int ticks = 0; ticks < 20 && shown != after; ++ticks)
                    shown = tick(step);
                QCOMPARE(shown, after);
            }
            // The next step comes a refresh later, as a restart or a reconnection does, or at once after BlueZ
            // left; the last one stays.
            const bool left = goneLevel && !mouse.bluezRunning;
            const int settled = i + 1 == steps.size() ? 3 : (left ? 0 : 1);
            for (int ticks = 0; ticks < settled; ++ticks)
                QCOMPARE(tick(step), after);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
            // Whichever reading speaks, the mouse's status item stands for the one device.
            QVERIFY2(after.isEmpty() || itemOf(rig, identifier), qPrintable(step));
        }
        rig.delegate->applicationWillTerminate();
    }

    // What the user chose for the mouse while one of its readings spoke holds when the other speaks: its
    // status item stays hidden, its own name stays, and a low-battery notice given is not given again
    // (the next one comes at the next step down). "choose" makes the choice, "lower" takes the level of
    // the reading that speaks down to 14 %.
    void choicesFollowTheAccessory_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("steps");
        const QStringList kernelThenBluez { "kernel+", "choose", "bluez+", "kernel-" };
        const QStringList bluezThenKernel { "bluez+", "choose", "kernel+" };
        const QStringList kernelGoesAndComesBack { "kernel+", "bluez+", "choose", "kernel-", "kernel+" };
        for (const char *choice : { "hide", "name", "alert" }) {
            const QStringList last = qstrcmp(choice, "alert") == 0 ? QStringList { "lower" } : QStringList {};
            QTest::addRow("%s: the kernel, then BlueZ alone", choice)
                << QString::fromLatin1(choice) << kernelThenBluez + last;
            QTest::addRow("%s: BlueZ, then the kernel (a reconnect)", choice)
                << QString::fromLatin1(choice) << bluezThenKernel + last;
            QTest::addRow("%s: the kernel's battery goes and comes back", choice)
                << QString::fromLatin1(choice) << kernelGoesAndComesBack + last;
        }
    }
    void choicesFollowTheAccessory()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, steps);

        AllowedNotifications allowed;
        auto &notifications = allowed.center;
        MouseDesk desk;
        QVERIFY2(desk.launch([] { quenby::Settings::setEnableNotifications(true); }), qPrintable(desk.error));
        AppRig &rig = *desk.rig;
        MouseSources &mouse = desk.mouse;
        if (choice == QLatin1String("alert")) {
            // Both low: the first reading's level is notified, the second's one step down is not.
            mouse.kernelLevel = 17;
            mouse.bluezLevel = 16;
        }
        const QString identifier = serialOf(MouseSources::kAddress);
        const QString ownName = QStringLiteral("Office Mouse");
        const QDBusConnection bus = desk.bluez.mock().bus();

        bool chosen = false;
        for (const QString &step : steps) {
            if (step == QLatin1String("choose")) {
                chosen = true;
                if (choice == QLatin1String("hide")) {
                    rig.delegate->menu()->open();
                    platform::ui::MenuItem *row = rowShowing(*rig.delegate, mouse.name());
                    QVERIFY(row);
                    rig.delegate->menu()->clickItem(row);
                    platform::MainQueue::drain();
                } else if (choice == QLatin1String("name")) {
                    renameInTheSheet(rig, identifier, ownName);
                }
                QVERIFY(tickWithBluez(rig, bus));
            } else if (step == QLatin1String("lower")) {
                QVERIFY(mouse.setShownLevel(14));
                const bool noticed = ticksUntil(rig, bus, [&] { return notifications.requests().size() == 2; });
                QVERIFY2(noticed, qPrintable(QString::number(notifications.requests().size())));
                QCOMPARE(notifications.requests().back().content.body,
                    QStringLiteral("\u2068%1\u2069 has 14 % battery left.").arg(mouse.name()));
                continue;
            } else {
                QVERIFY2(mouse.apply(step), qPrintable(step));
                QVERIFY2(settle(rig, mouse, step),
                    qPrintable(step + QStringLiteral(": ") + MouseSources::entries(rig).join(u'|')));
            }
            if (!chosen)
                continue;
            const QString context = step + QStringLiteral(": ") + MouseSources::entries(rig).join(u'|');
            const olvane::MenuBarItem *item = itemOf(rig, identifier);
            if (choice == QLatin1String("hide")) {
                QVERIFY2(!item, qPrintable(context));
                QVERIFY2(rowOf(rig, mouse.name()).endsWith(QStringLiteral(" red")), qPrintable(context));
            } else if (choice == QLatin1String("name")) {
                QVERIFY2(item, qPrintable(context));
                QCOMPARE(item->item()->title(), ownName);
                QVERIFY2(item->item()->toolTip().startsWith(ownName + QLatin1Char('\n')), qPrintable(context));
            } else {
                QVERIFY(allAnswered(bus, kBluezName));
                QCOMPARE(notifications.requests().size(), std::size_t(1));
            }
        }
        rig.delegate->applicationWillTerminate();
    }

    // The user renames the mouse in the desktop's Bluetooth settings while it is connected (BlueZ's
    // Alias changes): one refresh later its menu row, its status item's title and tooltip and a
    // low-battery notice of that refresh carry the new name, whether BlueZ alone reads it or the kernel
    // reads it too; and the name stays when the kernel's battery goes. Without an Alias the Name stands,
    // without either the name it had; an Alias of 10,000 characters is cut to a Bluetooth name's size. The
    // user's Alias cleared where BlueZ has no Name (BlueZ then gives the address with dashes) leaves the
    // mouse named by its Model Number, which it has none of: "Unknown", or the kernel's name.
    void renameShowsWithinOneRefresh_data()
    {
        QTest::addColumn<bool>("kernelToo");
        QTest::addColumn<QVariantList>("changes"); // of Device1's properties, one a refresh
        // The name after each; then, where it differs, the name once the kernel's battery goes.
        QTest::addColumn<QStringList>("shown");

        const QVariantMap renamed { { QStringLiteral("Alias"), QStringLiteral("Desk Mouse") } };
        const QVariantMap long_ { { QStringLiteral("Alias"), QString(10000, u'x') } };
        const QString cut = QString(247, u'x') + QChar(0x2026);
        QTest::newRow("BlueZ alone: renamed") << false << QVariantList { renamed } << QStringList { "Desk Mouse" };
        QTest::newRow("BlueZ alone: Alias emptied, the Name")
            << false << QVariantList { renamed, QVariantMap { { "Alias", QString() } } }
            << QStringList { "Desk Mouse", "Magic Mouse" };
        QTest::newRow("BlueZ alone: Alias and Name emptied, the name it had")
            << false << QVariantList { renamed, QVariantMap { { "Alias", QString() }, { "Name", QString() } } }
            << QStringList { "Desk Mouse", "Desk Mouse" };
        QTest::newRow("BlueZ alone: an Alias of 10,000 characters")
            << false << QVariantList { long_ } << QStringList { cut };
        QTest::newRow("both read: renamed") << true << QVariantList { renamed } << QStringList { "Desk Mouse" };
        QTest::newRow("both read: an Alias of 10,000 characters")
            << true << QVariantList { long_ } << QStringList { cut };
        const QVariantMap namedWithoutName { { QStringLiteral("Name"), QVariant() },
            { QStringLiteral("Alias"), QStringLiteral("Desk Mouse") } };
        const QVariantMap cleared { { QStringLiteral("Alias"), QStringLiteral("3C-A6-F6-41-7E-02") } };
        QTest::newRow("BlueZ alone, no Name: Alias cleared")
            << false << QVariantList { namedWithoutName, cleared } << QStringList { "Desk Mouse", "Unknown" };
        QTest::newRow("both read, no Name: Alias cleared") << true << QVariantList { namedWithoutName, cleared }
                                                           << QStringList { "Desk Mouse", "Magic Mouse", "Unknown" };
    }
    void renameShowsWithinOneRefresh()
    {
        QFETCH(bool, kernelToo);
        QFETCH(QVariantList, changes);
        QFETCH(QStringList, shown);

        AllowedNotifications allowed;
        auto &notifications = allowed.center;
        MouseDesk desk;
        QVERIFY2(desk.launch([] { quenby::Settings::setEnableNotifications(true); }), qPrintable(desk.error));
        AppRig &rig = *desk.rig;
        MouseSources &mouse = desk.mouse;
        const QDBusConnection bus = desk.bluez.mock().bus();
        QVERIFY(mouse.apply(QStringLiteral("bluez+")));
        QVERIFY(settle(rig, mouse, QStringLiteral("bluez+")));
        if (kernelToo) {
            QVERIFY(mouse.apply(QStringLiteral("kernel+")));
            QVERIFY(settle(rig, mouse, QStringLiteral("kernel+")));
        }
        const QString identifier = serialOf(MouseSources::kAddress);
        QVERIFY(itemOf(rig, identifier));
        QVERIFY(notifications.requests().empty());

        for (qsizetype i = 0; i < changes.size(); ++i) {
            const QString name = shown.at(i);
            // The first change comes with a low level, so that refresh gives a notice.
            if (i == 0)
                QVERIFY(mouse.setShownLevel(15));
            const int level = i == 0 ? 15 : (kernelToo ? mouse.kernelLevel : mouse.bluezLevel);
            // One refresh once the rename has reached the program (BlueZ's signal, from the event loop).
            const auto peripheralName = [&] {
                for (const auto &record :
                    static_cast<quenby::Controller &>(rig.controller()).lowEnergyFinder().devices()) {
                    if (record->serial() == identifier && record->peripheral())
                        return record->peripheral()->name();
                }
                return std::optional<QString>();
            };
            const auto before = peripheralName();
            QVERIFY(mouse.rename(changes.at(i).toMap()));
            QVERIFY(allAnswered(bus, kBluezName));
            QVERIFY(peripheralName() != before);
            if (!kernelToo)
                QCOMPARE(rig.controller().model().devices().at(identifier)->batteryLevel(),
                    std::optional<std::uint8_t>(std::uint8_t(level)));
            rig.tick();

            QCOMPARE(rowOf(rig, name), QStringLiteral("%1 %2 % green").arg(name).arg(level));
            const olvane::MenuBarItem *item = itemOf(rig, identifier);
            QVERIFY(item);
            QCOMPARE(item->item()->title(), name);
            QCOMPARE(item->item()->toolTip(), QStringLiteral("%1\n%2%").arg(name).arg(level));
            if (i == 0) {
                QVERIFY(allAnswered(bus, kBluezName));
                QCOMPARE(notifications.requests().size(), std::size_t(1));
                QCOMPARE(notifications.requests().front().content.body,
                    QStringLiteral("\u2068%1\u2069 has 15 % battery left.").arg(name));
            }
        }
        if (kernelToo) {
            // BlueZ's reading takes over with its name for the mouse as it is now.
            QVERIFY(mouse.apply(QStringLiteral("kernel-")));
            for (int ticks = 0;
                 ticks < 20 && MouseSources::entries(rig).join(QString()).startsWith(QLatin1String("kernel")); ++ticks)
                QVERIFY(tickWithBluez(rig, bus));
            QVERIFY(tickWithBluez(rig, bus));
            const QString name = shown.back();
            QVERIFY(shown.size() == changes.size() || shown.size() == changes.size() + 1);
            QCOMPARE(MouseSources::entries(rig), QStringList { QStringLiteral("bluez %1 70").arg(name) });
            QCOMPARE(itemOf(rig, identifier)->item()->title(), name);
            QVERIFY(!rowOf(rig, name).isEmpty());
        }
        rig.delegate->applicationWillTerminate();
    }

    // A device's name may hold line breaks, tabs, direction overrides and other control characters (a
    // device advertises what it likes, and anyone on the bus may set an Alias). Its status item's title
    // and tooltip, its menu row (also as the desktop's menu host reads it), the application icon's tooltip
    // and its low-battery notice show it as one line, and the notice keeps it from reordering the
    // sentence. A name the user gave it in this program is shown the same way and stays stored as given.
    void namesShowAsOneLine_data()
    {
        QTest::addColumn<QString>("alias"); // BlueZ's Name and Alias of the device
        QTest::addColumn<QString>("custom"); // the user's name for it here; empty: none
        QTest::addColumn<QString>("title"); // its status item's title
        QTest::addColumn<QString>("name"); // its menu row's and its notice's name
        QTest::newRow("a line break and a right-to-left override") << "Desk\nMouse \u202E2 yeK"
                                                                   << ""
                                                                   << "Desk Mouse 2 yeK"
                                                                   << "Desk Mouse 2 yeK";
        QTest::newRow("tabs, C1 controls, runs of spaces") << "\tDesk\t\tMouse \u0085\u009B  "
                                                           << ""
                                                           << "Desk Mouse"
                                                           << "Desk Mouse";
        QTest::newRow("an underscore and a right-to-left name") << "\u202B\u05E2\u05DB\u05D1\u05E8_2\u202C"
                                                                << ""
                                                                << "\u05E2\u05DB\u05D1\u05E8_2"
                                                                << "\u05E2\u05DB\u05D1\u05E8_2";
        QTest::newRow("the user's name with a line break") << "Desk Mouse"
                                                           << "Ana's\r\nmouse\u200F"
                                                           << "Ana's mouse"
                                                           << "Desk Mouse";
        const QString longName = QStringLiteral("Long ").repeated(2000);
        QTest::newRow("the user's name of 10,000 characters, cut")
            << "Desk Mouse" << longName << longName.left(tavrin::StringExtensions::kMaxNameLength - 1) + QChar(0x2026)
            << "Desk Mouse";
        QTest::newRow("the user's name shows as nothing: the device's") << "Desk\nMouse"
                                                                        << "\r\n\u202E"
                                                                        << "Desk Mouse"
                                                                        << "Desk Mouse";
    }
    void namesShowAsOneLine()
    {
        QFETCH(QString, alias);
        QFETCH(QString, custom);
        QFETCH(QString, title);
        QFETCH(QString, name);

        AllowedNotifications allowed;
        Machine machine(SysfsTree::fixture(QStringLiteral("t480")));
        Bluez bluez;
        const QString address = QStringLiteral("DC:2C:26:0A:1B:3F");
        const QString serial = serialOf(address);
        QVERIFY2(bluez.start()
                && bluez.addDevice(address, alias,
                    { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1812"), BluezMock::uuid("180F") } } },
                    uchar(15)),
            qPrintable(bluez.mock().error()));
        const QString namesKey = QString::fromLatin1(quenby::kCustomNamesKey);
        const platform::Value stored(platform::Value::Dictionary { { serial, platform::Value(custom) } });
        AppRig rig(
            [&] {
                quenby::Settings::setEnableNotifications(true);
                if (!custom.isEmpty())
                    platform::UserDefaults::standard().set(namesKey, stored);
            },
            bluez.central.get(), &machine.readers);
        rig.startLaunching();
        QVERIFY(showsTip(rig, bluez.mock().bus(), serial, title + QStringLiteral("\n15%")));
        QCOMPARE(itemOf(rig, serial)->item()->title(), title);

        const QString row = QStringLiteral("%1 15 % green").arg(name);
        QVERIFY2(openedMenu(rig).contains(row), qPrintable(openedMenu(rig).join(u'|')));
        platform::ui::DBusMenuExporter exporter;
        exporter.setMenu(rig.delegate->menu());
        QStringList labels;
        for (const auto &child : exporter.layout(0, -1, {}).children)
            labels << child.properties.value(QStringLiteral("label")).toString();
        // The host reads "_" as the mark of an access key: the name's own is written twice.
        const QString label = QString(name).replace(u'_', QStringLiteral("__")) + QStringLiteral("  15 %");
        QVERIFY2(labels.contains(label), qPrintable(labels.join(u'|')));

        // The machine's headset is low too: the mouse's notice is one of two.
        QCOMPARE(allowed.bodies().size(), 2);
        QVERIFY2(allowed.bodies().contains(QStringLiteral("\u2068%1\u2069 has 15 % battery left.").arg(name)),
            qPrintable(allowed.bodies().join(u'|')));

        quenby::Settings::setAppMode(2);
        rig.delegate->modeChanged();
        const QStringList lines = rig.menuBar().firstItem()->item()->toolTip().split(u'\n');
        QVERIFY2(lines.contains(title + QStringLiteral(": 15%")), qPrintable(lines.join(u'|')));

        QCOMPARE(platform::UserDefaults::standard().value(namesKey),
            custom.isEmpty() ? std::nullopt : std::optional<platform::Value>(stored));
        rig.delegate->applicationWillTerminate();
    }

    // A settings file of an earlier version holds the mouse's choices under the address the kernel named
    // it by (in lower case as the kernel writes it, or upper case), or under BlueZ's identifier: the
    // mouse is hidden or named whichever reading speaks. Showing it again or renaming it leaves no entry
    // under another form that would bring the old choice back; other devices' entries and entries that
    // are not texts stay.
    void choicesOfEarlierVersionsApply_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("appIcon"); // every device in the application icon's tooltip
        for (const char *choice : { "hide", "name" }) {
            QTest::addRow("%s under the address", choice) << QStringLiteral("3c:a6:f6:41:7e:02") << choice << false;
            QTest::addRow("%s under the address in upper case", choice) << MouseSources::kAddress << choice << false;
            QTest::addRow("%s under the identifier", choice) << serialOf(MouseSources::kAddress) << choice << false;
            QTest::addRow("%s under the address, the application icon", choice)
                << QStringLiteral("3c:a6:f6:41:7e:02") << choice << true;
        }
    }
    void choicesOfEarlierVersionsApply()
    {
        QFETCH(QString, stored);
        QFETCH(QString, choice);
        QFETCH(bool, appIcon);
        using platform::Value;

        const QString ignoredKey = QString::fromLatin1(quenby::kIgnoredDevicesKey);
        const QString namesKey = QString::fromLatin1(quenby::kCustomNamesKey);
        const Value::Array otherIgnored { Value(QStringLiteral("4d5a2022")), Value(7) };
        const Value::Dictionary otherNames { { QStringLiteral("4d5a2022"), Value(QStringLiteral("Pad")) },
            { QStringLiteral("odd"), Value(Value::Array {}) } };
        const auto storedEarlier = [&] {
            platform::UserDefaults &defaults = platform::UserDefaults::standard();
            Value::Array ignored = otherIgnored;
            Value::Dictionary names = otherNames;
            if (choice == QLatin1String("hide"))
                ignored.insert(ignored.begin() + 1, Value(stored));
            else
                names[stored] = Value(QStringLiteral("Old Name"));
            defaults.set(ignoredKey, Value(ignored));
            defaults.set(namesKey, Value(names));
            if (appIcon)
                quenby::Settings::setAppMode(2);
        };
        MouseDesk desk;
        QVERIFY2(desk.launch(storedEarlier), qPrintable(desk.error));
        AppRig &rig = *desk.rig;
        MouseSources &mouse = desk.mouse;
        const QString identifier = serialOf(MouseSources::kAddress);
        // The name the status bar shows the mouse by: its item's title, or its line in the application
        // icon's tooltip; empty when it is not shown.
        const auto shownAs = [&]() -> QString {
            if (!appIcon) {
                const olvane::MenuBarItem *item = itemOf(rig, identifier);
                return item ? item->item()->title() : QString();
            }
            const QStringList lines = toolTips(rig)[QString()].split(QLatin1Char('\n'));
            for (const QString &name : { QStringLiteral("Old Name"), QStringLiteral("New Name"), mouse.name() }) {
                if (lines.contains(
                        QStringLiteral("%1: %2%").arg(name).arg(mouse.kernel ? mouse.kernelLevel : mouse.bluezLevel)))
                    return name;
            }
            return QString();
        };
        const auto holds = [&](const QString &step) {
            if (choice == QLatin1String("hide")) {
                QVERIFY2(shownAs().isEmpty(), qPrintable(step));
                QVERIFY2(rowOf(rig, mouse.name()).endsWith(QStringLiteral(" red")), qPrintable(step));
            } else {
                QCOMPARE(shownAs(), QStringLiteral("Old Name"));
            }
        };

        for (const QString &step : { QStringLiteral("kernel+"), QStringLiteral("bluez+"), QStringLiteral("kernel-") }) {
            QVERIFY(mouse.apply(step));
            QVERIFY(settle(rig, mouse, step));
            holds(step);
            if (QTest::currentTestFailed())
                return;
        }

        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        if (choice == QLatin1String("hide")) {
            rig.delegate->menu()->open();
            platform::ui::MenuItem *row = rowShowing(*rig.delegate, mouse.name());
            QVERIFY(row);
            rig.delegate->menu()->clickItem(row);
            platform::MainQueue::drain();
            QCOMPARE(defaults.value(ignoredKey), std::optional<Value>(Value(otherIgnored)));
        } else {
            renameInTheSheet(rig, identifier, QStringLiteral("New Name"));
            Value::Dictionary expected = otherNames;
            expected[identifier] = Value(QStringLiteral("New Name"));
            QCOMPARE(defaults.value(namesKey), std::optional<Value>(Value(expected)));
        }
        // The new choice holds whichever reading speaks.
        for (const QString &step : { QStringLiteral("kernel+"), QStringLiteral("bluez-") }) {
            QVERIFY(mouse.apply(step));
            QVERIFY(settle(rig, mouse, step));
            QCOMPARE(shownAs(), choice == QLatin1String("hide") ? mouse.name() : QStringLiteral("New Name"));
        }
        if (choice == QLatin1String("name")) {
            // An empty name gives the device its own name back, and no other form keeps the old one.
            renameInTheSheet(rig, identifier, QString());
            QCOMPARE(defaults.value(namesKey), std::optional<Value>(Value(otherNames)));
            QVERIFY(tickWithBluez(rig, desk.bluez.mock().bus()));
            QCOMPARE(shownAs(), mouse.name());
        }
        rig.delegate->applicationWillTerminate();
    }

    // The desktop's mouse, which the kernel and BlueZ both read, is low when the program starts. Its first
    // status item and its one notice name it as every later refresh does: by BlueZ's name (the Alias its
    // user gave it), never by the kernel's model name, so the first refresh waits for BlueZ's list of
    // devices. Without BlueZ on the bus, or with a BlueZ the bus could start but nobody did, the start
    // does not wait; a BlueZ that never answers holds it about a second, and the kernel's name stands.
    void theFirstNoticeNamesTheDeviceAsTheTrayDoes_data()
    {
        using State = platform::Central::State;
        QTest::addColumn<QString>("bluez");
        QTest::addColumn<QString>("name"); // of the first item and of every notice
        QTest::addColumn<State>("known"); // what the radio was known to be at the first refresh
        QTest::newRow("BlueZ answers") << "answers"
                                       << "Desk Mouse" << State::poweredOn;
        QTest::newRow("no BlueZ on the bus") << "absent"
                                             << "Fancy BT mouse" << State::unsupported;
        QTest::newRow("BlueZ the bus could start, not running") << "startable"
                                                                << "Fancy BT mouse" << State::unsupported;
        QTest::newRow("BlueZ never answers") << "silent"
                                             << "Fancy BT mouse" << State::unknown;
    }
    void theFirstNoticeNamesTheDeviceAsTheTrayDoes()
    {
        QFETCH(QString, bluez);
        QFETCH(QString, name);
        QFETCH(platform::Central::State, known);

        AllowedNotifications allowed;
        auto &notifications = allowed.center;
        SysfsTree tree(QStringLiteral("desktop"));
        QVERIFY(tree.isValid());
        const QString supply = QStringLiteral("class/power_supply/") + MouseSources::kSupply;
        QVERIFY(tree.change(supply + QStringLiteral("/model_name"), QStringLiteral("Fancy BT mouse")));
        QVERIFY(tree.change(supply + QStringLiteral("/capacity"), QStringLiteral("15")));
        Machine machine(tree.root());

        BluezMock mock;
        DBusMock bare;
        SilentBluez silent;
        QTemporaryDir services;
        QDBusConnection bus { QString() };
        if (bluez == QLatin1String("answers")) {
            QVERIFY2(mock.start(), qPrintable(mock.error()));
            mock.addAdapter(QStringLiteral("hci0"));
            const QString device = mock.addDevice(MouseSources::kAddress, QStringLiteral("Magic Mouse"));
            mock.update(device, QStringLiteral("org.bluez.Device1"),
                { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1124"), BluezMock::uuid("180F") } },
                    { QStringLiteral("Alias"), QStringLiteral("Desk Mouse") } });
            mock.addInterface(device, QStringLiteral("org.bluez.Battery1"),
                { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(70)) } });
            mock.connectDevice(MouseSources::kAddress);
            QVERIFY2(mock.error().isEmpty(), qPrintable(mock.error()));
            bus = mock.bus();
        } else {
            // A service the bus would start when asked for: one that takes ten seconds to fail.
            QFile service(services.filePath(QStringLiteral("org.bluez.service")));
            QVERIFY(service.open(QIODevice::WriteOnly)
                && service.write("[D-BUS Service]\nName=org.bluez\nExec=/bin/sleep 10\n") > 0);
            service.close();
            QVERIFY2(bare.startBus(bluez == QLatin1String("startable") ? services.path() : QString()),
                qPrintable(bare.error()));
            if (bluez == QLatin1String("silent"))
                QVERIFY(silent.start(bare.address()));
            bus = bare.bus();
        }
        // Made just before the start, as the program makes it: its question is on its way.
        platform::BluezCentral central(bus);
        AppRig rig([] { quenby::Settings::setEnableNotifications(true); }, &central, &machine.readers);
        // Where an answer is due, the start must come from it, not from the deadline.
        if (bluez != QLatin1String("silent"))
            rig.delegate->setStartWait(std::chrono::hours(1));
        const QString identifier = serialOf(MouseSources::kAddress);
        // What the status items were titled when the first refresh had built them, and what the radio was
        // known to be.
        QStringList firstTitles;
        std::optional<platform::Central::State> knownAtStart;
        connect(rig.delegate.get(), &quenby::AppDelegate::started, this, [&] {
            knownAtStart = central.state();
            for (const auto &item : rig.menuBar().items()) {
                if (identifierOf(*item) == identifier)
                    firstTitles << item->item()->title();
            }
            if (firstTitles.isEmpty())
                firstTitles << QStringLiteral("<no item of the mouse>");
        });
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        rig.startLaunching();
        QVERIFY(firstTitles.isEmpty());
        QVERIFY(rig.controller().model().devices().empty());

        // A BlueZ the bus would start fails after ten seconds: a start that waited for it comes after that.
        QTRY_VERIFY_WITH_TIMEOUT(!firstTitles.isEmpty(), bluez == QLatin1String("startable") ? 8000 : kBound);
        if (bluez == QLatin1String("silent")) {
            QCOMPARE(silent.asked, QStringList { QStringLiteral("GetManagedObjects") });
            // The deadline started it (a coarse timer may fire a little early), long before D-Bus's own wait
            // of 25 seconds would have ended the question.
            QVERIFY2(sinceLaunch.elapsed() >= 900 && sinceLaunch.elapsed() < 20000,
                qPrintable(QString::number(sinceLaunch.elapsed())));
        }
        QCOMPARE(knownAtStart, std::optional<platform::Central::State>(known));
        QCOMPARE(firstTitles, QStringList { name });
        QVERIFY(allAnswered(bus, kBluezName));
        QCOMPARE(notifications.requests().size(), 1);
        QCOMPARE(notifications.requests().front().content.body,
            QStringLiteral("\u2068%1\u2069 has 15 % battery left.").arg(name));

        // Later refreshes show the same name and give no second notice.
        for (int ticks = 0; ticks < 3; ++ticks)
            QVERIFY(tickWithBluez(rig, bus));
        QCOMPARE(itemOf(rig, identifier)->item()->title(), name);
        QCOMPARE(notifications.requests().size(), 1);
        rig.delegate->applicationWillTerminate();
    }

    // A Bluetooth mouse whose battery the kernel reads and BlueZ reads too is one entry, with the
    // kernel's level.
    void mouseReadTwiceIsOneEntry()
    {
        Machine machine(SysfsTree::fixture(QStringLiteral("desktop")));
        Bluez bluez;
        QVERIFY2(bluez.start()
                && bluez.addDevice(QStringLiteral("3C:A6:F6:41:7E:02"), QStringLiteral("Magic Mouse"),
                    { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1124"), BluezMock::uuid("180F") } } },
                    uchar(70))
                // A Low Energy mouse of BlueZ's alone, listed beside the others once BlueZ has answered.
                && bluez.addDevice(QStringLiteral("DC:2C:26:0A:1B:3F"), QStringLiteral("Pebble Mouse"),
                    { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1812"), BluezMock::uuid("180F") } } },
                    uchar(40)),
            qPrintable(bluez.mock().error()));

        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.startLaunching();
        const QString pebble = serialOf(QStringLiteral("DC:2C:26:0A:1B:3F"));
        QVERIFY(showsTip(rig, bluez.mock().bus(), pebble, QStringLiteral("Pebble Mouse\n40%")));
        const auto tips = toolTips(rig);
        QCOMPARE(tips.size(), std::size_t(4));
        QCOMPARE(tips.at(serialOf(QStringLiteral("3c:a6:f6:41:7e:02"))), QStringLiteral("Magic Mouse\n64%"));
        const QStringList rows = openedMenu(rig);
        QCOMPARE(rows.filter(QStringLiteral("Magic Mouse")), QStringList { QStringLiteral("Magic Mouse 64 % green") });
        rig.delegate->applicationWillTerminate();
    }
};

QTEST_MAIN(MachineReadingsTest)
#include "machinereadings_test.moc"
