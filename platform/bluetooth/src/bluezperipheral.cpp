/*
 * BluezPeripheral stands for one BlueZ device and answers the platform's Peripheral requests from
 * the central's cached D-Bus object tree. Services and characteristics are found in that tree once
 * the central reports it known, and are wrapped in objects keyed by object path, which are reused
 * while their UUID and parent stay the same. A device that has a Battery1 interface but no GATT
 * Battery service gets a synthetic one, read from its Percentage property. Reads are answered from
 * the tree's Value when it is current and otherwise over the air, with one notification
 * subscription tried per characteristic. All answers arrive later through posted events or D-Bus
 * replies, each checked again against the link's state and the central's generation.
 */
#include "bluezperipheral_p.h"
#include "platform/core/clock.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {
    const QString kBluez = QStringLiteral("org.bluez");
    const char *const kGattService = "org.bluez.GattService1";
    const char *const kGattCharacteristic = "org.bluez.GattCharacteristic1";
    const char *const kBattery = "org.bluez.Battery1";

    // The Battery service of a device whose battery BlueZ reads itself has no object of its own; these
    // keys stand for it and its level, and can never be object paths.
    QString batteryServiceKey(const QString &devicePath) { return devicePath + QStringLiteral("#battery"); }
    QString batteryLevelKey(const QString &devicePath) { return devicePath + QStringLiteral("#battery#level"); }

    const BluetoothUuid &batteryService()
    {
        // Function-local static: built on the first call and returned by reference, so comparisons
        // never rebuild the UUID.
        static const BluetoothUuid uuid = BluetoothUuid::fromShort(0x180F);
        return uuid;
    }
    const BluetoothUuid &batteryLevel()
    {
        static const BluetoothUuid uuid = BluetoothUuid::fromShort(0x2A19);
        return uuid;
    }

    // Whether the GATT object at `path` belongs to `owner` (a device or a service), by the property
    // that names its owner or, without it, by its place in the tree.
    bool belongsTo(const QString &path, const QVariantMap &properties, const char *ownerKey, const QString &owner)
    {
        // A characteristic at ".../service0010/char0011" with no Service property belongs to
        // ".../service0010" by its prefix; the added '/' keeps ".../service001" from claiming it.
        const QVariant named = properties.value(QLatin1String(ownerKey));
        if (named.canConvert<QDBusObjectPath>())
            return named.value<QDBusObjectPath>().path() == owner;
        return path.startsWith(owner + QLatin1Char('/'));
    }
}

// Only stores its arguments; nothing is fetched until a request comes in.
BluezPeripheral::BluezPeripheral(BluezCentral *central, QUuid identifier, QString devicePath)
    : m_central(central)
    , m_identifier(identifier)
    , m_devicePath(std::move(devicePath))
{
}

// Valid only once a shared_ptr owns this object; callbacks capture the result as keep, so the
// peripheral lives until they run.
std::shared_ptr<BluezPeripheral> BluezPeripheral::self()
{
    return std::static_pointer_cast<BluezPeripheral>(shared_from_this());
}

std::optional<QString> BluezPeripheral::name() const
{
    // The Alias is the name the user sees, and theirs when they named the device, even one BlueZ never
    // learned a name for. Without a name of the user's it is the Name, or where there is none the
    // address with dashes for colons, which is no name: then the Name counts, if BlueZ has one at all.
    const QVariantMap *device = m_central ? m_central->interface(m_devicePath, "org.bluez.Device1") : nullptr;
    // Null when the central is gone or the tree has no Device1 object at this path; then there is
    // no name.
    if (!device)
        return std::nullopt;
    const QVariant alias = device->value(QStringLiteral("Alias"));
    if (alias.typeId() == QMetaType::QString) {
        const QString text = alias.toString();
        const QString address = device->value(QStringLiteral("Address")).toString();
        // The alias counts as made up when it equals the address with ':' replaced by '-',
        // compared without regard to case.
        const bool madeUp = !address.isEmpty()
            && text.compare(QString(address).replace(QLatin1Char(':'), QLatin1Char('-')), Qt::CaseInsensitive) == 0;
        if (!text.isEmpty() && !madeUp)
            return text;
    }
    const QVariant name = device->value(QStringLiteral("Name"));
    // The Name is returned as it is, even if empty.
    if (name.typeId() == QMetaType::QString)
        return name.toString();
    return std::nullopt;
}

Peripheral::KindHints BluezPeripheral::kindHints() const
{
    // BlueZ's types: Icon s, Appearance q, Class u; a value of another type says nothing.
    const QVariantMap *device = m_central ? m_central->interface(m_devicePath, "org.bluez.Device1") : nullptr;
    if (!device)
        return {};
    // Each hint stays unset unless its property is present with exactly the expected D-Bus type.
    KindHints hints;
    if (const QVariant icon = device->value(QStringLiteral("Icon")); icon.typeId() == QMetaType::QString)
        hints.icon = icon.toString();
    if (const QVariant appearance = device->value(QStringLiteral("Appearance"));
        appearance.typeId() == QMetaType::UShort)
        hints.appearance = appearance.value<quint16>();
    if (const QVariant cod = device->value(QStringLiteral("Class")); cod.typeId() == QMetaType::UInt)
        hints.deviceClass = cod.value<quint32>();
    return hints;
}

void BluezPeripheral::setState(State state)
{
    // The state is stored first; only a disconnect also discards what was learned.
    m_state = state;
    if (state == State::disconnected) {
        // Everything discovered belongs to the link that is gone.
        m_services.reset();
        m_serviceObjects.clear();
        m_characteristicObjects.clear();
        m_readings.clear();
        ownsConnection = false;
    }
}

bool BluezPeripheral::acceptsRequests() const
{
    // All three must hold; callbacks check again because any of them can change between a request
    // and its answer.
    return m_central && m_central->state() == Central::State::poweredOn && m_state == State::connected;
}

template <typename T>
QString BluezPeripheral::keyOf(const std::map<QString, std::shared_ptr<T>> &objects, const T *object)
{
    // A linear search by pointer identity; callers take an empty key to mean the object is not one
    // of this peripheral's.
    for (const auto &[key, candidate] : objects) {
        if (candidate.get() == object)
            return key;
    }
    return {};
}

std::shared_ptr<GattService> BluezPeripheral::serviceObject(const QString &key, const BluetoothUuid &uuid)
{
    // operator[] inserts an empty slot on first use. An existing object is kept while its UUID
    // matches, so objects callers still hold stay the same across rediscovery.
    auto &object = m_serviceObjects[key];
    if (!object || object->uuid() != uuid)
        object = std::make_shared<GattService>(uuid);
    return object;
}

std::shared_ptr<GattCharacteristic> BluezPeripheral::characteristicObject(
    const QString &key, const BluetoothUuid &uuid, const std::shared_ptr<GattService> &service)
{
    auto &object = m_characteristicObjects[key];
    // The object is also replaced when its parent service object changed, so a characteristic
    // never points to a service that was replaced.
    if (!object || object->uuid() != uuid || object->service() != service)
        object = std::make_shared<GattCharacteristic>(uuid, service);
    return object;
}

void BluezPeripheral::discoverServices(const QList<BluetoothUuid> &wanted)
{
    // A request made while requests are not accepted is dropped with no signal.
    if (!acceptsRequests())
        return;
    m_central->whenTreeKnown([this, keep = self(), wanted](const QString &error) {
        // The tree may arrive after a disconnect or power-off; the check is repeated so that no
        // stale result is emitted.
        if (!acceptsRequests())
            return;
        if (!error.isEmpty()) {
            emit servicesDiscovered(keep, error);
            return;
        }
        Services found;
        bool gattBattery = false;
        for (const auto &[path, interfaces] : m_central->m_objects) {
            const auto service = interfaces.constFind(QLatin1String(kGattService));
            if (service == interfaces.constEnd() || !belongsTo(path, *service, "Device", m_devicePath))
                continue;
            const BluetoothUuid uuid = BluetoothUuid::fromString(service->value(QStringLiteral("UUID")).toString());
            // A service whose UUID does not parse is skipped entirely.
            if (uuid.isNull())
                continue;
            // Worked out over every service, including unwanted ones, so a synthetic battery
            // service is never added next to a real one.
            gattBattery = gattBattery || uuid == batteryService();
            if (wanted.isEmpty() || wanted.contains(uuid))
                found.push_back(serviceObject(path, uuid));
        }
        // For example, with wanted = [battery service] on a device with Battery1 and no GATT
        // battery service, found holds just the synthetic service keyed "<devicePath>#battery".
        if (!gattBattery && m_central->interface(m_devicePath, kBattery)
            && (wanted.isEmpty() || wanted.contains(batteryService())))
            found.push_back(serviceObject(batteryServiceKey(m_devicePath), batteryService()));
        // The list is replaced; wrapper objects left out of it stay in m_serviceObjects until a
        // disconnect.
        m_services = std::move(found);
        emit servicesDiscovered(keep, QString());
    });
}

void BluezPeripheral::discoverCharacteristics(
    const QList<BluetoothUuid> &wanted, const std::shared_ptr<GattService> &service)
{
    if (!acceptsRequests() || !service)
        return;
    // A service that is not among this link's objects, for example one from before a disconnect,
    // finds no key and is ignored.
    const QString servicePath = keyOf(m_serviceObjects, service.get());
    if (servicePath.isEmpty())
        return;
    m_central->whenTreeKnown([this, keep = self(), wanted, service, servicePath](const QString &error) {
        if (!acceptsRequests())
            return;
        if (!error.isEmpty()) {
            emit characteristicsDiscovered(keep, service, error);
            return;
        }
        std::vector<std::shared_ptr<GattCharacteristic>> found;
        // The synthetic service has one characteristic, the level, and only while Battery1 is
        // still in the tree.
        if (servicePath == batteryServiceKey(m_devicePath)) {
            if (m_central->interface(m_devicePath, kBattery) && (wanted.isEmpty() || wanted.contains(batteryLevel())))
                found.push_back(characteristicObject(batteryLevelKey(m_devicePath), batteryLevel(), service));
        } else {
            // The characteristics of one service sit below it in the tree, which is sorted by path.
            const auto &objects = m_central->m_objects;
            // The scan starts at the service's own path and stops at the first path outside its
            // subtree. Descriptors below a characteristic lack the characteristic interface and
            // are skipped.
            for (auto it = objects.lower_bound(servicePath); it != objects.end(); ++it) {
                const auto &[path, interfaces] = *it;
                if (path != servicePath && !path.startsWith(servicePath + QLatin1Char('/')))
                    break;
                const auto c = interfaces.constFind(QLatin1String(kGattCharacteristic));
                if (c == interfaces.constEnd() || !belongsTo(path, *c, "Service", servicePath))
                    continue;
                const BluetoothUuid uuid = BluetoothUuid::fromString(c->value(QStringLiteral("UUID")).toString());
                if (!uuid.isNull() && (wanted.isEmpty() || wanted.contains(uuid)))
                    found.push_back(characteristicObject(path, uuid, service));
            }
        }
        // Replaces the service's characteristic list with only the ones found now.
        service->setCharacteristics(std::move(found));
        emit characteristicsDiscovered(keep, service, QString());
    });
}

QString BluezPeripheral::batteryLevelKeyOf(const QString &devicePath) { return batteryLevelKey(devicePath); }

// A UChar of 87 gives the single byte 87; a UChar of 150, or 87 stored as another type, gives
// 0xFF.
QByteArray BluezPeripheral::batteryLevelOf(const QVariant &percentage)
{
    // BlueZ gives a byte; anything else (another type, or a byte above 100) is no percentage, and reads as
    // the byte 255, which no Battery Level is.
    if (percentage.typeId() == QMetaType::UChar && percentage.value<uchar>() <= 100)
        return QByteArray(1, static_cast<char>(percentage.value<uchar>()));
    return QByteArray(1, static_cast<char>(0xFF));
}

void BluezPeripheral::readValue(const std::shared_ptr<GattCharacteristic> &characteristic)
{
    if (!acceptsRequests() || !characteristic)
        return;
    // Only characteristics wrapped by this peripheral can be read; any other gets no answer.
    const QString key = keyOf(m_characteristicObjects, characteristic.get());
    if (key.isEmpty())
        return;

    if (key == batteryLevelKey(m_devicePath)) {
        // BlueZ reads this battery itself and keeps its Percentage current: nothing goes over the air.
        answerFromTree(characteristic, key);
        return;
    }

    // Null once the characteristic's object has left the tree.
    const QVariantMap *properties = m_central->interface(key, kGattCharacteristic);
    if (!properties) {
        // Posted rather than emitted, so that, like the other answers, it never arrives inside the
        // readValue call itself.
        post([this, keep = self(), characteristic] {
            if (acceptsRequests())
                emit valueUpdated(keep, characteristic, QStringLiteral("the characteristic is gone"));
        });
        return;
    }
    // The first read of a characteristic creates its default Reading.
    Reading &reading = m_readings[key];
    if (reading.inFlight)
        return; // the answer on its way answers this request too
    // Flags are consulted once per link; after that the notify state only moves through the
    // StartNotify reply.
    if (reading.notify == Reading::Notify::unasked) {
        const QStringList flags = properties->value(QStringLiteral("Flags")).toStringList();
        const bool notifies = flags.contains(QStringLiteral("notify")) || flags.contains(QStringLiteral("indicate"));
        reading.notify = notifies ? Reading::Notify::asking : Reading::Notify::refused;
        if (notifies)
            startNotifications(key);
    }

    // A pending subscription already counts, so the reads made while it is pending are not sent
    // over the air.
    const bool subscribed = reading.notify == Reading::Notify::asking || reading.notify == Reading::Notify::on;
    const auto now = Clock::current().sinceEpoch();
    // For example, read at t and asked again at t+30s counts as recent; at t+90s it does not.
    const bool recent = now - reading.readAt < std::chrono::minutes(1);
    // The tree is trusted only when a value has been read or notified before, the tree holds
    // bytes, and notifications or a read under a minute old keep it current.
    if (reading.known && properties->value(QStringLiteral("Value")).metaType() == QMetaType::fromType<QByteArray>()
        && (subscribed || recent)) {
        answerFromTree(characteristic, key);
        return;
    }
    readOverTheAir(key, characteristic);
}

void BluezPeripheral::post(std::function<void()> event) { m_central->post(std::move(event)); }

void BluezPeripheral::answerFromTree(const std::shared_ptr<GattCharacteristic> &characteristic, const QString &key)
{
    // Deferred, and the value is looked up when the event runs, so the answer reflects the tree at
    // that time.
    post([this, keep = self(), characteristic, key] {
        if (!acceptsRequests())
            return;
        std::optional<QByteArray> bytes;
        QString error;
        if (key == batteryLevelKey(m_devicePath)) {
            const QVariantMap *battery = m_central->interface(m_devicePath, kBattery);
            if (battery)
                bytes = batteryLevelOf(battery->value(QStringLiteral("Percentage")));
            else
                error = QStringLiteral("the battery gave no percentage");
        } else if (const QVariantMap *properties = m_central->interface(key, kGattCharacteristic)) {
            const QVariant value = properties->value(QStringLiteral("Value"));
            if (value.metaType() == QMetaType::fromType<QByteArray>())
                bytes = value.toByteArray();
            else
                error = QStringLiteral("the characteristic gave no bytes");
        } else {
            error = QStringLiteral("the characteristic is gone");
        }
        // On success the error is empty and the value is updated; on failure the value is left as
        // it was.
        if (bytes)
            characteristic->setValue(*bytes);
        emit valueUpdated(keep, characteristic, error);
    });
}

void BluezPeripheral::readOverTheAir(const QString &path, const std::shared_ptr<GattCharacteristic> &characteristic)
{
    // Marked before the call, so reads made meanwhile wait for this answer instead of sending
    // their own.
    m_readings[path].inFlight = true;
    QDBusMessage call
        = QDBusMessage::createMethodCall(kBluez, path, QLatin1String(kGattCharacteristic), QStringLiteral("ReadValue"));
    // ReadValue takes an options dictionary; an empty one asks for no options.
    call << QVariantMap();
    // The watcher is parented to the central and deletes itself once it has finished.
    auto *watcher = new QDBusPendingCallWatcher(m_central->m_bus.asyncCall(call), m_central);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, keep = self(), characteristic, path, generation = m_central->m_generation](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            // A gone owner's answer belongs to the link that went with it, not to one made since.
            if (!acceptsRequests() || generation != m_central->m_generation)
                return;
            // find rather than operator[], so a map cleared by a disconnect is not filled again by
            // a late reply.
            const auto reading = m_readings.find(path);
            if (reading == m_readings.end())
                return; // the link this read belonged to is gone
            reading->second.inFlight = false;
            const QDBusMessage reply = w->reply();
            // An error reply, or a reply with no arguments, is reported with BlueZ's message when
            // there is one.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                emit valueUpdated(keep, characteristic,
                    reply.errorMessage().isEmpty() ? QStringLiteral("the characteristic could not be read")
                                                   : reply.errorMessage());
                return;
            }
            const QVariant value = reply.arguments().front();
            if (value.metaType() != QMetaType::fromType<QByteArray>()) {
                emit valueUpdated(keep, characteristic, QStringLiteral("the characteristic gave no bytes"));
                return;
            }
            const QByteArray bytes = value.toByteArray();
            // known and readAt change only on success; after a failure inFlight is still cleared,
            // so the next read tries again.
            reading->second.known = true;
            reading->second.readAt = Clock::current().sinceEpoch();
            // BlueZ keeps what it read as the Value; so does the tree here, for the next reads.
            m_central->setTreeValue(path, bytes);
            characteristic->setValue(bytes);
            emit valueUpdated(keep, characteristic, QString());
        });
}

void BluezPeripheral::startNotifications(const QString &path)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kBluez, path, QLatin1String(kGattCharacteristic), QStringLiteral("StartNotify"));
    auto *watcher = new QDBusPendingCallWatcher(m_central->m_bus.asyncCall(call), m_central);
    // Nothing keeps this object alive; Qt drops the connection if the context object is destroyed
    // first.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, path, generation = m_central->m_generation](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const auto reading = m_readings.find(path);
            // A reply counts only while the same reading is still asking; a reading cleared by a
            // disconnect or by stopNotifications ignores it.
            if (!m_central || generation != m_central->m_generation || reading == m_readings.end()
                || reading->second.notify != Reading::Notify::asking)
                return;
            // Without notifications the value is read over the air again, once a minute at most.
            reading->second.notify
                = w->reply().type() == QDBusMessage::ReplyMessage ? Reading::Notify::on : Reading::Notify::refused;
        });
}

void BluezPeripheral::stopNotifications()
{
    if (!m_central)
        return;
    // StopNotify is sent without waiting for a reply, and only where a subscription was asked for
    // or granted.
    for (const auto &[path, reading] : m_readings) {
        if (reading.notify == Reading::Notify::asking || reading.notify == Reading::Notify::on)
            m_central->m_bus.asyncCall(QDBusMessage::createMethodCall(
                kBluez, path, QLatin1String(kGattCharacteristic), QStringLiteral("StopNotify")));
    }
    // Clearing the readings also makes pending StartNotify and ReadValue replies find no entry,
    // and drop out.
    m_readings.clear();
}

void BluezPeripheral::valueChanged(const QString &key, const QByteArray &bytes)
{
    // Only characteristics this peripheral has wrapped are updated, and only while the link
    // accepts requests.
    const auto object = m_characteristicObjects.find(key);
    if (object == m_characteristicObjects.end() || !acceptsRequests())
        return;
    // The battery level never gets a Reading, because its reads always come from the tree.
    if (key != batteryLevelKey(m_devicePath))
        m_readings[key].known = true;
    const std::shared_ptr<GattCharacteristic> characteristic = object->second;
    // An unchanged value emits nothing, so repeated notifications of the same bytes stay silent.
    if (characteristic->value() == bytes)
        return;
    // A notification: told like the answer to a read, as it comes.
    characteristic->setValue(bytes);
    emit valueUpdated(self(), characteristic, QString());
}

} // namespace platform
