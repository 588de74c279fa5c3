// The application on machines read from sysfs trees copied from real ones, with BlueZ on a private bus
// where Bluetooth takes part: what the status items, their tooltips and the status menu show.
#include "../../platform/bluetooth/tests/bluezmock.h"
#include "../../platform/registry/tests/sysfstree.h"
#include "apptestsupport.h"
#include "quenby/internalviewcontroller.h"

#include <platform/bluetooth/bluezcentral.h>
#include <platform/desktop/memoryusernotificationcenter.h>
#include <platform/registry/sysfspowersources.h>
#include <platform/registry/sysfsregistry.h>
#include <platform/ui/statusitem.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

using namespace apptest;

namespace {
constexpr int kBound = 10000;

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

// BlueZ on a private bus with one adapter and connected devices that report their level (Battery1); the
// central on it, once powered.
struct Bluez {
    BluezMock mock;
    std::unique_ptr<platform::BluezCentral> central;

    bool start()
    {
        if (!mock.start())
            return false;
        mock.addAdapter(QStringLiteral("hci0"));
        central = std::make_unique<platform::BluezCentral>(mock.bus());
        return QTest::qWaitFor([&] { return central->state() == platform::Central::State::poweredOn; }, kBound);
    }
    bool addDevice(const QString &address, const QString &name, const QVariantMap &properties, uchar percentage)
    {
        const QString device = mock.addDevice(address, name);
        mock.update(device, QStringLiteral("org.bluez.Device1"), properties);
        mock.addInterface(device, QStringLiteral("org.bluez.Battery1"),
            { { QStringLiteral("Percentage"), QVariant::fromValue(percentage) } });
        mock.connectDevice(address);
        return mock.error().isEmpty();
    }
};

QString serialOf(const QString &address)
{
    return platform::BluezCentral::identifierForAddress(address).toString(QUuid::WithoutBraces).toUpper();
}

// The desktop's Magic Mouse as its two sources show it while the program runs: the kernel's battery of
// its HID device (BlueZ makes the HID device anew, numbered anew, each time the mouse connects) and
// BlueZ's device, renamed by its user. Both start absent.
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
    QString device;

    QString hid() const
    {
        return QStringLiteral("0005:004C:0269.") + QString::number(instance, 16).toUpper().rightJustified(4, u'0');
    }
    QString at(const QString &relative) const { return tree.root() + QLatin1Char('/') + relative; }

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
            && QFile::link(QStringLiteral("../../../") + kUhid + hid(), at(QStringLiteral("bus/hid/devices/") + hid()));
    }
    bool connectBluez()
    {
        bluezConnected = true;
        if (!device.isEmpty()) {
            bluez.mock.connectDevice(kAddress);
            return bluez.mock.error().isEmpty();
        }
        device = QStringLiteral("/org/bluez/hci0/dev_3C_A6_F6_41_7E_02");
        return bluez.addDevice(kAddress, QStringLiteral("Magic Mouse"),
            { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1124"), BluezMock::uuid("180F") } },
                { QStringLiteral("Alias"), QStringLiteral("Ana's Mouse") } },
            uchar(70));
    }
    bool disconnectBluez()
    {
        bluezConnected = false;
        bluez.mock.disconnectDevice(kAddress);
        return bluez.mock.error().isEmpty();
    }
    // BlueZ learns the device's own address (a private one resolved): the same object, another address.
    bool moveBluez()
    {
        bluez.mock.update(
            device, QStringLiteral("org.bluez.Device1"), { { QStringLiteral("Address"), kMovedAddress } });
        return bluez.mock.error().isEmpty();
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
        return step == QLatin1String("address") && moveBluez();
    }

    // The mouse's entries in the data model, each as "source name level".
    static QStringList entries(const AppRig &rig)
    {
        QStringList found;
        for (const auto &[serial, device] : rig.controller().model().devices()) {
            QString source;
            if (serial.compare(kAddress, Qt::CaseInsensitive) == 0)
                source = QStringLiteral("kernel");
            else if (serial == serialOf(kAddress))
                source = QStringLiteral("bluez");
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
            return { QStringLiteral("moved Ana's Mouse 70") };
        if (kernel)
            return { QStringLiteral("kernel %1 64")
                         .arg(bluezConnected ? QStringLiteral("Ana's Mouse") : QStringLiteral("Magic Mouse")) };
        if (bluezConnected)
            return { QStringLiteral("bluez Ana's Mouse 70") };
        return {};
    }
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

// Ticks, as the timer does, until the status item of `identifier` has this tooltip; false if it never does.
bool showsTip(AppRig &rig, const QString &identifier, const QString &tip)
{
    return QTest::qWaitFor(
        [&] {
            rig.tick();
            return toolTips(rig)[identifier] == tip;
        },
        kBound);
}
}

class MachineReadingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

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
            qPrintable(bluez.mock.error()));
        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.delegate->applicationDidFinishLaunching();
        const QString serial = serialOf(QStringLiteral("38:18:4C:A1:B2:C3"));
        QVERIFY(showsTip(rig, serial, QStringLiteral("WH-1000XM3\n99%")));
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
            qPrintable(bluez.mock.error()));
        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.delegate->applicationDidFinishLaunching();
        const QString serial = serialOf(address);
        QVERIFY(showsTip(rig, serial, QStringLiteral("K380\n55%")));

        bluez.mock.update(QStringLiteral("/org/bluez/hci0/dev_C8_3D_11_22_33_44"), QStringLiteral("org.bluez.Battery1"),
            { { QStringLiteral("Percentage"), QVariant::fromValue(uchar(150)) } });
        QVERIFY(showsTip(rig, serial, QStringLiteral("K380\n\u2013")));
        QVERIFY(!rig.controller().model().devices().at(serial)->batteryLevel());
        QVERIFY(openedMenu(rig).contains(QStringLiteral("K380 - green")));
        QVERIFY(!blank(itemOf(rig, serial)->item()->picture()));
        rig.delegate->applicationWillTerminate();
    }

    // A touchpad behind a Logitech receiver whose battery tells only a level word is listed at the word's
    // share, and "Low" at the threshold gives the low-battery notice.
    void levelWordAlertsAtTheThreshold()
    {
        platform::MemoryUserNotificationCenter notifications;
        notifications.setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
        notifications.setAlertStyle(platform::AlertStyle::Banner);
        platform::ScopedUserNotificationCenter useNotifications(notifications);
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
        QTRY_COMPARE(notifications.requests().size(), 1);
        QCOMPARE(notifications.requests().front().content.body, QStringLiteral("Logitech T650 has 10 % battery left."));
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

        SysfsTree tree(QStringLiteral("desktop"));
        QVERIFY(tree.isValid());
        Bluez bluez;
        QVERIFY2(bluez.start(), qPrintable(bluez.mock.error()));
        MouseSources mouse(tree, bluez);
        QVERIFY(mouse.removeKernel());
        Machine machine(tree.root());
        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.delegate->applicationDidFinishLaunching();
        const auto tick = [&] {
            QTest::qWait(20); // BlueZ's answers to the last tick
            rig.tick();
            return MouseSources::entries(rig);
        };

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
                const QString address = after.front().startsWith(QStringLiteral("moved")) ? MouseSources::kMovedAddress : MouseSources::kAddress;
                QStringList identifiers;
                for (const auto &item : rig.menuBar().items())
                    identifiers << item->item()->identifier();
                QVERIFY2(identifiers.contains(QStringLiteral("device-") + serialOf(address)),
                    qPrintable(identifiers.join(QLatin1Char(' '))));
            }
            before = after;
        }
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
            qPrintable(bluez.mock.error()));

        AppRig rig({}, bluez.central.get(), &machine.readers);
        rig.delegate->applicationDidFinishLaunching();
        const QString pebble = serialOf(QStringLiteral("DC:2C:26:0A:1B:3F"));
        QVERIFY(showsTip(rig, pebble, QStringLiteral("Pebble Mouse\n40%")));
        const auto tips = toolTips(rig);
        QCOMPARE(tips.size(), std::size_t(4));
        QCOMPARE(tips.at(QStringLiteral("3c:a6:f6:41:7e:02")), QStringLiteral("Magic Mouse\n64%"));
        const QStringList rows = openedMenu(rig);
        QCOMPARE(rows.filter(QStringLiteral("Magic Mouse")), QStringList { QStringLiteral("Magic Mouse 64 % green") });
        rig.delegate->applicationWillTerminate();
    }
};

QTEST_MAIN(MachineReadingsTest)
#include "machinereadings_test.moc"
