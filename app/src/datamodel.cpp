#include "quenby/datamodel.h"

#include "localization_p.h"
#include "quenby/settings.h"

#include <ammerl/internalbattery.h>
#include <fennic/devicetype.h>
#include <fennic/doublebatterydevice.h>
#include <fennic/lowenergydevice.h>
#include <fennic/singlebatterydevice.h>
#include <tavrin/notifications.h>
#include <tavrin/stringextensions.h>

#include <QStringList>

#include <algorithm>

namespace quenby {

namespace {
    std::uint8_t nextMultipleOfFive(std::uint8_t level)
    {
        const int rounded = (level + 4) / 5 * 5;
        return static_cast<std::uint8_t>(std::clamp(rounded, 5, 255));
    }

    // A device with one level. A Low Energy record is one: it may speak for an accessory the kernel's
    // record spoke for a moment ago, and the accessory's alerts go on whichever reading speaks.
    bool hasOneLevel(const fennic::BatteryDevice &device)
    {
        return dynamic_cast<const fennic::SingleBatteryDevice *>(&device)
            || dynamic_cast<const fennic::LowEnergyDevice *>(&device);
    }

    // The level the alerts go by: the only one, or the lower of two; empty when not known.
    std::optional<std::uint8_t> alertingLevel(const fennic::BatteryDevice &device)
    {
        if (hasOneLevel(device))
            return device.batteryLevel();
        if (const auto *pair = dynamic_cast<const fennic::DoubleBatteryDevice *>(&device)) {
            if (pair->firstLevel() && pair->secondLevel())
                return std::min(*pair->firstLevel(), *pair->secondLevel());
        }
        return std::nullopt;
    }

    bool isLow(std::optional<std::uint8_t> level, std::uint8_t alertLevel)
    {
        // An empty reading (0) is never taken for a low battery.
        return level && *level >= 1 && *level <= alertLevel;
    }
}

DataModel::DataModel(Deliver deliver)
    : m_deliver(std::move(deliver))
{
    if (!m_deliver)
        m_deliver = [](const QString &title, const QString &body) { tavrin::Notifications::deliver(title, body); };
}

bool DataModel::allDevicesIgnored() const
{
    return std::all_of(
        m_devices.begin(), m_devices.end(), [](const auto &entry) { return Settings::isIgnored(entry.first); });
}

void DataModel::update(const DeviceList &devices)
{
    QStringList before;
    for (const auto &entry : m_devices)
        before.append(entry.first);
    QStringList after;
    for (const auto &device : devices)
        after.append(device->serial());
    before.sort();
    after.sort();
    const bool same = before == after;

    // Both lists are sorted: one walk finds the devices that left.
    auto next = after.cbegin();
    for (const auto &identifier : std::as_const(before)) {
        next = std::lower_bound(next, after.cend(), identifier);
        if (next == after.cend() || *next != identifier)
            m_lowBatteryAlerted.erase(identifier);
    }

    m_devices.clear();
    for (const auto &device : devices) {
        m_devices[device->serial()] = device;
        checkLowBattery(*device);
    }

    if (m_firstRefresh || !same) {
        m_firstRefresh = false;
        tavrin::Notifications::post(QString::fromLatin1(kDevicesChanged));
    }
}

void DataModel::checkInternalBattery(const ammerl::InternalBattery &battery)
{
    if (!Settings::enableNotifications())
        return;
    const auto charge = battery.charge();
    if (!charge)
        return;
    if (*charge > Settings::threshold()) {
        m_internalBatteryAlerted = false;
        return;
    }
    if (m_internalBatteryAlerted)
        return;
    m_deliver(
        localized(QStringLiteral("LOW_BATTERY")), localized(QStringLiteral("LOW_BATTERY_TEXT_INTERNAL")).arg(*charge));
    m_internalBatteryAlerted = true;
}

std::uint8_t DataModel::alertLevel(const fennic::BatteryDevice &device) const
{
    if (const auto it = m_lowBatteryAlerted.find(device.serial()); it != m_lowBatteryAlerted.end())
        return it->second < 6 ? it->second : static_cast<std::uint8_t>(it->second - 5);
    const auto threshold = Settings::threshold();
    const auto level = alertingLevel(device);
    if (!level || threshold < *level)
        return threshold;
    // Rounding up (not to the next multiple above) makes a reading that lands exactly on a step
    // alert once, not again on the following refresh.
    return nextMultipleOfFive(*level);
}

QString fallbackName(const fennic::BatteryDevice &device)
{
    if (const auto *lowEnergy = dynamic_cast<const fennic::LowEnergyDevice *>(&device)) {
        if (QString model = tavrin::StringExtensions::displayName(lowEnergy->model().value_or(QString()));
            !model.isEmpty())
            return model;
    } else if (device.type() != fennic::DeviceType::undefined && device.type() != fennic::DeviceType::lowEnergy) {
        return fennic::description(device.type());
    }
    return localized(QStringLiteral("UNKNOWN_MODEL"));
}

QString shownName(const fennic::BatteryDevice &device)
{
    QString shown = tavrin::StringExtensions::displayName(device.name());
    return shown.isEmpty() ? fallbackName(device) : shown;
}

std::vector<std::pair<QString, std::shared_ptr<fennic::BatteryDevice>>> byName(const DeviceMap &devices)
{
    // Each name is cleaned once, not at every comparison.
    std::vector<std::pair<QString, const DeviceMap::value_type *>> keyed;
    keyed.reserve(devices.size());
    for (const auto &entry : devices)
        keyed.emplace_back(shownName(*entry.second), &entry);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<QString, std::shared_ptr<fennic::BatteryDevice>>> pairs;
    pairs.reserve(keyed.size());
    for (const auto &[shown, entry] : keyed)
        pairs.emplace_back(*entry);
    return pairs;
}

void DataModel::checkLowBattery(const fennic::BatteryDevice &device)
{
    if (!Settings::enableNotifications())
        return;
    const auto alert = alertLevel(device);

    bool due = false;
    QString side;
    if (hasOneLevel(device)) {
        due = isLow(device.batteryLevel(), alert);
    } else if (const auto *pair = dynamic_cast<const fennic::DoubleBatteryDevice *>(&device)) {
        if (pair->firstLevel() && pair->secondLevel()) {
            due = isLow(pair->firstLevel(), alert) || isLow(pair->secondLevel(), alert);
            side = localized(*pair->firstLevel() > alert ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
        }
    }

    const auto level = alertingLevel(device);
    const auto stored = m_lowBatteryAlerted.find(device.serial());
    if (due && !device.isCharging()) {
        if (stored != m_lowBatteryAlerted.end() && stored->second == alert)
            return;
        // The step of the level announced, not the step that was due: a fall past several steps is one
        // notice, and the next is due at the step below the level the user was told of.
        m_lowBatteryAlerted[device.serial()] = nextMultipleOfFive(*level);
        // One pass over both arguments: a name holding "%2" must stay as it is. The name is isolated
        // from the sentence, so a right-to-left one cannot reorder the words round it.
        m_deliver(localized(QStringLiteral("LOW_BATTERY")),
            localized(QStringLiteral("LOW_BATTERY_TEXT"))
                .arg(tavrin::StringExtensions::isolatedName(shownName(device)) + side, QString::number(*level)));
        return;
    }
    if (level && stored != m_lowBatteryAlerted.end() && stored->second < *level)
        m_lowBatteryAlerted.erase(stored);
}

} // namespace quenby
