/*
 * Tests the controller on in-memory backends, driving its refresh cycle one tick at a time through
 * the `Rig` below. Each refresh asks the internal finder for the computer's battery and checks it
 * with the model before handing over the device list. That list merges, in order, the registry's
 * records, the connected Low Energy records and the helper store's records, dropping duplicates.
 * The tests also cover the consumption rings, the single launcher hand-over at start and the order
 * in which observers are told. `RecordingModel` and `RecordingObserver` log calls so that order
 * can be compared as plain strings.
 */
#include "../../platform/bluetooth/tests/centraltestsupport.h"
#include "quenby/controller.h"
#include "quenby/observer.h"
#include "quenby/settings.h"

#include <ammerl/appleinternalbattery.h>
#include <ammerl/internalfinder.h>
#include <dorsk/helperdatamodel.h>
#include <fennic/doublebatterydevice.h>
#include <fennic/ibluetoothfinder.h>
#include <fennic/iokitcontroller.h>
#include <fennic/lowenergyfinder.h>
#include <fennic/lowenergypersistency.h>
#include <fennic/singlebatterydevice.h>
#include <olvane/iautostartcontroller.h>
#include <olvane/menubaritemcontroller.h>
#include <platform/core/bluetoothaddress.h>
#include <platform/core/bundle.h>
#include <platform/core/clock.h>
#include <platform/core/userdefaults.h>
#include <platform/desktop/memorydistributednotificationcenter.h>
#include <platform/registry/memoryregistry.h>
#include <platform/ui/statusbar.h>

#include <QTest>

using namespace std::chrono_literals;
using quenby::Controller;
using quenby::DeviceList;

namespace {

// A registry finder whose findings the test sets.
class ListBluetoothFinder final : public fennic::IBluetoothFinder {
public:
    const std::vector<std::shared_ptr<fennic::BatteryDevice>> &devices() const override { return m_devices; }
    // Counts each call and copies `next` into what `devices()` returns, so a test's change to
    // `next` only shows after the controller's next refresh.
    void refresh() override
    {
        ++refreshes;
        m_devices = next;
    }
    // Reads `next` directly, without the refresh step or its count.
    std::vector<std::shared_ptr<fennic::BatteryDevice>> findDevices() override { return next; }

    std::vector<std::shared_ptr<fennic::BatteryDevice>> next;
    int refreshes = 0;

private:
    std::vector<std::shared_ptr<fennic::BatteryDevice>> m_devices;
};

// The computer's battery as the test sets it; none when empty.
class FixedInternalFinder final : public ammerl::IInternalFinder {
public:
    bool batteryPresent() override { return battery.has_value(); }
    // Counts every call, including those with no battery, and hands out a fresh copy each time, or
    // null when `battery` is empty.
    std::unique_ptr<ammerl::InternalBattery> find() override
    {
        ++finds;
        return battery ? std::make_unique<ammerl::AppleInternalBattery>(*battery) : nullptr;
    }
    std::optional<ammerl::AppleInternalBattery> battery;
    int finds = 0;
};

// Counts hand-overs from the launcher; the other calls do nothing and it always reports itself
// disabled.
class CountingAutoStart final : public olvane::IAutoStartController {
public:
    bool isEnabled() const override { return false; }
    void takeOverFromLauncher() override { ++takeOvers; }
    void setEnabled(bool) override { }
    void enable() override { }
    void disable() override { }
    int takeOvers = 0;
};

// Keeps what the controller hands over, so the merged order can be checked.
class RecordingModel final : public quenby::IDataModel {
public:
    // Always empty, so no records are kept between refreshes; only `last` holds what was handed
    // over.
    const quenby::DeviceMap &devices() const override { return m_map; }
    bool allDevicesIgnored() const override { return true; }
    // Logs "update" so its place relative to "internal" in `events` shows which call came first in
    // a refresh.
    void update(const DeviceList &devices) override
    {
        last = devices;
        events.append(QStringLiteral("update"));
    }
    void checkInternalBattery(const ammerl::InternalBattery &battery) override
    {
        // An unknown charge is stored as -1, keeping the list comparable with plain ints.
        charges.append(int(battery.charge().value_or(-1)));
        events.append(QStringLiteral("internal"));
    }
    void checkLowBattery(const fennic::BatteryDevice &) override { }

    DeviceList last;
    QList<int> charges;
    QStringList events;

private:
    quenby::DeviceMap m_map;
};

class RecordingObserver final : public quenby::Observer {
public:
    // `log` is held by reference and must outlive the observer; `during` runs after the name is
    // logged, so a test can act from inside a notification.
    explicit RecordingObserver(QStringList &log, QString name, std::function<void()> during = {})
        : m_log(log)
        , m_name(std::move(name))
        , m_during(std::move(during))
    {
    }
    void update() override
    {
        m_log.append(m_name);
        if (m_during)
            m_during();
    }

private:
    QStringList &m_log;
    QString m_name;
    std::function<void()> m_during;
};

// The matching serial is this identifier's text without braces in upper case, which is the form
// `serials` reports for a Low Energy record.
const QUuid kLowEnergy = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
const QString kLowEnergySerial = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
const QUuid kNearby = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QString kNearbySerial = QStringLiteral("11111111-2222-3333-4444-555555555555");

// Builds a GATT identifier from its short text, such as "180F" or "2A19".
platform::BluetoothUuid gatt(const char *text)
{
    return platform::BluetoothUuid::fromString(QString::fromLatin1(text));
}

std::shared_ptr<fennic::SingleBatteryDevice> single(
    const QString &serial, const QString &name = QStringLiteral("Mouse"))
{
    // Every helper-built single reports level 60 and every pair 60 and 70, so the merge tests
    // compare serials and names only.
    return std::make_shared<fennic::SingleBatteryDevice>(name, serial, 0x004c, 1, std::uint8_t(60));
}

std::shared_ptr<fennic::DoubleBatteryDevice> pair(const QString &serial, const QString &name = QStringLiteral("Pods"))
{
    return std::make_shared<fennic::DoubleBatteryDevice>(name, serial, 0x004c, 2, std::uint8_t(60), std::uint8_t(70));
}

// "serial" or "serial|name"
template <typename Make> auto devicesFrom(const QStringList &specs, Make make)
{
    // The element type follows `make`'s return type, so one helper serves singles and pairs alike.
    std::vector<decltype(make(QString(), QString()))> devices;
    for (const auto &spec : specs) {
        const auto parts = spec.split(u'|');
        // A spec without "|" gets the name "Helper device"; "s1|BUDS" gives serial "s1" and name
        // "BUDS".
        devices.push_back(make(parts[0], parts.value(1, QStringLiteral("Helper device"))));
    }
    return devices;
}

// Serials in order; those of Low Energy records marked "le:".
QStringList serials(const DeviceList &devices)
{
    QStringList list;
    for (const auto &device : devices) {
        // Low Energy records are told apart by their dynamic type, so "le:AA" and "AA" stay
        // distinct in comparisons.
        const bool lowEnergy = dynamic_cast<const fennic::LowEnergyDevice *>(device.get()) != nullptr;
        list.append((lowEnergy ? QStringLiteral("le:") : QString()) + device->serial());
    }
    return list;
}

// A controller on in-memory backends: a listed registry finder, the real Low Energy finder on a scripted
// radio with one connected peripheral "Buds", a fixed battery and the helper's store on a private suite.
struct Rig {
    // The scoped overrides come before `controller`, so they are in place when it is built and,
    // since members are destroyed in reverse order, still in place when it goes.
    platform::ScopedUserDefaultsDirectory defaults;
    platform::ManualClock clock;
    platform::ScopedClock useClock { clock };
    platform::MemoryDistributedNotificationCenter distributed;
    platform::ScopedDistributedNotificationCenter useDistributed { distributed };
    platform::MemoryRegistry registry;
    platform::MemoryCentral central;
    platform::ui::StatusBar bar;
    platform::ui::ScopedStatusBar useBar { bar };
    // The helper store reads this suite, so a test can write malformed values straight into it.
    std::shared_ptr<platform::UserDefaults> helperSuite = platform::UserDefaults::suite(QStringLiteral("helper-store"));
    bool helperRunning = false;

    // Raw pointers to collaborators taken before they are moved into the controller; they stay
    // valid while `controller` lives.
    ListBluetoothFinder *bluetooth = nullptr;
    FixedInternalFinder *internal = nullptr;
    CountingAutoStart *autoStart = nullptr;
    RecordingModel *model = nullptr;
    dorsk::HelperDataModel *helper = nullptr;
    std::unique_ptr<Controller> controller;

    Rig()
    {
        // Fresh settings and empty Low Energy lists, so no earlier test's saved state carries
        // over.
        quenby::Settings::reload();
        fennic::LowEnergyPersistency::setNoBatteryServiceDevices({});
        fennic::LowEnergyPersistency::setMonitoredDevices({});
        // "Buds" is connected, with battery level 40 on the Battery Service's level
        // characteristic.
        central.addPeripheral({ kLowEnergy, QStringLiteral("Buds"),
            { { gatt("180F"), { { gatt("2A19"), QByteArray(1, char(40)) } } } }, true });

        Controller::Collaborators parts;
        auto bt = std::make_unique<ListBluetoothFinder>();
        bluetooth = bt.get();
        parts.bluetoothFinder = std::move(bt);
        auto in = std::make_unique<FixedInternalFinder>();
        internal = in.get();
        parts.internalFinder = std::move(in);
        parts.lowEnergyFinder
            = std::make_unique<fennic::LowEnergyFinder>(central, std::make_unique<fennic::IOKitController>(registry));
        auto store = std::make_unique<dorsk::HelperDataModel>(helperSuite);
        helper = store.get();
        parts.helper = std::move(store);
        auto start = std::make_unique<CountingAutoStart>();
        autoStart = start.get();
        parts.autoStart = std::move(start);
        auto recording = std::make_unique<RecordingModel>();
        model = recording.get();
        parts.model = std::move(recording);
        // Captures `this`, so a test flipping `helperRunning` after construction changes what the
        // next refresh sees.
        parts.helperRunning = [this] { return helperRunning; };
        controller = std::make_unique<Controller>(std::move(parts));
        // Delivers the radio's answers to what the controller asked while it was built.
        platform::drain(central);
    }
    ~Rig() { quenby::Settings::reload(); }

    // One refresh, with the radio's answers delivered.
    void refresh()
    {
        // The clock moves two seconds before each refresh, and the radio's answers are delivered
        // after it, so they are taken in by the following refresh.
        clock.advance(2s);
        controller->refresh();
        platform::drain(central);
    }

    int batteryRequests() const
    {
        // Counts every "RequestBatteries" notice posted since the last `clearPosted`.
        return int(std::count_if(distributed.posted().begin(), distributed.posted().end(),
            [](const auto &n) { return n.name == QStringLiteral("RequestBatteries"); }));
    }
};

ammerl::AppleInternalBattery battery(std::optional<std::int64_t> amperage, std::optional<double> voltage,
    std::optional<bool> charging, std::optional<std::int64_t> charge = 50)
{
    ammerl::AppleInternalBattery b;
    b.setAmperage(amperage);
    b.setVoltage(voltage);
    b.setCharging(charging);
    b.setCurrentCapacity(charge);
    return b;
}

} // namespace

class ControllerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    void handsOverFromTheLauncherOnceAtStart()
    {
        Rig rig;
        // The hand-over happens once while the controller is built and a refresh must not repeat
        // it.
        QCOMPARE(rig.autoStart->takeOvers, 1);
        // The status items start with the main item on the bar.
        QCOMPARE(rig.controller->menuBar().count(), 1);
        QCOMPARE(rig.bar.items().size(), 1);
        rig.refresh();
        QCOMPARE(rig.autoStart->takeOvers, 1);
        // The ring is full-size from the start and its newest slot is empty when no battery has
        // been read; the maximum is then 0.
        QCOMPARE(rig.controller->consumption().size(), Controller::kSampleCount);
        QVERIFY(!rig.controller->consumption().newest());
        QCOMPARE(rig.controller->maxConsumption(), 0.0);
        QVERIFY(!rig.controller->internalBattery());
    }

    // The Low Energy device "Buds" (connected) is always there; a second one, "Nearby", is only seen
    // advertising when asked for.
    void merge_data()
    {
        // `running` says whether the helper is running; `classic` lists registry serials,
        // `singles` and `doubles` list helper specs, and `merged` is the expected order from
        // `serials`.
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("classic");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<QStringList>("singles");
        QTest::addColumn<QStringList>("doubles");
        QTest::addColumn<QStringList>("merged");
        const QString le = QStringLiteral("le:") + kLowEnergySerial;

        // Only when the helper is running are its lists read; the registry and Low Energy records
        // are still merged.
        QTest::newRow("helper not running: its store is not read")
            << false << QStringList { "aa" } << false << QStringList { "h1" } << QStringList { "h2" }
            << QStringList { "aa", le };
        // The expected order is registry records as listed, then Low Energy, then helper singles,
        // then helper doubles.
        QTest::newRow("classic, Low Energy, helper singles, helper doubles")
            << true << QStringList { "bb", "aa" } << false << QStringList { "s2", "s1" } << QStringList { "d1" }
            << QStringList { "bb", "aa", le, "s2", "s1", "d1" };
        // Serials are compared without regard to case; the registry's spelling is kept and the
        // helper's copy dropped.
        QTest::newRow("single with a classic serial in other case")
            << true << QStringList { "AA:BB" } << false << QStringList { "aa:bb", "s1" } << QStringList {}
            << QStringList { "AA:BB", le, "s1" };
        QTest::newRow("single with a Low Energy serial in other case")
            << true << QStringList {} << false << QStringList { kLowEnergySerial.toLower() } << QStringList {}
            << QStringList { le };
        // A helper single whose name matches a connected Low Energy device's name in another case
        // is dropped, while a double of the same kind is kept.
        QTest::newRow("single named like a Low Energy device")
            << true << QStringList {} << false << QStringList { "s1|BUDS" } << QStringList {} << QStringList { le };
        QTest::newRow("double named like a Low Energy device is kept")
            << true << QStringList {} << false << QStringList {} << QStringList { "d1|buds" }
            << QStringList { le, "d1" };
        QTest::newRow("double with a classic or Low Energy serial")
            << true << QStringList { "aa" } << false << QStringList {}
            << QStringList { "AA", kLowEnergySerial.toLower(), "d3" } << QStringList { "aa", le, "d3" };
        // The kernel's record of a Bluetooth accessory goes by BlueZ's identifier of its address; a helper
        // record of the same accessory, by either, is a duplicate.
        const QString mouse = platform::BluetoothAddress::identifierText(QStringLiteral("3c:a6:f6:41:7e:02"));
        QTest::newRow("helper records of an accessory the kernel reads, by address or identifier")
            << true << QStringList { "3c:a6:f6:41:7e:02" } << false << QStringList { "3C:A6:F6:41:7E:02", "s1" }
            << QStringList { mouse.toLower() } << QStringList { mouse, le, "s1" };
        // Two helper records with the same serial are both kept, as helper records are only
        // checked against registry and Low Energy ones.
        QTest::newRow("helper devices are not compared with each other")
            << true << QStringList {} << false << QStringList { "x" } << QStringList { "x" }
            << QStringList { le, "x", "x" };
        // "Nearby" has no services and is not connected; the helper's record of it survives and is
        // reported without "le:".
        QTest::newRow("a Low Energy device not connected takes no part")
            << true << QStringList {} << true << QStringList { kNearbySerial + "|Nearby" } << QStringList {}
            << QStringList { le, kNearbySerial };
    }
    void merge()
    {
        QFETCH(bool, running);
        QFETCH(QStringList, classic);
        QFETCH(bool, nearby);
        QFETCH(QStringList, singles);
        QFETCH(QStringList, doubles);
        QFETCH(QStringList, merged);

        Rig rig;
        rig.helperRunning = running;
        for (const auto &serial : classic)
            rig.bluetooth->next.push_back(single(serial));
        rig.helper->setSingleBatteryDevices(
            devicesFrom(singles, [](const QString &s, const QString &n) { return single(s, n); }));
        rig.helper->setDoubleBatteryDevices(
            devicesFrom(doubles, [](const QString &s, const QString &n) { return pair(s, n); }));
        // The first refresh connects "Buds"; the second, after the notices are cleared, is the one
        // checked.
        rig.refresh(); // connects "Buds"
        if (nearby) {
            // Adding it as unconnected and then advertising it as connectable makes the finder
            // list it while it stays unconnected.
            rig.central.addPeripheral({ kNearby, QStringLiteral("Nearby"), {}, false });
            rig.central.advertise(kNearby,
                platform::Value(platform::Value::Dictionary {
                    { QString::fromLatin1(platform::kAdvertisementIsConnectable), platform::Value(1) } }));
            platform::drain(rig.central);
            QVERIFY(std::any_of(rig.controller->lowEnergyFinder().devices().begin(),
                rig.controller->lowEnergyFinder().devices().end(),
                [](const auto &d) { return d->serial() == kNearbySerial && !d->isConnected(); }));
        }
        rig.distributed.clearPosted();
        rig.refresh();

        QCOMPARE(serials(rig.model->last), merged);
        // Exactly one battery request per checked refresh when the helper is running, none when it
        // is not.
        QCOMPARE(rig.batteryRequests(), running ? 1 : 0);
    }

    // A Bluetooth mouse whose battery the kernel reads (the registry's record, named after its address)
    // and BlueZ reads too (a Low Energy record named after the identifier of that address).
    void oneRecordPerAccessory_data()
    {
        QTest::addColumn<QString>("classicSerial");
        // 255 stands for no level in this column and in the other level columns.
        QTest::addColumn<int>("classicLevel"); // 255: none
        QTest::addColumn<QVariant>("bluezName"); // null: BlueZ has none
        QTest::addColumn<int>("bluezLevel"); // 255: none
        QTest::addColumn<bool>("bluezConnected");
        QTest::addColumn<QString>("shown"); // "kernel", "bluez" or "both"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level"); // of the one shown; 255: none

        const QString address = QStringLiteral("3c:a6:f6:41:7e:02");
        const QVariant alias(QStringLiteral("Ana's Mouse"));
        QTest::newRow("the kernel's level, BlueZ's name") << address << 64 << alias << 70 << true << "kernel"
                                                          << "Ana's Mouse" << 64;
        QTest::newRow("address in upper case") << address.toUpper() << 64 << alias << 70 << true << "kernel"
                                               << "Ana's Mouse" << 64;
        QTest::newRow("no name from BlueZ: the kernel's") << address << 64 << QVariant() << 70 << true << "kernel"
                                                          << "Magic Mouse" << 64;
        QTest::newRow("kernel without a level: BlueZ's") << address << 255 << alias << 70 << true << "bluez"
                                                         << "Ana's Mouse" << 70;
        QTest::newRow("neither has a level: the kernel's") << address << 255 << alias << 255 << true << "kernel"
                                                           << "Ana's Mouse" << 255;
        QTest::newRow("BlueZ's not connected yet: the kernel's, with BlueZ's name")
            << address << 64 << alias << 70 << false << "kernel"
            << "Ana's Mouse" << 64;
        QTest::newRow("kernel without a level, BlueZ's not connected yet: the kernel's")
            << address << 255 << alias << 70 << false << "kernel"
            << "Ana's Mouse" << 255;
        QTest::newRow("another address: two devices")
            << QStringLiteral("3c:a6:f6:41:7e:03") << 64 << alias << 70 << true << "both"
            << "Magic Mouse" << 64;
    }
    void oneRecordPerAccessory()
    {
        QFETCH(QString, classicSerial);
        QFETCH(int, classicLevel);
        QFETCH(QVariant, bluezName);
        QFETCH(int, bluezLevel);
        QFETCH(bool, bluezConnected);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(int, level);

        Rig rig;
        rig.refresh(); // connects "Buds"
        const QUuid mouse = platform::BluetoothAddress::identifier(QStringLiteral("3C:A6:F6:41:7E:02"));
        // Holding connections keeps the BlueZ record from connecting, covering the rows where it
        // is not connected yet.
        rig.central.setHoldConnections(!bluezConnected);
        rig.central.addPeripheral(
            { mouse, bluezName.isValid() ? std::optional<QString>(bluezName.toString()) : std::nullopt,
                { { gatt("180F"), { { gatt("2A19"), QByteArray(1, char(bluezLevel)) } } } }, true });
        // The registry's records are made anew on each refresh, as the registry finder makes them.
        rig.bluetooth->next = {};
        const auto makeClassic = [&] {
            auto record = std::make_shared<fennic::SingleBatteryDevice>(
                fennic::DeviceType::mouse, QStringLiteral("Magic Mouse"), platform::Value(classicLevel));
            record->setSerial(classicSerial);
            return record;
        };
        rig.bluetooth->next = { makeClassic() };
        // Two refreshes: the first connects the mouse's Low Energy record, and the second merges
        // it with the registry's record.
        rig.refresh();
        rig.bluetooth->next = { makeClassic() };
        rig.refresh();

        const QString le = QStringLiteral("le:") + mouse.toString(QUuid::WithoutBraces).toUpper();
        const QString buds = QStringLiteral("le:") + kLowEnergySerial;
        // The registry's record goes by BlueZ's identifier of its address, whichever reading speaks.
        QStringList expected { platform::BluetoothAddress::identifierText(classicSerial), buds, le };
        if (shown == QLatin1String("kernel"))
            expected.removeLast();
        else if (shown == QLatin1String("bluez"))
            expected.removeFirst();
        QCOMPARE(serials(rig.model->last), expected);
        // The registry's record is first in the merged list and the Low Energy one last, so the
        // shown record is picked by position.
        const auto &one = shown == QLatin1String("bluez") ? rig.model->last.back() : rig.model->last.front();
        QCOMPARE(one->name(), name);
        QCOMPARE(one->batteryLevel(), level == 255 ? std::nullopt : std::optional<std::uint8_t>(std::uint8_t(level)));
    }

    void missingHelperListsCountAsEmpty()
    {
        Rig rig;
        rig.helperRunning = true;
        rig.bluetooth->next = { single(QStringLiteral("aa")) };
        // A string where the helper's list of singles belongs; the merged list then holds only the
        // registry and Low Energy records.
        rig.helperSuite->set(QStringLiteral("singleBatteryDevices"), platform::Value("not a list"));
        rig.refresh();
        rig.refresh();
        QCOMPARE(
            serials(rig.model->last), (QStringList { QStringLiteral("aa"), QStringLiteral("le:") + kLowEnergySerial }));
        // No notices were cleared and the constructor does not refresh, so both refreshes each
        // post one request.
        QCOMPARE(rig.batteryRequests(), 2);
    }

    void keepsTheNewestBatteryAndChecksItBeforeTheDevices()
    {
        Rig rig;
        // Charges 64 and then 63 across two refreshes; on the third there is no battery.
        rig.internal->battery = battery(-1000, 12.0, false, 64);
        rig.refresh();
        QVERIFY(rig.controller->internalBattery());
        QCOMPARE(rig.controller->internalBattery()->charge(), std::optional<std::int64_t>(64));
        rig.internal->battery = battery(-1000, 12.0, false, 63);
        rig.refresh();
        QCOMPARE(rig.controller->internalBattery()->charge(), std::optional<std::int64_t>(63));
        rig.internal->battery.reset();
        rig.refresh();
        // An absent battery clears the kept one rather than leaving the last reading.
        QVERIFY(!rig.controller->internalBattery());

        QCOMPARE(rig.model->charges, (QList<int> { 64, 63 }));
        // Each refresh with a battery checks it before the update; the third has no "internal"
        // entry, yet `finds` still counts that call.
        QCOMPARE(rig.model->events, (QStringList { "internal", "update", "internal", "update", "update" }));
        QCOMPARE(rig.internal->finds, 3);
        QCOMPARE(rig.bluetooth->refreshes, 3);
    }

    void sample_data()
    {
        // The power in watts is amperage in milliamperes times volts over 1000: -1500 mA at 12 V
        // gives 18 W, and 2000 mA at 12.5 V gives 25 W.
        QTest::addColumn<std::optional<std::int64_t>>("amperage");
        QTest::addColumn<std::optional<double>>("voltage");
        QTest::addColumn<std::optional<bool>>("charging");
        QTest::addColumn<bool>("sampled");
        QTest::addColumn<std::optional<double>>("consumption");
        QTest::addColumn<std::optional<double>>("ac");
        QTest::addColumn<double>("max");
        using I = std::optional<std::int64_t>;
        using D = std::optional<double>;
        using B = std::optional<bool>;
        QTest::newRow("discharging") << I(-1500) << D(12.0) << B(false) << true << D(18.0) << D() << 18.0;
        QTest::newRow("charging gives the marker") << I(2000) << D(12.5) << B(true) << true << D() << D(8192.0) << 25.0;
        // A sample missing any of the three fields is not taken, so the 1 W reading from the first
        // refresh stays newest and the maximum stays 1.
        QTest::newRow("no amperage") << I() << D(12.0) << B(false) << false << D(1.0) << D() << 1.0;
        QTest::newRow("no voltage") << I(-1500) << D() << B(false) << false << D(1.0) << D() << 1.0;
        QTest::newRow("no charging state") << I(-1500) << D(12.0) << B() << false << D(1.0) << D() << 1.0;
    }
    void sample()
    {
        QFETCH(std::optional<std::int64_t>, amperage);
        QFETCH(std::optional<double>, voltage);
        QFETCH(std::optional<bool>, charging);
        QFETCH(bool, sampled);
        QFETCH(std::optional<double>, consumption);
        QFETCH(std::optional<double>, ac);
        QFETCH(double, max);

        Rig rig;
        // -100 mA at 10 V is the 1 W baseline that every row starts from.
        rig.internal->battery = battery(-100, 10.0, false); // 1 W
        rig.refresh();
        rig.internal->battery = battery(amperage, voltage, charging);
        rig.refresh();

        const auto &ring = rig.controller->consumption();
        QCOMPARE(ring.newest(), consumption);
        QCOMPARE(rig.controller->acConsumption().newest(), ac);
        QCOMPARE(rig.controller->maxConsumption(), max);
        // A refresh without a sample leaves the rings where they were.
        QCOMPARE(ring.at(ring.size() - 2), sampled ? std::optional<double>(1.0) : std::nullopt);
    }

    void theRingsDropTheOldestSample()
    {
        Rig rig;
        for (int i = 1; i <= int(Controller::kSampleCount) + 1; ++i) {
            // At 1000 V, -i mA is i watts, so the samples run 1, 2, … and one more than the ring
            // holds pushes out the 1 W sample.
            rig.internal->battery = battery(-i, 1000.0, false); // i watts
            rig.refresh();
        }
        const auto &ring = rig.controller->consumption();
        QCOMPARE(ring.size(), Controller::kSampleCount);
        QCOMPARE(ring.at(0), std::optional<double>(2.0));
        QCOMPARE(ring.newest(), std::optional<double>(double(Controller::kSampleCount) + 1));
        QCOMPARE(rig.controller->acConsumption().size(), Controller::kSampleCount);
        QCOMPARE(rig.controller->maxConsumption(), double(Controller::kSampleCount) + 1);

        // Charging at a lower power keeps the maximum.
        rig.internal->battery = battery(500, 1000.0, true);
        // Calls the controller directly, without moving the clock or delivering radio answers.
        rig.controller->refresh();
        QCOMPARE(rig.controller->maxConsumption(), double(Controller::kSampleCount) + 1);
    }

    void observersAreToldAfterTheModel()
    {
        Rig rig;
        QStringList log;
        RecordingObserver first(log, QStringLiteral("first"));
        // `remover` takes `leaving` out during the first notification, before its turn comes.
        RecordingObserver leaving(log, QStringLiteral("leaving"));
        // `last` logs the model's latest event when told, showing the model was updated before the
        // observers.
        RecordingObserver last(log, QStringLiteral("last"), [&] { log.append(rig.model->events.last()); });
        RecordingObserver *leavingPointer = &leaving;
        RecordingObserver remover(
            log, QStringLiteral("remover"), [&] { rig.controller->removeObserver(leavingPointer); });

        rig.controller->addObserver(&first);
        rig.controller->addObserver(&remover);
        rig.controller->addObserver(&leaving);
        rig.controller->addObserver(&last);
        // `first` is added a second time; the count of four shows the duplicate is ignored.
        rig.controller->addObserver(&first);
        QCOMPARE(rig.controller->observers().size(), std::size_t(4));

        rig.refresh();
        // "leaving" left while the others were told, so it is not told any more.
        QCOMPARE(log, (QStringList { "first", "remover", "last", "update" }));
        // With `remover` gone, the next refresh tells only `first` and `last`.
        rig.controller->removeObserver(&remover);
        log.clear();
        rig.refresh();
        QCOMPARE(log, (QStringList { "first", "last", "update" }));
    }
};

QTEST_MAIN(ControllerTest)
#include "controller_test.moc"
