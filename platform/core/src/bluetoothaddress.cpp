#include "platform/core/bluetoothaddress.h"

namespace platform {

namespace {
    // Names the devices' identifiers, so that one address always gives the same identifier.
    const QUuid kAddressNamespace(QStringLiteral("7b810e80-9efb-4c60-8ff4-5f79392fa84f"));

    bool isHexDigit(char16_t u) { return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f'); }
}

bool BluetoothAddress::isAddress(const QString &text)
{
    // Checked by hand: a regular expression would be compiled on its first use, at the start.
    if (text.size() != 17)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (i % 3 == 2 ? u != ':' : !isHexDigit(u))
            return false;
    }
    return true;
}

QUuid BluetoothAddress::identifier(const QString &address)
{
    return QUuid::createUuidV5(kAddressNamespace, address.toUpper());
}

QString BluetoothAddress::identifierText(const QString &address)
{
    return identifier(address).toString(QUuid::WithoutBraces).toUpper();
}

QString BluetoothAddress::accessoryIdentifier(const QString &serial)
{
    return isAddress(serial) ? identifierText(serial) : serial;
}

} // namespace platform
