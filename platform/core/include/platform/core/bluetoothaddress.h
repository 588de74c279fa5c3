#pragma once

#include <QString>
#include <QUuid>

namespace platform {

/// Bluetooth device addresses, and the one identifier every reader of the machine gives the device with
/// an address: the kernel's HID devices and BlueZ's peripherals name the same device alike without
/// asking each other.
class BluetoothAddress {
public:
    BluetoothAddress() = delete;

    /// Whether `text` is six pairs of hexadecimal digits (either case) joined by colons.
    static bool isAddress(const QString &text);
    /// The stable identifier of the device with this address: the name-based (version 5) UUID of the
    /// address in upper case, so letter case does not matter.
    static QUuid identifier(const QString &address);
    /// The identifier as peripherals write theirs: upper case with hyphens, 36 characters.
    static QString identifierText(const QString &address);
    /// What one accessory goes by whichever reader names it: identifierText() of an address (either
    /// case), any other text (an identifier, a serial number, "internal") unchanged.
    static QString accessoryIdentifier(const QString &serial);
};

} // namespace platform
