/*
 * Exercises the sysfs-backed registry and power-source readers against fixture trees of
 * power_supply and HID directories, checking the entries and descriptions they build. Most slots
 * pair a `_data` table with a body that loads a named tree, often edits its files through
 * SysfsTree, then queries SysfsRegistry for smart-battery, accessory or HID-device entries, or
 * SysfsPowerSources for a snapshot, its list and one description per listed source. Registry
 * entries are read live: several slots change or delete files after taking an entry and expect the
 * next read to show it, while a copied power-source snapshot keeps the readings it was taken with.
 * Other slots call the parsing helpers directly: attribute texts into battery properties and
 * descriptions, HID report descriptors into a primary usage, and uevent texts into HID devices and
 * Bluetooth addresses. One slot sets and then clears the root environment variable, so it leaves
 * the variable unset before returning.
 */
#include "../../core/tests/testsupport.h"
#include "../src/hiddevice_p.h"
#include "../src/powersupply_p.h"
#include "platform/core/bluetoothaddress.h"
#include "platform/registry/sysfspowersources.h"
#include "platform/registry/sysfsregistry.h"
#include "sysfstree.h"

#include <QFile>
#include <QTest>

using platform::HidDevice;
using platform::RegistryEntry;
using platform::SysfsPowerSources;
using platform::SysfsRegistry;
using platform::Value;

namespace {
// Builds the path of a named fixture tree; QUENBY_TEST_DATA must expand to a string literal so it
// joins the literal at compile time.
QString fixture(const QString &name) { return QStringLiteral(QUENBY_TEST_DATA "/sysfs/") + name; }

// The descriptions of a snapshot in list order; empty when there is no snapshot or list.
std::vector<Value> describeAll(SysfsPowerSources &sources)
{
    std::vector<Value> out;
    // copyInfo takes one snapshot, and every description below is read from it; a failed copy
    // leaves `out` empty instead of failing the caller.
    auto info = sources.copyInfo();
    if (!info)
        return out;
    // The list holds references into the snapshot; each one goes back through description() with
    // that same snapshot, so all results come from a single reading.
    const Value list = sources.list(*info);
    // A list that is not an array yields no descriptions, which callers see as zero sources.
    if (const auto *array = list.toArray()) {
        for (const Value &source : *array)
            out.push_back(sources.description(*info, source));
    }
    return out;
}

// Checks `actual` against `expected`, key by key: a null expected value means the key must be absent.
void compareKeys(const Value::Dictionary &actual, const Value::Dictionary &expected)
{
    // Keys in `actual` that `expected` does not name are ignored, so a row states only the keys it
    // is about. A failing check returns from this helper only: the calling slot keeps running and
    // is still reported failed.
    for (const auto &[key, value] : expected) {
        const auto it = actual.find(key);
        if (value.isNull()) {
            QVERIFY2(it == actual.end(), qPrintable(key + QStringLiteral(" should be absent")));
        } else {
            QVERIFY2(it != actual.end(), qPrintable(key + QStringLiteral(" is missing")));
            QCOMPARE(it->second, value);
        }
    }
}

// Checks the machine's battery in `root` as the smart-battery entry (`battery`, whole and key by key; with its
// controller class unless that is empty) and as the one power source (`source`) give it.
void compareBattery(const QString &root, const Value &battery, const Value &source, const QString &controller = {})
{
    // The registry and the power sources are built separately over the same root, so both readers
    // see the tree as it is at this point.
    SysfsRegistry registry(root);
    const RegistryEntry entry = registry.firstMatchingService("AppleSmartBattery");
    QVERIFY(entry.isValid());
    // The whole dictionary is checked first, then each expected key again through property(), so
    // both ways of reading the entry must agree. For a null expected value the second loop passes
    // only when property() gives nothing, since value_or falls back to a null Value.
    compareKeys(*entry.properties(), *battery.toDictionary());
    for (const auto &[key, value] : *battery.toDictionary())
        QCOMPARE(entry.property(key).value_or(Value()), value);
    // An empty controller skips this check; batteriesCombined passes none.
    if (!controller.isEmpty())
        QCOMPARE(entry.parent().property("IOProviderClass").value_or(Value()), Value(controller));

    SysfsPowerSources sources(root);
    const auto described = describeAll(sources);
    // Exactly one source must come out, combined batteries included; front() below is only reached
    // once this passes, because a failed QCOMPARE returns from the helper.
    QCOMPARE(described.size(), std::size_t(1));
    compareKeys(*described.front().toDictionary(), *source.toDictionary());
}

// Power-supply directory names in the single-battery laptop tree; an HID battery is named after
// its device's uniq, an address or a serial.
const QString kMouse = QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery");
const QString kKeyboard = QStringLiteral("hid-f0:b3:ec:11:22:33-battery");
const QString kTrackpad = QStringLiteral("hid-CC2933200F1J0Q7AQ-battery");
// The same text as kHeadset: receiver batteries are numbered within a tree, so which device this
// names depends on the fixture loaded.
const QString kReceiverMouse = QStringLiteral("hidpp_battery_0");

// The desktop tree: a Magic Mouse 2 through BlueZ, a gaming mouse behind its receiver, a game controller.
const QString kMagicMouse2 = QStringLiteral("hid-3c:a6:f6:41:7e:02-battery");
const QString kGamingMouse = QStringLiteral("hidpp_battery_1");
const QString kController = QStringLiteral("sony_controller_battery_a4:ae:12:9c:40:d1");

// The t480 tree: two batteries (BAT0 at 80 % carrying the load, BAT1 at 2.5 % idle) and a wireless
// headset whose battery hangs on its receiver's own HID device.
const QString kHeadset = QStringLiteral("hidpp_battery_0");
}

// Each private slot is one test; QTest runs them in declaration order and feeds each row of a
// `_data` slot to the slot of the same name.
class SysfsRegistryTest : public QObject {
    Q_OBJECT
private slots:
    // Columns: the fixture tree, the provider class expected on the battery's parent, and the
    // complete property dictionary of the smart-battery entry.
    void smartBattery_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<Value>("properties");

        // Energy in µWh becomes mAh through the design voltage (11.58 V); the current is worked out
        // from power over voltage and is negative while discharging.
        QTest::newRow("energy, discharging")
            << "thinkpad"
            << "IOSMBusController"
            << Value(Value::Dictionary { { "DesignCapacity", 4924 }, { "MaxCapacity", 4372 },
                   { "CurrentCapacity", 2977 }, { "Voltage", 12088 }, { "Amperage", -649 }, { "CycleCount", 187 },
                   { "Serial", "2717" }, { "Manufacturer", "SMP" } });
        // Charging gives a positive Amperage, the other side of the sign rule the discharging row
        // shows.
        QTest::newRow("charge, charging")
            << "xps"
            << "IOSMBusController"
            << Value(Value::Dictionary { { "DesignCapacity", 7894 }, { "MaxCapacity", 7216 },
                   { "CurrentCapacity", 4329 }, { "Voltage", 8352 }, { "Amperage", 2418 }, { "CycleCount", 312 },
                   { "Serial", "3217" }, { "Manufacturer", "SMP" } });
        // A battery with only a percentage: no capacities, cycle count, serial or manufacturer
        // appear at all, only voltage and current, and the parent names the other controller
        // class.
        QTest::newRow("percentage only") << "pinephone"
                                         << "AppleSMC"
                                         << Value(Value::Dictionary { { "Voltage", 3912 }, { "Amperage", -342 } });
        // 160, 120 and 49.5 Wh at the first battery's 11.4 V; 9.6 W drawn from BAT0 at its 12 V; what has
        // no sum is BAT0's.
        QTest::newRow("two batteries as one")
            << "t480"
            << "IOSMBusController"
            << Value(Value::Dictionary { { "DesignCapacity", 14035 }, { "MaxCapacity", 10526 },
                   { "CurrentCapacity", 4342 }, { "Voltage", 12000 }, { "Amperage", -800 }, { "CycleCount", 214 },
                   { "Serial", "1337" }, { "Manufacturer", "SMP" } });
    }

    void smartBattery()
    {
        QFETCH(QString, tree);
        QFETCH(QString, controller);
        QFETCH(Value, properties);

        // Reads the unedited tree, and the whole-dictionary comparison below proves no key beyond
        // the row's is produced.
        SysfsRegistry registry(fixture(tree));
        const RegistryEntry battery = registry.firstMatchingService("AppleSmartBattery");
        QVERIFY(battery.isValid());
        // Found by its own class, the entry must also conform to the power-source class.
        QVERIFY(battery.conformsTo("IOPMPowerSource"));
        QCOMPARE(Value(*battery.properties()), properties);
        // Asked key by key, the entry gives the same values.
        for (const auto &[key, value] : *properties.toDictionary())
            QCOMPARE(battery.property(key).value_or(Value()), value);
        // A raw maximum capacity is never produced, and asking for it by key gives nothing either.
        QVERIFY(!battery.property("AppleRawMaxCapacity"));

        const RegistryEntry parent = battery.parent();
        QCOMPARE(parent.className(), QStringLiteral("AppleSmartBatteryManager"));
        QCOMPARE(parent.property("IOProviderClass").value_or(Value()), Value(controller));
        // The manager is the top of this small tree: it has no valid parent.
        QVERIFY(!parent.parent().isValid());

        // The same entry keeps its id across queries.
        QCOMPARE(registry.firstMatchingService("AppleSmartBattery").entryId(), battery.entryId());
        // Parent and child get different ids even though both stem from the same supply.
        QVERIFY(parent.entryId() != battery.entryId());
    }

    void powerSource_data()
    {
        // Each row expects exactly one source whose description equals the row's whole dictionary.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<Value>("description");

        // 34.47 Wh at 7.85 W last 263 minutes; the battery holds 89 % of its design energy.
        QTest::newRow("on battery, adapter offline")
            << "thinkpad"
            << Value(Value::Dictionary { { "Name", "BAT0" }, { "Power Source State", "Battery Power" },
                   { "Current Capacity", 68 }, { "Max Capacity", 89 }, { "Is Charging", false },
                   { "Is Charged", false }, { "Time to Empty", 263 }, { "Time to Full Charge", 0 } });
        // 2.887 Ah missing at 2.418 A take 71 minutes; the USB-C source offers 20 V × 3.25 A.
        QTest::newRow("charging, adapters online")
            << "xps"
            << Value(Value::Dictionary { { "Name", "BAT0" }, { "Power Source State", "AC Power" },
                   { "Current Capacity", 60 }, { "Max Capacity", 91 }, { "Is Charging", true }, { "Is Charged", false },
                   { "Time to Empty", 0 }, { "Time to Full Charge", 71 }, { "Watts", 65 } });
        // Without a charge or energy reading no time can be estimated.
        // 48 + 1.5 of 60 + 60 Wh is 41 %; 49.5 Wh at 9.6 W last 309 minutes.
        QTest::newRow("two batteries as one")
            << "t480"
            << Value(Value::Dictionary { { "Name", "BAT0" }, { "Power Source State", "Battery Power" },
                   { "Current Capacity", 41 }, { "Max Capacity", 75 }, { "Is Charging", false },
                   { "Is Charged", false }, { "Time to Empty", 309 }, { "Time to Full Charge", 0 } });
        // A percentage-only battery: Max Capacity is missing, Time to Empty is -1 for an estimate
        // that cannot be made, and a health key appears that the other rows lack.
        QTest::newRow("percentage only") << "pinephone"
                                         << Value(Value::Dictionary { { "Name", "axp20x-battery" },
                                                { "Power Source State", "Battery Power" }, { "Current Capacity", 83 },
                                                { "Is Charging", false }, { "Is Charged", false },
                                                { "Time to Empty", -1 }, { "Time to Full Charge", 0 },
                                                { "BatteryHealth", "Good" } });
    }

    void powerSource()
    {
        QFETCH(QString, tree);
        QFETCH(Value, description);

        // Only one source may be listed: the adapters in these trees never appear as sources of
        // their own.
        SysfsPowerSources sources(fixture(tree));
        const auto described = describeAll(sources);
        QCOMPARE(described.size(), std::size_t(1));
        QCOMPARE(described.front(), description);
    }

    void snapshotKeepsItsReadings()
    {
        // SysfsTree gives a writable tree, so a reading can be changed after the snapshot is
        // taken.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsPowerSources sources(tree.root());
        // The snapshot is taken before the change, so it must still report the earlier 68 %.
        auto info = sources.copyInfo();
        QVERIFY(tree.change("class/power_supply/BAT0/capacity", "12"));

        const Value list = sources.list(*info);
        // The old snapshot still gives 68 while a new one, taken inside describeAll, sees the
        // written 12: copyInfo reads the files at copy time.
        QCOMPARE(sources.description(*info, list.toArray()->front())["Current Capacity"], Value(68));
        QCOMPARE(describeAll(sources).front()["Current Capacity"], Value(12));
        // References that are not the snapshot's give nothing.
        QVERIFY(sources.description(*info, Value(1)).isNull());
        // A string that looks like an index is no reference either; only the values the snapshot's
        // own list holds are accepted.
        QVERIFY(sources.description(*info, Value("0")).isNull());
    }

    // Every row edits the two-battery tree; the smart battery must still be named BAT0 and one
    // combined source must come out.
    void batteriesCombined_data()
    {
        QTest::addColumn<QStringList>("changes"); // "<path below the root>=<content>"
        QTest::addColumn<Value>("battery"); // expected keys of the smart battery; null: absent
        QTest::addColumn<Value>("source"); // expected keys of the power-source description

        using D = Value::Dictionary;
        // Paths are relative to the tree root, so each change line names one file under a
        // battery's directory.
        const QString bat0 = QStringLiteral("class/power_supply/BAT0/");
        const QString bat1 = QStringLiteral("class/power_supply/BAT1/");
        // 70.5 Wh missing at the 20 W BAT1 takes take 211 minutes; its current at 10.95 V leads.
        QTest::newRow("one charging, one discharging: charging")
            << QStringList { bat1 + "status=Charging", bat1 + "power_now=20000000" }
            << Value(D { { "Amperage", 1826 }, { "Voltage", 10950 } })
            << Value(D { { "Is Charging", true }, { "Time to Full Charge", 211 }, { "Time to Empty", 0 },
                   { "Current Capacity", 41 } });
        // With both batteries full and the adapter online, the current charge equals the full one,
        // 60 + 60 Wh at 11.4 V or 10526 mAh, and the percentage is 100.
        QTest::newRow("both full: charged") << QStringList { bat0 + "status=Full", bat0 + "energy_now=60000000",
            bat0 + "power_now=0", bat1 + "status=Full", bat1 + "energy_now=60000000", "class/power_supply/AC/online=1" }
                                            << Value(D { { "CurrentCapacity", 10526 } })
                                            << Value(D { { "Is Charged", true }, { "Is Charging", false },
                                                   { "Current Capacity", 100 }, { "Power Source State", "AC Power" } });
        // BAT1 counts charge: 131579 µAh, 5263158 µAh and 7017544 µAh are 1.5, 60 and 80 Wh at 11.4 V.
        QTest::newRow("one in charge, one in energy")
            << QStringList { bat1 + "energy_now=<remove>", bat1 + "energy_full=<remove>",
                   bat1 + "energy_full_design=<remove>", bat1 + "charge_now=131579", bat1 + "charge_full=5263158",
                   bat1 + "charge_full_design=7017544" }
            << Value(D { { "DesignCapacity", 14035 }, { "CurrentCapacity", 4342 } })
            << Value(D { { "Current Capacity", 41 }, { "Max Capacity", 75 }, { "Time to Empty", 309 } });
        // Once BAT1 has no energy files, the mAh sums are dropped rather than counting BAT0 alone,
        // Max Capacity goes too, and Current Capacity averages the two percentages: (80 + 2.5) / 2
        // is 41.25, shown as 41.
        QTest::newRow("one without amounts: percentages averaged")
            << QStringList { bat1 + "energy_now=<remove>", bat1 + "energy_full=<remove>",
                   bat1 + "energy_full_design=<remove>" }
            << Value(D { { "CurrentCapacity", Value() }, { "MaxCapacity", Value() } })
            << Value(D { { "Current Capacity", 41 }, { "Max Capacity", Value() } });
        // Poor health on either battery is reported for the combined source; the empty battery
        // dictionary checks nothing.
        QTest::newRow("a damaged battery speaks for both")
            << QStringList { bat1 + "health=Dead" } << Value(D {}) << Value(D { { "BatteryHealth", "Poor" } });
        // With BAT1 not present only BAT0 counts: 48 Wh at 11.4 V is 4211 mAh, its own 80 %, and
        // 48 Wh at 9.6 W last 300 minutes.
        QTest::newRow("second bay empty: the first alone")
            << QStringList { bat1 + "present=0" } << Value(D { { "CurrentCapacity", 4211 }, { "Amperage", -800 } })
            << Value(D { { "Current Capacity", 80 }, { "Time to Empty", 300 } });
    }

    void batteriesCombined()
    {
        QFETCH(QStringList, changes);
        QFETCH(Value, battery);
        QFETCH(Value, source);

        SysfsTree tree("t480");
        QVERIFY(tree.isValid());
        // apply returns an error text; an empty one means every change line was carried out.
        QCOMPARE(tree.apply(changes), QString());
        // The entry keeps BAT0's name whatever the edits, since BAT0 stays present in every row.
        QCOMPARE(SysfsRegistry(tree.root()).firstMatchingService("AppleSmartBattery").name(), QStringLiteral("BAT0"));
        compareBattery(tree.root(), battery, source);
    }

    // The entry stands for the machine's batteries, whichever are there when it is read.
    void batteriesComeAndGo()
    {
        SysfsTree tree("t480");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        // The entry is taken once and read again after each change, so it must find the batteries
        // anew on every access.
        const RegistryEntry entry = registry.firstMatchingService("AppleSmartBattery");
        // 4342 is the sum over both batteries before anything is removed.
        QCOMPARE(entry.property("CurrentCapacity").value_or(Value()), Value(4342));

        // The class entry is a link; canonicalFilePath resolves it to the device directory, so the
        // real directory goes and the link is left dangling, as when a supply vanishes.
        QVERIFY(QDir(QFileInfo(tree.supplyPath("BAT0")).canonicalFilePath()).removeRecursively());
        // With BAT0 gone the same entry takes BAT1's name, its 1.5 Wh alone as 132 mAh, and BAT1's
        // own serial.
        QCOMPARE(entry.name(), QStringLiteral("BAT1"));
        QCOMPARE(entry.property("CurrentCapacity").value_or(Value()), Value(132));
        QCOMPARE(entry.property("Serial").value_or(Value()), Value("2342"));
        // A battery is still there, so the manager parent stays valid.
        QVERIFY(entry.parent().isValid());

        // Marking the last battery absent leaves no battery at all: no properties and no parent.
        QVERIFY(tree.change("class/power_supply/BAT1/present", "0"));
        QVERIFY(!entry.properties());
        QVERIFY(!entry.parent().isValid());
    }

    void accessories_data()
    {
        QTest::addColumn<QString>("supply");
        QTest::addColumn<Value>("properties");
        QTest::addColumn<Value>("category"); // the grandparent's "Accessory Category"; null: none

        // The whole dictionary is compared, so each accessory has exactly these six keys; the
        // address keeps the case the supply's name has.
        QTest::newRow("Bluetooth mouse") << kMouse
                                         << Value(Value::Dictionary { { "DeviceAddress", "dc:2c:26:0a:1b:3f" },
                                                { "BatteryPercent", 57 }, { "Product", "Magic Mouse" },
                                                { "Transport", "Bluetooth" }, { "VendorID", 0x004C },
                                                { "ProductID", 0x030D } })
                                         << Value("Mouse");
        QTest::newRow("Bluetooth keyboard")
            << kKeyboard
            << Value(Value::Dictionary { { "DeviceAddress", "f0:b3:ec:11:22:33" }, { "BatteryPercent", 88 },
                   { "Product", "Magic Keyboard" }, { "Transport", "Bluetooth" }, { "VendorID", 0x004C },
                   { "ProductID", 0x0267 } })
            << Value("Keyboard");
        // On its cable the kernel says it charges.
        QTest::newRow("trackpad on its cable")
            << kTrackpad
            << Value(Value::Dictionary { { "DeviceAddress", "CC2933200F1J0Q7AQ" }, { "BatteryPercent", 71 },
                   { "Product", "Apple Inc. Magic Trackpad" }, { "Transport", "USB" }, { "VendorID", 0x05AC },
                   { "ProductID", 0x0265 } })
            << Value("Trackpad");
        // Its HID bus is the receiver's USB, but the mouse itself is on no cable.
        QTest::newRow("mouse behind a receiver")
            << kReceiverMouse
            << Value(Value::Dictionary { { "DeviceAddress", "d08e5b2a" }, { "BatteryPercent", 80 },
                   { "Product", "MX Master 3" }, { "Transport", "Wireless" }, { "VendorID", 0x046D },
                   { "ProductID", 0x4082 } })
            << Value("Mouse");
    }

    void accessories()
    {
        QFETCH(QString, supply);
        QFETCH(Value, properties);
        QFETCH(Value, category);

        // Always the unedited single-battery laptop tree, with its four accessory batteries.
        SysfsRegistry registry(fixture("thinkpad"));
        const auto services = registry.matchingServices("AppleDeviceManagementHIDEventService");
        QVERIFY(services);
        // Four matches, one per accessory battery, leave no room for the machine's battery.
        QCOMPARE(services->size(), std::size_t(4));
        // Entries are found by name, not position, so the order matchingServices returns does not
        // matter.
        const auto found = std::find_if(
            services->begin(), services->end(), [&](const RegistryEntry &e) { return e.name() == supply; });
        QVERIFY(found != services->end());
        QCOMPARE(Value(*found->properties()), properties);

        // Each accessory hangs below an interface entry, which hangs below the HID device that
        // carries the category.
        const RegistryEntry interface = found->parent();
        QCOMPARE(interface.className(), QStringLiteral("IOHIDInterface"));
        const RegistryEntry device = interface.parent();
        QVERIFY(device.conformsTo("IOHIDUserDevice"));
        QCOMPARE(device.property("Accessory Category").value_or(Value()), category);
    }

    void machineBatteryIsNoAccessory()
    {
        SysfsRegistry registry(fixture("xps"));
        // A tree whose only battery is the machine's gives a present but empty list of
        // accessories.
        QCOMPARE(registry.matchingServices("AppleDeviceManagementHIDEventService")->size(), std::size_t(0));
        // Adapters are neither batteries nor accessories.
        QCOMPARE(registry.matchingServices("AppleSmartBattery")->size(), std::size_t(1));
        // The one smart battery is BAT0.
        QCOMPARE(registry.firstMatchingService("AppleSmartBattery").name(), QStringLiteral("BAT0"));
    }

    void hidUserDevices()
    {
        SysfsRegistry registry(fixture("thinkpad"));
        // HID devices are listed apart from batteries: five here, one more than the accessories.
        const auto devices = registry.matchingServices("IOHIDUserDevice");
        QVERIFY(devices);
        QCOMPARE(devices->size(), std::size_t(5)); // the receiver is a HID device too

        // Keyed by name so each check below can pick a device; a name not in the map gives an
        // empty dictionary, and then every non-null expected key is reported missing.
        std::map<QString, Value::Dictionary> byName;
        for (const RegistryEntry &d : *devices)
            byName[d.name()] = *d.properties();

        // A Bluetooth device is found by the identifier its address gives (the central's for the same address).
        const QString mouseId = platform::BluetoothAddress::identifierText("DC:2C:26:0A:1B:3F");
        compareKeys(byName["Magic Mouse"],
            { { "PhysicalDeviceUniqueID", Value(mouseId) }, { "PrimaryUsagePage", 1 }, { "PrimaryUsage", 2 } });
        compareKeys(byName["Magic Keyboard"], { { "PrimaryUsage", 6 } });
        // Devices on other buses have no Bluetooth identity; the receiver is no kind of accessory.
        compareKeys(byName["Logitech MX Master 3"], { { "PhysicalDeviceUniqueID", Value() }, { "PrimaryUsage", 2 } });
        // A null Accessory Category demands that the key be absent on the receiver, not present
        // with an empty value.
        compareKeys(byName["Logitech USB Receiver"],
            { { "PrimaryUsagePage", 0xFF00 }, { "PrimaryUsage", 1 }, { "Accessory Category", Value() } });
    }

    void accessoryKind_data()
    {
        QTest::addColumn<QString>("supply");
        QTest::addColumn<QStringList>("changes"); // "<path below the HID device>=<content>"
        QTest::addColumn<QString>("icon"); // BlueZ's icon for the device's address; empty: unknown
        QTest::addColumn<Value>("category"); // null: none

        // A uevent with a generic driver, so the driver name tells nothing and the other sources
        // must decide.
        const QString generic = QStringLiteral(
            "uevent=DRIVER=hid-generic\nHID_ID=0005:0000004C:00000269\nHID_UNIQ=3c:a6:f6:41:7e:02");
        // Removing the input directory takes away the input devices whose capabilities are
        // otherwise consulted.
        const QString noInputs = QStringLiteral("input=<remove>");
        // Rows with no changes read the desktop tree as shipped; an empty icon makes the Bluetooth
        // lookup give nothing.
        QTest::newRow("vendor collection first, input device with axes and buttons")
            << kMagicMouse2 << QStringList {} << "" << Value("Mouse");
        QTest::newRow("consumer control first, mouse input besides media keys")
            << kGamingMouse << QStringList {} << "" << Value("Mouse");
        QTest::newRow("game pad collection") << kController << QStringList {} << "" << Value("undefined");
        // Without a report descriptor the controller is judged by its input devices, where the
        // gamepad buttons outweigh the touch pad.
        QTest::newRow("gamepad buttons win over the touch pad beside them")
            << kController << QStringList { "report_descriptor=<remove>" } << "" << Value("undefined");
        // Without input devices the driver named in uevent decides; the next row names a trackpad
        // driver and a different product id.
        QTest::newRow("no input devices: the driver knows the mouse")
            << kMagicMouse2 << QStringList { noInputs } << "" << Value("Mouse");
        QTest::newRow("no input devices: the driver knows the trackpad")
            << kMagicMouse2
            << QStringList { noInputs,
                   "uevent=DRIVER=magicmouse\nHID_ID=0005:0000004C:00000265\nHID_UNIQ=3c:a6:f6:41:7e:02" }
            << "" << Value("Trackpad");
        // Zeroing input27's relative axes leaves a multitouch device, taken as a trackpad; the
        // properties value the next row adds makes it a touch screen, which gives no category.
        QTest::newRow("multitouch without relative axes")
            << kMagicMouse2 << QStringList { generic, "input/input27/capabilities/rel=0" } << ""
            << Value("Trackpad");
        QTest::newRow("a touch screen is no trackpad")
            << kMagicMouse2
            << QStringList { generic, "input/input27/capabilities/rel=0", "input/input27/properties=2" } << ""
            << Value();
        // With the mouse's relative axes cleared and a full key bit map on another input, the
        // gaming mouse counts as a keyboard.
        QTest::newRow("keyboard keys")
            << kGamingMouse
            << QStringList { "input/input19/capabilities/rel=0", "input/input20/capabilities/key=fffffffffffffffe" }
            << "" << Value("Keyboard");
        // A capability text with non-hex digits, or with a 0x prefix, is not taken as a bit map,
        // so neither axis tells a kind.
        QTest::newRow("capabilities that are no bit map") << kMagicMouse2
                                                         << QStringList { generic, "input/input27/capabilities/rel=zz",
                                                                "input/input27/capabilities/abs=0x35" }
                                                         << "" << Value();
        // The icon is consulted after the input devices: a keyboard icon does not overturn the
        // mouse they show.
        QTest::newRow("BlueZ asked last") << kMagicMouse2 << QStringList {} << "input-keyboard" << Value("Mouse");
        // With inputs removed and a generic driver the icon decides: mouse, gaming and tablet
        // icons map to the three categories, other icons to none.
        QTest::newRow("BlueZ's mouse icon")
            << kMagicMouse2 << QStringList { noInputs, generic } << "input-mouse" << Value("Mouse");
        QTest::newRow("BlueZ's gaming icon")
            << kMagicMouse2 << QStringList { noInputs, generic } << "input-gaming" << Value("undefined");
        QTest::newRow("BlueZ's tablet icon")
            << kMagicMouse2 << QStringList { noInputs, generic } << "input-tablet" << Value("Trackpad");
        QTest::newRow("BlueZ's other icons") << kMagicMouse2 << QStringList { noInputs, generic } << "audio-headset"
                                             << Value();
        // No source gives a kind, so the category key is absent.
        QTest::newRow("nothing tells") << kMagicMouse2 << QStringList { noInputs, generic } << "" << Value();
    }

    void accessoryKind()
    {
        QFETCH(QString, supply);
        QFETCH(QStringList, changes);
        QFETCH(QString, icon);
        QFETCH(Value, category);

        SysfsTree tree("desktop");
        QVERIFY(tree.isValid());
        // Changes in these rows are relative to the accessory's HID device, reached through the
        // supply's device link.
        const QString device = QStringLiteral("class/power_supply/") + supply + QStringLiteral("/device/");
        QCOMPARE(tree.apply(changes, device), QString());

        SysfsRegistry registry(tree.root());
        QStringList asked;
        // The lookup records every address asked, so the end of the slot can check which devices
        // were queried and in what case.
        registry.setBluetoothIcons([&](const QString &address) -> std::optional<QString> {
            asked << address;
            // An empty icon column stands for an address the lookup does not know.
            if (icon.isEmpty())
                return std::nullopt;
            return icon;
        });
        const auto services = registry.matchingServices("AppleDeviceManagementHIDEventService");
        // Three accessories in the desktop tree, in every row, so no edit drops or adds one.
        QCOMPARE(services->size(), std::size_t(3));
        const auto found = std::find_if(
            services->begin(), services->end(), [&](const RegistryEntry &e) { return e.name() == supply; });
        QVERIFY(found != services->end());
        // Two steps up, past the interface, is the HID device that carries the category.
        const RegistryEntry hid = found->parent().parent();
        QVERIFY(hid.conformsTo("IOHIDUserDevice"));
        QCOMPARE(hid.property("Accessory Category").value_or(Value()), category);
        // Only a Bluetooth device is asked about, by its address in upper case.
        for (const QString &address : std::as_const(asked))
            QVERIFY2(address == "3C:A6:F6:41:7E:02" || address == "A4:AE:12:9C:40:D1", qPrintable(address));
    }

    void outOfRangeValuesAreAbsent_data()
    {
        QTest::addColumn<QStringList>("attributes"); // "<name>=<content>"
        QTest::addColumn<Value>("battery"); // expected keys of the smart battery; null: absent
        QTest::addColumn<Value>("source"); // expected keys of the power-source description

        using D = Value::Dictionary;
        // A discharging battery with design and present voltage, to which each row adds the
        // attribute under test.
        const QStringList discharging { "type=Battery", "status=Discharging", "voltage_min_design=11580000",
            "voltage_now=12088000" };
        // The temperature is stored times ten: 1144444444444444444 times ten passes the signed
        // 64-bit range, so the key is dropped.
        QTest::newRow("temperature beyond the range")
            << (discharging + QStringList { "temp=1144444444444444444" }) << Value(D { { "Temperature", Value() } })
            << Value(D {});
        // -922337203685477580 times ten is -9223372036854775800, just inside the signed 64-bit
        // minimum of -9223372036854775808, so it is kept.
        QTest::newRow("temperature at the edge") << (discharging + QStringList { "temp=-922337203685477580" })
                                                 << Value(D { { "Temperature", Value(-9223372036854775800ll) } })
                                                 << Value(D {});
        // 9e18 µWh at 1 µW gives more minutes than can be held, so Time to Empty is absent, while
        // 1 µW over 12.088 V comes to an Amperage of 0 mA.
        QTest::newRow("time to empty beyond any count of minutes")
            << (discharging + QStringList { "energy_now=9000000000000000000", "power_now=1" })
            << Value(D { { "Amperage", 0 } }) << Value(D { { "Time to Empty", Value() } });
        // 9e18 µAh is 9e15 mAh, which still fits, but the time to fill it at 1 µA does not.
        QTest::newRow("time to full beyond any count of minutes")
            << QStringList { "type=Battery", "status=Charging", "charge_full=9000000000000000000", "charge_now=0",
                   "current_now=1" }
            << Value(D { { "MaxCapacity", 9000000000000000 } }) << Value(D { { "Time to Full Charge", Value() } });
        // Full minus present is 9e18 − (−9e18) = 1.8e19, past the signed 64-bit range, so the time
        // comes out as -1 rather than absent.
        QTest::newRow("energy missing far beyond what is there")
            << QStringList { "type=Battery", "status=Charging", "energy_full=9000000000000000000",
                   "energy_now=-9000000000000000000", "power_now=5" }
            << Value(D {}) << Value(D { { "Time to Full Charge", -1 } });
        // 9e18 µWh over a design voltage of 1 µV is far beyond an mAh count, so DesignCapacity is
        // dropped.
        QTest::newRow("capacity in energy beyond the range")
            << QStringList { "type=Battery", "energy_full_design=9000000000000000000", "voltage_min_design=1" }
            << Value(D { { "DesignCapacity", Value() } }) << Value(D {});
        // 9e18 µW over a present voltage of 1 µV cannot be held as a current, so Amperage is
        // dropped.
        QTest::newRow("current beyond the range") << QStringList { "type=Battery", "status=Discharging",
            "power_now=9000000000000000000", "voltage_now=1" } << Value(D { { "Amperage", Value() } })
                                                  << Value(D {});
        // Twenty digits exceed any 64-bit integer, so the text is not read as a number at all.
        QTest::newRow("number longer than any integer")
            << (discharging + QStringList { "cycle_count=99999999999999999999" })
            << Value(D { { "CycleCount", Value() } }) << Value(D {});
        // No battery attribute matters here: the shared adapter offers 9e18 µV at 9e18 µA, whose
        // watts cannot be held, so Watts is absent.
        QTest::newRow("adapter beyond the range") << QStringList { "type=Battery", "status=Charging" } << Value(D {})
                                                  << Value(D { { "Watts", Value() } });
    }

    void outOfRangeValuesAreAbsent()
    {
        QFETCH(QStringList, attributes);
        QFETCH(Value, battery);
        QFETCH(Value, source);

        // Each file gets a trailing newline, as sysfs attribute files end in one, so the parsers
        // must strip it.
        QHash<QString, QByteArray> files;
        for (const QString &attribute : attributes) {
            // The name is the text before the first '=', so a content may itself hold '='.
            const int equals = attribute.indexOf(QLatin1Char('='));
            files.insert(attribute.left(equals), attribute.mid(equals + 1).toUtf8() + '\n');
        }
        const auto attributesRead = platform::SysfsAttributes::fromTexts(files);
        compareKeys(platform::powersupply::smartBatteryProperties(attributesRead), *battery.toDictionary());
        // One adapter for every row: online, with maximum voltage and current at the edge of the
        // 64-bit range.
        const auto adapter = platform::SysfsAttributes::fromTexts(
            { { "online", "1" }, { "voltage_max", "9000000000000000000" }, { "current_max", "9000000000000000000" } });
        // The description is built from one named battery and the list of adapters, with no tree
        // on disk.
        compareKeys(platform::powersupply::powerSourceDescription({ "BAT0", QString() }, attributesRead, { adapter }),
            *source.toDictionary());
    }

    void batteryFaults_data()
    {
        QTest::addColumn<QStringList>("changes"); // "<path below the root>=<content>"
        QTest::addColumn<Value>("battery"); // expected keys of the smart battery; null: absent
        QTest::addColumn<Value>("source"); // expected keys of the power-source description
        QTest::addColumn<QString>("controller");

        // Every change targets BAT0 or the AC adapter of the single-battery tree.
        const QString bat = QStringLiteral("class/power_supply/BAT0/");
        using D = Value::Dictionary;
        // An unreadable percentage falls back to the energies: 25315000 µWh at 11.58 V is 2186
        // mAh, and 2186 of the 4372 mAh full charge is 50 %.
        QTest::newRow("percentage not a number")
            << QStringList { bat + "capacity=unknown", bat + "energy_now=25315000" }
            << Value(D { { "CurrentCapacity", 2186 } }) << Value(D { { "Current Capacity", 50 } })
            << "IOSMBusController";
        // A directory where the present energy file should be drops the mAh reading and the time
        // estimate, while the percentage file still gives 68.
        QTest::newRow("present energy unreadable")
            << QStringList { bat + "energy_now=<dir>" } << Value(D { { "CurrentCapacity", Value() } })
            << Value(D { { "Current Capacity", 68 }, { "Time to Empty", -1 } }) << "IOSMBusController";
        // Without a design voltage the present 12.088 V converts instead: 4924 × 11.58 / 12.088 is
        // 4717 mAh, and the percentage of design stays 89 since it is a ratio of energies.
        QTest::newRow("no design voltage: present voltage converts")
            << QStringList { bat + "voltage_min_design=<remove>" }
            << Value(D { { "DesignCapacity", 4717 }, { "MaxCapacity", 4188 }, { "CurrentCapacity", 2852 } })
            << Value(D { { "Max Capacity", 89 } }) << "IOSMBusController";
        // With no voltage at all no mAh value can be formed, the controller class switches, and
        // the percentages and the time still come from energy and power.
        QTest::newRow("no voltage: percentages only")
            << QStringList { bat + "voltage_min_design=<remove>", bat + "voltage_now=<remove>" }
            << Value(D { { "DesignCapacity", Value() }, { "Voltage", Value() }, { "Amperage", Value() } })
            << Value(D { { "Current Capacity", 68 }, { "Max Capacity", 89 }, { "Time to Empty", 263 } }) << "AppleSMC";
        // A zero voltage is handled like a missing one: nothing is divided by it, and the other
        // controller class is named.
        QTest::newRow("voltage zero") << QStringList { bat + "voltage_min_design=0", bat + "voltage_now=0" }
                                      << Value(D { { "MaxCapacity", Value() }, { "Amperage", Value() } })
                                      << Value(D { { "Max Capacity", 89 } }) << "AppleSMC";
        // Full on the adapter is charged, not charging, with no time to empty; the same 649 mA
        // comes out positive once the battery no longer discharges.
        QTest::newRow("full") << QStringList { bat + "status=Full", "class/power_supply/AC/online=1" }
                              << Value(D { { "Amperage", 649 } })
                              << Value(D { { "Is Charged", true }, { "Is Charging", false },
                                     { "Power Source State", "AC Power" }, { "Time to Empty", 0 } })
                              << "IOSMBusController";
        // No power drawn gives a zero current and a time of -1 rather than an endless one.
        QTest::newRow("no power drawn") << QStringList { bat + "power_now=0" } << Value(D { { "Amperage", 0 } })
                                        << Value(D { { "Time to Empty", -1 } }) << "IOSMBusController";
        // The kernel's own estimate, in seconds, replaces the worked-out 263 minutes: 5400 s is 90
        // minutes.
        QTest::newRow("kernel's own estimate") << QStringList { bat + "time_to_empty_now=5400" } << Value(D {})
                                               << Value(D { { "Time to Empty", 90 } }) << "IOSMBusController";
        // The temperature is multiplied by ten; the date packs the year as 40, the month 2 and the
        // day 6 into bits 9 and up, 5 to 8 and 0 to 4, which gives 20550.
        QTest::newRow("temperature and date")
            << QStringList { bat + "temp=297", bat + "manufacture_year=2020", bat + "manufacture_month=2",
                   bat + "manufacture_day=6" }
            << Value(D { { "Temperature", 2970 }, { "ManufactureDate", (40 << 9) | (2 << 5) | 6 } }) << Value(D {})
            << "IOSMBusController";
        // A month of 13 makes the whole date absent rather than spilling into the year's bits.
        QTest::newRow("impossible date") << QStringList { bat + "manufacture_year=2020", bat + "manufacture_month=13",
            bat + "manufacture_day=6" } << Value(D { { "ManufactureDate", Value() } })
                                         << Value(D {}) << "IOSMBusController";
        // Text that is blank or only whitespace is no value, so both keys are dropped.
        QTest::newRow("texts blank") << QStringList { bat + "serial_number= ", bat + "manufacturer=" }
                                     << Value(D { { "Serial", Value() }, { "Manufacturer", Value() } }) << Value(D {})
                                     << "IOSMBusController";
        // A negative count is no count.
        QTest::newRow("negative cycles") << QStringList { bat + "cycle_count=-1" }
                                         << Value(D { { "CycleCount", Value() } }) << Value(D {})
                                         << "IOSMBusController";
        // Dead maps to Poor; the next row's Overheat gives no health key at all.
        QTest::newRow("health failed") << QStringList { bat + "health=Dead" } << Value(D {})
                                       << Value(D { { "BatteryHealth", "Poor" } }) << "IOSMBusController";
        QTest::newRow("health passing state") << QStringList { bat + "health=Overheat" } << Value(D {})
                                              << Value(D { { "BatteryHealth", Value() } }) << "IOSMBusController";
        // A percentage outside 0-100 is no reading: the charge is worked out from the energies.
        QTest::newRow("percentage above 100") << QStringList { bat + "capacity=150" } << Value(D {})
                                              << Value(D { { "Current Capacity", 68 } }) << "IOSMBusController";
        QTest::newRow("percentage below 0") << QStringList { bat + "capacity=-5" } << Value(D {})
                                            << Value(D { { "Current Capacity", 68 } }) << "IOSMBusController";
        // An out-of-range percentage falls back to the energies, and 55 Wh against a full charge
        // of about 50.6 Wh (4372 mAh at 11.58 V) is held at 100.
        QTest::newRow("more than its last full")
            << QStringList { bat + "capacity=110", bat + "energy_now=55000000", bat + "status=Full" } << Value(D {})
            << Value(D { { "Current Capacity", 100 }, { "Is Charged", true } }) << "IOSMBusController";
        // Held at a charge limit: at (or within a point of) full it is charged; below it, on the adapter and
        // neither charging nor going down, whatever trickle its current shows.
        const QString ac = QStringLiteral("class/power_supply/AC/online=1");
        QTest::newRow("not charging at full")
            << QStringList { bat + "status=Not charging", bat + "capacity=100", bat + "power_now=0", ac } << Value(D {})
            << Value(D { { "Is Charged", true }, { "Is Charging", false }, { "Power Source State", "AC Power" },
                   { "Time to Empty", 0 } })
            << "IOSMBusController";
        QTest::newRow("not charging a point below full")
            << QStringList { bat + "status=Not charging", bat + "capacity=99", bat + "power_now=0", ac } << Value(D {})
            << Value(D { { "Is Charged", true } }) << "IOSMBusController";
        // At 80 with a trickle of -12000 µA the current comes out as a positive 12 mA, and neither
        // time is given while the battery is held.
        QTest::newRow("not charging at the limit of 80 with a trickle")
            << QStringList { bat + "status=Not charging", bat + "capacity=80", bat + "power_now=<remove>",
                   bat + "current_now=-12000", ac }
            << Value(D { { "Amperage", 12 } })
            << Value(D { { "Is Charged", false }, { "Is Charging", false }, { "Power Source State", "AC Power" },
                   { "Time to Empty", 0 }, { "Time to Full Charge", 0 } })
            << "IOSMBusController";
        // Unknown on the adapter reads like a held battery: at 100 it counts charged.
        QTest::newRow("unknown on the adapter at full")
            << QStringList { bat + "status=Unknown", bat + "capacity=100", ac } << Value(D {})
            << Value(D { { "Is Charged", true }, { "Power Source State", "AC Power" } }) << "IOSMBusController";
        // A falling current on the adapter still is not discharging, so the time to empty is 0;
        // the next row has the same current on battery power and gets the 263-minute estimate.
        QTest::newRow("unknown on the adapter, current falling")
            << QStringList { bat + "status=Unknown", bat + "current_now=-500000", ac } << Value(D {})
            << Value(D { { "Is Charged", false }, { "Power Source State", "AC Power" }, { "Time to Empty", 0 } })
            << "IOSMBusController";
        QTest::newRow("unknown on battery, current falling")
            << QStringList { bat + "status=Unknown", bat + "current_now=-500000" } << Value(D {})
            << Value(D { { "Is Charged", false }, { "Power Source State", "Battery Power" }, { "Time to Empty", 263 } })
            << "IOSMBusController";
    }

    void batteryFaults()
    {
        QFETCH(QStringList, changes);
        QFETCH(Value, battery);
        QFETCH(Value, source);
        QFETCH(QString, controller);

        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        QCOMPARE(tree.apply(changes), QString());
        // Each row passes its own controller class, since removing or zeroing the voltages changes
        // which class the parent names.
        compareBattery(tree.root(), battery, source, controller);
    }

    void accessoryFaults_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("supply");
        QTest::addColumn<Value>("properties"); // expected keys; null: absent

        using D = Value::Dictionary;
        // Paths end in '/', so row changes append a file name straight to them.
        const QString mouse = QStringLiteral("class/power_supply/") + kMouse + QLatin1Char('/');
        const QString mouseDevice = mouse + QStringLiteral("device/");
        // A directory in place of the capacity file drops the percentage but keeps the other keys,
        // so the accessory is still listed.
        QTest::newRow("no reading yet") << QStringList { mouse + "capacity=<dir>" } << kMouse
                                        << Value(D { { "BatteryPercent", Value() }, { "Transport", "Bluetooth" } });
        QTest::newRow("level not a number")
            << QStringList { mouse + "capacity=full" } << kMouse << Value(D { { "BatteryPercent", Value() } });
        // Without a model name the product comes from the HID device's name.
        QTest::newRow("no model name: the HID name")
            << QStringList { mouse + "model_name=<remove>" } << kMouse << Value(D { { "Product", "Magic Mouse" } });
        // Without uevent the address still comes from the supply, while the transport and both ids
        // are dropped.
        QTest::newRow("HID device without uevent")
            << QStringList { mouseDevice + "uevent=<remove>" } << kMouse
            << Value(D { { "DeviceAddress", "dc:2c:26:0a:1b:3f" }, { "BatteryPercent", 57 }, { "Transport", Value() },
                   { "VendorID", Value() }, { "ProductID", Value() } });
        // One part that is not hexadecimal rejects the whole HID_ID, the valid bus part included,
        // so the transport goes along with the ids.
        QTest::newRow("malformed HID_ID") << QStringList { mouseDevice + "uevent=HID_ID=0005:zz:030D\nHID_NAME=x" }
                                          << kMouse << Value(D { { "VendorID", Value() }, { "Transport", Value() } });
        // The finder's own range rule judges a level, so that the device is still listed.
        QTest::newRow("level above 100 as it is")
            << QStringList { mouse + "capacity=255" } << kMouse << Value(D { { "BatteryPercent", 255 } });
        QTest::newRow("level below 0 as it is")
            << QStringList { mouse + "capacity=-1" } << kMouse << Value(D { { "BatteryPercent", -1 } });
        // A capacity_level word is used only when no percentage is there; Critical gives 5.
        QTest::newRow("a level word without a percentage") << QStringList { mouse + "capacity=<remove>",
            mouse + "capacity_level=Critical" } << kMouse << Value(D { { "BatteryPercent", 5 } });
        QTest::newRow("a percentage wins over the word")
            << QStringList { mouse + "capacity_level=Critical" } << kMouse << Value(D { { "BatteryPercent", 57 } });
        QTest::newRow("level 100") << QStringList { mouse + "capacity=100" } << kMouse
                                   << Value(D { { "BatteryPercent", 100 } });
        // "USB" is what makes the records charge: the kernel tells whether the device does.
        QTest::newRow("Bluetooth mouse charging on its cable")
            << QStringList { mouse + "status=Charging" } << kMouse << Value(D { { "Transport", "USB" } });
        QTest::newRow("Bluetooth mouse charged on its cable")
            << QStringList { mouse + "status=Full" } << kMouse << Value(D { { "Transport", "USB" } });
        const QString trackpad = QStringLiteral("class/power_supply/") + kTrackpad + QLatin1Char('/');
        // A USB device that reports discharging, or no status, is taken as wireless: only charging
        // or full shows it is on its cable.
        QTest::newRow("USB device that does not charge")
            << QStringList { trackpad + "status=Discharging" } << kTrackpad << Value(D { { "Transport", "Wireless" } });
        QTest::newRow("USB device that does not say")
            << QStringList { trackpad + "status=<remove>" } << kTrackpad << Value(D { { "Transport", "Wireless" } });
    }

    void accessoryFaults()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, supply);
        QFETCH(Value, properties);

        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        QCOMPARE(tree.apply(changes), QString());
        // The count is not checked here; only the named accessory must remain after the edits.
        SysfsRegistry registry(tree.root());
        const auto services = registry.matchingServices("AppleDeviceManagementHIDEventService");
        const auto found = std::find_if(
            services->begin(), services->end(), [&](const RegistryEntry &e) { return e.name() == supply; });
        QVERIFY(found != services->end());
        compareKeys(*found->properties(), *properties.toDictionary());
    }

    // A wireless headset whose battery is on its receiver's HID device, on the USB bus: it does not
    // charge, and the level can change into that of a charging device.
    void headsetOnItsReceiver()
    {
        SysfsTree tree("t480");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        // The headset is the first accessory the two-battery tree gives.
        const RegistryEntry headset = registry.firstMatchingService("AppleDeviceManagementHIDEventService");
        QCOMPARE(headset.name(), kHeadset);
        // The supply's own name stands as the address, and on the USB bus with no charging status
        // the transport is Wireless.
        QCOMPARE(Value(*headset.properties()),
            Value(Value::Dictionary { { "DeviceAddress", "hidpp_battery_0" }, { "BatteryPercent", 3 },
                { "Product", "G935 Gaming Headset" }, { "Transport", "Wireless" }, { "VendorID", 0x046D },
                { "ProductID", 0x0A87 } }));
        // Plugged in to charge, on the next read.
        QVERIFY(tree.change("class/power_supply/hidpp_battery_0/status", "Charging"));
        // The same entry, read after the status change, reports USB, so the transport is worked
        // out on each read.
        QCOMPARE(headset.property("Transport").value_or(Value()), Value("USB"));
    }

    void headsetKind_data()
    {
        QTest::addColumn<QStringList>("changes"); // "<path below the headset's USB device>=<content>"
        QTest::addColumn<QByteArray>("descriptor"); // the HID device's report descriptor; empty: none
        QTest::addColumn<Value>("category"); // null: none

        // The G935's USB device: an audio control and two audio streaming interfaces, then the HID one.
        const QStringList noAudio { "1-8:1.0=<remove>", "1-8:1.1=<remove>", "1-8:1.2=<remove>" };
        // Unedited, the USB device's audio interfaces make it a headset.
        QTest::newRow("audio interfaces beside the HID interface")
            << QStringList {} << QByteArray() << Value("Headset");
        // With the three audio interfaces removed and no descriptor written, the remaining rules
        // give no category.
        QTest::newRow("no audio interface: the finder's rules decide") << noAudio << QByteArray() << Value();
        // An audio class interface on a sibling USB device is ignored: only the headset's own
        // device's interfaces count.
        QTest::newRow("audio on another USB device does not count")
            << (noAudio + QStringList { "../1-9:1.0=<dir>", "../1-9:1.0/bInterfaceClass=01" }) << QByteArray()
            << Value();
        // Interface class texts that are no number, blank or a directory do not count as audio.
        QTest::newRow("an interface class that is no number")
            << QStringList { "1-8:1.0/bInterfaceClass=x1", "1-8:1.1/bInterfaceClass=",
                   "1-8:1.2/bInterfaceClass=<dir>" }
            << QByteArray() << Value();
        // A keyboard with an audio hub, a game controller with a headphone jack: their collections tell.
        QTest::newRow("a keyboard collection wins over the audio interfaces")
            << QStringList {} << QByteArray::fromHex("05010906a101c0") << Value("Keyboard");
        // A descriptor, when given, replaces the HID device's report descriptor, and its
        // collections decide ahead of the audio interfaces.
        QTest::newRow("a game pad collection wins over the audio interfaces")
            << QStringList {} << QByteArray::fromHex("05010905a101c0") << Value("undefined");
        // Headsets put their volume keys (Consumer Control) first and their call keys after.
        QTest::newRow("telephony headset collection after consumer control")
            << noAudio << QByteArray::fromHex("050c0901a10109e9c0050b0905a1010920c0") << Value("Headset");
        // A headset collection nested as a logical collection still counts.
        QTest::newRow("telephony headset as a logical collection")
            << noAudio << QByteArray::fromHex("050c0901a101050b0905a102c0c0") << Value("Headset");
        QTest::newRow("consumer headphone collection")
            << noAudio << QByteArray::fromHex("050c0905a101c0") << Value("Headphones");
        QTest::newRow("a phone's call keys are no headset")
            << noAudio << QByteArray::fromHex("050b0901a1010920c0") << Value();
    }

    // A headset is told by its USB device's audio interfaces or its report descriptor's headset collection.
    void headsetKind()
    {
        QFETCH(QStringList, changes);
        QFETCH(QByteArray, descriptor);
        QFETCH(Value, category);

        SysfsTree tree("t480");
        QVERIFY(tree.isValid());
        // Changes are relative to the headset's USB device, so '../' reaches its sibling devices.
        const QString usbDevice = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-8/");
        QCOMPARE(tree.apply(changes, usbDevice), QString());
        // Only rows with a descriptor overwrite the file; WriteOnly truncates it, so no old bytes
        // follow the new ones.
        if (!descriptor.isEmpty()) {
            QFile file(
                tree.root() + u'/' + usbDevice + QStringLiteral("1-8:1.3/0003:046D:0A87.0004/report_descriptor"));
            // The open and the full write are checked together, since a short write would leave a
            // descriptor the row did not mean.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(descriptor) == descriptor.size());
        }
        SysfsRegistry registry(tree.root());
        const RegistryEntry headset = registry.firstMatchingService("AppleDeviceManagementHIDEventService");
        QCOMPARE(headset.name(), kHeadset);
        const RegistryEntry hid = headset.parent().parent();
        QVERIFY(hid.conformsTo("IOHIDUserDevice"));
        QCOMPARE(hid.property("Accessory Category").value_or(Value()), category);
    }

    void batteryOfDeviceWithoutUniq()
    {
        // The kernel names the battery of a device without uniq after the device itself. It says nothing
        // of charging: on the USB bus, that is a device behind its receiver.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        // A supply named after the HID device directory, as for a device without uniq.
        const QString supply = QStringLiteral("hid-0003:046D:C52B.0003-battery");
        const QString dir
            = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.2/0003:046D:C52B.0003/power_supply/")
            + supply;
        // Builds the supply under the receiver's HID device, with a scope file marking it as a
        // device's battery.
        QVERIFY(QDir(tree.root()).mkpath(dir));
        QVERIFY(tree.change(dir + QStringLiteral("/scope"), "Device"));
        // The link is resolved from the supply directory: three levels up lead past power_supply
        // and the HID directory to the interface, then back down into the HID directory by name.
        QVERIFY(QFile::link(QStringLiteral("../../../0003:046D:C52B.0003"),
            tree.root() + QLatin1Char('/') + dir + QStringLiteral("/device")));
        // This link lives in class/power_supply, so '../../' leads back to the root before the
        // device path.
        QVERIFY(QFile::link(QStringLiteral("../../") + dir, tree.supplyPath(supply)));

        SysfsRegistry registry(tree.root());
        const auto services = registry.matchingServices("AppleDeviceManagementHIDEventService");
        // Five accessories now: the tree's four and this one.
        QCOMPARE(services->size(), std::size_t(5));
        const auto found = std::find_if(
            services->begin(), services->end(), [&](const RegistryEntry &e) { return e.name() == supply; });
        QVERIFY(found != services->end());
        // No capacity file was written, so BatteryPercent is absent; the receiver's HID name
        // stands as Product and its directory name as the address.
        QCOMPARE(Value(*found->properties()),
            Value(Value::Dictionary { { "DeviceAddress", "0003:046D:C52B.0003" }, { "Transport", "Wireless" },
                { "Product", "Logitech USB Receiver" }, { "VendorID", 0x046D }, { "ProductID", 0xC52B } }));
    }

    void machineWithoutSupplies_data()
    {
        QTest::addColumn<bool>("classFolder");
        QTest::newRow("empty power_supply class") << true;
        QTest::newRow("no power_supply class at all") << false;
    }

    void machineWithoutSupplies()
    {
        QFETCH(bool, classFolder);
        // A default SysfsTree starts empty; the first row adds only the empty class folder.
        SysfsTree tree;
        if (classFolder)
            QVERIFY(QDir(tree.root()).mkpath("class/power_supply"));

        SysfsRegistry registry(tree.root());
        // Even the most general class gives a present, empty list, never a null one, whether or
        // not the class folder exists.
        for (const char *cls :
            { "AppleSmartBattery", "AppleDeviceManagementHIDEventService", "IOHIDUserDevice", "IOService" }) {
            const auto services = registry.matchingServices(cls);
            QVERIFY(services);
            QVERIFY(services->empty());
        }
        SysfsPowerSources sources(tree.root());
        // A snapshot is still taken, and its list is an empty array rather than null.
        auto info = sources.copyInfo();
        QVERIFY(info);
        QCOMPARE(sources.list(*info), Value(Value::Array {}));
    }

    void emptyBayIsNoBattery()
    {
        SysfsTree tree("thinkpad");
        // present=0 marks the bay empty, leaving no battery entry and no power source at all.
        QVERIFY(tree.change("class/power_supply/BAT0/present", "0"));
        SysfsRegistry registry(tree.root());
        QVERIFY(!registry.firstMatchingService("AppleSmartBattery").isValid());
        SysfsPowerSources sources(tree.root());
        QVERIFY(describeAll(sources).empty());
    }

    void entryOfVanishedSupply()
    {
        SysfsTree tree("thinkpad");
        SysfsRegistry registry(tree.root());
        // Both entries are taken before the removal and must answer for themselves afterwards.
        const RegistryEntry battery = registry.firstMatchingService("AppleSmartBattery");
        const RegistryEntry mouse = registry.firstMatchingService("AppleDeviceManagementHIDEventService");
        QVERIFY(battery.isValid() && mouse.isValid());

        // The real directories behind the class links are removed, so the links dangle.
        QVERIFY(QDir(QFileInfo(tree.supplyPath("BAT0")).canonicalFilePath()).removeRecursively());
        QVERIFY(QDir(QFileInfo(tree.supplyPath(mouse.name())).canonicalFilePath()).removeRecursively());
        // A vanished supply gives no properties, no single property and no parent, without the
        // entries being fetched again.
        QVERIFY(!battery.properties());
        QVERIFY(!battery.property("Voltage"));
        QVERIFY(!battery.parent().isValid());
        QVERIFY(!mouse.properties());
        QVERIFY(!mouse.parent().isValid());
    }

    void primaryUsage_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("page"); // -1: none
        QTest::addColumn<int>("usage");

        // Each descriptor is parsed from its first byte; the rows cover long items, collections
        // that are not applications, and input cut short.
        QTest::newRow("mouse") << QByteArray::fromHex("05010902a1010901a100c0c0") << 1 << 2;
        QTest::newRow("usage carrying its page") << QByteArray::fromHex("0b06000100a101c0") << 1 << 6;
        QTest::newRow("digitizer touch pad") << QByteArray::fromHex("050d0905a1018501c0") << 0x0D << 5;
        QTest::newRow("physical collection first: no application yet")
            << QByteArray::fromHex("05010901a100c00906a101c0") << 1 << 6;
        QTest::newRow("logical collection first: no application yet")
            << QByteArray::fromHex("05010901a102c00906a101c0") << 1 << 6;
        // A long item's declared size is skipped whole, so parsing resumes at the next short item.
        QTest::newRow("long item skipped") << QByteArray::fromHex("fe0200aabb05010902a101c0") << 1 << 2;
        // A descriptor that ends inside an item gives no usage at all rather than a partial one.
        QTest::newRow("cut inside an item") << QByteArray::fromHex("050109") << -1 << 0;
        QTest::newRow("cut inside a long item") << QByteArray::fromHex("fe05") << -1 << 0;
        // Usages without any application collection give nothing.
        QTest::newRow("no collection") << QByteArray::fromHex("05010902") << -1 << 0;
        QTest::newRow("empty") << QByteArray() << -1 << 0;
    }

    void primaryUsage()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, page);
        QFETCH(int, usage);
        const auto found = HidDevice::primaryUsage(descriptor);
        // A negative page marks rows where no primary usage may be found; the usage is then not
        // checked.
        if (page < 0) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->page, page);
        QCOMPARE(found->usage, usage);
    }

    // HID device directories are named "bus:vendor:product.instance" in upper-case hexadecimal; a
    // Bluetooth device's uniq is its address, in either case.
    void hidNamesAndAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deviceName");
        QTest::addColumn<QString>("address");
        // Upper-case hex fields with an instance of four or more hex digits count as a name; lower
        // case, a short instance, a colon for the dot or a trailing newline each fail.
        QTest::newRow("device") << "0005:004C:030D.0004" << true << "";
        QTest::newRow("instance past four digits") << "0003:046D:C52B.1000A" << true << "";
        QTest::newRow("lower case") << "0005:004c:030D.0004" << false << "";
        QTest::newRow("short instance") << "0005:004C:030D.004" << false << "";
        QTest::newRow("colon for the dot") << "0005:004C:030D:0004" << false << "";
        QTest::newRow("line break after it") << "0005:004C:030D.0004\n" << false << "";
        QTest::newRow("other entry") << "input5" << false << "";
        // An address is six colon-separated hex pairs in either case and comes out in upper case;
        // five pairs, dashes or a non-hex digit give none.
        QTest::newRow("address") << "dc:2c:26:0a:1b:3f" << false << "DC:2C:26:0A:1B:3F";
        QTest::newRow("upper-case address") << "DC:2C:26:0A:1B:3F" << false << "DC:2C:26:0A:1B:3F";
        QTest::newRow("five pairs") << "dc:2c:26:0a:1b" << false << "";
        QTest::newRow("dashes") << "dc-2c-26-0a-1b-3f" << false << "";
        QTest::newRow("not hexadecimal") << "dc:2c:26:0a:1b:3g" << false << "";
        QTest::newRow("serial number") << "CC2933200F1J0Q7AQ" << false << "";
    }

    void hidNamesAndAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, deviceName);
        QFETCH(QString, address);
        QCOMPARE(HidDevice::isHidDeviceName(text), deviceName);
        // The same uniq is tried under bus 0005 and bus 0003, so only the bus decides whether an
        // address is read.
        const auto bluetooth = HidDevice::fromUevent(
            "HID_ID=0005:0000004C:0000030D\nHID_NAME=Mouse\nHID_UNIQ=" + text.toUtf8(), QStringLiteral("/hid"));
        // fromUevent must give a device for every uniq text, valid address or not.
        QVERIFY(bluetooth);
        QCOMPARE(bluetooth->bluetoothAddress().value_or(QString()), address);
        // Only a Bluetooth device's uniq is an address.
        const auto usb = HidDevice::fromUevent(
            "HID_ID=0003:0000046D:0000C52B\nHID_NAME=Mouse\nHID_UNIQ=" + text.toUtf8(), QStringLiteral("/hid"));
        QVERIFY(usb);
        QVERIFY(!usb->bluetoothAddress());
    }

    void defaultRootFollowsTheEnvironment()
    {
        // A non-empty variable replaces the root for the registry and for a default-built
        // SysfsPowerSources.
        qputenv("QUENBY_SYSFS_ROOT", "/tmp/somewhere");
        QCOMPARE(SysfsRegistry::defaultRoot(), QStringLiteral("/tmp/somewhere"));
        QCOMPARE(SysfsPowerSources().root(), QStringLiteral("/tmp/somewhere"));
        // An empty value is handled like an unset one and falls back to /sys.
        qputenv("QUENBY_SYSFS_ROOT", "");
        QCOMPARE(SysfsRegistry::defaultRoot(), QStringLiteral("/sys"));
        // Unsetting at the end leaves the variable unset for any later slot that reads the default
        // root.
        qunsetenv("QUENBY_SYSFS_ROOT");
        QCOMPARE(SysfsRegistry::defaultRoot(), QStringLiteral("/sys"));
    }
};

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in this source file.
QTEST_GUILESS_MAIN(SysfsRegistryTest)
#include "sysfsregistry_test.moc"
