#include "quenby/controller.h"

#include "quenby/datamodel.h"
#include "quenby/observer.h"

#include <ammerl/internalfinder.h>
#include <dorsk/helperdatamodel.h>
#include <dorsk/helpernotifications.h>
#include <dorsk/sentrel.h>
#include <fennic/bluetoothfinder.h>
#include <fennic/lowenergyfinder.h>
#include <olvane/autostartcontrollerfactory.h>
#include <olvane/distributednotifications.h>
#include <olvane/menubaritemcontroller.h>
#include <platform/core/bluetoothaddress.h>
#include <platform/core/bundle.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quenby {

Controller::Controller(Collaborators collaborators)
    : m_bluetoothFinder(std::move(collaborators.bluetoothFinder))
    , m_internalFinder(std::move(collaborators.internalFinder))
    , m_lowEnergyFinder(std::move(collaborators.lowEnergyFinder))
    , m_helper(std::move(collaborators.helper))
    , m_autoStart(std::move(collaborators.autoStart))
    , m_model(std::move(collaborators.model))
    , m_helperRunning(std::move(collaborators.helperRunning))
    , m_menuBar(std::move(collaborators.menuBar))
    , m_consumption(kSampleCount)
    , m_acConsumption(kSampleCount)
{
    if (!m_model)
        m_model = std::make_unique<DataModel>();
    if (!m_bluetoothFinder)
        m_bluetoothFinder = std::make_unique<fennic::BluetoothFinder>();
    if (!m_internalFinder)
        m_internalFinder = std::make_unique<ammerl::InternalFinder>();
    if (!m_lowEnergyFinder)
        m_lowEnergyFinder = std::make_unique<fennic::LowEnergyFinder>();
    if (!m_helper)
        m_helper = std::make_unique<dorsk::HelperDataModel>();
    if (!m_menuBar)
        m_menuBar = std::make_unique<olvane::MenuBarItemController>();
    if (!m_helperRunning)
        m_helperRunning = [] { return dorsk::Sentrel::isRunning(); };
    if (!m_autoStart) {
        const QString identifier = platform::Bundle::main().bundleIdentifier();
        m_autoStart
            = olvane::makeAutoStartController(identifier.isEmpty() ? std::nullopt : std::optional<QString>(identifier),
                QString::fromLatin1(kStarterIdentifier));
    }
    m_autoStart->takeOverFromLauncher();
}

Controller::~Controller() = default;

void Controller::refresh()
{
    m_lowEnergyFinder->refresh();
    m_bluetoothFinder->refresh();
    m_internalBattery = m_internalFinder->find();

    const DeviceList merged = mergedDevices(m_helperRunning());
    if (m_internalBattery)
        m_model->checkInternalBattery(*m_internalBattery);
    m_model->update(merged);
    sampleConsumption();

    // A page may leave the list while it is told (it disappears); tell those registered now.
    const auto observers = m_observers;
    for (auto *observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->update();
    }
}

void Controller::whenSourcesAnswered(std::function<void()> ready)
{
    m_lowEnergyFinder->whenStateKnown(std::move(ready));
}

DeviceList Controller::mergedDevices(bool helperRunning)
{
    const DeviceList &classic = m_bluetoothFinder->devices();
    DeviceList lowEnergy;
    for (const auto &device : m_lowEnergyFinder->devices()) {
        if (device->isConnected())
            lowEnergy.push_back(device);
    }

    DeviceList merged = oneRecordPerAccessory(classic, m_lowEnergyFinder->devices());
    if (!helperRunning)
        return merged;

    // What is read now answers an earlier request; this one is answered by the next refresh.
    olvane::DistributedNotifications::post(dorsk::HelperNotifications::requestBatteries);
    const auto singles = m_helper->singleBatteryDevices().value_or(dorsk::SingleBatteryDevices {});
    const auto doubles = m_helper->doubleBatteryDevices().value_or(dorsk::DoubleBatteryDevices {});

    // Serials and names compare without regard to case; the finders' ones are gathered once, so the
    // merge stays linear in the number of devices. The registry's records already go by the accessory's
    // identifier; a helper record named after an address is compared by the same.
    QSet<QString> serials;
    QSet<QString> lowEnergyNames;
    for (const auto &device : classic)
        serials.insert(device->serial().toLower());
    for (const auto &device : lowEnergy) {
        serials.insert(device->serial().toLower());
        lowEnergyNames.insert(device->name().toLower());
    }
    const auto seen = [&serials](const fennic::BatteryDevice &device) {
        return serials.contains(platform::BluetoothAddress::accessoryIdentifier(device.serial()).toLower());
    };
    for (const auto &device : singles) {
        if (!seen(*device) && !lowEnergyNames.contains(device->name().toLower()))
            merged.push_back(device);
    }
    for (const auto &device : doubles) {
        if (!seen(*device))
            merged.push_back(device);
    }
    return merged;
}

DeviceList Controller::oneRecordPerAccessory(
    const DeviceList &registry, const std::vector<std::shared_ptr<fennic::LowEnergyDevice>> &lowEnergy)
{
    // The kernel reads a Bluetooth accessory's battery on its input link and BlueZ may read it too: the
    // registry's record is named after the device's address, BlueZ's after the identifier of that
    // address. Which of the two speaks for the device is decided on every refresh from what both hold
    // now, never remembered: the kernel's while it has a level (it also tells whether the device charges,
    // and its kind), else BlueZ's when that one has one. BlueZ's record is kept meanwhile, so it takes
    // over at once when the kernel's goes.
    //
    // Either way the accessory goes by BlueZ's identifier: the registry's record is renamed to it, so the
    // user's choices, its alert state and its status item, all kept by serial, stay with the device
    // whichever reading speaks. The registry's records are made anew on each scan and nothing looks them
    // up by address, so the renaming is theirs alone. Identifiers are kept for the addresses of the last
    // refresh: making one costs a hash, and the same devices come back on every tick.
    QHash<QString, QString> identifiers;
    // Made at the first record named after an address: most desks have none, or no Low Energy device.
    std::optional<QHash<QString, const fennic::LowEnergyDevice *>> bySerial;
    const auto twinOf = [&](const QString &identifier) -> const fennic::LowEnergyDevice * {
        if (lowEnergy.empty())
            return nullptr;
        if (!bySerial) {
            bySerial.emplace();
            for (const auto &device : lowEnergy) {
                // Peripherals' identifiers are written in upper case, as identifierText writes them.
                const auto *&slot = (*bySerial)[device->serial()];
                if (!slot || (!slot->isConnected() && device->isConnected()))
                    slot = device.get();
            }
        }
        return bySerial->value(identifier);
    };
    QSet<const fennic::LowEnergyDevice *> spokenFor;
    DeviceList merged;
    merged.reserve(registry.size() + lowEnergy.size());
    for (const auto &device : registry) {
        const QString address = device->serial();
        if (!platform::BluetoothAddress::isAddress(address)) {
            merged.push_back(device);
            continue;
        }
        const auto known = m_identifiers.constFind(address);
        const QString identifier
            = known != m_identifiers.constEnd() ? *known : platform::BluetoothAddress::identifierText(address);
        identifiers.insert(address, identifier);
        device->setSerial(identifier);
        if (const auto *twin = twinOf(identifier)) {
            if (!device->batteryLevel() && twin->isConnected() && twin->batteryLevel())
                continue;
            spokenFor.insert(twin);
            // BlueZ's name is the one the user sees in the desktop's Bluetooth settings, and may have given
            // the device; the kernel's model name only stands in where BlueZ has none. The registry's
            // records are made anew on each refresh, so the name is the current one.
            if (auto name = twin->peripheral() ? fennic::LowEnergyDevice::nameOf(*twin->peripheral()) : std::nullopt)
                device->setName(std::move(*name));
        }
        merged.push_back(device);
    }
    m_identifiers = std::move(identifiers);
    for (const auto &device : lowEnergy) {
        if (device->isConnected() && !spokenFor.contains(device.get()))
            merged.push_back(device);
    }
    return merged;
}

void Controller::sampleConsumption()
{
    if (!m_internalBattery)
        return;
    const auto amperage = m_internalBattery->amperage();
    const auto voltage = m_internalBattery->voltage();
    const auto charging = m_internalBattery->isCharging();
    if (!amperage || !voltage || !charging)
        return;

    const double power = std::abs(static_cast<double>(*amperage) * *voltage / 1000.0);
    m_maxConsumption = std::max(m_maxConsumption, power);
    if (*charging) {
        m_consumption.append(std::nullopt);
        m_acConsumption.append(kChargingMarker);
    } else {
        m_consumption.append(power);
        m_acConsumption.append(std::nullopt);
    }
}

void Controller::addObserver(Observer *observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Controller::removeObserver(Observer *observer) { std::erase(m_observers, observer); }

} // namespace quenby
