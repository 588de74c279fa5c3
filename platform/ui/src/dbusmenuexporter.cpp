/*
 * Exposes a Menu to a tray host as one flat level of rows over com.canonical.dbusmenu and marshals
 * the protocol's structures to and from QDBusArgument. The exporter caches the rows it last read,
 * m_read says whether they were read since the menu was set or invalidated, and m_revision rises
 * with each change and goes out through layoutUpdated, which the adaptor relays as LayoutUpdated.
 * Host queries read the rows lazily on first use. AboutToShow on the root rereads them and reports
 * whether they changed. A click is passed to the menu only when the row still builds the same
 * properties the host was shown.
 */
#include "dbusmenuexporter_p.h"
#include "platform/ui/imageview.h"
#include "platform/ui/menu.h"
#include "platform/ui/menuitem.h"
#include "platform/ui/textfield.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusMetaType>

#include <algorithm>

namespace platform::ui {

// On the wire a node is an id, a string-to-variant map and an array of variants, each wrapping a
// child node, because a structure cannot contain itself directly.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &node)
{
    argument.beginStructure();
    argument << node.id << node.properties;
    // Declaring the element type keeps the signature an array of variants even when there are no
    // children.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout &child : node.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    node.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child arrives as a variant holding a nested argument; qdbus_cast unwraps it through
        // this same operator, recursing through the tree.
        node.children.append(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemPropertyNames &item)
{
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemPropertyNames &item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void registerDBusMenuTypes()
{
    // The static's initializer runs once, even when exporters are built on several threads, so
    // each type is registered a single time.
    static const bool done = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuItemPropertyNames>();
        qDBusRegisterMetaType<QList<DBusMenuItemPropertyNames>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(done);
}

DBusMenuExporter::DBusMenuExporter(QObject *parent)
    : QObject(parent)
{
    registerDBusMenuTypes();
    // The adaptor is a child of the exporter and is deleted with it. It publishes the exporter's
    // methods on the bus.
    new DBusMenuAdaptor(this);
}

DBusMenuExporter::~DBusMenuExporter() = default;

void DBusMenuExporter::setMenu(std::shared_ptr<Menu> menu)
{
    if (m_menu == menu)
        return;
    m_menu = std::move(menu);
    // Clearing m_read makes the next host query read the new menu. The new revision with parent 0
    // tells the host to refetch the whole tree.
    m_read = false;
    m_rows.clear();
    ++m_revision;
    emit layoutUpdated(m_revision, 0);
}

namespace {
    struct Piece {
        double x = 0; // in the row
        QString text;
        bool caption = false; // a picture's text, naming what stands right of it
    };
    struct Found {
        QList<Piece> labels;
        ImageView *image = nullptr;
    };

    // x accumulates frame offsets, so every piece is placed in row coordinates: a field at 10
    // inside a child at 40 sorts at 50.
    void collect(View &view, double x, Found &found)
    {
        for (View *child : view.subviews()) {
            if (child->isHidden())
                continue;
            const double childX = x + child->frame().minX();
            if (auto *field = qobject_cast<TextField *>(child)) {
                if (!field->stringValue().trimmed().isEmpty())
                    found.labels.append({ childX, field->stringValue().trimmed() });
            } else if (auto *image = qobject_cast<ImageView *>(child); image && image->image()) {
                // A host shows one icon per row: the first picture; the others say what they show in words.
                if (!found.image)
                    found.image = image;
                else if (!image->accessibleName().trimmed().isEmpty())
                    found.labels.append({ childX, image->accessibleName().trimmed(), true });
            }
            // Every visible child is searched as well, so labels nested inside containers are
            // found too.
            collect(*child, childX, found);
        }
    }

    QByteArray png(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
} // namespace

DBusMenuExporter::Row DBusMenuExporter::rowFor(const MenuItem &item)
{
    Row row;
    if (item.isSeparatorItem()) {
        row.properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return row;
    }
    QString label = item.title();
    if (View *view = item.view()) {
        Found found;
        collect(*view, 0, found);
        // A stable sort keeps tree order for pieces that share an x position.
        std::stable_sort(
            found.labels.begin(), found.labels.end(), [](const Piece &a, const Piece &b) { return a.x < b.x; });
        QString texts;
        for (qsizetype i = 0; i < found.labels.size(); ++i) {
            if (i > 0)
                texts += found.labels[i - 1].caption ? QStringLiteral(" ") : QStringLiteral("  ");
            texts += found.labels[i].text;
        }
        // A view without text keeps the item's title as its label.
        if (!texts.isEmpty())
            label = texts;
        // Drawn at twice its size: hosts scale icons to their own (about 16 pixels).
        if (found.image)
            row.properties.insert(QStringLiteral("icon-data"), png(found.image->renderToImage(2.0)));
    }
    // An underscore marks the access key in a dbusmenu label; the menu's titles have none.
    row.properties.insert(QStringLiteral("label"), label.replace(QLatin1Char('_'), QLatin1String("__")));
    row.properties.insert(QStringLiteral("enabled"), item.isEnabled());
    return row;
}

QList<DBusMenuExporter::Row> DBusMenuExporter::readRows()
{
    QList<Row> rows;
    if (!m_menu)
        return rows;
    // The delegate fills the menu as it opens and may empty it when it closes.
    const bool wasOpen = m_menu->isOpen();
    // Opening lets the delegate fill the items before they are read.
    m_menu->open();
    for (const MenuItem *item : m_menu->items())
        rows.append(rowFor(*item));
    // Only a menu this exporter opened is closed, so a menu already open on screen stays open.
    if (!wasOpen)
        m_menu->cancelTracking();
    return rows;
}

void DBusMenuExporter::refresh()
{
    const QList<Row> rows = readRows();
    m_read = true;
    // Rows are compared by their properties alone; when they match, the revision stays, and
    // aboutToShow can report no change.
    const bool same = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
            [](const Row &a, const Row &b) { return a.properties == b.properties; });
    if (same)
        return;
    m_rows = rows;
    ++m_revision;
}

QVariantMap DBusMenuExporter::filtered(const QVariantMap &properties, const QStringList &names)
{
    // An empty name list asks for every property.
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names)
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    return kept;
}

DBusMenuLayout DBusMenuExporter::layout(int parentId, int depth, const QStringList &names)
{
    if (!m_read)
        refresh();
    // Row ids are list positions from 1, and 0 is the root.
    if (parentId != 0) {
        // The rows have no submenus: a row is a leaf.
        if (parentId < 1 || parentId > m_rows.size())
            return {};
        // A single row comes back with no children, and an id outside 1…size gives an empty node
        // with id 0.
        return DBusMenuLayout { parentId, filtered(m_rows[parentId - 1].properties, names), {} };
    }
    // This property tells the host that the root opens onto children.
    DBusMenuLayout root { 0, { { QStringLiteral("children-display"), QStringLiteral("submenu") } }, {} };
    // Depth 0 asks for the root alone. Any other depth adds the rows, and since rows are leaves
    // one level is the whole tree.
    if (depth != 0) {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            root.children.append(DBusMenuLayout { int(i + 1), filtered(m_rows[i].properties, names), {} });
    }
    return root;
}

QList<DBusMenuItemProperties> DBusMenuExporter::groupProperties(const QList<int> &ids, const QStringList &names)
{
    if (!m_read)
        refresh();
    QList<DBusMenuItemProperties> found;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // An empty id list means every row, and ids that are no row are skipped without error.
        if (ids.isEmpty() || ids.contains(int(i + 1)))
            found.append({ int(i + 1), filtered(m_rows[i].properties, names) });
    }
    return found;
}

bool DBusMenuExporter::aboutToShow(int id)
{
    // Only the root can be about to show. A row id gives false, which AboutToShowGroup reports as
    // an error.
    if (id != 0)
        return false;
    const uint before = m_revision;
    refresh();
    // With no change the host keeps what it has and is not told to refetch.
    if (m_revision == before)
        return false;
    emit layoutUpdated(m_revision, 0);
    return true;
}

bool DBusMenuExporter::handleEvent(int id, const QString &eventId)
{
    // The id is checked against the rows the host last received, before the menu is reopened. Only
    // an unknown id or a missing menu gives false.
    if (id < 1 || id > m_rows.size() || !m_menu)
        return false;
    if (eventId != QLatin1String("clicked"))
        return true; // "opened", "closed", "hovered": the host's own menu, nothing of ours
    // The shown row is copied before opening, since opening lets the delegate refill the menu.
    const Row shown = m_rows[id - 1];
    m_menu->open();
    MenuItem *item = m_menu->itemAt(id - 1);
    // Rebuilding the row at that position shows whether the item there is still the one displayed.
    // A moved or retitled item gives other properties, so the click is dropped.
    if (!item || rowFor(*item).properties != shown.properties) {
        // The menu is another by now: what the user clicked is not there.
        m_menu->cancelTracking();
        // The next query rereads the menu, and the new revision tells the host to fetch it.
        m_read = false;
        ++m_revision;
        emit layoutUpdated(m_revision, 0);
        return true;
    }
    m_menu->clickItem(item);
    // A row with a view stays open on screen until its view decides; here nothing shows it.
    m_menu->cancelTracking();
    return true;
}

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter *exporter)
    : QDBusAbstractAdaptor(exporter)
    , m_exporter(exporter)
{
    // The exporter's change signal becomes the bus signal hosts listen for.
    connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
}

uint DBusMenuAdaptor::GetLayout(
    int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayout &layout)
{
    layout = m_exporter->layout(parentId, recursionDepth, propertyNames);
    // The revision is read after the layout, because reading the rows the first time may raise it,
    // and so it matches the layout returned.
    return m_exporter->revision();
}

QList<DBusMenuItemProperties> DBusMenuAdaptor::GetGroupProperties(
    const QList<int> &ids, const QStringList &propertyNames)
{
    return m_exporter->groupProperties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    const QList<DBusMenuItemProperties> found = m_exporter->groupProperties({ id }, { name });
    // The query is filtered to the one name, and an unknown row or property yields an empty
    // variant.
    return QDBusVariant(found.isEmpty() ? QVariant() : found.front().properties.value(name));
}

void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    m_exporter->handleEvent(id, eventId);
}

// The ids handleEvent rejected are returned as the group's errors.
QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> errors;
    for (const DBusMenuEvent &event : events)
        if (!m_exporter->handleEvent(event.id, event.eventId))
            errors.append(event.id);
    return errors;
}

bool DBusMenuAdaptor::AboutToShow(int id) { return m_exporter->aboutToShow(id); }

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    QList<int> updates;
    for (int id : ids) {
        // An unchanged root gives false without being an error. Any other id that is rejected
        // counts as one.
        if (m_exporter->aboutToShow(id))
            updates.append(id);
        else if (id != 0)
            idErrors.append(id);
    }
    return updates;
}

} // namespace platform::ui
