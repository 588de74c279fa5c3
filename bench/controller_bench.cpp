// Cost of one refresh of the application's controller on a busy desk: 20 accessories (12 in the
// registry, 5 Low Energy peripherals, 3 from the helper's store), the computer's battery, and the
// helper application running. The "Bluetooth" variants name the registry's 11 added accessories by
// Bluetooth addresses, as the kernel does, and BlueZ reads two of them too (their peripherals' identifiers
// are made of those addresses): 18 devices are listed.
#include "../mac-services/tests/quietautostart.h"
#include "../platform/bluetooth/tests/centraltestsupport.h"
#include "benchmain.h"

#include <ammerl/internalfinder.h>
#include <dorsk/memoryhelperdatamodel.h>
#include <fennic/bluetoothfinder.h>
#include <fennic/doublebatterydevice.h>
#include <fennic/iokitcontroller.h>
#include <fennic/lowenergyfinder.h>
#include <fennic/singlebatterydevice.h>
#include <platform/bluetooth/memorycentral.h>
#include <platform/core/bluetoothaddress.h>
#include <platform/core/userdefaults.h>
#include <platform/desktop/memorydistributednotificationcenter.h>
#include <platform/registry/memorypowersources.h>
#include <platform/registry/memoryregistry.h>
#include <platform/ui/statusbar.h>
#include <quenby/controller.h>
#include <quenby/datamodel.h>

#include <QApplication>

#include <benchmark/benchmark.h>

using platform::Value;

using olvane::QuietAutoStart;
using platform::drain;

namespace {

// The registry, power sources, central and helper store all load this fixture, so they start from
// the same machine.
const QString kMachine = QStringLiteral(QUENBY_SOURCE_DIR "/app/tests/data/machine.json");

// Members are built in declaration order and destroyed in reverse. Each scoped guard follows the
// object it installs, so it is released before that object is destroyed, and the controller,
// declared last, goes first.
struct Desk {
    platform::ScopedUserDefaultsDirectory defaults;
    platform::MemoryDistributedNotificationCenter distributed;
    platform::ScopedDistributedNotificationCenter useDistributed { distributed };
    platform::MemoryRegistry registry;
    platform::MemoryPowerSources powerSources;
    platform::MemoryCentral central;
    platform::ui::StatusBar bar;
    platform::ui::ScopedStatusBar useBar { bar };
    // Non-owning; it points at the store once the controller owns it.
    dorsk::MemoryHelperDataModel *helper = nullptr;
    std::unique_ptr<quenby::Controller> controller;

    // Picks both the address format in address() and the device count that complete() expects.
    bool bluetooth = false;

    explicit Desk(bool bluetoothAddresses = false)
        : bluetooth(bluetoothAddresses)
    {
        // The battery, a keyboard, one peripheral and one helper mouse come from the test machine.
        registry.loadFixtureFile(kMachine);
        powerSources.loadFixtureFile(kMachine);
        central.loadFixtureFile(kMachine);
        // Eleven device, driver and HID event service chains; the service holds the address and a
        // battery level of 10 + 7*i, from 10 at i=0 to 80 at i=10.
        for (int i = 0; i < 11; ++i) {
            const auto device = registry.addEntry({ "IOBluetoothDevice", { "IOService" }, {}, {} });
            const auto driver = registry.addEntry({ "AppleHSBluetoothHIDDriver", { "IOService" }, {}, {} }, device);
            registry.addEntry(
                { "AppleDeviceManagementHIDEventService", { "IOHIDEventService", "IOService" }, {},
                    { { "DeviceAddress", Value(address(i)) }, { "BatteryPercent", Value(10 + 7 * i) },
                        { "Transport", Value("Bluetooth") }, { "VendorID", Value(76) }, { "ProductID", Value(600 + i) },
                        { "Product", Value(QStringLiteral("Accessory %1").arg(i)) },
                        { "LowBatteryNotificationType", Value(i % 2 ? "MOLowBattery" : "KBLowBattery") } } },
                driver);
        }
        const auto id = [](const char *text) { return platform::BluetoothUuid::fromString(QString::fromLatin1(text)); };
        // Four extra peripherals with battery bytes of 20, 30, 40 and 50. In the Bluetooth
        // variant, the first two take identifiers derived from address(0) and address(1).
        for (int i = 0; i < 4; ++i) {
            const QUuid identifier
                = bluetooth && i < 2 ? platform::BluetoothAddress::identifier(address(i)) : QUuid::createUuid();
            central.addPeripheral({ identifier, QStringLiteral("Peripheral %1").arg(i),
                { { id("180F"), { { id("2A19"), QByteArray(1, char(20 + i * 10)) } } },
                    { id("180A"), { { id("2A24"), QByteArray("Model1,1") }, { id("2A29"), QByteArray("Maker") } } } },
                true });
        }

        auto store = std::make_unique<dorsk::MemoryHelperDataModel>();
        store->loadFixtureFile(kMachine);
        // An empty list is used if the fixture has no single-battery devices, so the keyboard
        // below is added either way.
        auto singles = store->singleBatteryDevices().value_or(dorsk::SingleBatteryDevices {});
        singles.push_back(std::make_shared<fennic::SingleBatteryDevice>(
            QStringLiteral("Helper Keyboard"), QStringLiteral("70-1a-b8-00-00-03"), 1133, 1, 64));
        store->setSingleBatteryDevices(singles);
        // This replaces any double-battery devices the fixture loaded.
        store->setDoubleBatteryDevices({ std::make_shared<fennic::DoubleBatteryDevice>(
            QStringLiteral("Helper Buds"), QStringLiteral("70-1a-b8-00-00-04"), 76, 2, 55, 60) });
        // The pointer is taken before the store is moved into parts, which empties the unique_ptr.
        helper = store.get();

        quenby::Controller::Collaborators parts;
        parts.bluetoothFinder = std::make_unique<fennic::BluetoothFinder>(registry);
        parts.internalFinder = std::make_unique<ammerl::InternalFinder>(registry, powerSources);
        parts.lowEnergyFinder
            = std::make_unique<fennic::LowEnergyFinder>(central, std::make_unique<fennic::IOKitController>(registry));
        parts.helper = std::move(store);
        parts.autoStart = std::make_unique<QuietAutoStart>();
        // The model's callback does nothing.
        parts.model = std::make_unique<quenby::DataModel>([](const QString &, const QString &) {});
        // Reports the helper as always running.
        parts.helperRunning = [] { return true; };
        controller = std::make_unique<quenby::Controller>(std::move(parts));
        // Refreshes and drains twice before any timing, so the measured loop starts on a
        // controller that has already handled the central's answers.
        controller->refresh();
        drain(central);
        controller->refresh();
        drain(central);
    }

    QString address(int i) const
    {
        // The Bluetooth variant uses colons and the other uses dashes; i is zero-padded to two
        // digits, so i=3 ends in 03.
        return bluetooth ? QStringLiteral("d4:57:63:00:01:%1").arg(i, 2, 10, QChar(u'0'))
                         : QStringLiteral("d4-57-63-00-01-%1").arg(i, 2, 10, QChar(u'0'));
    }

    bool complete() const
    {
        // Expects 18 or 20 listed devices plus the computer's battery.
        return controller->model().devices().size() == (bluetooth ? 18u : 20u) && controller->internalBattery();
    }
};

// The call the refresh timer makes; the radio's answers it causes are drained outside the timing.
void BM_ControllerRefresh(benchmark::State &state)
{
    // Argument 0 or 1 selects the address variant.
    Desk desk(state.range(0) != 0);
    for (auto _ : state) {
        desk.controller->refresh();
        // Pausing keeps draining and clearing out of the measured time.
        state.PauseTiming();
        drain(desk.central);
        // Clears what was posted to the distributed center, so it does not build up across
        // iterations.
        desk.distributed.clearPosted();
        state.ResumeTiming();
    }
    // Checked after the loop so it does not add to the timings.
    if (!desk.complete())
        state.SkipWithError("expected every device and the battery");
}
// Runs once with each address variant and reports in microseconds.
BENCHMARK(BM_ControllerRefresh)->ArgName("bluetooth")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole poll: the refresh and every Low Energy read it causes, through the event loop.
void BM_ControllerPoll(benchmark::State &state)
{
    Desk desk(state.range(0) != 0);
    for (auto _ : state) {
        // Unlike the refresh benchmark, draining and clearing are timed here too.
        desk.controller->refresh();
        drain(desk.central);
        desk.distributed.clearPosted();
    }
    if (!desk.complete())
        state.SkipWithError("expected every device and the battery");
}
BENCHMARK(BM_ControllerPoll)->ArgName("bluetooth")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// Runs the registered benchmarks inside a QApplication.
int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
