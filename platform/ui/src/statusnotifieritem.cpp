/*
 * Publishes a tray icon on D-Bus as a StatusNotifierItem. The constructor opens a bus connection
 * private to the item, exports an adaptor on it at kPath (and, when asked, a menu exporter at
 * kMenuPath) and claims a service name; registerWithWatcher then announces that name. Hosts read
 * properties through the adaptor, which calls back into the item, so pictures and tooltip are
 * built on each read. Changes reported to presented() become the item's signals, which the adaptor
 * relays as D-Bus signals; destruction closes the connection.
 */
#include "dbusmenuexporter_p.h"
#include "platform/core/markup.h"
#include "platform/desktop/activationtoken.h"
#include "statusnotifieritem_p.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QtEndian>

#include <atomic>

namespace platform::ui {

const QString StatusNotifierItem::kInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString StatusNotifierItem::kPath = QStringLiteral("/StatusNotifierItem");
const QString StatusNotifierItem::kMenuPath = QStringLiteral("/MenuBar");

// Field order here and in the reader below must match: width, height and pixels marshal as the
// D-Bus structure (iiay).
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

// Marshals as (sa(iiay)ss): icon name, pixmaps, title, text.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

StatusNotifierPixmap StatusNotifierPixmap::fromImage(const QImage &image)
{
    // Converting to ARGB32 gives straight, unpremultiplied alpha and four bytes per pixel whatever
    // the source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap { argb.width(), argb.height(), {} };
    // The product is taken in qsizetype so that a large image's byte count is not computed in int.
    pixmap.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto *out = reinterpret_cast<quint32 *>(pixmap.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}

void registerStatusNotifierTypes()
{
    // A function-local static is initialised once, even with concurrent first calls, so the types
    // are registered a single time.
    static const bool done = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    Q_UNUSED(done);
}

QString StatusNotifierItem::idFor(const QString &application, const QString &identifier)
{
    QString id;
    for (const char byte : (application + QLatin1Char('-') + identifier).toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        // Example: application "app" and identifier "a_b é" give "app-a_5Fb_20_C3_A9"; "_" is
        // escaped too, so an escape is never confused with a plain character.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
            id += QLatin1Char(char(c));
        else
            id += QStringLiteral("_%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return id;
}

StatusNotifierItem::StatusNotifierItem(const QString &busAddress, bool exportsMenu, const QString &identifier)
    : TrayIcon(identifier)
    , m_connection(QString())
{
    registerStatusNotifierTypes();
    // The process-wide counter numbers each item, giving it its own connection name and
    // service-name suffix.
    static std::atomic<int> counter = 0;
    const int number = ++counter;
    m_connectionName = QStringLiteral("status-notifier-item-%1").arg(number);
    // Qt hands back an existing connection for a name already in use, so the unique name is what
    // makes this connection the item's own.
    m_connection = busAddress.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
                                        : QDBusConnection::connectToBus(busAddress, m_connectionName);
    const QString application = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("status-item")
                                                                              : QCoreApplication::applicationName();
    // Without an identifier the Id falls back to the counter, e.g. "status-item-3", which depends
    // on the order the items are made in.
    m_id = identifier.isEmpty() ? QStringLiteral("%1-%2").arg(application).arg(number) : idFor(application, identifier);
    // Left unconnected, the item exports nothing and m_service stays empty, which
    // registerWithWatcher reports as none.
    if (!m_connection.isConnected())
        return;
    new StatusNotifierItemAdaptor(this);
    m_connection.registerObject(kPath, this, QDBusConnection::ExportAdaptors);
    if (exportsMenu) {
        m_menuExporter = new DBusMenuExporter(this);
        m_connection.registerObject(kMenuPath, m_menuExporter, QDBusConnection::ExportAdaptors);
    }
    // E.g. process 1234, third item: "org.kde.StatusNotifierItem-1234-3".
    const QString service
        = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(number);
    // If the name cannot be claimed, m_service stays empty and the item is never registered with a
    // watcher.
    if (m_connection.registerService(service))
        m_service = service;
}

StatusNotifierItem::~StatusNotifierItem()
{
    // The connection going is what tells every host that the item went.
    m_connection = QDBusConnection(QString());
    // The connection closes only when no QDBusConnection refers to it any more, which is why the
    // member handle was dropped first.
    QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QDBusPendingCall> StatusNotifierItem::registerWithWatcher(const QString &watcher)
{
    if (m_service.isEmpty())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(watcher, kStatusNotifierWatcherPath,
        kStatusNotifierWatcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    // The watcher's answer is not awaited: one that has gone has no host to tell (the tray follower brings
    // the strip), and one too busy to answer would hold up the items after this one.
    m_connection.asyncCall(call);
    // The bus handles what one connection sends in order: its answer to this comes once it has passed
    // the registration on to the watcher.
    return m_connection.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
}

StatusNotifierPixmaps StatusNotifierItem::iconPixmap() const
{
    StatusNotifierPixmaps pixmaps;
    for (const QImage &picture : pictures())
        pixmaps.append(StatusNotifierPixmap::fromImage(picture));
    return pixmaps;
}

StatusNotifierToolTip StatusNotifierItem::toolTipValue() const
{
    // Hosts read the tooltip's text as markup (the title as plain text): the names of devices in it
    // are written so that they show as they are, never as styling, a link or a picture.
    return StatusNotifierToolTip { {}, {}, title(), platform::markupEscaped(toolTip()) };
}

void StatusNotifierItem::takeActivationToken(const QString &token) { adoptActivationToken(token); }

void StatusNotifierItem::presented(Change change)
{
    switch (change) {
    case Change::pictures:
        emit newIcon();
        break;
    case Change::title:
        emit newTitle();
        // The tooltip's title is the item's title.
        emit newToolTip();
        break;
    case Change::toolTip:
        emit newToolTip();
        break;
    case Change::menu:
        // Without an exporter the menu is not offered on the bus, so a menu change has nothing to
        // update.
        if (m_menuExporter)
            m_menuExporter->setMenu(menu());
        break;
    }
}

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem *item)
    : QDBusAbstractAdaptor(item)
    , m_item(item)
{
    // The item's change signals become the interface's D-Bus signals of the same meaning.
    connect(item, &StatusNotifierItem::newIcon, this, &StatusNotifierItemAdaptor::NewIcon);
    connect(item, &StatusNotifierItem::newTitle, this, &StatusNotifierItemAdaptor::NewTitle);
    connect(item, &StatusNotifierItem::newToolTip, this, &StatusNotifierItemAdaptor::NewToolTip);
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const
{
    return QDBusObjectPath(m_item->exportsMenu() ? StatusNotifierItem::kMenuPath : QStringLiteral("/NO_DBUSMENU"));
}

// Primary activation and a context-menu request both reach the item as the same click at the
// host's point.
void StatusNotifierItemAdaptor::Activate(int x, int y) { emit m_item->clicked(QPoint(x, y)); }

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) { emit m_item->clicked(QPoint(x, y)); }

void StatusNotifierItemAdaptor::SecondaryActivate(int, int)
{
    // The middle button: nothing, as on the strip.
}

void StatusNotifierItemAdaptor::Scroll(int, const QString &) { }

void StatusNotifierItemAdaptor::ProvideXdgActivationToken(const QString &token) { m_item->takeActivationToken(token); }

} // namespace platform::ui
