// Tray icons as StatusNotifierItems on a bus of the test's own with the watcher of a panel
// (a dbusmock template), the menu offered over com.canonical.dbusmenu, and the following of the
// watcher's host as it comes and goes.

#include "../../desktop/tests/dbusmock.h"
#include "../src/dbusmenuexporter_p.h"
#include "../src/statusnotifieritem_p.h"
#include "../src/trayhostwatcher_p.h"
#include "markupreaders.h"
#include "platform/ui/graphicscontext.h"
#include "platform/ui/image.h"
#include "platform/ui/imageview.h"
#include "platform/ui/menu.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/statusbarbutton.h"
#include "platform/ui/statusitem.h"
#include "platform/ui/textfield.h"
#include "platform/ui/trayicon.h"
#include "platform/ui/traystatusbarpresenter.h"
#include "uitestsupport.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

using namespace platform::ui;
using platform::ui::test::FillView;
using platform::ui::test::near;

namespace {

const QString kWatcherTemplate = QStringLiteral(QUENBY_SOURCE_DIR "/platform/ui/tests/data/status_notifier_watcher.py");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// Milliseconds for an answer over the bus: only a hang reaches it, a busy machine stays far inside.
constexpr int kBound = DBusMock::kBound;

// An item standing for `name` ("Keyboard": identifier "keyboard", title "Keyboard"), a square of one colour.
std::shared_ptr<StatusItem> filledItem(StatusBar &bar, Color color, const QString &name, const QString &toolTip)
{
    auto item = bar.statusItem(22);
    item->button()->addSubview(new FillView(Rect(0, 0, 22, 22), color));
    item->setIdentifier(name.toLower());
    item->setTitle(name);
    item->setToolTip(toolTip);
    return item;
}

// The bus names of a tray's status notifier items, in the order the host got them.
QStringList servicesOf(const TrayStatusBarPresenter &tray)
{
    QStringList services;
    for (TrayIcon *icon : tray.trayIcons())
        services << static_cast<StatusNotifierItem *>(icon)->service();
    return services;
}

// Where each of `items` stands in `order` (the bar's order of their bus names), as "2 0 1"; "?" for one
// not in it.
QString placesIn(const QStringList &order, const QStringList &items)
{
    QStringList places;
    for (const QString &item : items)
        places << (order.contains(item) ? QString::number(order.indexOf(item)) : QStringLiteral("?"));
    return places.join(u' ');
}

// A bar of a keyboard, a mouse and a battery, shown as status notifier items on the bus at `address`.
struct ThreeItemTray {
    explicit ThreeItemTray(const QString &address)
        : tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, address)
    {
        tray.flush();
        services = servicesOf(tray);
    }
    StatusBar bar;
    std::shared_ptr<StatusItem> keyboard = filledItem(bar, Color::red(), QStringLiteral("Keyboard"), QStringLiteral("82%"));
    std::shared_ptr<StatusItem> mouse = filledItem(bar, Color::green(), QStringLiteral("Mouse"), QStringLiteral("14%"));
    std::shared_ptr<StatusItem> battery = filledItem(bar, Color::blue(), QStringLiteral("Battery"), QStringLiteral("50%"));
    TrayStatusBarPresenter tray;
    QStringList services;
};

// A device row of a status menu: a dot, a name and a level, and a record of the clicks it gets.
class DeviceRow : public View {
public:
    explicit DeviceRow(const QString &name)
        : View(Rect(0, 0, 240, 22))
    {
        auto *level = new TextField(Rect(180, 3, 50, 16));
        level->setStringValue(QStringLiteral("82%"));
        addSubview(level); // added first, shown to the right
        auto *label = new TextField(Rect(28, 3, 140, 16));
        label->setStringValue(name);
        addSubview(label);
        auto *dot = new ImageView(Rect(8, 7, 8, 8));
        dot->setImage(Image::withDrawing(
            Size { 8, 8 }, [](GraphicsContext &ctx, const Rect &rect) { ctx.fillRect(rect, Color::green()); }));
        addSubview(dot);
    }
    void mouseDown(const MouseEvent &) override { ++downs; }
    void mouseUp(const MouseEvent &) override { ++ups; }
    int downs = 0;
    int ups = 0;
};

// The answer to a call that this process answers from its own event loop.
QDBusMessage answer(const QDBusPendingCall &pending)
{
    QDeadlineTimer deadline(kBound);
    while (!pending.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pending.reply();
}

void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A panel's watcher that quits and starts again at any moment, each start on a connection of its own
// and so under a new unique name, as a restarted panel's; or that a new one takes over in the moment it
// gets a given registration, as a panel started beside the program does. It answers on a thread of its
// own: the test's thread may wait for answers meanwhile.
class PanelWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit PanelWatcher(const QString &address)
        : m_address(address)
    {
        m_thread.start();
        moveToThread(&m_thread);
    }
    ~PanelWatcher() override
    {
        answer();
        quit();
        m_thread.quit();
        m_thread.wait();
    }

    // Takes the watcher's name on a new connection, with its panel's host registered or not, over from
    // a watcher that still runs (one change of owner) if there is one. Its unique name; empty on failure.
    QString start(bool host)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_host = host;
        }
        return takeName();
    }
    // Every watcher started before the last one quits (its connection closes).
    void quitOlder()
    {
        QMutexLocker lock(&m_connectionsMutex);
        for (qsizetype i = 0; i + 1 < m_connections.size(); ++i)
            QDBusConnection::disconnectFromBus(m_connections[i]);
    }
    // The newest one quits too.
    void quit()
    {
        QMutexLocker lock(&m_connectionsMutex);
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
    }
    // Once the newest watcher has received `count` registrations, a new one takes the name over from it
    // (gap 0: the bus hands the name from one to the other at once), before that registration is answered.
    void takeOverAfter(int count)
    {
        QMutexLocker lock(&m_mutex);
        m_takeOverAfter = count;
    }
    // The unique names of the watchers started, oldest first.
    QStringList owners() const
    {
        QMutexLocker lock(&m_mutex);
        return m_owners;
    }

    // The registrations the watcher of that unique name received, in order.
    QStringList itemsOf(const QString &watcher) const
    {
        QMutexLocker lock(&m_mutex);
        return itemsOfLocked(watcher);
    }

    bool isStatusNotifierHostRegistered() const
    {
        QMutexLocker lock(&m_mutex);
        while (m_holding)
            m_released.wait(&m_mutex);
        return m_host;
    }
    // Answers nothing until answer(), as a panel too busy to answer for a while: what is asked meanwhile waits.
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = true;
    }
    void answer()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = false;
        m_released.wakeAll();
    }
    QStringList registeredStatusNotifierItems() const { return {}; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        const QString receiver = connection().baseService();
        bool takeOver = false;
        {
            QMutexLocker lock(&m_mutex);
            m_registrations.append({ receiver, service });
            takeOver = m_takeOverAfter > 0 && !m_owners.isEmpty() && receiver == m_owners.back()
                && itemsOfLocked(receiver).size() == m_takeOverAfter;
            if (takeOver)
                m_takeOverAfter = 0;
        }
        if (takeOver)
            takeName();
    }

private:
    QString takeName()
    {
        QMutexLocker lock(&m_connectionsMutex);
        const QString name = QStringLiteral("panel-watcher-%1").arg(m_connections.size());
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, name);
        m_connections << name;
        if (!connection.isConnected())
            return {};
        {
            // Known before it answers anything.
            QMutexLocker ownersLock(&m_mutex);
            m_owners << connection.baseService();
        }
        if (!connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
            return {};
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
            = connection.interface()->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"),
                QDBusConnectionInterface::ReplaceExistingService, QDBusConnectionInterface::AllowReplacement);
        return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered
            ? connection.baseService()
            : QString();
    }
    QStringList itemsOfLocked(const QString &watcher) const
    {
        QStringList items;
        for (const auto &[receiver, item] : m_registrations)
            if (receiver == watcher)
                items << item;
        return items;
    }

    QString m_address;
    QThread m_thread;
    QMutex m_connectionsMutex; // taken before m_mutex where both are
    QStringList m_connections;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_released;
    bool m_holding = false;
    bool m_host = true;
    int m_takeOverAfter = 0;
    QStringList m_owners;
    QList<std::pair<QString, QString>> m_registrations;
};

} // namespace

class StatusNotifierTest : public QObject {
    Q_OBJECT

private:
    DBusMock m_bus;

    QStringList registrations()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetRegistrations"));
        const QDBusMessage reply = m_bus.bus().call(call, QDBus::Block, kBound);
        QStringList items;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return items;
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString sender;
            QString item;
            uint pid = 0;
            argument.beginStructure();
            argument >> sender >> item >> pid;
            argument.endStructure();
            items << item;
        }
        argument.endArray();
        return items;
    }

    QVariant read(const QString &service, const QString &path, const QString &interface, const QString &name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << interface << name;
        const QDBusMessage reply = answer(m_bus.bus().asyncCall(call, kBound));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }

    QDBusMessage callItem(const QString &service, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, method);
        call.setArguments(arguments);
        return answer(m_bus.bus().asyncCall(call, kBound));
    }

    QDBusMessage callMenu(const QString &service, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, StatusNotifierItem::kMenuPath, QStringLiteral("com.canonical.dbusmenu"), method);
        call.setArguments(arguments);
        return answer(m_bus.bus().asyncCall(call, kBound));
    }

    // Returns once a tray follower on the test's connection has taken what the bus told it so far, and the
    // watcher's answer to what it asked then: a round trip to the bus, then one to the watcher, on that
    // connection come back after what was on its way before them.
    void followerSettled()
    {
        drain();
        m_bus.bus().interface()->serviceOwner(kWatcher);
        drain();
        QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
        m_bus.bus().call(get, QDBus::Block, kBound);
        drain();
    }

private slots:
    void init()
    {
        registerStatusNotifierTypes();
        registerDBusMenuTypes();
        QVERIFY2(m_bus.startBus(), qPrintable(m_bus.error()));
    }

    void cleanup() { m_bus.stop(); }

    void itemsRegisterOnceEachInTheBarsOrder()
    {
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher), qPrintable(m_bus.error()));
        StatusBar bar;
        auto keyboard = filledItem(bar, Color::red(), QStringLiteral("Keyboard"), QStringLiteral("82%"));
        auto mouse = filledItem(bar, Color::green(), QStringLiteral("Mouse"), QStringLiteral("14%"));
        auto battery = filledItem(bar, Color::blue(), QStringLiteral("Battery"), QStringLiteral("50%"));
        auto menu = std::make_shared<Menu>();
        menu->addItem(QStringLiteral("Quit"));
        keyboard->setMenu(menu);
        TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, m_bus.address());
        drain();
        const QStringList services = servicesOf(tray);
        QCOMPARE(services.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(registrations().size(), services.size(), kBound);
        QCOMPARE(registrations(), services);

        // What a host reads of an item: its pictures at every size, its tooltip, no exported menu (the
        // program places its own menu at the point the host gives).
        const QString first = services.front();
        const auto pixmaps = qdbus_cast<StatusNotifierPixmaps>(
            read(first, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("IconPixmap")));
        QCOMPARE(pixmaps.size(), int(TrayIcon::kPictureSizes.size()));
        for (std::size_t i = 0; i < TrayIcon::kPictureSizes.size(); ++i) {
            const StatusNotifierPixmap &pixmap = pixmaps[qsizetype(i)];
            QCOMPARE(pixmap.width, TrayIcon::kPictureSizes[i]);
            QCOMPARE(pixmap.height, TrayIcon::kPictureSizes[i]);
            QCOMPARE(pixmap.pixels.size(), pixmap.width * pixmap.height * 4);
            // ARGB in network byte order: the middle of a red square.
            const int middle = (pixmap.height / 2 * pixmap.width + pixmap.width / 2) * 4;
            QCOMPARE(pixmap.pixels.mid(middle, 4), QByteArray::fromHex("ffff0000"));
        }
        const auto toolTip = qdbus_cast<StatusNotifierToolTip>(
            read(first, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("ToolTip")));
        // Listed by its name, with the name over the level in its tooltip.
        QCOMPARE(toolTip.title, QStringLiteral("Keyboard"));
        QCOMPARE(toolTip.text, QStringLiteral("82%"));
        QCOMPARE(read(first, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Title")),
            QVariant(QStringLiteral("Keyboard")));
        QCOMPARE(read(first, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Menu"))
                     .value<QDBusObjectPath>()
                     .path(),
            QStringLiteral("/NO_DBUSMENU"));
        QCOMPARE(read(first, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("ItemIsMenu")),
            QVariant(false));

        // The host's click opens the item's menu at the point it gives.
        QCOMPARE(callItem(first, QStringLiteral("Activate"), { 640, 30 }).type(), QDBusMessage::ReplyMessage);
        QVERIFY(menu->isOpen());
        QCOMPARE(menu->presentedMenu()->pos(), QPoint(640, 30));
        menu->cancelTracking();

        // The application builds its items anew with the same content: nothing reaches the host.
        QSignalSpy newIcons(static_cast<StatusNotifierItem *>(tray.trayIcons().front()), &StatusNotifierItem::newIcon);
        keyboard = filledItem(bar, Color::red(), QStringLiteral("Keyboard"), QStringLiteral("82%"));
        mouse = filledItem(bar, Color::green(), QStringLiteral("Mouse"), QStringLiteral("14%"));
        battery = filledItem(bar, Color::blue(), QStringLiteral("Battery"), QStringLiteral("50%"));
        drain();
        tray.flush();
        QList<QString> rebuilt;
        for (TrayIcon *icon : tray.trayIcons())
            rebuilt << static_cast<StatusNotifierItem *>(icon)->service();
        QCOMPARE(rebuilt, services);
        // A registration an icon sent reaches the watcher before the icon's answer to the test does.
        for (const QString &service : std::as_const(services))
            read(service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Id"));
        QCOMPARE(registrations(), services);
        QCOMPARE(newIcons.count(), 0);

        // One item fewer: the host learns that the last icon went, as its name leaves the bus.
        bar.removeStatusItem(battery.get());
        drain();
        QTRY_VERIFY_WITH_TIMEOUT(!m_bus.bus().interface()->isServiceRegistered(services.back()).value(), kBound);
        QVERIFY(m_bus.bus().interface()->isServiceRegistered(services.front()).value());
        const auto kept = qdbus_cast<StatusNotifierToolTip>(
            read(services[1], StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("ToolTip")));
        QCOMPARE(kept.title, QStringLiteral("Mouse"));
        QCOMPARE(kept.text, QStringLiteral("14%"));
        QCOMPARE(registrations(), services);
    }

    // Hosts keep what the user chose for an icon (hidden, always shown) under its Id: an item's Id
    // comes from what it stands for, the same when the items are made again for a host that came
    // back, and an item's title is its own.
    void anItemsIdIsWhatItStandsFor()
    {
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher), qPrintable(m_bus.error()));
        StatusBar bar;
        auto mouse = filledItem(bar, Color::green(), QStringLiteral("Mouse"), QStringLiteral("14%"));
        auto plain = bar.statusItem(22);
        const auto shown = [&] {
            QStringList ids;
            QStringList titles;
            TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, m_bus.address());
            drain();
            for (TrayIcon *icon : tray.trayIcons()) {
                const QString service = static_cast<StatusNotifierItem *>(icon)->service();
                ids << read(service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Id"))
                           .toString();
                titles << read(service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface,
                    QStringLiteral("Title"))
                              .toString();
            }
            return std::pair(ids, titles);
        };
        const auto [ids, titles] = shown();
        const QString application = QCoreApplication::applicationName();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids.front(), StatusNotifierItem::idFor(application, QStringLiteral("mouse")));
        QCOMPARE(titles, (QStringList { QStringLiteral("Mouse"), application }));
        // The host went and came back: the items are shown anew, under the same Id.
        QCOMPARE(shown().first.front(), ids.front());
    }

    // A device's name reaches a host as written: the title is plain text to hosts, the tooltip's text
    // markup, so a host reading that finds no element in it and the lines as the item has them.
    void namesReachTheHostAsWritten_data() { test::addNamesWithMarkup(); }
    void namesReachTheHostAsWritten()
    {
        QFETCH(QString, name);
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher), qPrintable(m_bus.error()));
        StatusBar bar;
        const QString lines = name + QStringLiteral(": 82%\nKeyboard: 40%");
        auto item = filledItem(bar, Color::green(), name, lines);
        TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, m_bus.address());
        drain();
        QCOMPARE(tray.trayIcons().size(), 1);
        const QString service = static_cast<StatusNotifierItem *>(tray.trayIcons().front())->service();
        const auto toolTip = qdbus_cast<StatusNotifierToolTip>(
            read(service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("ToolTip")));
        QCOMPARE(toolTip.title, name);
        QCOMPARE(read(service, StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Title"))
                     .toString(),
            name);
        const std::optional<QString> shown = test::shownByMarkupReader(toolTip.text);
        QVERIFY2(shown, qPrintable(QStringLiteral("not plain markup: ") + toolTip.text));
        QCOMPARE(*shown, lines);
    }

    void idsAreMadeOfWhatHostsAccept_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("id");
        QTest::newRow("letters, digits and dashes") << "device-AA-00-01" << "Quenby-device-AA-00-01";
        QTest::newRow("a Bluetooth address") << "device-d4:57:63" << "Quenby-device-d4_3A57_3A63";
        QTest::newRow("an underscore is escaped too") << "device-d4_3A57" << "Quenby-device-d4_5F3A57";
        QTest::newRow("spaces, dots and slashes") << "a b.c/d" << "Quenby-a_20b_2Ec_2Fd";
        QTest::newRow("beyond ASCII, by UTF-8 byte") << QStringLiteral("Mäuschen") << "Quenby-M_C3_A4uschen";
        QTest::newRow("empty") << "" << "Quenby-";
    }

    void idsAreMadeOfWhatHostsAccept()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, id);
        QCOMPARE(StatusNotifierItem::idFor(QStringLiteral("Quenby"), identifier), id);
    }

    void theMenuIsOfferedOverDBusMenu()
    {
        // Where the program cannot place its own pop-up, the host shows the menu: the rows as labels,
        // each device row with its drawn dot, and a click does what the menu's click does.
        StatusNotifierItem item(m_bus.address(), true);
        QVERIFY(!item.service().isEmpty());
        auto menu = std::make_shared<Menu>();
        bool opened = false;
        auto *row = new DeviceRow(QStringLiteral("Magic_Mouse"));
        int quits = 0;
        connect(menu.get(), &Menu::opened, this, [&] { opened = true; });
        menu->addItem(QStringLiteral("Open"));
        auto *hint = menu->addItem(QStringLiteral("Click a device"));
        hint->setEnabled(false);
        auto *device = new MenuItem;
        device->setView(row);
        menu->addItem(device);
        menu->addItem(MenuItem::separator());
        menu->addItem(QStringLiteral("Quit"), [&](QObject *) { ++quits; });
        item.setMenu(menu);

        QCOMPARE(read(item.service(), StatusNotifierItem::kPath, StatusNotifierItem::kInterface, QStringLiteral("Menu"))
                     .value<QDBusObjectPath>()
                     .path(),
            StatusNotifierItem::kMenuPath);
        QCOMPARE(read(item.service(), StatusNotifierItem::kPath, StatusNotifierItem::kInterface,
                     QStringLiteral("ItemIsMenu")),
            QVariant(true));

        const QDBusMessage about = callMenu(item.service(), QStringLiteral("AboutToShow"), { 0 });
        QCOMPARE(about.type(), QDBusMessage::ReplyMessage);
        QVERIFY(opened);
        QVERIFY(!menu->isOpen()); // read, then closed again
        const QDBusMessage reply = callMenu(item.service(), QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const auto root = qdbus_cast<DBusMenuLayout>(reply.arguments().at(1));
        QCOMPARE(root.children.size(), 5);
        QStringList labels;
        for (const DBusMenuLayout &child : root.children)
            labels << child.properties.value(QStringLiteral("label")).toString();
        QCOMPARE(labels, (QStringList { "Open", "Click a device", "Magic__Mouse  82%", "", "Quit" }));
        QCOMPARE(root.children[1].properties.value(QStringLiteral("enabled")), QVariant(false));
        QCOMPARE(root.children[3].properties.value(QStringLiteral("type")), QVariant(QStringLiteral("separator")));
        const QImage dot
            = QImage::fromData(root.children[2].properties.value(QStringLiteral("icon-data")).toByteArray());
        QCOMPARE(dot.size(), QSize(16, 16));
        QVERIFY(near(dot.pixelColor(8, 8), QColor(Color::green().toQColor())));

        // A click on the device row reaches its view, as the mouse would; one on Quit runs its action.
        QCOMPARE(callMenu(item.service(), QStringLiteral("Event"),
                     { 3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u })
                     .type(),
            QDBusMessage::ReplyMessage);
        QCOMPARE(row->downs, 1);
        QCOMPARE(row->ups, 1);
        QVERIFY(!menu->isOpen());
        callMenu(item.service(), QStringLiteral("Event"),
            { 5, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });
        QCOMPARE(quits, 1);

        // A row that changed since the host showed it is not clicked blindly: the layout goes anew.
        menu->itemAt(4)->setTitle(QStringLiteral("Quit Quenby"));
        callMenu(item.service(), QStringLiteral("Event"),
            { 5, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });
        QCOMPARE(quits, 1);
        const QDBusMessage again = callMenu(item.service(), QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        QCOMPARE(
            qdbus_cast<DBusMenuLayout>(again.arguments().at(1)).children[4].properties.value(QStringLiteral("label")),
            QVariant(QStringLiteral("Quit Quenby")));
        QVERIFY(again.arguments().at(0).toUInt() > reply.arguments().at(0).toUInt());
    }

    void aRowReadsAsItsLabelsAndNamedPictures_data()
    {
        // Each part of the row: "text <x> <string>", "image <x> [<accessible name>]", "hidden <x> <name>"
        // (a picture not shown). The first picture is the dot the host shows as the row's icon.
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("label");
        const QStringList units { "image 8 shown", "text 28 Galaxy Buds2", "image 132 L", "text 148 18 %",
            "image 196 R", "text 212 23 %" };
        QTest::newRow("a unit's picture names the level to its right") << units << "Galaxy Buds2  L 18 %  R 23 %";
        QTest::newRow("pictures without a name are left out")
            << QStringList { "image 8", "text 28 Galaxy Buds2", "image 132", "text 148 18 %", "image 196",
                   "text 212 23 %" }
            << "Galaxy Buds2  18 %  23 %";
        QTest::newRow("a hidden picture is left out")
            << QStringList { "image 8", "text 28 Galaxy Buds2", "image 132 L", "text 148 18 %", "hidden 196 R",
                   "text 212 23 %" }
            << "Galaxy Buds2  L 18 %  23 %";
        QTest::newRow("a named picture at the end stands alone")
            << QStringList { "text 212 18 %", "image 8", "image 240 charging", "text 28 Mouse" }
            << "Mouse  18 %  charging";
    }

    // A dbusmenu row is text: what the row's pictures say must be there in words, where they stand.
    void aRowReadsAsItsLabelsAndNamedPictures()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, label);
        auto *row = new View(Rect(0, 0, 260, 22));
        for (const QString &part : parts) {
            const QString kind = part.section(u' ', 0, 0);
            const double x = part.section(u' ', 1, 1).toDouble();
            const QString text = part.section(u' ', 2);
            if (kind == QLatin1String("text")) {
                auto *field = new TextField(Rect(x, 3, 40, 16));
                field->setStringValue(text);
                row->addSubview(field);
                continue;
            }
            auto *image = new ImageView(Rect(x, 3, 16, 16));
            image->setImage(Image::withDrawing(
                Size { 16, 16 }, [](GraphicsContext &ctx, const Rect &rect) { ctx.fillRect(rect, Color::green()); }));
            image->setAccessibleName(text);
            row->addSubview(image);
            image->setHidden(kind == QLatin1String("hidden"));
        }
        auto menu = std::make_shared<Menu>();
        auto *item = new MenuItem;
        item->setView(row);
        menu->addItem(item);
        DBusMenuExporter exporter;
        exporter.setMenu(menu);
        const DBusMenuLayout root = exporter.layout(0, -1, {});
        QCOMPARE(root.children.size(), 1);
        QCOMPARE(root.children[0].properties.value(QStringLiteral("label")).toString(), label);
        // The first picture is the row's icon, never words.
        QVERIFY(!root.children[0].properties.value(QStringLiteral("icon-data")).toByteArray().isEmpty());
    }

    void theHostIsFollowedBothWays()
    {
        // A watcher whose panel has not registered its host yet: no tray to show icons in.
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher, QStringLiteral("{\"host\": false}")),
            qPrintable(m_bus.error()));
        TrayHostWatcher watcher(m_bus.bus());
        QSignalSpy changed(&watcher, &TrayHostWatcher::changed);
        QVERIFY(!watcher.hasStatusNotifierHost());

        const auto setHost = [&](bool registered) {
            QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetHostRegistered"));
            call << registered;
            return m_bus.bus().call(call, QDBus::Block, kBound).type() == QDBusMessage::ReplyMessage;
        };
        // A watcher whose answer is no boolean has no host that the program knows of.
        QDBusMessage set = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered")
            << QVariant::fromValue(QDBusVariant(QStringLiteral("yes")));
        QCOMPARE(m_bus.bus().call(set, QDBus::Block, kBound).type(), QDBusMessage::ReplyMessage);
        QDBusMessage emitted = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        emitted << kWatcher << QStringLiteral("StatusNotifierHostRegistered") << QString() << QVariantList();
        QCOMPARE(m_bus.bus().call(emitted, QDBus::Block, kBound).type(), QDBusMessage::ReplyMessage);
        followerSettled();
        QVERIFY(!watcher.hasStatusNotifierHost());
        QCOMPARE(changed.count(), 0);

        QVERIFY(setHost(true));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kBound);
        QVERIFY(watcher.hasStatusNotifierHost());
        QVERIFY(setHost(false));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, kBound);
        QVERIFY(!watcher.hasStatusNotifierHost());

        // The panel comes back with the watcher and its host, then quits altogether.
        QVERIFY(setHost(true));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 3, kBound);
        m_bus.stopTemplate();
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 4, kBound);
        QVERIFY(!watcher.hasStatusNotifierHost());
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher), qPrintable(m_bus.error()));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 5, kBound);
        QVERIFY(watcher.hasStatusNotifierHost());
        // Settled changes only: nothing more comes while nothing happens. Every answer is in; what is left to
        // see is a change held back for the settling time, so that time passes.
        followerSettled();
        QTest::qWait(2 * TrayHostWatcher::kSettleMilliseconds);
        QCOMPARE(changed.count(), 5);
    }

    // A panel restarting quickly: its watcher's name is released and taken again (or taken over) by a
    // watcher that knows no item. Every item is registered with the new one, whatever the gap; a new
    // watcher without a host leaves the tray unsuited (the status bar then brings the strip).
    void aWatcherTakenAnewGetsEveryItem_data()
    {
        QTest::addColumn<int>("gap"); // milliseconds without a watcher; -1: taken over at once
        QTest::addColumn<bool>("host");
        QTest::newRow("taken over") << -1 << true;
        QTest::newRow("0 ms") << 0 << true;
        QTest::newRow("50 ms") << 50 << true;
        QTest::newRow("100 ms") << 100 << true;
        QTest::newRow("150 ms") << 150 << true;
        QTest::newRow("400 ms") << 400 << true;
        QTest::newRow("100 ms, host not yet there") << 100 << false;
    }
    void aWatcherTakenAnewGetsEveryItem()
    {
        QFETCH(int, gap);
        QFETCH(bool, host);
        PanelWatcher panel(m_bus.address());
        const QString first = panel.start(true);
        QVERIFY(!first.isEmpty());
        TrayHostWatcher hosts(m_bus.bus());
        QVERIFY(hosts.hasStatusNotifierHost());
        ThreeItemTray items(m_bus.address());
        TrayStatusBarPresenter &tray = items.tray;
        const QStringList &services = items.services;
        QCOMPARE(services.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(panel.itemsOf(first).size(), services.size(), kBound);
        QCOMPARE(panel.itemsOf(first), services);

        QString second;
        if (gap < 0) {
            second = panel.start(host);
            panel.quitOlder();
        } else {
            panel.quit();
            QTest::qWait(gap);
            second = panel.start(host);
        }
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        QTRY_COMPARE_WITH_TIMEOUT(panel.itemsOf(second).size(), services.size(), kBound);
        QCOMPARE(panel.itemsOf(second), services);
        // Settled: the tray follower knows the new watcher's host, and only with one does the tray suit.
        followerSettled();
        QCOMPARE(hosts.hasStatusNotifierHost(), host);
        QCOMPARE(tray.suits(TrayHosts { hosts.hasStatusNotifierHost(), 0 }), host);
        // Each item told the new watcher once.
        QCOMPARE(panel.itemsOf(second), services);
    }

    // Every item has a connection of its own, which the bus reads in no set order: many items, made at once
    // and told to a new watcher at once, still reach it in the bar's order (a panel shows them so).
    void manyItemsReachTheWatcherInTheBarsOrder()
    {
        PanelWatcher panel(m_bus.address());
        const QString first = panel.start(true);
        QVERIFY(!first.isEmpty());
        StatusBar bar;
        std::vector<std::shared_ptr<StatusItem>> items;
        for (int i = 0; i < 24; ++i)
            items.push_back(filledItem(bar, Color::red(), QStringLiteral("Device %1").arg(i), QStringLiteral("50%")));
        TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, m_bus.address());
        tray.flush();
        const QStringList services = servicesOf(tray);
        QCOMPARE(services.size(), 24);
        // Registrations only add up: the order is read once they are all in.
        QTRY_COMPARE_WITH_TIMEOUT(panel.itemsOf(first).size(), services.size(), kBound);
        QCOMPARE(panel.itemsOf(first), services);

        const QString second = panel.start(true);
        panel.quitOlder();
        QVERIFY(!second.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(panel.itemsOf(second).size(), services.size(), kBound);
        QCOMPARE(panel.itemsOf(second), services);
    }

    // A panel that starts beside the program, or restarts as devices come, takes the watcher's name over
    // while the items are still being registered: every item reaches the watcher that takes over once, in
    // the bar's order, whatever had reached the one before and whichever was on its way to it.
    void aWatcherTakingOverMidwayGetsEveryItemOnceInTheBarsOrder_data()
    {
        // The first watcher is taken over right after it got `atStart` of the nine items; the second right
        // after it got `ofAdded` of six devices added later.
        QTest::addColumn<int>("atStart");
        QTest::addColumn<int>("ofAdded");
        QTest::newRow("after the first of each") << 1 << 1;
        QTest::newRow("after the second of each") << 2 << 2;
        QTest::newRow("midway through each") << 5 << 3;
        QTest::newRow("before the last of each") << 8 << 5;
        QTest::newRow("after the last item, after the first device") << 9 << 1;
        QTest::newRow("after the last item, midway through the devices") << 9 << 3;
        QTest::newRow("after the last of each") << 9 << 6;
    }
    void aWatcherTakingOverMidwayGetsEveryItemOnceInTheBarsOrder()
    {
        QFETCH(int, atStart);
        QFETCH(int, ofAdded);
        PanelWatcher panel(m_bus.address());
        const QString first = panel.start(true);
        QVERIFY(!first.isEmpty());
        panel.takeOverAfter(atStart);
        StatusBar bar;
        std::vector<std::shared_ptr<StatusItem>> items;
        const auto add = [&](int count) {
            for (int i = 0; i < count; ++i) {
                items.push_back(filledItem(
                    bar, Color::red(), QStringLiteral("Device %1").arg(items.size()), QStringLiteral("50%")));
            }
        };
        add(9);
        TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem, m_bus.address());
        tray.flush();
        QStringList order = servicesOf(tray);
        QCOMPARE(order.size(), 9);
        QTRY_COMPARE_WITH_TIMEOUT(panel.owners().size(), 2, kBound);
        const QString second = panel.owners().back();
        // Registrations only add up: the order is read once as many are in as there are items.
        QTRY_VERIFY_WITH_TIMEOUT(panel.itemsOf(second).size() >= order.size(), kBound);
        QCOMPARE(placesIn(order, panel.itemsOf(second)), placesIn(order, order));

        // Devices come, and the second watcher is taken over while they are registered.
        panel.takeOverAfter(int(order.size()) + ofAdded);
        add(6);
        tray.flush();
        order = servicesOf(tray);
        QCOMPARE(order.size(), 15);
        QTRY_COMPARE_WITH_TIMEOUT(panel.owners().size(), 3, kBound);
        const QString third = panel.owners().back();
        QTRY_VERIFY_WITH_TIMEOUT(panel.itemsOf(third).size() >= order.size(), kBound);
        QCOMPARE(placesIn(order, panel.itemsOf(third)), placesIn(order, order));
        // One more goes after all that were to go before it: by the time it arrives nothing else may have.
        add(1);
        tray.flush();
        order = servicesOf(tray);
        QCOMPARE(order.size(), 16);
        QTRY_VERIFY_WITH_TIMEOUT(panel.itemsOf(third).size() >= order.size(), kBound);
        QCOMPARE(placesIn(order, panel.itemsOf(third)), placesIn(order, order));

        // What the watchers taken over got is the bar's order as far as it went, each item once.
        const QStringList firstGot = panel.itemsOf(first);
        QVERIFY2(firstGot.size() >= atStart, qPrintable(placesIn(order, firstGot)));
        QCOMPARE(placesIn(order, firstGot), placesIn(order, order.mid(0, firstGot.size())));
        const QStringList secondGot = panel.itemsOf(second);
        QVERIFY2(secondGot.size() >= 9 + ofAdded, qPrintable(placesIn(order, secondGot)));
        QCOMPARE(placesIn(order, secondGot), placesIn(order, order.mid(0, secondGot.size())));
    }

    // An item that goes while its registration is on its way holds up none after it: they reach the
    // watcher in the bar's order all the same.
    void anItemGoneOnItsWayHoldsUpNoneAfterIt()
    {
        PanelWatcher panel(m_bus.address());
        const QString watcher = panel.start(true);
        QVERIFY(!watcher.isEmpty());
        ThreeItemTray items(m_bus.address());
        TrayStatusBarPresenter &tray = items.tray;
        const QStringList &services = items.services;
        QCOMPARE(services.size(), 3);
        // The keyboard's registration was sent, the bus not yet heard: its icon goes with the item.
        items.bar.removeStatusItem(items.keyboard.get());
        tray.flush();
        QCOMPARE(tray.trayIcons().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(panel.itemsOf(watcher).endsWith(services.back()), kBound);
        // The keyboard's may have reached the watcher before its connection closed, or not.
        QStringList told = panel.itemsOf(watcher);
        told.removeAll(services.front());
        QCOMPARE(told, services.mid(1));
    }

    // A panel too busy to answer while the program starts: the tray follower waits for it only so long, and
    // follows the answer once it comes.
    void aWatcherThatAnswersLateIsFollowed()
    {
        PanelWatcher panel(m_bus.address());
        QVERIFY(!panel.start(true).isEmpty());
        panel.hold();
        TrayHostWatcher hosts(m_bus.bus());
        QSignalSpy changed(&hosts, &TrayHostWatcher::changed);
        QVERIFY(!hosts.hasStatusNotifierHost());
        panel.answer();
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kBound);
        QVERIFY(hosts.hasStatusNotifierHost());
        followerSettled();
        QVERIFY(hosts.hasStatusNotifierHost());
    }

    // Anyone on the bus may send a signal on the watcher's path; only the watcher's owner is heard.
    void onlyTheWatchersOwnSignalsAreHeard()
    {
        QVERIFY2(m_bus.startTemplate(kWatcherTemplate, kWatcher, QStringLiteral("{\"host\": false}")),
            qPrintable(m_bus.error()));
        TrayHostWatcher watcher(m_bus.bus());
        QSignalSpy changed(&watcher, &TrayHostWatcher::changed);
        QVERIFY(!watcher.hasStatusNotifierHost());

        // The host is there now, but the watcher has not said so yet: a stranger's word is no reason to ask.
        QDBusMessage set = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered") << QVariant::fromValue(QDBusVariant(true));
        QCOMPARE(m_bus.bus().call(set, QDBus::Block, kBound).type(), QDBusMessage::ReplyMessage);
        const QString strangerName = QStringLiteral("stranger");
        {
            QDBusConnection stranger = QDBusConnection::connectToBus(m_bus.address(), strangerName);
            QVERIFY(stranger.isConnected());
            QVERIFY(stranger.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"))));
            QVERIFY(stranger.interface()->isServiceRegistered(kWatcher)); // the signal is out before this answer
        }
        QDBusConnection::disconnectFromBus(strangerName);
        // Had the stranger's word been taken, the watcher's answer (a host, now) would be in by then.
        followerSettled();
        QVERIFY(!watcher.hasStatusNotifierHost());
        QCOMPARE(changed.count(), 0);

        QDBusMessage emitted = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        emitted << kWatcher << QStringLiteral("StatusNotifierHostRegistered") << QString() << QVariantList();
        QCOMPARE(m_bus.bus().call(emitted, QDBus::Block, kBound).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kBound);
        QVERIFY(watcher.hasStatusNotifierHost());
    }
};

QTEST_MAIN(StatusNotifierTest)
#include "statusnotifier_test.moc"
