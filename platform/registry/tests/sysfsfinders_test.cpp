// The machine's batteries as the finders see them when the registry and the power sources are read
// from sysfs.
#include "../src/sysfsattributes_p.h"
#include "ammerl/appleinternalbattery.h"
#include "ammerl/internalfinder.h"
#include "ammerl/legacyinternalbattery.h"
#include "fennic/bluetoothfinder.h"
#include "platform/core/bundle.h"
#include "platform/registry/sysfspowersources.h"
#include "platform/registry/sysfsregistry.h"
#include "sysfstree.h"

#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

using ammerl::InternalFinder;
using fennic::BatteryDevice;
using fennic::BluetoothFinder;
using fennic::DeviceType;
using platform::SysfsPowerSources;
using platform::SysfsRegistry;

namespace {
// Joins the compile-time test data directory with "/sysfs/" and the tree's name, without checking
// that it exists. The result serves as the root of a registry or power-source reader, and in
// initTestCase as the environment value for the default backends.
QString fixture(const QString &name) { return QStringLiteral(QUENBY_TEST_DATA "/sysfs/") + name; }

// The names of the files this process holds open in `folder`.
QStringList openBelow(const QString &folder)
{
    // Each entry of /proc/self/fd is a symlink to what that descriptor has open. System is
    // included so that entries whose target is not a regular file are still listed. Callers pass
    // canonical paths because these link targets are resolved paths, while a power_supply class
    // entry is itself a symlink.
    QStringList open;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
        const QString target = fd.symLinkTarget();
        // The trailing slash keeps out the folder itself and any sibling whose name merely starts
        // with the same text. A file the kernel reports as deleted keeps its path with a "
        // (deleted)" suffix, so a descriptor left open on a removed supply still counts here.
        if (target.startsWith(folder + QLatin1Char('/')))
            open << QFileInfo(target).fileName();
    }
    // Only file names are kept, so duplicates stay. Comparing the sorted list with an exact list
    // therefore also proves that each of those files is open only once.
    open.sort();
    return open;
}

// An empty optional becomes an invalid QVariant, which is how the data columns spell "none".
// Integers of any width are widened to one qlonglong variant so they compare by value with
// QVariant(68) and the like. bool is left out so it stays a bool variant, matching
// QVariant(false).
template <typename T> QVariant toVariant(const std::optional<T> &value)
{
    if (!value)
        return {};
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        return QVariant(qlonglong(*value));
    else
        return QVariant::fromValue(*value);
}

// Optional doubles compared to a few decimals, enough for values worked out from sysfs integers.
bool sameNumber(const std::optional<double> &actual, const QVariant &expected)
{
    // If either side is missing, the result is true only when both are missing. Otherwise the gap
    // must be under 1e-6. The expected values are built from the same arithmetic, e.g. 4372.0 /
    // 4924.0 * 100.0 ≈ 88.79, so only rounding separates them.
    if (!actual || !expected.isValid())
        return actual.has_value() == expected.isValid();
    return std::abs(*actual - expected.toDouble()) < 1e-6;
}

// The vector is taken by value, so the finder's own list keeps its order. QString's operator<
// compares code units, so uppercase comes before lowercase and digits before letters. This is why
// "CC2933200F1J0Q7AQ" sorts ahead of "d08e5b2a", and "d08e5b2a" ahead of "dc:2c:…".
std::vector<std::shared_ptr<BatteryDevice>> sortedBySerial(std::vector<std::shared_ptr<BatteryDevice>> devices)
{
    std::sort(devices.begin(), devices.end(), [](const auto &a, const auto &b) { return a->serial() < b->serial(); });
    return devices;
}

// The value is stored in an int data column. internalBattery uses it to choose which concrete
// battery class the dynamic_cast must find.
enum Variant { Apple, Legacy };
}

namespace {
/// The ThinkPad tree's machine battery read as the program reads it: registry and power sources on one root,
/// one pass a tick.
struct ThinkpadBattery {
    // Members are built in declaration order, and that order is needed here. The tree comes first
    // so its root exists, and the registry and sources come before the finder that is given both
    // of them.
    SysfsTree tree { "thinkpad" };
    SysfsRegistry registry { tree.root() };
    SysfsPowerSources sources { tree.root() };
    InternalFinder internal { registry, sources };
    // battery is the class entry, a symlink. directory is its resolved target, which is the form
    // openBelow needs and the path the scripts rewrite as $0.
    QString battery = tree.supplyPath(QStringLiteral("BAT0"));
    QString directory = QFileInfo(battery).canonicalFilePath();
    auto tick()
    {
        // The unused object spans exactly the find() call, so every read of one tick falls within
        // one pass; it ends when the function returns.
        platform::SysfsReading pass;
        return internal.find();
    }
};
} // namespace

// QTest runs these private slots in declaration order, with initTestCase first. Each name_data
// slot supplies the rows for the slot of the same name.
class SysfsFindersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Capacity and time texts such as "4924 mAh" and "04:23" are compared as literal strings,
        // so the language is fixed before any of them is built.
        platform::Bundle::setPreferredLanguages({ QStringLiteral("en") });
        // Before anything asks for the process's registry: the default backends take their root from
        // here.
        qputenv("QUENBY_SYSFS_ROOT", fixture("thinkpad").toLocal8Bit());
    }

    // An invalid QVariant in a column means the battery must report no value for that field. The
    // three capacity texts use "-" when the finder has nothing.
    void internalBattery_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("capacityTexts"); // design, maximum, current
        QTest::addColumn<QVariant>("health");
        QTest::addColumn<QVariant>("charge");
        QTest::addColumn<QVariant>("voltage");
        QTest::addColumn<QVariant>("amperage");
        QTest::addColumn<QVariant>("watts");
        QTest::addColumn<QVariant>("acPowered");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QVariant>("supply");
        QTest::addColumn<QVariant>("condition");
        QTest::addColumn<QString>("name");

        // Watts is volts times the absolute current in mA over 1000: 12.088 × 649 / 1000 ≈ 7.845
        // W. The current is negative while discharging, and there is no adapter and no supply
        // wattage.
        QTest::newRow("energy, discharging")
            << "thinkpad" << int(Legacy) << QStringList { "4924 mAh", "4372 mAh", "2977 mAh" }
            << QVariant(4372.0 / 4924.0 * 100.0) << QVariant(68) << QVariant(12.088) << QVariant(-649)
            << QVariant(12.088 * 649 / 1000) << QVariant(false) << "04:23" << QVariant() << QVariant() << "BAT0";
        // This is the only row with a connected supply value and a positive current. Its watts
        // come to 8.352 × 2418 / 1000 ≈ 20.195 W.
        QTest::newRow("charge, charging")
            << "xps" << int(Legacy) << QStringList { "7894 mAh", "7216 mAh", "4329 mAh" }
            << QVariant(7216.0 / 7894.0 * 100.0) << QVariant(60) << QVariant(8.352) << QVariant(2418)
            << QVariant(8.352 * 2418 / 1000) << QVariant(true) << "01:11" << QVariant(65) << QVariant() << "BAT0";
        // BAT0 at 80 % and BAT1 at 2.5 %: one battery of 48 + 1.5 of 60 + 60 Wh, 9.6 W drawn.
        QTest::newRow("two batteries as one")
            << "t480" << int(Legacy) << QStringList { "14035 mAh", "10526 mAh", "4342 mAh" }
            << QVariant(10526.0 / 14035.0 * 100.0) << QVariant(41) << QVariant(12.0) << QVariant(-800) << QVariant(9.6)
            << QVariant(false) << "05:09" << QVariant() << QVariant() << "BAT0";
        // This is the only row expecting the Apple variant. Design and maximum capacity, health
        // and time are all absent, a condition is reported, and the name is the supply's own name
        // rather than BAT0.
        QTest::newRow("percentage only") << "pinephone" << int(Apple) << QStringList { "-", "-", "83 %" } << QVariant()
                                         << QVariant(83) << QVariant(3.912) << QVariant(-342)
                                         << QVariant(3.912 * 342 / 1000) << QVariant(false) << "-" << QVariant()
                                         << QVariant(int(ammerl::BatteryCondition::good)) << "axp20x-battery";
    }

    // Each row builds its own registry and power sources on the same fixture root, so no kept
    // state crosses rows. batteryPresent is checked before find.
    void internalBattery()
    {
        QFETCH(QString, tree);
        QFETCH(int, variant);
        QFETCH(QStringList, capacityTexts);
        QFETCH(QVariant, health);
        QFETCH(QVariant, charge);
        QFETCH(QVariant, voltage);
        QFETCH(QVariant, amperage);
        QFETCH(QVariant, watts);
        QFETCH(QVariant, acPowered);
        QFETCH(QString, timeText);
        QFETCH(QVariant, supply);
        QFETCH(QVariant, condition);
        QFETCH(QString, name);

        SysfsRegistry registry(fixture(tree));
        SysfsPowerSources sources(fixture(tree));
        InternalFinder finder(registry, sources);
        QVERIFY(finder.batteryPresent());
        const auto battery = finder.find();
        QVERIFY(battery);
        if (variant == Legacy)
            QVERIFY(dynamic_cast<const ammerl::LegacyInternalBattery *>(battery.get()));
        else
            QVERIFY(dynamic_cast<const ammerl::AppleInternalBattery *>(battery.get()));

        QCOMPARE(
            QStringList({ battery->designCapacityText(), battery->maxCapacityText(), battery->currentCapacityText() }),
            capacityTexts);
        // QVERIFY2 prints the actual value, or -1 when the battery has none, so a failing row
        // shows what was computed.
        QVERIFY2(sameNumber(battery->health(), health), qPrintable(QString::number(battery->health().value_or(-1))));
        QCOMPARE(toVariant(battery->charge()), charge);
        QVERIFY(sameNumber(battery->voltage(), voltage));
        QCOMPARE(toVariant(battery->amperage()), amperage);
        QVERIFY2(sameNumber(battery->watts(), watts), qPrintable(QString::number(battery->watts().value_or(-1))));
        QCOMPARE(toVariant(battery->acPowered()), acPowered);
        QCOMPARE(battery->timeRemainingText(), timeText);
        QCOMPARE(toVariant(battery->connectedPowerSupply()), supply);
        // The enum is turned into an int so it can be compared with the int stored in the data
        // row.
        QCOMPARE(battery->condition() ? QVariant(int(*battery->condition())) : QVariant(), condition);
        QCOMPARE(battery->name(), std::optional<QString>(name));
    }

    // The serial is the lookup key into the finder's list. Product ids travel as qlonglong, and an
    // invalid manufacturer means none is expected.
    void accessories_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<DeviceType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<qlonglong>("productId");
        QTest::addColumn<QVariant>("manufacturer");

        QTest::newRow("trackpad on its cable")
            << "thinkpad"
            << "CC2933200F1J0Q7AQ" << DeviceType::trackpad << "Apple Inc. Magic Trackpad" << 71 << true
            << qlonglong(0x0265) << QVariant();
        // This serial is a short hex string, not an address, and it is found on the same thinkpad
        // tree as the Bluetooth rows.
        QTest::newRow("mouse behind a receiver") << "thinkpad"
                                                 << "d08e5b2a" << DeviceType::mouse << "MX Master 3" << 80 << false
                                                 << qlonglong(0x4082) << QVariant("Logitech Inc.");
        QTest::newRow("Bluetooth mouse") << "thinkpad"
                                         << "dc:2c:26:0a:1b:3f" << DeviceType::mouse << "Magic Mouse" << 57 << false
                                         << qlonglong(0x030D) << QVariant("Apple Inc.");
        QTest::newRow("Bluetooth keyboard") << "thinkpad"
                                            << "f0:b3:ec:11:22:33" << DeviceType::keyboard << "Magic Keyboard" << 88
                                            << false << qlonglong(0x0267) << QVariant("Apple Inc.");
        // The kinds a desktop's report descriptors do not tell.
        QTest::newRow("Magic Mouse 2 through BlueZ")
            << "desktop"
            << "3c:a6:f6:41:7e:02" << DeviceType::mouse << "Magic Mouse" << 64 << false << qlonglong(0x0269)
            << QVariant("Apple Inc.");
        QTest::newRow("gaming mouse behind its receiver")
            << "desktop"
            << "7a3c91f0" << DeviceType::mouse << "G305" << 90 << false << qlonglong(0x4074)
            << QVariant("Logitech Inc.");
        // A wireless headset whose battery sits on its receiver on the USB bus does not charge; the audio
        // interfaces beside the receiver's HID interface make it a headset (the finder's own rules would
        // end on a trackpad).
        QTest::newRow("headset on its receiver") << "t480"
                                                 << "hidpp_battery_0" << DeviceType::headset << "G935 Gaming Headset"
                                                 << 3 << false << qlonglong(0x0A87) << QVariant("Logitech Inc.");
        // No kind of the records fits a game controller: it is none of them, rather than a wrong one.
        QTest::newRow("game controller") << "desktop"
                                         << "a4:ae:12:9c:40:d1" << DeviceType::undefined << "Wireless Controller"
                                         << 40 << false << qlonglong(0x09CC) << QVariant();
    }

    void accessories()
    {
        QFETCH(QString, tree);
        QFETCH(QString, serial);
        QFETCH(DeviceType, type);
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(bool, charging);
        QFETCH(qlonglong, productId);
        QFETCH(QVariant, manufacturer);

        SysfsRegistry registry(fixture(tree));
        // Every lookup through this callback answers no icon, whatever string it is given.
        registry.setBluetoothIcons([](const QString &) { return std::nullopt; });
        BluetoothFinder finder(registry);
        finder.refresh();
        // Every row also checks the full device count of its tree, so a device wrongly added or
        // dropped fails each row of that tree. map::at throws for a tree name missing from the
        // map.
        const std::map<QString, std::size_t> counts { { "thinkpad", 4 }, { "desktop", 3 }, { "t480", 1 } };
        QCOMPARE(finder.devices().size(), counts.at(tree));
        const auto found = std::find_if(
            finder.devices().begin(), finder.devices().end(), [&](const auto &d) { return d->serial() == serial; });
        QVERIFY(found != finder.devices().end());
        const auto &device = **found;
        QCOMPARE(device.type(), type);
        QCOMPARE(device.name(), name);
        // The int from the data column is narrowed into the optional<uint8_t> the device reports.
        QCOMPARE(device.batteryLevel(), std::optional<std::uint8_t>(level));
        QCOMPARE(device.isCharging(), charging);
        QCOMPARE(device.productId(), std::optional<std::int64_t>(productId));
        QCOMPARE(toVariant(device.manufacturer()), manufacturer);
        // vendorId stays empty in every row, even though each row has a product id.
        QVERIFY(!device.vendorId());
    }

    // A touchpad behind a Logitech receiver (HID++ 1.0) tells a level word and no percentage; a
    // percentage the kernel has no reading for (255) reaches the finder as it is.
    void levelWords_data()
    {
        // The prefix passed to apply in levelWords is put in front of each path. "<remove>" leaves
        // no such file.
        QTest::addColumn<QStringList>("changes"); // "<path below the touchpad's supply>=<content>"
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QVariant>("level"); // null: none

        // The words map to Full 100, High 70, Normal 55, Low 10 and Critical 5. The untouched
        // fixture gives 55, as the row named Normal shows.
        QTest::newRow("Full") << QStringList { "capacity_level=Full" } << true << QVariant(100);
        QTest::newRow("High") << QStringList { "capacity_level=High" } << true << QVariant(70);
        QTest::newRow("Normal") << QStringList {} << true << QVariant(55);
        QTest::newRow("Low") << QStringList { "capacity_level=Low" } << true << QVariant(10);
        QTest::newRow("Critical") << QStringList { "capacity_level=Critical" } << true << QVariant(5);
        // Unknown gives no level, and the device is then left out of the list altogether.
        QTest::newRow("Unknown: no level, not listed")
            << QStringList { "capacity_level=Unknown" } << false << QVariant();
        // Word matching is case-sensitive: "low" is not taken as Low.
        QTest::newRow("a word the kernel does not write")
            << QStringList { "capacity_level=low" } << false << QVariant();
        // A readable percentage wins over the word: 42 is expected rather than Low's 10.
        QTest::newRow("a percentage beside the word")
            << QStringList { "capacity=42", "capacity_level=Low" } << true << QVariant(42);
        // Both 255 and -1 keep the device listed without a level. Text that is not a number, with
        // no word beside it, drops the device.
        QTest::newRow("percentage 255: listed without a level")
            << QStringList { "capacity=255", "capacity_level=<remove>" } << true << QVariant();
        QTest::newRow("percentage -1: listed without a level")
            << QStringList { "capacity=-1", "capacity_level=<remove>" } << true << QVariant();
        QTest::newRow("percentage not a number, no word")
            << QStringList { "capacity=n/a", "capacity_level=<remove>" } << false << QVariant();
    }
    void levelWords()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, listed);
        QFETCH(QVariant, level);

        // A fresh copy of the tree is made for each row. apply answers an empty string when every
        // change went in, so QCOMPARE against QString() shows any error text.
        SysfsTree tree("unifying");
        QVERIFY(tree.isValid());
        QCOMPARE(tree.apply(changes, QStringLiteral("class/power_supply/hidpp_battery_3/")), QString());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        finder.refresh();
        // front() is used only after the size is known to be one.
        QCOMPARE(finder.devices().size(), std::size_t(listed ? 1 : 0));
        if (!listed)
            return;
        const auto &touchpad = *finder.devices().front();
        QCOMPARE(touchpad.serial(), QStringLiteral("4d5a2022"));
        QCOMPARE(touchpad.name(), QStringLiteral("Logitech T650"));
        QCOMPARE(toVariant(touchpad.batteryLevel()), level);
        QCOMPARE(touchpad.manufacturer(), std::optional<QString>(QStringLiteral("Logitech Inc.")));
        QVERIFY(!touchpad.isCharging());
    }

    // A battery that tells a level word keeps that file open in place of the percentage it lacks: a tick
    // reads the word and the status, and a new word reaches the next tick.
    void levelWordIsTheKeptFile()
    {
        // The first tick runs before the observer is installed, so the reads made while the supply
        // is first found are not counted.
        SysfsTree tree("unifying");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString supply = tree.supplyPath(QStringLiteral("hidpp_battery_3"));
        QHash<QString, int> reads;
        const auto tick = [&] {
            reads.clear();
            platform::SysfsReading pass;
            finder.refresh();
        };
        tick();
        platform::SysfsAttributes::setReadObserver([&](const QString &path) { ++reads[QFileInfo(path).fileName()]; });
        // The observer captures reads by reference. The guard clears it on every way out,
        // including a failed check, so a later test never calls into this function's dead locals.
        const auto stop = qScopeGuard([] { platform::SysfsAttributes::setReadObserver({}); });
        // This is an in-place rewrite between ticks. Critical must then come out as 5.
        QVERIFY(tree.change(QStringLiteral("class/power_supply/hidpp_battery_3/capacity_level"), "Critical"));
        tick();
        QCOMPARE(finder.devices().size(), std::size_t(1));
        QCOMPARE(finder.devices().front()->batteryLevel(), std::optional<std::uint8_t>(5));
        // Here reads is keyed by file name alone. Only the word and the status are read; capacity
        // is never tried.
        QStringList read = reads.keys();
        read.sort();
        QCOMPARE(read, QStringList({ "capacity_level", "status" }));
        QCOMPARE(openBelow(QFileInfo(supply).canonicalFilePath()), QStringList({ "capacity_level", "status" }));
    }

    // What one tick of the application reads: each file once, and after the first tick only what can
    // change.
    void tickReadsOnlyWhatChanges()
    {
        // The two finders share one registry. The observer is set before the first tick, so that
        // tick's discovery reads are counted too.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        SysfsPowerSources sources(tree.root());
        BluetoothFinder accessories(registry);
        InternalFinder internal(registry, sources);

        QHash<QString, int> reads;
        // Keys are full paths here, so same-named files of different supplies are counted apart,
        // and readTwice catches any file read more than once in a tick.
        platform::SysfsAttributes::setReadObserver([&](const QString &path) { ++reads[path]; });
        const auto tick = [&] {
            reads.clear();
            platform::SysfsReading pass;
            accessories.refresh();
            return internal.find();
        };
        const auto readTwice = [&] {
            QStringList twice;
            for (auto it = reads.constBegin(); it != reads.constEnd(); ++it) {
                if (it.value() > 1)
                    twice << it.key();
            }
            return twice;
        };

        QVERIFY(tick());
        QCOMPARE(accessories.devices().size(), std::size_t(4));
        QCOMPARE(readTwice(), QStringList());
        // The first tick reads more than 20 distinct files, and none of them twice, even with both
        // finders at work.
        QVERIFY(reads.size() > 20);

        const auto battery = tick();
        // The observer is cleared right after the second tick, so reads holds only that tick's
        // reads.
        platform::SysfsAttributes::setReadObserver({});
        QVERIFY(battery);
        QCOMPARE(battery->designCapacityText(), QStringLiteral("4924 mAh"));
        QCOMPARE(accessories.devices().size(), std::size_t(4));
        QCOMPARE(readTwice(), QStringList());
        // None of these names may be read on a later tick.
        static const QStringList fixed { "uevent", "report_descriptor", "model_name", "serial_number",
            "manufacturer", "energy_full_design", "charge_full_design", "voltage_min_design", "type", "scope",
            "manufacture_year", "key", "rel", "abs", "properties" };
        QStringList accessoryReads;
        for (auto it = reads.constBegin(); it != reads.constEnd(); ++it) {
            const QString name = QFileInfo(it.key()).fileName();
            QVERIFY2(!fixed.contains(name), qPrintable(it.key()));
            // What the battery lacks (charge_now on a battery counting energy, temp, ...) is not looked for
            // again while it stays.
            QVERIFY2(QFileInfo::exists(it.key()), qPrintable(it.key()));
            // This filter leaves only the accessories' reads. Four accessories with one level and
            // one status each sort to four "capacity" followed by four "status".
            if (!it.key().contains(QLatin1String("/BAT0/")) && !it.key().contains(QLatin1String("/AC/")))
                accessoryReads << name;
        }
        // The level, and whether the accessory charges.
        accessoryReads.sort();
        QCOMPARE(accessoryReads, QStringList(4, QStringLiteral("capacity")) + QStringList(4, QStringLiteral("status")));
    }

    // A tick's level reads come together when the accessories are listed, not one by one between the
    // finder's work; what the entries then give is what those reads found.
    void listingReadsTheLevelsTogether()
    {
        // The first refresh runs in its own block so that its pass has ended before the level is
        // changed to 7. The mouse started at 57.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        registry.setBluetoothIcons([](const QString &) { return std::nullopt; });
        BluetoothFinder accessories(registry);
        {
            platform::SysfsReading pass;
            accessories.refresh();
        }
        QCOMPARE(accessories.devices().size(), std::size_t(4));
        const QString mouse = QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery");
        QVERIFY(tree.change(QStringLiteral("class/power_supply/") + mouse + QStringLiteral("/capacity"), QStringLiteral("7")));

        // The accessories' files only (the listing looks at the machine battery's presence).
        QStringList reads;
        platform::SysfsAttributes::setReadObserver([&](const QString &path) {
            if (!path.contains(QLatin1String("/BAT0/")) && !path.contains(QLatin1String("/AC/")))
                reads << QFileInfo(path).fileName();
        });
        const auto observing = qScopeGuard([] { platform::SysfsAttributes::setReadObserver({}); });
        // This pass is not scoped and lasts to the end of the test, so a property lookup that read
        // again would still be seen by the observer.
        platform::SysfsReading pass;
        // The listing itself does all the reading. The check after it expects exactly one level
        // read and one status read for each of the four entries.
        const auto entries = registry.matchingServices(BluetoothFinder::registryClasses().constFirst());
        QVERIFY(entries);
        QCOMPARE(entries->size(), std::size_t(4));
        QStringList listed = reads;
        listed.sort();
        QCOMPARE(listed, QStringList(4, QStringLiteral("capacity")) + QStringList(4, QStringLiteral("status")));

        reads.clear();
        std::optional<qint64> mouseLevel;
        for (const auto &entry : *entries) {
            const auto level = entry.property(QStringLiteral("BatteryPercent"));
            // Every entry must carry a BatteryPercent value.
            QVERIFY(level && level->toInteger());
            if (entry.name() == mouse)
                mouseLevel = level->toInteger();
        }
        // Reading the properties causes no file reads at all. The 7 then proves that the value
        // came from the listing's own read and not from the earlier 57.
        QCOMPARE(reads, QStringList());
        QCOMPARE(mouseLevel, std::optional<qint64>(7));
    }

    // Files read together give what each read alone would: what changed, whole however long, and a
    // file that could not be read before is opened again.
    void filesReadTogether()
    {
        // Each case is written, read once alone, then rewritten, and then all are read together.
        // The expected change flag comes from comparing the before and after contents.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        struct Case {
            const char *name;
            QByteArray before; // "<none>": no such file at the first read
            QByteArray after;
            bool changed;
        };
        // The text is 301 bytes, longer than the one-byte content it replaces in the "grows" case.
        const QByteArray longText = QByteArray(300, 'x') + '\n';
        const Case cases[] {
            { "same", "Discharging\n", "Discharging\n", false },
            { "level", "57\n", "56\n", true },
            { "status", "Discharging\n", "Charging\n", true },
            { "grows past a slot", "1\n", longText, true },
            { "stays long", longText, longText, false },
            { "empty", "", "", false },
            { "appears", "<none>", "80\n", true },
        };
        // Pointers into this vector are taken only after every emplace_back is done. A
        // reallocation during filling would leave earlier pointers dangling.
        std::vector<platform::SysfsFile> files;
        const auto write = [&](const Case &c, const QByteArray &content) {
            QFile file(dir.filePath(QString::fromLatin1(c.name)));
            return content == "<none>" || (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0);
        };
        for (const Case &c : cases) {
            QVERIFY(write(c, c.before));
            // The first read is verified for every case, including the one whose file does not
            // exist yet.
            files.emplace_back(dir.filePath(QString::fromLatin1(c.name)));
            QVERIFY(files.back().read());
        }
        for (const Case &c : cases)
            QVERIFY(write(c, c.after));
        std::vector<platform::SysfsFile *> all;
        for (auto &file : files)
            all.push_back(&file);
        // Change flags come back one per file, in the order of the input.
        const auto changed = platform::SysfsFile::readTogether(all);
        QCOMPARE(changed.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            QVERIFY2(changed[i] == cases[i].changed, cases[i].name);
            // Even the empty file must give an engaged optional holding empty bytes, not nullopt.
            QVERIFY2(files[i].content() == std::optional<QByteArray>(cases[i].after), cases[i].name);
        }
        // Nothing read since: the same again.
        const auto again = platform::SysfsFile::readTogether(all);
        QVERIFY(std::none_of(again.begin(), again.end(), [](bool c) { return c; }));
        // An empty list gives an empty result.
        QVERIFY(platform::SysfsFile::readTogether({}).empty());
    }

    // No pass is opened here, so each refresh reads on its own. The mouse is looked up by serial
    // after every refresh.
    void changesReachTheNextTick()
    {
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString mouse = QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery");
        const auto mouseRecord = [&]() -> std::shared_ptr<BatteryDevice> {
            for (const auto &d : finder.devices()) {
                if (d->serial() == QLatin1String("dc:2c:26:0a:1b:3f"))
                    return d;
            }
            return nullptr;
        };
        finder.refresh();
        QVERIFY(mouseRecord());

        QVERIFY(tree.change(QStringLiteral("class/power_supply/") + mouse + QStringLiteral("/capacity"), "12"));
        finder.refresh();
        QCOMPARE(mouseRecord()->batteryLevel(), std::optional<std::uint8_t>(12));

        // Reconnected, the mouse is a new directory, with a new name and a new descriptor.
        const QString device = QFileInfo(tree.supplyPath(mouse, QStringLiteral("device"))).canonicalFilePath();
        // With $0 as the HID device directory, the copy, remove and rename leave the same path
        // over a new directory.
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                     { QStringLiteral("-c"), QStringLiteral("cp -a \"$0\" \"$0.new\" && rm -r \"$0\" && mv \"$0.new\" \"$0\""),
                         device }),
            0);
        const QString hid = QStringLiteral("class/power_supply/") + mouse + QStringLiteral("/device/");
        QVERIFY(tree.change(QStringLiteral("class/power_supply/") + mouse + QStringLiteral("/model_name"), "Magic Trackpad"));
        QVERIFY(tree.change(hid + QStringLiteral("report_descriptor"), "<remove>"));
        // The expected product id 0x030E is the last field of HID_ID. With the report descriptor
        // gone, the uevent and model name decide the type and the name.
        QVERIFY(tree.change(hid + QStringLiteral("uevent"),
            "DRIVER=magicmouse\nHID_ID=0005:0000004C:0000030E\nHID_UNIQ=dc:2c:26:0a:1b:3f"));
        finder.refresh();
        QCOMPARE(mouseRecord()->name(), QStringLiteral("Magic Trackpad"));
        QCOMPARE(mouseRecord()->type(), DeviceType::trackpad);
        QCOMPARE(mouseRecord()->productId(), std::optional<std::int64_t>(0x030E));

        // Gone, then back.
        QVERIFY(QFile::rename(tree.supplyPath(mouse), tree.root() + QStringLiteral("/gone")));
        finder.refresh();
        QVERIFY(!mouseRecord());
        QVERIFY(QFile::rename(tree.root() + QStringLiteral("/gone"), tree.supplyPath(mouse)));
        finder.refresh();
        QVERIFY(mouseRecord());
    }

    // The level and status files stay open between ticks: what takes a supply's place, or a file's,
    // must be read anew, whether a tick saw the supply gone or not.
    void replacedSupplyIsReadAnew_data()
    {
        // $0 is the resolved directory and $1 the class entry, matching the arguments given to
        // QProcess::execute.
        QTest::addColumn<QString>("script"); // sh, run with the supply's directory as $0 and its class entry as $1
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("charging");

        QTest::newRow("unchanged") << "true"
                                   << "Magic Mouse" << 57 << false;
        // An in-place write keeps the same file. A rename puts a new file at the path, which a
        // file kept open would not see, yet the new value is expected.
        QTest::newRow("level rewritten in place") << "printf '12\\n' > \"$0/capacity\""
                                                  << "Magic Mouse" << 12 << false;
        QTest::newRow("level file replaced by rename")
            << "printf '33\\n' > \"$0/capacity.new\" && mv \"$0/capacity.new\" \"$0/capacity\""
            << "Magic Mouse" << 33 << false;
        QTest::newRow("status file replaced by rename")
            << "printf 'Charging\\n' > \"$0/status.new\" && mv \"$0/status.new\" \"$0/status\""
            << "Magic Mouse" << 57 << true;
        // Unplugged and plugged again within one tick: the listing never misses it.
        QTest::newRow("supply removed and added again under its name")
            << "target=$(readlink \"$1\") && cp -a \"$0\" \"$0.new\" && rm \"$1\" && rm -r \"$0\" && mv \"$0.new\" \"$0\""
               " && printf 'Mouse Two\\n' > \"$0/model_name\" && printf '90\\n' > \"$0/capacity\" && ln -s \"$target\" \"$1\""
            << "Mouse Two" << 90 << false;
    }

    void replacedSupplyIsReadAnew()
    {
        QFETCH(QString, script);
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(bool, charging);

        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString supply = tree.supplyPath(QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery"));
        const auto tick = [&]() -> std::shared_ptr<BatteryDevice> {
            platform::SysfsReading pass;
            finder.refresh();
            for (const auto &d : finder.devices()) {
                if (d->serial() == QLatin1String("dc:2c:26:0a:1b:3f"))
                    return d;
            }
            return nullptr;
        };
        // The first tick opens the kept files before the script runs. execute returns the shell's
        // exit code, which must be 0.
        QVERIFY(tick());
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                     { QStringLiteral("-c"), script, QFileInfo(supply).canonicalFilePath(), supply }),
            0);
        const auto mouse = tick();
        QVERIFY(mouse);
        QCOMPARE(mouse->name(), name);
        QCOMPARE(mouse->batteryLevel(), std::optional<std::uint8_t>(std::uint8_t(level)));
        QCOMPARE(mouse->isCharging(), charging);
        // The other three accessories stay listed in every row.
        QCOMPARE(finder.devices().size(), std::size_t(4));
    }

    // A class entry whose directory is not there yet (or no longer) is looked at again on each tick,
    // though the class's entries stay the same.
    void supplyDirectoryAfterItsEntry()
    {
        // The directory is renamed, not the entry, so the class entry dangles while the listing
        // stays the same.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString directory
            = QFileInfo(tree.supplyPath(QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery"))).canonicalFilePath();
        const auto tick = [&] {
            platform::SysfsReading pass;
            finder.refresh();
            return finder.devices().size();
        };
        QVERIFY(QFile::rename(directory, directory + QStringLiteral(".away")));
        QCOMPARE(tick(), std::size_t(3));
        // A second tick still finds 3, and the next tick after the rename back finds 4. A missing
        // directory is therefore not remembered as gone for good.
        QCOMPARE(tick(), std::size_t(3));
        QVERIFY(QFile::rename(directory + QStringLiteral(".away"), directory));
        QCOMPARE(tick(), std::size_t(4));
    }

    // The class folder is kept open between ticks: one put in its place (a copied tree swapped in, a folder
    // deleted and made again) is listed from the next tick, whether or not a tick saw the place empty, and
    // whether or not its move was told.
    void replacedClassFolderReachesTheNextTick_data()
    {
        QTest::addColumn<bool>("tickWhileGone");
        QTest::addColumn<bool>("eventsLost"); // the notification queue overflows before the folder is moved
        QTest::newRow("replaced between two ticks") << false << false;
        QTest::newRow("gone for a tick, then made again") << true << false;
        QTest::newRow("replaced after the notification queue overflowed") << false << true;
    }

    void replacedClassFolderReachesTheNextTick()
    {
        QFETCH(bool, tickWhileGone);
        QFETCH(bool, eventsLost);
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        // Each call is a full tick in its own pass and returns the sorted serials.
        const auto serials = [&] {
            platform::SysfsReading pass;
            finder.refresh();
            QStringList out;
            for (const auto &device : finder.devices())
                out << device->serial();
            out.sort();
            return out;
        };
        // Two ticks before the swap leave the class folder already kept open.
        QCOMPARE(serials().size(), 4);
        QCOMPARE(serials().size(), 4);

        const QString folder = tree.root() + QStringLiteral("/class/power_supply");
        if (eventsLost) {
            // More new files in a watched supply folder than the kernel queues events for: the folder's move
            // that follows is not told.
            QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
            QVERIFY(limit.open(QIODevice::ReadOnly));
            const int queued = limit.readAll().trimmed().toInt();
            QVERIFY(queued > 0);
            // A limit above 1 << 17 = 131072 would need too many files, so the row is skipped.
            if (queued > 1 << 17)
                QSKIP("the kernel queues too many events here to overflow the queue in a test");
            const QString watched = QFileInfo(tree.supplyPath(QStringLiteral("BAT0"))).canonicalFilePath();
            // The loop runs queued + 1 times, one file more than the queue holds. Each QFile
            // closes at the end of its iteration.
            for (int i = 0; i <= queued; ++i) {
                QFile flood(watched + QStringLiteral("/flood-") + QString::number(i));
                QVERIFY(flood.open(QIODevice::WriteOnly));
            }
        }
        // Only BAT0 and the keyboard are moved into the new folder. BAT0 is not an accessory, so
        // the keyboard's serial is all that is expected.
        QVERIFY(QFile::rename(folder, folder + QStringLiteral(".old")));
        if (tickWhileGone)
            QCOMPARE(serials(), QStringList());
        QVERIFY(QDir().mkdir(folder));
        // The links are relative to the class folder, so each stays good moved between its twins.
        for (const char *supply : { "BAT0", "hid-f0:b3:ec:11:22:33-battery" })
            QVERIFY(QFile::rename(folder + QStringLiteral(".old/") + QLatin1String(supply),
                folder + QLatin1Char('/') + QLatin1String(supply)));
        // A second call checks that the swapped-in folder stays listed on the following tick.
        QCOMPARE(serials(), QStringList { QStringLiteral("f0:b3:ec:11:22:33") });
        QCOMPARE(serials(), QStringList { QStringLiteral("f0:b3:ec:11:22:33") });
    }

    // A supply's files are kept open while it stays and closed once it is gone.
    void goneSupplyClosesItsFiles()
    {
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString supply = tree.supplyPath(QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery"));
        const QString directory = QFileInfo(supply).canonicalFilePath();
        const auto tick = [&] {
            platform::SysfsReading pass;
            finder.refresh();
        };
        // The second tick makes sure the files are kept between ticks, not only opened by the
        // first.
        tick();
        tick();
        QCOMPARE(finder.devices().size(), std::size_t(4));
        QCOMPARE(openBelow(directory), QStringList({ "capacity", "status" }));

        // The class entry and the real directory are both removed.
        QVERIFY(QFile::remove(supply));
        QVERIFY(QDir(directory).removeRecursively());
        tick();
        QCOMPARE(finder.devices().size(), std::size_t(3));
        // Because of the deleted-path suffix noted at openBelow, an empty list means no descriptor
        // is left on the removed files.
        QCOMPARE(openBelow(directory), QStringList());
    }

    // The machine battery's and the adapter's changing files stay open between ticks as well, shared by
    // the registry and the power sources: what replaces a file or the battery, or a battery that joins
    // it, must be read on the next tick.
    void machineBatteryChangesReachTheNextTick_data()
    {
        // sh, run with the battery's directory as $0, its class entry as $1 and the adapter's directory as $2
        QTest::addColumn<QString>("script");
        // This is the battery level the finder reports.
        QTest::addColumn<qlonglong>("charge");
        QTest::addColumn<qlonglong>("currentCapacity"); // mAh: energy_now over the design voltage
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("acPowered");

        QTest::newRow("unchanged") << "true" << 68LL << 2977LL << false << false;
        QTest::newRow("level rewritten in place") << "printf '12\\n' > \"$0/capacity\"" << 12LL << 2977LL << false << false;
        QTest::newRow("level file replaced by rename")
            << "printf '33\\n' > \"$0/capacity.new\" && mv \"$0/capacity.new\" \"$0/capacity\"" << 33LL << 2977LL << false
            << false;
        // energy_now is in µWh: 23160000 µWh giving 2000 mAh means a design voltage of 11.58 V.
        QTest::newRow("energy file replaced by rename")
            << "printf '23160000\\n' > \"$0/e.new\" && mv \"$0/e.new\" \"$0/energy_now\"" << 68LL << 2000LL << false
            << false;
        QTest::newRow("status file replaced by rename")
            << "printf 'Charging\\n' > \"$0/s.new\" && mv \"$0/s.new\" \"$0/status\"" << 68LL << 2977LL << true << false;
        // Only the adapter's online file changes, so only acPowered moves.
        QTest::newRow("adapter plugged in") << "printf '1\\n' > \"$2/online\"" << 68LL << 2977LL << false << true;
        // Swapped within one tick: the listing never misses it.
        QTest::newRow("battery removed and added again under its name")
            << "target=$(readlink \"$1\") && cp -a \"$0\" \"$0.new\" && rm \"$1\" && rm -r \"$0\" && mv \"$0.new\" \"$0\""
               " && printf '90\\n' > \"$0/capacity\" && printf '23160000\\n' > \"$0/energy_now\" && ln -s \"$target\" \"$1\""
            << 90LL << 2000LL << false << false;
        // Two batteries read as one: energies summed, the level worked out of the sums.
        QTest::newRow("second battery added")
            << "cp -a \"$0\" \"$0/../BAT1\" && printf '50630000\\n' > \"$0/../BAT1/energy_now\""
               " && ln -s \"$(readlink \"$1\" | sed 's/BAT0$/BAT1/')\" \"$(dirname \"$1\")/BAT1\""
            << 84LL << 7349LL << false << false;
    }

    void machineBatteryChangesReachTheNextTick()
    {
        QFETCH(QString, script);
        QFETCH(qlonglong, charge);
        QFETCH(qlonglong, currentCapacity);
        QFETCH(bool, charging);
        QFETCH(bool, acPowered);

        // Two ticks bring the kept files into place before the script runs.
        ThinkpadBattery rig;
        QVERIFY(rig.tree.isValid());
        QVERIFY(rig.tick());
        QVERIFY(rig.tick());
        // Read through kept files, or this test shows nothing about them.
        QVERIFY2(openBelow(rig.directory).contains(QStringLiteral("energy_now")),
            qPrintable(openBelow(rig.directory).join(',')));

        // $2 is the adapter's resolved directory, which the "adapter plugged in" row writes.
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                     { QStringLiteral("-c"), script, rig.directory, rig.battery,
                         QFileInfo(rig.tree.supplyPath(QStringLiteral("AC"))).canonicalFilePath() }),
            0);
        // This tick must see the script's change.
        const auto now = rig.tick();
        QVERIFY(now);
        QCOMPARE(now->charge(), std::optional<std::int64_t>(charge));
        QCOMPARE(now->currentCapacity(), std::optional<std::int64_t>(currentCapacity));
        QCOMPARE(now->isCharging(), std::optional<bool>(charging));
        QCOMPARE(now->acPowered(), std::optional<bool>(acPowered));
    }

    // A battery that goes closes its files, and the next tick finds no battery.
    void goneBatteryClosesItsFiles()
    {
        ThinkpadBattery rig;
        QVERIFY(rig.tree.isValid());
        QVERIFY(rig.tick());
        QVERIFY(rig.tick());
        // The machine battery keeps these five files open, and the adapter only its online file.
        const QStringList open = openBelow(rig.directory);
        for (const char *name : { "capacity", "energy_now", "power_now", "status", "voltage_now" })
            QVERIFY2(open.contains(QLatin1String(name)), qPrintable(open.join(',')));
        QCOMPARE(openBelow(QFileInfo(rig.tree.supplyPath(QStringLiteral("AC"))).canonicalFilePath()),
            QStringList { QStringLiteral("online") });

        // The entry and the directory go together. The next tick finds no battery and leaves no
        // descriptor under the removed path.
        QVERIFY(QFile::remove(rig.battery));
        QVERIFY(QDir(rig.directory).removeRecursively());
        QVERIFY(!rig.tick());
        QCOMPARE(openBelow(rig.directory), QStringList());
    }

    // A bay emptied or filled keeps its supply (present 0 or 1, written in place): the listing does not
    // change, yet the next tick tells.
    void emptiedBayReachesTheNextTick()
    {
        ThinkpadBattery rig;
        QVERIFY(rig.tree.isValid());
        QVERIFY(rig.tick());
        QVERIFY(rig.tick());
        // The file is rewritten in place and the listing stays the same. The tick must still
        // report the battery absent, and report it again with level 68 once present is back at 1.
        QVERIFY(rig.tree.change(QStringLiteral("class/power_supply/BAT0/present"), QStringLiteral("0")));
        QVERIFY(!rig.tick());
        QVERIFY(rig.tree.change(QStringLiteral("class/power_supply/BAT0/present"), QStringLiteral("1")));
        const auto back = rig.tick();
        QVERIFY(back);
        QCOMPARE(back->charge(), std::optional<std::int64_t>(68));
    }

    // The application's timer ticks from the event loop: one turn reads each file once, the next turn
    // reads anew.
    void eventLoopTurnIsOnePass()
    {
        // No SysfsReading is opened here. Each turn runs its work from a zero-delay single shot
        // inside a local event loop, and the loop quits after it.
        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        const QString level = tree.supplyPath(QStringLiteral("hid-dc:2c:26:0a:1b:3f-battery"), "capacity");
        int levelReads = 0;
        platform::SysfsAttributes::setReadObserver([&](const QString &path) {
            // Both sides are resolved, because the observer may be given either the class-entry
            // path or the real one.
            if (QFileInfo(path).canonicalFilePath() == QFileInfo(level).canonicalFilePath())
                ++levelReads;
        });
        const auto turn = [&](const std::function<void()> &work) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                work();
                loop.quit();
            });
            loop.exec();
        };

        // Two refreshes in one turn read the level only once.
        turn([&] {
            finder.refresh();
            finder.refresh();
        });
        QCOMPARE(levelReads, 1);
        QVERIFY(tree.change(QStringLiteral("class/power_supply/hid-dc:2c:26:0a:1b:3f-battery/capacity"), "12"));
        std::optional<std::uint8_t> seen;
        turn([&] {
            finder.refresh();
            for (const auto &d : finder.devices()) {
                if (d->serial() == QLatin1String("dc:2c:26:0a:1b:3f"))
                    seen = d->batteryLevel();
            }
        });
        platform::SysfsAttributes::setReadObserver({});
        // The second turn reads the level again and sees the 12 written in between.
        QCOMPARE(levelReads, 2);
        QCOMPARE(seen, std::optional<std::uint8_t>(12));
    }

    void accessoryFaults_data()
    {
        QTest::addColumn<QString>("change"); // "<path below the mouse's supply>=<content>"
        QTest::addColumn<QStringList>("serials");

        // These are the serials that remain when the mouse is dropped. They are already in
        // sortedBySerial's order, so the lists compare directly.
        const QStringList others { "CC2933200F1J0Q7AQ", "d08e5b2a", "f0:b3:ec:11:22:33" };
        QTest::newRow("level not readable") << "capacity=<dir>" << others;
        QTest::newRow("level not a number") << "capacity=n/a" << others;
        // Levels 0 and 255 keep the mouse listed. An unreadable level, a level that is not a
        // number, or a missing HID uevent drops it.
        QTest::newRow("level 0") << "capacity=0"
                                 << QStringList { "CC2933200F1J0Q7AQ", "d08e5b2a", "dc:2c:26:0a:1b:3f",
                                        "f0:b3:ec:11:22:33" };
        QTest::newRow("level 255 (unknown)")
            << "capacity=255"
            << QStringList { "CC2933200F1J0Q7AQ", "d08e5b2a", "dc:2c:26:0a:1b:3f", "f0:b3:ec:11:22:33" };
        QTest::newRow("HID device unknown") << "device/uevent=<remove>" << others;
        // With the type file gone the mouse is still listed.
        QTest::newRow("no type: the scope decides")
            << "type=<remove>"
            << QStringList { "CC2933200F1J0Q7AQ", "d08e5b2a", "dc:2c:26:0a:1b:3f", "f0:b3:ec:11:22:33" };
    }

    void accessoryFaults()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, serials);

        SysfsTree tree("thinkpad");
        QVERIFY(tree.isValid());
        // The change is applied before the registry exists, so the very first refresh already sees
        // the damaged tree.
        QCOMPARE(
            tree.apply({ change }, QStringLiteral("class/power_supply/hid-dc:2c:26:0a:1b:3f-battery/")), QString());

        SysfsRegistry registry(tree.root());
        BluetoothFinder finder(registry);
        finder.refresh();
        QStringList found;
        for (const auto &d : sortedBySerial(finder.devices()))
            found << d->serial();
        QCOMPARE(found, serials);
    }

    // The tree is default-constructed and not checked with isValid. Both finders must report
    // nothing on it.
    void machineWithoutBatteries()
    {
        SysfsTree empty;
        SysfsRegistry registry(empty.root());
        SysfsPowerSources sources(empty.root());
        InternalFinder internal(registry, sources);
        QVERIFY(!internal.batteryPresent());
        QVERIFY(!internal.find());
        BluetoothFinder accessories(registry);
        accessories.refresh();
        QVERIFY(accessories.devices().empty());
    }

    // No pass is used here. Only the real directory is removed, so the class entry is left
    // dangling, and find must then return nothing.
    void batteryLeavesWhileHeld()
    {
        SysfsTree tree("thinkpad");
        SysfsRegistry registry(tree.root());
        SysfsPowerSources sources(tree.root());
        InternalFinder finder(registry, sources);
        QVERIFY(finder.find());
        QVERIFY(QDir(QFileInfo(tree.supplyPath("BAT0")).canonicalFilePath()).removeRecursively());
        QVERIFY(!finder.find());
    }

    // This works only because initTestCase set the root before anything asked for the process's
    // registry. The charge of 68 and the 4 devices match the thinkpad fixture used in the other
    // tests.
    void defaultsReadTheConfiguredRoot()
    {
        auto *registry = dynamic_cast<SysfsRegistry *>(&platform::Registry::current());
        QVERIFY(registry);
        QCOMPARE(registry->root(), fixture("thinkpad"));

        InternalFinder internal;
        const auto battery = internal.find();
        QVERIFY(battery);
        QCOMPARE(battery->charge(), std::optional<std::int64_t>(68));
        BluetoothFinder accessories;
        accessories.refresh();
        QCOMPARE(accessories.devices().size(), std::size_t(4));
    }
};

// The test runs without a GUI but with a core application, which the event loop and timer in
// eventLoopTurnIsOnePass need. The moc output is included because the Q_OBJECT class lives in this
// source file.
QTEST_GUILESS_MAIN(SysfsFindersTest)
#include "sysfsfinders_test.moc"
