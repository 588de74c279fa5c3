#pragma once

#include "platform/bluetooth/central.h"

#include <QDBusConnection>
#include <QHash>
#include <QMap>
#include <QUuid>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform {

class BluezPeripheral;

/// The central of a Linux machine: BlueZ (org.bluez) over D-Bus.
///
/// The radio is on while any adapter (org.bluez.Adapter1) is Powered, off while adapters exist and
/// none is, and unsupported without an adapter, without BlueZ on the bus or without a bus; the state
/// is unknown until BlueZ has answered once. The connected peripherals are the connected
/// org.bluez.Device1 objects whose UUIDs hold one of the services asked for (a device with
/// org.bluez.Battery1 offers the Battery service whatever its UUIDs); a peripheral's identifier
/// is identifierForAddress() of its address. Services and characteristics are the GattService1 and
/// GattCharacteristic1 objects below the device, and reads are ReadValue. A device whose Battery
/// service BlueZ keeps to itself (it then shows org.bluez.Battery1 instead of the GATT objects) offers
/// a Battery service with a Battery Level characteristic whose reads give Battery1's Percentage (a value
/// that is not a byte from 0 to 100 reads as 255, no level).
///
/// The central asks for BlueZ's object tree when it is made (without bus activation: a BlueZ not running is
/// said at once, never started by this program) and afresh whenever BlueZ's bus name gets a new owner, and
/// then follows it through InterfacesAdded, InterfacesRemoved and PropertiesChanged; discoveries answer from
/// it. What BlueZ gave lasts as long as its bus name keeps its owner: when the owner goes (BlueZ stopped,
/// crashed or replaced) or the bus itself does, the tree goes at once, as if every object had gone: each
/// connected peripheral tells peripheralDisconnected, each connection on its way peripheralConnectionFailed,
/// then the radio becomes unsupported. An answer the gone owner still sends is not taken. A change BlueZ tells
/// while its tree is being read is never lost to the answer, whichever of the two is handled first. That BlueZ
/// left, came back or does not answer is said on stderr once each time it happens (`quenby.platform.bluetooth`).
/// Reads go over the air only when they must, as every read wakes the accessory's radio: a characteristic
/// that notifies is read once and subscribed to (StartNotify), and later reads give the value BlueZ's tree
/// holds; one that cannot notify is read over the air at most once a minute, the tree answering
/// between. A changed value in the tree of a characteristic handed out is told at once, as a
/// notification is (valueUpdated without a read). Connecting to a device the system
/// holds connected only makes the connection this program's; cancelling it never disconnects what the
/// system connected. Every qualifying device is listed, also one whose battery the kernel reads too:
/// which of the two readings speaks for it is decided where both are seen. Main thread only; every
/// answer and event arrives later from the event loop.
class BluezCentral final : public Central {
    Q_OBJECT
public:
    /// Talks to BlueZ on `bus` (the system bus unless a test injects another).
    explicit BluezCentral(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);
    ~BluezCentral() override;

    State state() const override { return m_state; }
    std::vector<std::shared_ptr<Peripheral>> retrieveConnectedPeripherals(
        const QList<BluetoothUuid> &services) override;
    void connectPeripheral(const std::shared_ptr<Peripheral> &peripheral) override;
    void cancelPeripheralConnection(const std::shared_ptr<Peripheral> &peripheral) override;

    /// The stable identifier of the device with this Bluetooth address (BluetoothAddress::identifier), the
    /// one the machine's registry gives its HID device too.
    static QUuid identifierForAddress(const QString &address);

    // BlueZ's object tree as last seen: object path → interface → properties.
    using Interfaces = QMap<QString, QVariantMap>;
    using Objects = std::map<QString, Interfaces>;

    // What BlueZ tells, once decoded from its messages. The bus handlers hand each announcement on
    // to these; a caller without a bus (a fuzzer) feeds them directly. Any values are taken: a
    // property of an unexpected type reads as absent.
    /// The answer of GetManagedObjects: the whole tree, now known.
    void treeReceived(Objects objects);
    void applyInterfacesAdded(const QString &path, const Interfaces &added);
    void applyInterfacesRemoved(const QString &path, const QStringList &names);
    void applyPropertiesChanged(
        const QString &path, const QString &interfaceName, const QVariantMap &changed, const QStringList &removed);
    /// BlueZ's bus name changed hands (NameOwnerChanged); an empty owner is none.
    void applyNameOwnerChanged(const QString &oldOwner, const QString &newOwner);
    /// The bus connection ended: nothing on it can be reached again in this run.
    void applyBusDisconnected();

    /// How long a read of BlueZ's object tree waits for its answer (D-Bus's own 25 s unless set); one that
    /// waited in vain is said as BlueZ not answering.
    void setTreeReadTimeout(std::chrono::milliseconds timeout) { m_treeTimeout = int(timeout.count()); }

private slots:
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void busDisconnected();

private:
    friend class BluezPeripheral;

    /// Where BlueZ is, as far as the central knows.
    enum class Presence { unknown, present, away, busGone };

    /// Re-reads the object tree; `done` gets an empty text on success, the error otherwise.
    void fetchObjects(std::function<void(const QString &error)> done);
    /// The answer of GetManagedObjects for the owner of the moment.
    void objectsAnswered(const QDBusMessage &reply);
    /// BlueZ's owner (or the bus) is gone: everything it gave goes, and those waiting for it are told `reason`.
    void forgetBluez(const QString &reason);
    /// A change BlueZ told, as it acts on a tree.
    using Change = std::function<void(Objects &)>;
    /// Keeps `change` (a callable taking Objects &) for the answer of the read on its way to the present
    /// owner, if one is.
    template <typename F> void remember(F &&change);
    /// `objects` (an answer) with every change told since the read was asked for applied on top.
    Objects withChangesSinceAsked(Objects objects);
    /// Runs `done` from the event loop once the tree is known (fetching it only when it is not).
    void whenTreeKnown(std::function<void(const QString &error)> done);
    void setObjects(Objects objects, bool known);
    /// What a read over the air gave, as BlueZ keeps it.
    void setTreeValue(const QString &path, const QByteArray &value);
    /// Hands a value BlueZ announced to the peripheral it belongs to.
    void valueChanged(const QString &path, const QByteArray &bytes);
    /// Called after every change of the tree: drops this program's connections to devices that went
    /// away or were disconnected, and reports a new radio state.
    void reconcile();
    /// Runs `event` later from the event loop.
    void post(std::function<void()> event);
    const QVariantMap *interface(const QString &path, const char *name) const;
    BluezPeripheral *ours(const std::shared_ptr<Peripheral> &peripheral) const;
    bool isSystemConnected(const BluezPeripheral &peripheral) const;

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    State m_state = State::unknown;
    Objects m_objects;
    bool m_treeKnown = false;
    QHash<QUuid, std::shared_ptr<BluezPeripheral>> m_peripherals;
    std::vector<std::function<void(const QString &)>> m_fetchWaiters;
    // Counts the changes of BlueZ's owner: an answer to a request made before the last change is the gone
    // owner's, and the request for the present owner is the one made in its generation.
    quint64 m_generation = 0;
    std::optional<quint64> m_askedInGeneration;
    // What BlueZ told since the read on its way to the present owner was asked for, in the order told: its
    // answer may have been taken before any of it.
    std::vector<Change> m_changesSinceAsked;
    int m_treeTimeout = -1;
    Presence m_presence = Presence::unknown;
    bool m_saidSilent = false;
};

} // namespace platform
