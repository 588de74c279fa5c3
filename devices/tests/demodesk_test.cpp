/*
 * Runs both finders against the same demo desk fixture file and checks the records each ends with.
 * BluetoothFinder reads its accessories from a MemoryRegistry loaded with the fixture.
 * LowEnergyFinder instead talks to a MemoryCentral loaded from that file, with an IOKitController
 * over an empty registry. Each test refreshes its finder, then compares kinds, battery levels,
 * charging, makers, names, models and images.
 */
#include "../../platform/bluetooth/tests/centraltestsupport.h"
#include "fennic/bluetoothfinder.h"
#include "fennic/iokitcontroller.h"
#include "fennic/lowenergyfinder.h"
#include "fennic/lowenergypersistency.h"
#include "platform/core/bundle.h"
#include "platform/core/userdefaults.h"
#include "platform/registry/memoryregistry.h"

#include <QTest>

#include <algorithm>

using namespace fennic;
using Level = std::optional<std::uint8_t>;

// The simulated machine the application runs on with --fixture demo/desk.json.
class DemoDeskTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are English, and records fall back to localized texts.
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    void accessoriesInTheRegistry()
    {
        platform::MemoryRegistry registry;
        registry.loadFixtureFile(QStringLiteral(QUENBY_SOURCE_DIR "/demo/desk.json"));
        BluetoothFinder finder(registry);
        finder.refresh();
        auto devices = finder.devices();
        // Sorting by serial fixes which accessory sits at each index, whatever order the finder
        // lists them in.
        std::sort(devices.begin(), devices.end(), [](auto &a, auto &b) { return a->serial() < b->serial(); });
        QCOMPARE(devices.size(), size_t(3));
        QCOMPARE(devices[0]->type(), DeviceType::keyboard);
        QCOMPARE(devices[0]->batteryLevel(), Level(82));
        QCOMPARE(devices[1]->type(), DeviceType::mouse);
        QCOMPARE(devices[1]->batteryLevel(), Level(14));
        QCOMPARE(devices[2]->type(), DeviceType::trackpad);
        QVERIFY(devices[2]->isCharging());
        QVERIFY(!devices[0]->isCharging() && !devices[1]->isCharging());
        for (const auto &d : devices)
            QCOMPARE(d->manufacturer(), std::optional<QString>("Apple Inc."));
    }

    void lowEnergyPeripherals()
    {
        platform::ScopedUserDefaultsDirectory defaults;
        // LowEnergyFinder ignores discovered identifiers on this list and adds to it when a
        // peripheral lacks a battery service. Setting it empty here rewrites both the stored value
        // and the in-process copy LowEnergyPersistency keeps after its first read.
        LowEnergyPersistency::setNoBatteryServiceDevices({});
        platform::MemoryRegistry registry;
        platform::MemoryCentral central;
        central.loadFixtureFile(QStringLiteral(QUENBY_SOURCE_DIR "/demo/desk.json"));
        LowEnergyFinder finder(central, std::make_unique<IOKitController>(registry));
        finder.refresh();
        // Refresh only asks for connections; connections, services, characteristics and values
        // come back later through the central's signals, so the records are read only after drain
        // succeeds.
        QVERIFY(platform::drain(central));
        const auto &devices = finder.devices();
        QCOMPARE(devices.size(), size_t(3));
        for (const auto &d : devices)
            QVERIFY(d->isConnected());
        QCOMPARE(devices[0]->name(), QStringLiteral("AirPods Pro"));
        QCOMPARE(devices[0]->batteryLevel(), Level(75));
        QCOMPARE(devices[0]->imageName(), QStringLiteral("airpodspro"));
        QCOMPARE(devices[1]->manufacturer(), std::optional<QString>("Sony Corporation"));
        QCOMPARE(devices[1]->batteryLevel(), Level(60));
        // The phone keeps the name its owner gave it; its model is the one its Model Number names.
        QCOMPARE(devices[2]->name(), QStringLiteral("Anna's Phone"));
        QCOMPARE(devices[2]->model(), std::optional<QString>(QStringLiteral("iPhone 13")));
        QCOMPARE(devices[2]->imageName(), QStringLiteral("iphone"));
        QCOMPARE(devices[2]->kindName(), QStringLiteral("iPhone"));
        QCOMPARE(devices[2]->batteryLevel(), Level(88));
    }
};

QTEST_GUILESS_MAIN(DemoDeskTest)
#include "demodesk_test.moc"
