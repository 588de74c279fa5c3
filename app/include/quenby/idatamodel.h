#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace fennic {
class BatteryDevice;
}
namespace ammerl {
class InternalBattery;
}

namespace quenby {

/// Devices by identifier (the device's serial), in ascending identifier order.
using DeviceMap = std::map<QString, std::shared_ptr<fennic::BatteryDevice>>;
using DeviceList = std::vector<std::shared_ptr<fennic::BatteryDevice>>;

/// What stands for a device's name where it shows as nothing (tavrin::StringExtensions::displayName gives
/// it as empty: only controls, joiners, marks, spaces and letters that draw nothing, such as the Hangul
/// fillers): the line the devices grid shows for it. A Low Energy device's model as names are shown, any
/// other device's kind (fennic::description); where neither is known, the localised "UNKNOWN_MODEL".
QString fallbackName(const fennic::BatteryDevice &device);
/// The device's name as it is shown (tavrin::StringExtensions::displayName), or fallbackName() where that
/// is empty: never empty, so a notice, a tooltip or a row always says which device it is.
QString shownName(const fennic::BatteryDevice &device);

/// The devices as (identifier, device) pairs in the order of their names as they are shown
/// (shownName): a line break or a mark in a name does not move it. Equal names stay in identifier order.
std::vector<std::pair<QString, std::shared_ptr<fennic::BatteryDevice>>> byName(const DeviceMap &devices);

/// The devices of the latest refresh and the low-battery alerts. Main thread only.
class IDataModel {
public:
    virtual ~IDataModel() = default;

    virtual const DeviceMap &devices() const = 0;
    /// True when every device is on the ignored list, and when there are no devices.
    virtual bool allDevicesIgnored() const = 0;

    /// Takes the merged device list of one refresh and raises the alerts that are due; posts
    /// "DevicesChanged" (synchronously) on the first call and whenever the set of identifiers changed.
    virtual void update(const DeviceList &devices) = 0;
    /// Raises the computer battery's alert once when its charge falls to the threshold.
    virtual void checkInternalBattery(const ammerl::InternalBattery &battery) = 0;
    /// Raises one device's alert when its level reached its alert level.
    virtual void checkLowBattery(const fennic::BatteryDevice &device) = 0;
};

} // namespace quenby
