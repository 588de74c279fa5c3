#include "platform/bluetooth/bluezcentral.h"

#include "bluezperipheral_p.h"
#include "platform/core/bluetoothaddress.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QSet>

namespace platform {

namespace {
    Q_LOGGING_CATEGORY(lcBluetooth, "quenby.platform.bluetooth")

    const QString kBluez = QStringLiteral("org.bluez");
    const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
    const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
    const char *const kAdapter = "org.bluez.Adapter1";
    const char *const kDevice = "org.bluez.Device1";
    const char *const kGattCharacteristic = "org.bluez.GattCharacteristic1";
    const char *const kBattery = "org.bluez.Battery1";

    // a{sa{sv}}: the interfaces of one object with their properties.
    BluezCentral::Interfaces readInterfaces(const QDBusArgument &argument)
    {
        BluezCentral::Interfaces interfaces;
        argument.beginMap();
        while (!argument.atEnd()) {
            QString name;
            QVariantMap properties;
            argument.beginMapEntry();
            argument >> name >> properties;
            argument.endMapEntry();
            interfaces.insert(name, properties);
        }
        argument.endMap();
        return interfaces;
    }

    // a{oa{sa{sv}}}, the answer of GetManagedObjects; empty when the answer has another shape.
    std::optional<BluezCentral::Objects> readObjects(const QDBusMessage &reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1
            || reply.signature() != QLatin1String("a{oa{sa{sv}}}"))
            return std::nullopt;
        const QDBusArgument argument = reply.arguments().front().value<QDBusArgument>();
        BluezCentral::Objects objects;
        argument.beginMap();
        while (!argument.atEnd()) {
            QDBusObjectPath path;
            argument.beginMapEntry();
            argument >> path;
            objects[path.path()] = readInterfaces(argument);
            argument.endMapEntry();
        }
        argument.endMap();
        return objects;
    }

    // The changes BlueZ announces, as they act on a tree. Each sets what it names (or takes it away) whatever
    // the tree held, so a change applied again to a tree that already holds it changes nothing.
    void addInterfaces(BluezCentral::Objects &objects, const QString &path, const BluezCentral::Interfaces &added)
    {
        BluezCentral::Interfaces &interfaces = objects[path];
        for (auto it = added.begin(); it != added.end(); ++it)
            interfaces.insert(it.key(), it.value());
    }

    // False when the tree has no such object, which then changes nothing.
    bool removeInterfaces(BluezCentral::Objects &objects, const QString &path, const QStringList &names)
    {
        auto object = objects.find(path);
        if (object == objects.end())
            return false;
        for (const QString &name : names)
            object->second.remove(name);
        if (object->second.isEmpty())
            objects.erase(object);
        return true;
    }

    // False when the tree has no such interface of that object, which then changes nothing.
    bool changeProperties(BluezCentral::Objects &objects, const QString &path, const QString &name,
        const QVariantMap &changed, const QStringList &removed)
    {
        auto object = objects.find(path);
        if (object == objects.end())
            return false;
        const auto found = object->second.find(name);
        if (found == object->second.end())
            return false;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            found->insert(it.key(), it.value());
        for (const QString &gone : removed)
            found->remove(gone);
        return true;
    }

    void setValue(BluezCentral::Objects &objects, const QString &path, const QByteArray &value)
    {
        const auto object = objects.find(path);
        if (object == objects.end())
            return;
        const auto found = object->second.find(QLatin1String(kGattCharacteristic));
        if (found != object->second.end())
            found->insert(QStringLiteral("Value"), value);
    }

    // Whether a failed GetManagedObjects says only that BlueZ is not there (never started, or gone before
    // it answered), which its name's owner tells anyway, rather than that BlueZ does not answer.
    bool tellsAbsence(const QDBusMessage &reply)
    {
        const QString name = reply.errorName();
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
            || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
            return true;
        // The bus answers for a recipient that left without replying; a reply that never came (a timeout)
        // comes from no one.
        return name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
            && reply.service() == QLatin1String("org.freedesktop.DBus");
    }
}

BluezCentral::BluezCentral(QDBusConnection bus, QObject *parent)
    : Central(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        // No bus (no system bus on this machine): no BlueZ can be reached, ever.
        m_state = State::unsupported;
        return;
    }
    m_watcher = new QDBusServiceWatcher(kBluez, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &BluezCentral::nameOwnerChanged);
    // The bus going away (the system bus restarted or gone) tells no owner change: the connection says it.
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
        QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this, SLOT(busDisconnected()));
    m_bus.connect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesAdded"), this,
        SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
        SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QDBusMessage)));
    fetchObjects([](const QString &) {});
}

BluezCentral::~BluezCentral()
{
    if (m_bus.isConnected()) {
        m_bus.disconnect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
            QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
            SLOT(busDisconnected()));
        m_bus.disconnect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesAdded"), this,
            SLOT(interfacesAdded(QDBusMessage)));
        m_bus.disconnect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
            SLOT(interfacesRemoved(QDBusMessage)));
        m_bus.disconnect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
            SLOT(propertiesChanged(QDBusMessage)));
    }
}

QUuid BluezCentral::identifierForAddress(const QString &address) { return BluetoothAddress::identifier(address); }

void BluezCentral::post(std::function<void()> event)
{
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

const QVariantMap *BluezCentral::interface(const QString &path, const char *name) const
{
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return nullptr;
    const auto found = object->second.constFind(QLatin1String(name));
    return found == object->second.constEnd() ? nullptr : &*found;
}

bool BluezCentral::isSystemConnected(const BluezPeripheral &peripheral) const
{
    // The object must still be this device: BlueZ may give it another address (a private address
    // resolved to the device's own), and then it is another peripheral's.
    const QVariantMap *device = interface(peripheral.devicePath(), kDevice);
    return device && device->value(QStringLiteral("Connected")).toBool()
        && identifierForAddress(device->value(QStringLiteral("Address")).toString()) == peripheral.identifier();
}

BluezPeripheral *BluezCentral::ours(const std::shared_ptr<Peripheral> &peripheral) const
{
    if (!peripheral)
        return nullptr;
    const auto known = m_peripherals.constFind(peripheral->identifier());
    return known != m_peripherals.constEnd() && known->get() == peripheral.get() ? known->get() : nullptr;
}

void BluezCentral::fetchObjects(std::function<void(const QString &error)> done)
{
    if (m_presence == Presence::busGone) {
        post([done = std::move(done)] { done(QStringLiteral("the bus is gone")); });
        return;
    }
    // Requests that meet while one enumeration is on its way to the same owner share its answer.
    m_fetchWaiters.push_back(std::move(done));
    if (m_askedInGeneration == m_generation)
        return;
    m_askedInGeneration = m_generation;
    // What was told before the request is in its answer; what is told from now on may not be.
    m_changesSinceAsked.clear();
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBluez, QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects"));
    // BlueZ not running is answered at once, not after the bus has tried to start it (which may take
    // long, or fail only at its timeout): the program's start waits for this answer. BlueZ started
    // later is seen by the watcher.
    call.setAutoStartService(false);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_treeTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation = m_generation](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            // Asked of an owner that has gone since (even one answering just before it left): what it gave
            // went with it, and the new owner, if any, was asked anew.
            if (generation == m_generation)
                objectsAnswered(w->reply());
        });
}

void BluezCentral::objectsAnswered(const QDBusMessage &reply)
{
    m_askedInGeneration.reset();
    QString error;
    if (auto objects = readObjects(reply)) {
        if (m_presence == Presence::unknown)
            m_presence = Presence::present;
        treeReceived(std::move(*objects));
    } else {
        // BlueZ is not there (or answers nonsense): nothing of it can be used.
        error = reply.errorMessage().isEmpty() ? QStringLiteral("BlueZ gave no object tree") : reply.errorMessage();
        if (!tellsAbsence(reply) && !std::exchange(m_saidSilent, true))
            qCWarning(lcBluetooth).noquote()
                << QStringLiteral("BlueZ (org.bluez) does not answer (%1); its devices cannot be read").arg(error);
        // Still, what BlueZ told while it was asked stands.
        setObjects(withChangesSinceAsked({}), false);
    }
    for (const auto &waiter : std::exchange(m_fetchWaiters, {}))
        waiter(error);
}

void BluezCentral::whenTreeKnown(std::function<void(const QString &error)> done)
{
    if (!m_treeKnown) {
        fetchObjects(std::move(done));
        return;
    }
    post([done = std::move(done)] { done(QString()); });
}

template <typename F> void BluezCentral::remember(F &&change)
{
    // Made only while a read is on its way: values are told far more often than trees are read.
    if (m_askedInGeneration == m_generation)
        m_changesSinceAsked.emplace_back(std::forward<F>(change));
}

void BluezCentral::setTreeValue(const QString &path, const QByteArray &value)
{
    setValue(m_objects, path, value);
    remember([path, value](Objects &objects) { setValue(objects, path, value); });
}

void BluezCentral::setObjects(Objects objects, bool known)
{
    m_objects = std::move(objects);
    m_treeKnown = known;
    reconcile();
}

void BluezCentral::reconcile()
{
    State next = State::unsupported;
    for (const auto &[path, interfaces] : m_objects) {
        const auto adapter = interfaces.constFind(QLatin1String(kAdapter));
        if (adapter == interfaces.constEnd())
            continue;
        if (adapter->value(QStringLiteral("Powered")).toBool()) {
            next = State::poweredOn;
            break;
        }
        next = State::poweredOff;
    }

    if (next != State::poweredOn) {
        // Like a radio switched off: every link of this program is gone without a word.
        for (const auto &p : std::as_const(m_peripherals))
            p->setState(Peripheral::State::disconnected);
    } else {
        for (const auto &p : std::as_const(m_peripherals)) {
            if (p->state() == Peripheral::State::disconnected || isSystemConnected(*p))
                continue;
            const bool wasConnecting = p->state() == Peripheral::State::connecting && !p->ownsConnection;
            const bool wasConnected = p->state() == Peripheral::State::connected;
            if (!wasConnecting && !wasConnected)
                continue;
            p->setState(Peripheral::State::disconnected);
            if (wasConnected)
                emit peripheralDisconnected(p, QStringLiteral("the peripheral ended the connection"));
            else
                emit peripheralConnectionFailed(p, QStringLiteral("the peripheral is no longer connected"));
        }
    }

    if (next != m_state) {
        m_state = next;
        emit stateUpdated(next);
    }
}

std::vector<std::shared_ptr<Peripheral>> BluezCentral::retrieveConnectedPeripherals(
    const QList<BluetoothUuid> &services)
{
    // One device can show up once per adapter that holds it (the same address below hci0 and hci1):
    // it is still one peripheral, listed once. It stays on the object it has while that one still
    // qualifies, so a link this program made is not moved to the other adapter's object.
    const bool batteryAsked = services.contains(BluetoothUuid::fromShort(0x180F));
    std::vector<QUuid> order;
    QHash<QUuid, QString> firstPath;
    QSet<QString> qualifying;
    for (const auto &[path, interfaces] : m_objects) {
        const auto device = interfaces.constFind(QLatin1String(kDevice));
        if (device == interfaces.constEnd() || !device->value(QStringLiteral("Connected")).toBool())
            continue;
        const QString address = device->value(QStringLiteral("Address")).toString();
        if (address.isEmpty())
            continue;
        const QStringList uuids = device->value(QStringLiteral("UUIDs")).toStringList();
        // A device whose level BlueZ reports (Battery1, for a headset through its hands-free link) offers
        // the Battery service, whatever services it lists.
        const bool offers = std::any_of(uuids.begin(), uuids.end(), [&](const QString &uuid) {
            return services.contains(BluetoothUuid::fromString(uuid));
        }) || (batteryAsked && interfaces.contains(QLatin1String(kBattery)));
        if (!offers)
            continue;
        qualifying.insert(path);
        const QUuid identifier = identifierForAddress(address);
        if (!firstPath.contains(identifier)) {
            firstPath.insert(identifier, path);
            order.push_back(identifier);
        }
    }

    std::vector<std::shared_ptr<Peripheral>> out;
    for (const QUuid &identifier : order) {
        auto &peripheral = m_peripherals[identifier];
        if (!peripheral)
            peripheral = std::make_shared<BluezPeripheral>(this, identifier, firstPath.value(identifier));
        else if (!qualifying.contains(peripheral->devicePath()))
            peripheral->setDevicePath(firstPath.value(identifier));
        out.push_back(peripheral);
    }
    return out;
}

void BluezCentral::connectPeripheral(const std::shared_ptr<Peripheral> &peripheral)
{
    BluezPeripheral *p = ours(peripheral);
    if (!p || m_state != State::poweredOn)
        return;
    auto shared = m_peripherals.value(p->identifier());
    switch (p->state()) {
    case Peripheral::State::connected:
        post([this, shared] { emit peripheralConnected(shared); });
        return;
    case Peripheral::State::connecting:
    case Peripheral::State::disconnecting:
        return;
    case Peripheral::State::disconnected:
        break;
    }
    p->setState(Peripheral::State::connecting);

    if (isSystemConnected(*p)) {
        // The system holds the link already: it becomes this program's as well.
        post([this, shared] {
            if (shared->state() != Peripheral::State::connecting || m_state != State::poweredOn)
                return;
            shared->setState(Peripheral::State::connected);
            emit peripheralConnected(shared);
        });
        return;
    }

    p->ownsConnection = true;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(kBluez, p->devicePath(), QLatin1String(kDevice), QStringLiteral("Connect"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, shared, generation = m_generation](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            // A gone owner's answer is no answer to a connection asked again of the new one.
            if (shared->state() != Peripheral::State::connecting || generation != m_generation)
                return;
            const QDBusMessage reply = w->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || m_state != State::poweredOn) {
                shared->setState(Peripheral::State::disconnected);
                emit peripheralConnectionFailed(shared,
                    reply.errorMessage().isEmpty() ? QStringLiteral("the connection could not be made")
                                                   : reply.errorMessage());
                return;
            }
            shared->setState(Peripheral::State::connected);
            shared->ownsConnection = true;
            emit peripheralConnected(shared);
        });
}

void BluezCentral::cancelPeripheralConnection(const std::shared_ptr<Peripheral> &peripheral)
{
    BluezPeripheral *p = ours(peripheral);
    if (!p || p->state() == Peripheral::State::disconnected)
        return;
    auto shared = m_peripherals.value(p->identifier());
    p->stopNotifications();
    if (p->ownsConnection) {
        // Only a link this program opened is closed; the system's own stay as they are.
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kBluez, p->devicePath(), QLatin1String(kDevice), QStringLiteral("Disconnect"));
        m_bus.asyncCall(call);
    }
    p->setState(Peripheral::State::disconnecting);
    post([this, shared] {
        if (shared->state() != Peripheral::State::disconnecting)
            return;
        shared->setState(Peripheral::State::disconnected);
        emit peripheralDisconnected(shared, QString());
    });
}

void BluezCentral::treeReceived(Objects objects) { setObjects(withChangesSinceAsked(std::move(objects)), true); }

BluezCentral::Objects BluezCentral::withChangesSinceAsked(Objects objects)
{
    // An answer tells the tree as it was at some moment after it was asked for, and every change since is told
    // too, though not always handed on here after the answer: each applied again on top of it, in the order told,
    // every change counts whether the answer held it already or not.
    for (const Change &change : std::exchange(m_changesSinceAsked, {}))
        change(objects);
    return objects;
}

void BluezCentral::interfacesAdded(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (message.signature() != QLatin1String("oa{sa{sv}}") || args.size() != 2)
        return;
    applyInterfacesAdded(args[0].value<QDBusObjectPath>().path(), readInterfaces(args[1].value<QDBusArgument>()));
}

void BluezCentral::applyInterfacesAdded(const QString &path, const Interfaces &added)
{
    addInterfaces(m_objects, path, added);
    remember([path, added](Objects &objects) { addInterfaces(objects, path, added); });
    reconcile();
}

void BluezCentral::interfacesRemoved(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (message.signature() != QLatin1String("oas") || args.size() != 2)
        return;
    applyInterfacesRemoved(args[0].value<QDBusObjectPath>().path(), args[1].toStringList());
}

void BluezCentral::applyInterfacesRemoved(const QString &path, const QStringList &names)
{
    // Kept even when the tree here lacks the object: the answer on its way may still hold it.
    remember([path, names](Objects &objects) { removeInterfaces(objects, path, names); });
    if (removeInterfaces(m_objects, path, names))
        reconcile();
}

void BluezCentral::propertiesChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (message.signature() != QLatin1String("sa{sv}as") || args.size() != 3)
        return;
    QVariantMap changed;
    args[1].value<QDBusArgument>() >> changed;
    applyPropertiesChanged(message.path(), args[0].toString(), changed, args[2].toStringList());
}

void BluezCentral::applyPropertiesChanged(
    const QString &path, const QString &name, const QVariantMap &changed, const QStringList &removed)
{
    // Kept even when the tree here lacks the interface: the answer on its way may hold it.
    remember(
        [path, name, changed, removed](Objects &objects) { changeProperties(objects, path, name, changed, removed); });
    if (!changeProperties(m_objects, path, name, changed, removed))
        return;

    if (name == QLatin1String(kGattCharacteristic)) {
        const QVariant value = changed.value(QStringLiteral("Value"));
        if (value.metaType() == QMetaType::fromType<QByteArray>())
            valueChanged(path, value.toByteArray());
    } else if (name == QLatin1String(kBattery)) {
        if (changed.contains(QStringLiteral("Percentage")))
            valueChanged(path, BluezPeripheral::batteryLevelOf(changed.value(QStringLiteral("Percentage"))));
    } else if (name == QLatin1String(kAdapter) || name == QLatin1String(kDevice)) {
        // Only adapters and devices change the radio or the links; values come far more often.
        reconcile();
    }
}

void BluezCentral::valueChanged(const QString &path, const QByteArray &bytes)
{
    const QList<std::shared_ptr<BluezPeripheral>> peripherals = m_peripherals.values();
    for (const auto &p : peripherals) {
        if (path == p->devicePath())
            p->valueChanged(BluezPeripheral::batteryLevelKeyOf(path), bytes);
        else if (path.startsWith(p->devicePath() + QLatin1Char('/')))
            p->valueChanged(path, bytes);
    }
}

void BluezCentral::nameOwnerChanged(const QString &, const QString &oldOwner, const QString &newOwner)
{
    applyNameOwnerChanged(oldOwner, newOwner);
}

void BluezCentral::busDisconnected() { applyBusDisconnected(); }

void BluezCentral::applyNameOwnerChanged(const QString &oldOwner, const QString &newOwner)
{
    if (m_presence == Presence::busGone)
        return;
    // A new owner that took the name straight from the old one is both: the old one left, the new one came.
    if (!oldOwner.isEmpty()) {
        if (m_presence != Presence::away)
            qCWarning(lcBluetooth).noquote()
                << QStringLiteral("BlueZ (org.bluez) left the bus; its devices are dropped until it comes back");
        m_presence = Presence::away;
        forgetBluez(QStringLiteral("BlueZ left the bus"));
    }
    if (!newOwner.isEmpty()) {
        if (m_presence == Presence::away)
            qCWarning(lcBluetooth).noquote()
                << QStringLiteral("BlueZ (org.bluez) came back to the bus; its devices are read afresh");
        m_presence = Presence::present;
        m_saidSilent = false;
        ++m_generation;
        fetchObjects([](const QString &) {});
    }
}

void BluezCentral::applyBusDisconnected()
{
    if (m_presence == Presence::busGone)
        return;
    qCWarning(lcBluetooth).noquote() << QStringLiteral(
        "the bus BlueZ (org.bluez) is on is gone; its devices are dropped for the rest of this run");
    m_presence = Presence::busGone;
    forgetBluez(QStringLiteral("the bus is gone"));
}

void BluezCentral::forgetBluez(const QString &reason)
{
    ++m_generation;
    m_objects.clear();
    m_changesSinceAsked.clear();
    m_treeKnown = false;
    // As BlueZ tells it when a device goes while it runs: each link ends, each connection being made fails;
    // the radio follows.
    const QList<std::shared_ptr<BluezPeripheral>> peripherals = m_peripherals.values();
    for (const auto &p : peripherals) {
        const Peripheral::State was = p->state();
        if (was == Peripheral::State::disconnected)
            continue;
        p->setState(Peripheral::State::disconnected);
        if (was == Peripheral::State::connecting)
            emit peripheralConnectionFailed(p, reason);
        else
            emit peripheralDisconnected(p, reason);
    }
    for (const auto &waiter : std::exchange(m_fetchWaiters, {}))
        waiter(reason);
    reconcile();
}

} // namespace platform
