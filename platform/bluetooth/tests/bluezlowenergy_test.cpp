// Low Energy accessories as the finder sees them when the central is BlueZ (a mock on a private bus)
// and the HID side comes from sysfs.
#include "bluezmock.h"
#include "fennic/iokitcontroller.h"
#include "fennic/lowenergyfinder.h"
#include "fennic/lowenergypersistency.h"
#include "platform/bluetooth/bluezcentral.h"
#include "platform/core/bundle.h"
#include "platform/core/clock.h"
#include "platform/core/userdefaults.h"
#include "platform/registry/memoryregistry.h"
#include "platform/registry/sysfsregistry.h"

#include <QTest>

using namespace std::chrono_literals;
using fennic::LowEnergyDevice;
using fennic::LowEnergyFinder;
using platform::BluezCentral;
using platform::Central;

namespace {
constexpr int kBound = DBusMock::kBound; // ms: only a hang reaches it
const QString kMouse = QStringLiteral("DC:2C:26:0A:1B:3F");
// BlueZ's Alias of the mouse while it has neither a Name nor a name from its user.
const QString kPlaceholder = QStringLiteral("DC-2C-26-0A-1B-3F");
}

class BluezLowEnergyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    void batteryLevelThroughTheFinder()
    {
        platform::ScopedUserDefaultsDirectory defaults;
        fennic::LowEnergyPersistency::setNoBatteryServiceDevices({});
        platform::ManualClock clock;
        platform::ScopedClock useClock(clock);

        BluezMock mock;
        QVERIFY2(mock.start(), qPrintable(mock.error()));
        const QString adapter = mock.addAdapter(QStringLiteral("hci0"));
        const QString device = mock.addDevice(kMouse, QStringLiteral("Magic Mouse"));
        mock.update(device, QStringLiteral("org.bluez.Device1"),
            { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("1812"), BluezMock::uuid("180F") } } });
        const QString battery = mock.addService(device, 0x10, BluezMock::uuid("180F"));
        mock.addCharacteristic(battery, 0x11, BluezMock::uuid("2A19"), QByteArray(1, char(64)));
        mock.connectDevice(kMouse);

        BluezCentral central(mock.bus());
        QVERIFY(QTest::qWaitFor([&] { return central.state() == Central::State::poweredOn; }, kBound));
        // The machine's HID devices tell that this peripheral is a mouse.
        platform::SysfsRegistry registry(
            QStringLiteral(QUENBY_SOURCE_DIR "/platform/registry/tests/data/sysfs/thinkpad"));
        LowEnergyFinder finder(central, std::make_unique<fennic::IOKitController>(registry));
        QVERIFY(finder.isPoweredOn());

        auto poll = [&] {
            clock.advance(2s);
            finder.refresh();
        };
        auto record = [&]() -> std::shared_ptr<LowEnergyDevice> {
            return finder.devices().size() == 1 ? finder.devices().front() : nullptr;
        };

        poll();
        QVERIFY(QTest::qWaitFor([&] { return record() && record()->batteryLevel() == 64; }, kBound));
        QCOMPARE(
            record()->serial(), BluezCentral::identifierForAddress(kMouse).toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(record()->isConnected());
        QVERIFY(record()->isMouse());
        QCOMPARE(record()->name(), QStringLiteral("Magic Mouse"));

        // Levels are read again on every poll.
        mock.update(battery + QStringLiteral("/char0011"), QLatin1String(BluezMock::kGattCharacteristic),
            { { QStringLiteral("Value"), QByteArray(1, char(63)) } });
        poll();
        QVERIFY(QTest::qWaitFor([&] { return record() && record()->batteryLevel() == 63; }, kBound));

        // A device the system lets go is dropped on its disconnection, before it could go stale.
        mock.disconnectDevice(kMouse);
        QVERIFY(QTest::qWaitFor([&] { return finder.devices().empty(); }, kBound));
        poll();
        QVERIFY(finder.devices().empty());

        // Switching the adapter off switches the finder's radio off.
        mock.update(adapter, QStringLiteral("org.bluez.Adapter1"), { { QStringLiteral("Powered"), false } });
        QVERIFY(QTest::qWaitFor([&] { return !finder.isPoweredOn(); }, kBound));
        QCOMPARE(central.state(), Central::State::poweredOff);
    }

    // A device BlueZ never learned a Name for is named by what the user called it in the desktop's
    // Bluetooth settings (its Alias) rather than by its Model Number, from the start and after a rename
    // on the next poll; only BlueZ's own Alias, the address with dashes, leaves the naming to the model,
    // and without a model the device is "Unknown". When the user clears the Alias, BlueZ gives the Name
    // as the Alias, or without one its placeholder: the next poll names the device so again.
    void theUsersAliasOverTheModel_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QVariant>("name"); // null: BlueZ knows none
        QTest::addColumn<QByteArray>("model"); // 2A24; empty: the device has none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("cleared"); // after the user's Alias is cleared
        QTest::newRow("the user's Alias, no Name")
            << "Desk mouse" << QVariant() << QByteArray("MX Anywhere 3") << "Desk mouse"
            << "MX Anywhere 3";
        QTest::newRow("the user's Alias, no Name, no model")
            << "Desk mouse" << QVariant() << QByteArray() << "Desk mouse"
            << "Unknown";
        QTest::newRow("BlueZ's placeholder, no Name: the model")
            << kPlaceholder << QVariant() << QByteArray("MX Anywhere 3") << "MX Anywhere 3"
            << "MX Anywhere 3";
        QTest::newRow("BlueZ's placeholder, no Name, no model")
            << kPlaceholder << QVariant() << QByteArray() << "Unknown"
            << "Unknown";
        QTest::newRow("the Name over the model")
            << "MX Master 3" << QVariant("MX Master 3") << QByteArray("MX Anywhere 3") << "MX Master 3"
            << "MX Master 3";
    }
    void theUsersAliasOverTheModel()
    {
        QFETCH(QString, alias);
        QFETCH(QVariant, name);
        QFETCH(QByteArray, model);
        QFETCH(QString, expected);
        QFETCH(QString, cleared);
        platform::ScopedUserDefaultsDirectory defaults;
        fennic::LowEnergyPersistency::setNoBatteryServiceDevices({});
        platform::ManualClock clock;
        platform::ScopedClock useClock(clock);

        BluezMock mock;
        QVERIFY2(mock.start(), qPrintable(mock.error()));
        mock.addAdapter(QStringLiteral("hci0"));
        const QString device = mock.addDevice(kMouse, alias);
        const QString deviceInterface = QStringLiteral("org.bluez.Device1");
        if (name.isNull())
            mock.removeProperty(device, deviceInterface, QStringLiteral("Name"));
        else
            mock.update(device, deviceInterface, { { QStringLiteral("Name"), name } });
        QStringList uuids { BluezMock::uuid("1812"), BluezMock::uuid("180F") };
        const QString battery = mock.addService(device, 0x10, BluezMock::uuid("180F"));
        mock.addCharacteristic(battery, 0x11, BluezMock::uuid("2A19"), QByteArray(1, char(64)));
        if (!model.isEmpty()) {
            uuids << BluezMock::uuid("180A");
            const QString information = mock.addService(device, 0x20, BluezMock::uuid("180A"));
            mock.addCharacteristic(information, 0x21, BluezMock::uuid("2A24"), model);
        }
        mock.update(device, deviceInterface, { { QStringLiteral("UUIDs"), uuids } });
        mock.connectDevice(kMouse);
        QVERIFY2(mock.error().isEmpty(), qPrintable(mock.error()));

        BluezCentral central(mock.bus());
        QVERIFY(QTest::qWaitFor([&] { return central.state() == Central::State::poweredOn; }, kBound));
        platform::MemoryRegistry registry;
        LowEnergyFinder finder(central, std::make_unique<fennic::IOKitController>(registry));
        auto record = [&]() -> std::shared_ptr<LowEnergyDevice> {
            return finder.devices().size() == 1 ? finder.devices().front() : nullptr;
        };
        const auto poll = [&] {
            clock.advance(2s);
            finder.refresh();
        };
        // Without a Model Number the model is what the record was first named.
        const std::optional<QString> modelText = model.isEmpty() ? expected : QString::fromUtf8(model);
        // Every characteristic read once: the level, and the model where there is one.
        poll();
        QVERIFY(QTest::qWaitFor(
            [&] { return record() && record()->batteryLevel() == 64 && record()->model() == modelText; }, kBound));
        QCOMPARE(record()->name(), expected);

        // The user names the device; the next poll shows it.
        const QString named = QStringLiteral("Desk mouse 2");
        mock.update(device, deviceInterface, { { QStringLiteral("Alias"), named } });
        QVERIFY(
            QTest::qWaitFor([&] { return record()->peripheral()->name() == std::optional<QString>(named); }, kBound));
        QCOMPARE(record()->name(), expected);
        poll();
        QCOMPARE(record()->name(), named);

        // The user clears it: BlueZ's Alias is the Name, else the address with dashes. The next poll follows.
        mock.update(
            device, deviceInterface, { { QStringLiteral("Alias"), name.isNull() ? kPlaceholder : name.toString() } });
        QVERIFY(
            QTest::qWaitFor([&] { return record()->peripheral()->name() != std::optional<QString>(named); }, kBound));
        QCOMPARE(record()->name(), named);
        poll();
        QCOMPARE(record()->name(), cleared);
        QVERIFY(record()->isConnected());
    }

    void aMinuteOfPollsLeavesTheRadiosAlone()
    {
        platform::ScopedUserDefaultsDirectory defaults;
        fennic::LowEnergyPersistency::setNoBatteryServiceDevices({});
        platform::ManualClock clock;
        platform::ScopedClock useClock(clock);

        BluezMock mock;
        QVERIFY2(mock.start(), qPrintable(mock.error()));
        mock.addAdapter(QStringLiteral("hci0"));
        // Two accessories whose level notifies and one whose level can only be read.
        struct Accessory {
            QString address;
            QString name;
            bool notifies;
            int level;
            QString characteristic;
        };
        QList<Accessory> accessories {
            { QStringLiteral("DC:2C:26:0A:1B:01"), QStringLiteral("Mouse"), true, 64, {} },
            { QStringLiteral("DC:2C:26:0A:1B:02"), QStringLiteral("Keyboard"), true, 80, {} },
            { QStringLiteral("DC:2C:26:0A:1B:03"), QStringLiteral("Pen"), false, 30, {} },
        };
        for (auto &a : accessories) {
            const QString device = mock.addDevice(a.address, a.name);
            mock.update(device, QStringLiteral("org.bluez.Device1"),
                { { QStringLiteral("UUIDs"), QStringList { BluezMock::uuid("180F") } } });
            const QString battery = mock.addService(device, 0x10, BluezMock::uuid("180F"));
            a.characteristic = mock.addCharacteristic(
                battery, 0x11, BluezMock::uuid("2A19"), QByteArray(1, char(a.level)), a.notifies);
            mock.connectDevice(a.address);
        }
        QVERIFY2(mock.error().isEmpty(), qPrintable(mock.error()));

        BluezCentral central(mock.bus());
        QVERIFY(QTest::qWaitFor([&] { return central.state() == Central::State::poweredOn; }, kBound));
        platform::MemoryRegistry registry;
        LowEnergyFinder finder(central, std::make_unique<fennic::IOKitController>(registry));
        const int enumerations = mock.calls(QStringLiteral("/"), QStringLiteral("GetManagedObjects"));
        QCOMPARE(enumerations, 1);

        const auto levelOf = [&](const QString &name) -> std::optional<int> {
            for (const auto &d : finder.devices()) {
                if (d->name() == name && d->isConnected() && d->batteryLevel())
                    return int(*d->batteryLevel());
            }
            return std::nullopt;
        };
        // One tick: the poll, and every answer it sets off, taken in before the next tick, as two seconds
        // between ticks let them be however busy the machine.
        bool answered = true;
        const auto tick = [&] {
            clock.advance(2s);
            finder.refresh();
            answered = answered && mock.answeredAll();
        };
        // The minute of the one that cannot notify runs from the tick that first saw it read: its value
        // was taken at that tick's time or later. It may take a few ticks to bring every level.
        const Accessory &pen = accessories[2];
        std::optional<std::chrono::milliseconds> penRead;
        QVERIFY(QTest::qWaitFor(
            [&] {
                tick();
                if (!answered)
                    return true;
                if (!penRead && mock.calls(pen.characteristic, QStringLiteral("ReadValue")) > 0)
                    penRead = clock.sinceEpoch();
                return levelOf(QStringLiteral("Mouse")) && levelOf(QStringLiteral("Keyboard"))
                    && levelOf(QStringLiteral("Pen"));
            },
            kBound));
        QVERIFY(answered);
        QVERIFY(penRead);
        for (const auto &a : accessories)
            QCOMPARE(levelOf(a.name), std::optional<int>(a.level));

        // The rest of a minute of ticks, the level of a notifying accessory changing on the way.
        while (clock.sinceEpoch() - *penRead < 58s) {
            tick();
            QCOMPARE(finder.devices().size(), std::size_t(3)); // all stay fresh
        }
        mock.update(accessories[0].characteristic, QLatin1String(BluezMock::kGattCharacteristic),
            { { QStringLiteral("Value"), QByteArray(1, char(63)) } });
        // Told at once, as a notification is: seen with no poll.
        QVERIFY(mock.answeredAll());
        QCOMPARE(levelOf(QStringLiteral("Mouse")), std::optional<int>(63));

        QCOMPARE(mock.calls(QStringLiteral("/"), QStringLiteral("GetManagedObjects")), enumerations);
        for (const auto &a : accessories) {
            QCOMPARE(mock.calls(a.characteristic, QStringLiteral("StartNotify")), a.notifies ? 1 : 0);
            QCOMPARE(mock.calls(a.characteristic, QStringLiteral("ReadValue")), 1);
        }
        // The one that cannot notify is read over the air again once its value is a minute old.
        QVERIFY(QTest::qWaitFor(
            [&] {
                tick();
                return !answered || mock.calls(pen.characteristic, QStringLiteral("ReadValue")) == 2;
            },
            kBound));
        QVERIFY(answered);
        QVERIFY(clock.sinceEpoch() - *penRead >= 60s);
        QCOMPARE(mock.calls(accessories[0].characteristic, QStringLiteral("ReadValue")), 1);
        QCOMPARE(levelOf(QStringLiteral("Pen")), std::optional<int>(30));
    }
};

QTEST_GUILESS_MAIN(BluezLowEnergyTest)
#include "bluezlowenergy_test.moc"
