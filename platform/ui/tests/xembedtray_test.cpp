// Tray icons in an X11 tray that docks them the XEmbed way, on a private Xvfb: a tray of the test's own
// (another X client) takes them in, paints its panel when the case says, resizes them, quits and starts
// anew; what the screen shows at each icon is read back from the root window, as a user would see it.
#include "../../desktop/src/xcbconnection_p.h"
#include "../../desktop/tests/offscreenthenx.h"
#include "../src/xembedtrayicon_p.h"
#include "markupreaders.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/statusbarbutton.h"
#include "platform/ui/statusitem.h"
#include "platform/ui/traystatusbarpresenter.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <xcb/xcb.h>

using namespace platform::ui;
using platform::ui::test::FillView;
using platform::ui::test::near;

namespace {

// Waiting for the X server and the program's event loop: only a hang reaches it, a busy machine stays far inside.
constexpr int kBound = 60000;

// A system tray on a connection of its own, docking icons as trayer does: each in a socket window that
// shows the panel's background (ParentRelative) and is added to its save-set, so that icons outlive it.
// Its panel is black (not painted yet) until `paint`, or shows the desktop picture through itself
// (`showDesktop`) as a pseudo-transparent panel does. It may ask for icons in a visual of its choosing
// (`_NET_SYSTEM_TRAY_VISUAL`): one with alpha, as a panel that a compositor composes does, or one they
// cannot be drawn in.
class FakeTray {
public:
    // What trayer gives its icons on a 22-pixel panel.
    static constexpr QSize kIconSize { 22, 20 };
    // The visual the tray asks for: none, the screen's 32-bit one, an id the screen lacks, a
    // DirectColor one, another true-colour one of the screen's depth.
    enum class Visual { none, alpha, missing, directColor, otherTrueColor };

    explicit FakeTray(Visual visual = Visual::none)
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_kind(visual)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_screenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
        m_panelRect = QRect(10, screen->height_in_pixels - 40, 300, 32);
        m_panel = xcb_generate_id(m_connection);
        const uint32_t panelValues[] = { 0x000000, 1 }; // black, override-redirect
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_panel, m_root, int16_t(m_panelRect.x()),
            int16_t(m_panelRect.y()), uint16_t(m_panelRect.width()), uint16_t(m_panelRect.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
            panelValues);
        xcb_map_window(m_connection, m_panel);
        m_manager = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_manager, m_root, -1, -1, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        if (visual != Visual::none) {
            m_visual = visualFor(*screen, visual);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_manager, atom("_NET_SYSTEM_TRAY_VISUAL"),
                XCB_ATOM_VISUALID, 32, 1, &m_visual);
        }
        xcb_set_selection_owner(m_connection, m_manager, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        // The tray manager's announcement (a program that waits for a tray hears of it so).
        xcb_client_message_event_t manager {};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = m_root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = atom("_NET_SYSTEM_TRAY_S0");
        manager.data.data32[2] = m_manager;
        xcb_send_event(
            m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&manager));
        sync();
    }
    ~FakeTray() { quit(); }
    FakeTray(const FakeTray &) = delete;
    FakeTray &operator=(const FakeTray &) = delete;

    xcb_window_t manager() const { return m_manager; }
    // The visual the tray asks for; 0 for none.
    xcb_visualid_t visual() const { return m_visual; }
    // The visual and depth icons should be made in: the tray's where they can be drawn in it, else the
    // screen's.
    std::pair<xcb_visualid_t, uint8_t> visualForIcons() const
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (m_kind == Visual::alpha)
            return { m_visual, 32 };
        return { m_kind == Visual::otherTrueColor ? m_visual : screen->root_visual, screen->root_depth };
    }
    QList<xcb_window_t> icons() const { return m_icons; }

    // Paints the panel's background, telling the icons (clearing them with exposures, as trays that
    // redraw their icons do) or not.
    void paint(const QColor &color, bool exposeIcons)
    {
        m_background = color;
        m_desktop = QImage();
        const uint32_t pixel = color.rgb() & 0xffffff;
        xcb_change_window_attributes(m_connection, m_panel, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection, 0, m_panel, 0, 0, 0, 0);
        if (exposeIcons) {
            for (const xcb_window_t icon : std::as_const(m_icons))
                xcb_clear_area(m_connection, 1, icon, 0, 0, 0, 0);
        }
        sync();
    }

    // How a desktop picture is set: as wallpaper setters do (_XROOTPMAP_ID and ESETROOT_PMAP_ID name its
    // pixmap), with properties of another type, or with the pixmaps freed as soon as they are set.
    enum class Setter { properly, wrongType, freeingPixmaps };

    // A new desktop picture (vertical stripes of two colours, so that where an icon shows it matters),
    // set on the root, and painted through the panel at once as a pseudo-transparent panel does, which
    // tells its icons nothing.
    void showDesktop(const QColor &first, const QColor &second, Setter setter = Setter::properly)
    {
        QImage desktop(m_screenSize, QImage::Format_RGB32);
        for (int x = 0; x < desktop.width(); ++x) {
            const QRgb color = (x / 5) % 2 ? second.rgb() : first.rgb();
            for (int y = 0; y < desktop.height(); ++y)
                desktop.setPixel(x, y, color);
        }
        const uint8_t depth = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root_depth;
        const xcb_pixmap_t picture = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, depth, picture, m_root, uint16_t(desktop.width()), uint16_t(desktop.height()));
        const xcb_gcontext_t context = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, context, picture, 0, nullptr);
        for (int y = 0; y < desktop.height(); ++y)
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, picture, context, uint16_t(desktop.width()), 1, 0,
                int16_t(y), 0, depth, uint32_t(desktop.width() * 4), desktop.constScanLine(y));
        // The panel's background: its part of the desktop picture.
        const xcb_pixmap_t panel = xcb_generate_id(m_connection);
        xcb_create_pixmap(
            m_connection, depth, panel, m_root, uint16_t(m_panelRect.width()), uint16_t(m_panelRect.height()));
        xcb_copy_area(m_connection, picture, panel, context, int16_t(m_panelRect.x()), int16_t(m_panelRect.y()), 0, 0,
            uint16_t(m_panelRect.width()), uint16_t(m_panelRect.height()));
        xcb_free_gc(m_connection, context);
        xcb_change_window_attributes(m_connection, m_panel, XCB_CW_BACK_PIXMAP, &panel);
        xcb_clear_area(m_connection, 0, m_panel, 0, 0, 0, 0);
        xcb_free_pixmap(m_connection, panel); // the window keeps what it shows
        for (const char *name : { "_XROOTPMAP_ID", "ESETROOT_PMAP_ID" }) {
            if (setter == Setter::wrongType)
                xcb_change_property(
                    m_connection, XCB_PROP_MODE_REPLACE, m_root, atom(name), XCB_ATOM_STRING, 8, 7, "stripes");
            else
                xcb_change_property(
                    m_connection, XCB_PROP_MODE_REPLACE, m_root, atom(name), XCB_ATOM_PIXMAP, 32, 1, &picture);
        }
        if (m_desktopPixmap)
            xcb_free_pixmap(m_connection, m_desktopPixmap);
        m_desktopPixmap = picture;
        if (setter == Setter::freeingPixmaps) {
            xcb_free_pixmap(m_connection, picture); // the properties name a pixmap that is gone
            m_desktopPixmap = 0;
        }
        m_desktop = desktop;
        sync();
    }

    // Changes the colours it tells its icons, and paints its panel in its new background colour (as a
    // tray does when the desktop's theme changes), telling the icons nothing.
    void changeColours(const QColor &background)
    {
        const uint32_t colours[12] = { 0xffff, 0xffff, 0xffff };
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_manager, atom("_NET_SYSTEM_TRAY_COLORS"),
            XCB_ATOM_CARDINAL, 32, 12, colours);
        paint(background, false);
    }

    // What the panel shows behind its icons at `rect` (root coordinates).
    QImage backgroundAt(const QRect &rect) const
    {
        if (!m_desktop.isNull())
            return m_desktop.copy(rect);
        QImage background(rect.size(), QImage::Format_RGB32);
        background.fill(m_background);
        return background;
    }

    // Takes in the icons that asked to dock since the last look.
    void dockWaiting()
    {
        if (!m_connection)
            return;
        const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
                if (message->type == opcode && message->data.data32[1] == 0) // SYSTEM_TRAY_REQUEST_DOCK
                    embed(message->data.data32[2]);
            }
            std::free(event);
        }
    }

    // Takes in icons until `count` are docked, without the program's event loop running meanwhile.
    bool dock(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_icons.size() < count && timer.elapsed() < kBound) {
            dockWaiting();
            QThread::msleep(5);
        }
        return m_icons.size() >= count;
    }

    void resizeIcons(const QSize &size)
    {
        m_iconSize = size;
        for (int i = 0; i < m_icons.size(); ++i) {
            place(m_sockets.at(i), i);
            const uint32_t values[] = { uint32_t(size.width()), uint32_t(size.height()) };
            xcb_configure_window(
                m_connection, m_icons.at(i), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        }
        sync();
    }

    // Puts the icons in the opposite order, each socket moving with its icon (as a tray that sorts its
    // icons does), telling them nothing.
    void reverseIcons()
    {
        std::reverse(m_icons.begin(), m_icons.end());
        std::reverse(m_sockets.begin(), m_sockets.end());
        for (int i = 0; i < m_sockets.size(); ++i)
            place(m_sockets.at(i), i);
        sync();
    }

    // The icon window's visual and depth.
    std::pair<xcb_visualid_t, uint8_t> visualOf(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const std::pair<xcb_visualid_t, uint8_t> visual(
            attributes ? attributes->visual : 0, geometry ? geometry->depth : 0);
        std::free(attributes);
        std::free(geometry);
        return visual;
    }

    // The pixels of a 32-bit window as the server keeps them for a compositor: premultiplied ARGB.
    QImage ownPixels(xcb_window_t window) const
    {
        const QRect rect = geometry(window);
        if (rect.isEmpty() || visualOf(window).second != 32)
            return {};
        QImage image = pixelsOf(window, QRect(QPoint(0, 0), rect.size()), QImage::Format_ARGB32_Premultiplied);
        return image;
    }

    // What the screen shows where the icon is: the root window's pixels, with everything on top; for
    // a window with alpha, its pixels composed over the panel's background as a compositing panel does.
    QImage shown(xcb_window_t icon) const
    {
        const QRect rect = geometry(icon);
        if (rect.isEmpty())
            return {};
        if (visualOf(icon).second == 32) {
            QImage composed = backgroundAt(rect);
            QPainter painter(&composed);
            painter.drawImage(0, 0, ownPixels(icon));
            return composed;
        }
        return pixelsOf(m_root, rect, QImage::Format_RGB32);
    }

    // The icon's place on the screen; empty when it is not shown.
    QRect geometry(xcb_window_t window) const
    {
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        QRect rect;
        if (geometry && origin && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        std::free(attributes);
        return rect;
    }

    // Quits as a crashing panel does: the server takes its windows down and hands the icons to the root.
    void quit()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    xcb_atom_t atom(const char *name) const { return platform::xcb::atom(m_connection, name); }
    // A round trip: everything sent before has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_visualid_t visualFor(const xcb_screen_t &screen, Visual visual)
    {
        if (visual == Visual::missing)
            return 0x7ffffff0;
        for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t &type = *visuals.data;
                const bool trueColor = type._class == XCB_VISUAL_CLASS_TRUE_COLOR;
                const uint8_t depth = depths.data->depth;
                if ((visual == Visual::alpha && depth == 32 && trueColor)
                    || (visual == Visual::directColor && type._class == XCB_VISUAL_CLASS_DIRECT_COLOR)
                    || (visual == Visual::otherTrueColor && depth == screen.root_depth && trueColor
                        && type.visual_id != screen.root_visual)) {
                    return type.visual_id;
                }
            }
        }
        return 0;
    }

    QImage pixelsOf(xcb_drawable_t drawable, const QRect &rect, QImage::Format format) const
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image(rect.size(), format);
        const uint8_t *data = xcb_get_image_data(reply);
        if (xcb_get_image_data_length(reply) >= rect.width() * rect.height() * 4) {
            for (int y = 0; y < rect.height(); ++y)
                std::memcpy(image.scanLine(y), data + y * rect.width() * 4, std::size_t(rect.width()) * 4);
        }
        std::free(reply);
        return image;
    }

    void place(xcb_window_t socket, int index)
    {
        const uint32_t values[] = { uint32_t(2 + index * (m_iconSize.width() + 2)), 2, uint32_t(m_iconSize.width()),
            uint32_t(m_iconSize.height()) };
        xcb_configure_window(m_connection, socket,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }

    void embed(xcb_window_t icon)
    {
        const xcb_window_t socket = xcb_generate_id(m_connection);
        const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, socket, m_panel, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &parentRelative);
        place(socket, int(m_icons.size()));
        xcb_map_window(m_connection, socket);
        xcb_change_save_set(m_connection, XCB_SET_MODE_INSERT, icon);
        xcb_reparent_window(m_connection, icon, socket, 0, 0);
        const uint32_t size[] = { uint32_t(m_iconSize.width()), uint32_t(m_iconSize.height()) };
        xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_client_message_event_t notify {};
        notify.response_type = XCB_CLIENT_MESSAGE;
        notify.format = 32;
        notify.window = icon;
        notify.type = atom("_XEMBED");
        notify.data.data32[0] = XCB_CURRENT_TIME;
        notify.data.data32[1] = 0; // XEMBED_EMBEDDED_NOTIFY
        notify.data.data32[3] = socket;
        xcb_send_event(m_connection, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_map_window(m_connection, icon);
        m_icons.append(icon);
        m_sockets.append(socket);
        sync();
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    QSize m_screenSize;
    QRect m_panelRect;
    xcb_window_t m_panel = 0;
    xcb_window_t m_manager = 0;
    Visual m_kind;
    xcb_visualid_t m_visual = 0;
    QColor m_background = Qt::black;
    // The desktop picture the panel shows through itself; none while it has a colour of its own.
    QImage m_desktop;
    xcb_pixmap_t m_desktopPixmap = 0;
    QSize m_iconSize = kIconSize;
    QList<xcb_window_t> m_icons;
    QList<xcb_window_t> m_sockets;
};

// A panel colour no picture uses.
const QColor kPanel(0x3c, 0x6e, 0x8c);

// The colour of the mark that says the levels, as the tooltip does in words.
Color markFor(const QString &toolTip)
{
    if (toolTip == QStringLiteral("82%"))
        return Color::blue();
    if (toolTip == QStringLiteral("18% / 23%"))
        return Color::green();
    if (toolTip == QStringLiteral("17% / 23%"))
        return Color::magenta();
    return Color::gray(); // "–": no level yet
}

// A device's item: a square with a coloured mark whose colour says the levels, as the tooltip does.
struct Device {
    std::shared_ptr<StatusItem> item;
    FillView *mark = nullptr;

    Device(StatusBar &bar, const QString &name)
        : item(bar.statusItem(22))
        , mark(new FillView(platform::ui::Rect(6, 6, 10, 10), Color::gray()))
    {
        // Pure black, which a tray that composes icons must not take for a hole, and a half-covered
        // band, whose alpha shows whether the picture is composed or put as it is.
        item->button()->addSubview(new FillView(platform::ui::Rect(3, 17, 16, 2), Color::black()));
        item->button()->addSubview(new FillView(platform::ui::Rect(3, 3, 16, 2), Color::fromWhite(1, 0.5)));
        item->button()->addSubview(mark);
        item->setIdentifier(name.toLower());
        item->setTitle(name);
        setLevels({});
    }

    // No level yet (empty), or the levels.
    void setLevels(const QString &levels)
    {
        const QString toolTip = levels.isEmpty() ? QStringLiteral("–") : levels;
        mark->setColor(markFor(toolTip));
        item->setToolTip(toolTip);
    }
};

// The picture the tooltip's state is drawn as, over the panel's background, in an icon of its size.
QImage expectedPicture(const QString &toolTip, const QImage &background)
{
    StatusBar bar;
    Device device(bar, QStringLiteral("Reference"));
    device.setLevels(toolTip == QStringLiteral("–") ? QString() : toolTip);
    const QSize size = background.size();
    const int side = std::min(size.width(), size.height());
    QImage picture = device.item->trayPicture(double(side) / bar.thickness());
    picture.setDevicePixelRatio(1);
    QImage expected = background.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.drawImage(QPoint((size.width() - side) / 2, (size.height() - side) / 2), picture);
    return expected;
}

// What is wrong with what the screen shows at the icon, or nothing: every corner the panel's
// background, every pixel the picture of the icon's tooltip on it. The window is in the visual the
// tray asks for where it has alpha (and then transparent at its corners), else in the screen's visual
// or another of its depth the tray asks for.
QString faultsOf(const FakeTray &tray, xcb_window_t window, const TrayIcon &icon)
{
    const QImage shown = tray.shown(window);
    if (shown.isNull())
        return QStringLiteral("not shown");
    QStringList faults;
    const auto [visual, depth] = tray.visualOf(window);
    const auto [expectedVisual, expectedDepth] = tray.visualForIcons();
    if (visual != expectedVisual || depth != expectedDepth)
        faults << QStringLiteral("made in visual 0x%1 of depth %2, not 0x%3 of depth %4")
                      .arg(visual, 0, 16)
                      .arg(depth)
                      .arg(expectedVisual, 0, 16)
                      .arg(expectedDepth);
    const QImage own = tray.ownPixels(window);
    const QImage background = tray.backgroundAt(tray.geometry(window));
    if (background.size() != shown.size())
        return QStringLiteral("moved while it was looked at");
    for (const QPoint corner : { QPoint(0, 0), QPoint(shown.width() - 1, 0), QPoint(0, shown.height() - 1),
             QPoint(shown.width() - 1, shown.height() - 1) }) {
        if (!own.isNull() && own.pixelColor(corner).alpha() != 0)
            faults << QStringLiteral("corner (%1, %2) has alpha %3, not 0")
                          .arg(corner.x())
                          .arg(corner.y())
                          .arg(own.pixelColor(corner).alpha());
        if (!near(shown.pixelColor(corner), background.pixelColor(corner)))
            faults << QStringLiteral("corner (%1, %2) is %3, not the panel's %4")
                          .arg(corner.x())
                          .arg(corner.y())
                          .arg(shown.pixelColor(corner).name(), background.pixelColor(corner).name());
    }
    const QImage expected = expectedPicture(icon.toolTip(), background);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += !near(shown.pixelColor(x, y), expected.pixelColor(x, y));
    if (differing)
        faults << QStringLiteral("%1 pixels differ from the picture of \"%2\"").arg(differing).arg(icon.toolTip());
    return faults.join(QStringLiteral("; "));
}

xcb_window_t windowOf(TrayIcon *icon)
{
    auto *xembed = dynamic_cast<XEmbedTrayIcon *>(icon);
    return xembed ? xcb_window_t(xembed->window()->winId()) : XCB_NONE;
}

// faultsOf() each icon, after its title; empty when every icon shows as it should.
QString faultsOfIcons(const FakeTray &tray, const QList<TrayIcon *> &icons)
{
    QString faults;
    for (TrayIcon *icon : icons) {
        const QString found = faultsOf(tray, windowOf(icon), *icon);
        if (!found.isEmpty())
            faults += icon->title() + QStringLiteral(": ") + found + QStringLiteral(". ");
    }
    return faults;
}

// Runs the event loop, the tray taking in whatever asks, until `done` or the bound.
bool waitFor(FakeTray &tray, const std::function<bool()> &done, int bound = kBound)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < bound) {
        tray.dockWaiting();
        QCoreApplication::processEvents();
        if (done())
            return true;
        QTest::qWait(20);
    }
    tray.dockWaiting();
    return done();
}

} // namespace

class XEmbedTrayTest : public QObject {
    Q_OBJECT

public:
    explicit XEmbedTrayTest(bool onX)
        : m_onX(onX)
    {
    }

private slots:
    // A device's name shows in the icon's tooltip as written, above its level: never as the rich text a
    // tooltip takes a tag for, and a plain name as plain text, line for line; wrapped, if at all, at spaces.
    void theToolTipShowsNamesAsWritten_data() { platform::ui::test::addNamesWithMarkup(); }
    void theToolTipShowsNamesAsWritten()
    {
        QFETCH(QString, name);
        // No tooltip of another case still fading out, which a new one would reuse.
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), kBound);
        XEmbedTrayIcon icon;
        icon.setTitle(name);
        icon.setToolTip(QStringLiteral("82%"));
        // The pointer comes onto the icon's window, as the X server tells it.
        const auto crossing = [&icon](uint8_t type) {
            xcb_enter_notify_event_t event {};
            event.response_type = type;
            event.event = xcb_window_t(icon.window()->winId());
            icon.window()->nativeEventFilter("xcb_generic_event_t", &event, nullptr);
        };
        crossing(XCB_ENTER_NOTIFY);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kBound);
        const QLabel *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
                tip = qobject_cast<const QLabel *>(widget);
        QVERIFY(tip);
        const QString written = name + QStringLiteral("\n82%");
        QCOMPARE(platform::ui::test::shownByLabel(tip->text(), tip->textFormat()), written);
        // Narrowed to its widest word, the tooltip breaks its lines where its plain text would: between
        // words, never inside one because its spaces would not break.
        using platform::ui::test::linesByLabel;
        const qreal width = platform::ui::test::widestWord(written, tip->font());
        QCOMPARE(linesByLabel(tip->text(), tip->font(), width, tip->textFormat()),
            linesByLabel(written, tip->font(), width, Qt::PlainText));
        // Leaving the icon takes the tooltip away.
        crossing(XCB_LEAVE_NOTIFY);
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), kBound);
    }

    // Whatever the order of the levels, the tray's embedding, the first drawing, the panel's painting
    // and its size, the icon ends up showing the item's latest state on the panel's current background.
    void theIconShowsTheLatestStateOnThePanel_data()
    {
        QTest::addColumn<QString>("panel"); // "before": painted before docking; "late": after the first
                                            // picture, telling the icons nothing; "late, exposing": and
                                            // clearing them with exposures
        QTest::addColumn<QString>("levels"); // "before docking", "before the first drawing", "after"
        QTest::addColumn<QSize>("resized"); // the panel's size for its icons at the end; empty: kept
        QTest::addColumn<bool>("compositing"); // the tray asks for icons with alpha, which it composes

        QTest::newRow("levels before docking") << "before"
                                               << "before docking" << QSize() << false;
        QTest::newRow("levels before the first drawing") << "before"
                                                         << "before the first drawing" << QSize() << false;
        QTest::newRow("levels after the first drawing") << "before"
                                                        << "after" << QSize() << false;
        QTest::newRow("a panel painting late, telling nothing") << "late"
                                                                << "after" << QSize() << false;
        QTest::newRow("a panel painting late, exposing its icons") << "late, exposing"
                                                                   << "after" << QSize() << false;
        QTest::newRow("levels before docking, a panel painting late") << "late"
                                                                      << "before docking" << QSize() << false;
        QTest::newRow("a panel making its icons smaller") << "before"
                                                          << "after" << QSize(22, 16) << false;
        QTest::newRow("a panel making its icons larger") << "before"
                                                         << "after" << QSize(28, 26) << false;
        QTest::newRow("a late panel making its icons larger") << "late"
                                                              << "before the first drawing" << QSize(28, 26) << false;
        QTest::newRow("a compositing tray, levels before docking") << "before"
                                                                   << "before docking" << QSize() << true;
        QTest::newRow("a compositing tray, levels after the first drawing") << "before"
                                                                            << "after" << QSize() << true;
        QTest::newRow("a compositing tray making its icons smaller") << "before"
                                                                     << "after" << QSize(22, 16) << true;
        QTest::newRow("a compositing tray making its icons larger")
            << "before"
            << "before the first drawing" << QSize(28, 26) << true;
    }

    void theIconShowsTheLatestStateOnThePanel()
    {
        if (!m_onX)
            QSKIP("needs Xvfb");
        QFETCH(QString, panel);
        QFETCH(QString, levels);
        QFETCH(QSize, resized);
        QFETCH(bool, compositing);
        FakeTray tray(compositing ? FakeTray::Visual::alpha : FakeTray::Visual::none);
        if (panel == QLatin1String("before"))
            tray.paint(kPanel, false);
        StatusBar bar;
        Device buds(bar, QStringLiteral("Galaxy Buds2"));
        Device keyboard(bar, QStringLiteral("Magic Keyboard"));
        keyboard.setLevels(QStringLiteral("82%"));
        if (levels == QLatin1String("before docking"))
            buds.setLevels(QStringLiteral("18% / 23%"));
        TrayStatusBarPresenter presenter(bar, TrayStatusBarPresenter::Protocol::xembed, {}, tray.manager());
        presenter.flush();
        const QList<TrayIcon *> icons = presenter.trayIcons();
        QCOMPARE(icons.size(), 2);
        QVERIFY(tray.dock(2));
        if (levels == QLatin1String("before the first drawing"))
            buds.setLevels(QStringLiteral("18% / 23%")); // the tray took the icons in; the program has not heard yet
        // The first pictures are on the screen (on a black panel when it is late): a mark shows in the middle
        // of each, where the panel showed before.
        QVERIFY(waitFor(tray, [&] {
            for (TrayIcon *icon : icons) {
                const QImage shown = tray.shown(windowOf(icon));
                const QColor middle = shown.isNull() ? QColor() : shown.pixelColor(shown.rect().center());
                if (!middle.isValid() || middle.rgb() == QColor(Qt::black).rgb() || middle.rgb() == kPanel.rgb())
                    return false;
            }
            return true;
        }));
        if (levels == QLatin1String("after"))
            buds.setLevels(QStringLiteral("18% / 23%"));
        if (panel != QLatin1String("before"))
            tray.paint(kPanel, panel == QLatin1String("late, exposing"));
        if (resized.isValid())
            tray.resizeIcons(resized);

        QString faults;
        const bool clean = waitFor(tray, [&] {
            faults = faultsOfIcons(tray, icons);
            return faults.isEmpty();
        });
        QVERIFY2(clean, qPrintable(faults));
        QCOMPARE(presenter.trayIcon(buds.item.get())->toolTip(), QStringLiteral("18% / 23%"));
        if (resized.isValid())
            QCOMPARE(tray.geometry(windowOf(icons[0])).size(), resized);
    }

    // A panel that shows the desktop picture through itself paints it anew when the picture changes, and
    // a tray may move its icons, or change its colours and paint its panel, telling the icons nothing: they
    // show their pictures on what the panel shows behind them now, drawn for the change alone (no later
    // redraws here). However the desktop picture is named (a property of another type, a pixmap freed
    // at once) nothing goes wrong. A tray that asks for a visual the icons cannot be drawn in gets them in
    // the screen's, which the program says once; one of the screen's depth is taken.
    void theIconsFollowThePanelsBackground_data()
    {
        QTest::addColumn<int>("visual"); // what the tray asks for (FakeTray::Visual)
        QTest::addColumn<QString>("change"); // "desktop", "desktop named wrongly", "desktop freed",
                                             // "icons moved", "colours"
        QTest::addColumn<QString>("said"); // what the program says, once; empty: nothing

        const int none = int(FakeTray::Visual::none);
        QTest::newRow("a new desktop picture") << none << "desktop" << QString();
        QTest::newRow("a new desktop picture named by properties of another type")
            << none << "desktop named wrongly" << QString();
        QTest::newRow("a new desktop picture whose pixmaps are freed at once") << none << "desktop freed" << QString();
        QTest::newRow("the panel moving its icons over the desktop picture") << none << "icons moved" << QString();
        QTest::newRow("the tray changing its colours and painting its panel") << none << "colours" << QString();
        QTest::newRow("a tray asking for a visual the screen lacks") << int(FakeTray::Visual::missing) << "desktop"
                                                                     << "which the screen does not have";
        QTest::newRow("a tray asking for a DirectColor visual") << int(FakeTray::Visual::directColor) << "desktop"
                                                                << "which they cannot be drawn in";
        QTest::newRow("a tray asking for another visual of the screen's depth")
            << int(FakeTray::Visual::otherTrueColor) << "desktop" << QString();
    }

    void theIconsFollowThePanelsBackground()
    {
        if (!m_onX)
            QSKIP("needs Xvfb");
        QFETCH(int, visual);
        QFETCH(QString, change);
        QFETCH(QString, said);
        XEmbedTrayWindow::setLaterRedraws({});
        const auto restore = qScopeGuard([] {
            XEmbedTrayWindow::setLaterRedraws(
                { XEmbedTrayWindow::kLaterRedraws.cbegin(), XEmbedTrayWindow::kLaterRedraws.cend() });
        });
        if (!said.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(said)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        FakeTray tray { FakeTray::Visual(visual) };
        const bool desktop = change != QLatin1String("colours");
        if (desktop)
            tray.showDesktop(QColor(0x2d, 0x6a, 0x3a), QColor(0x6a, 0x3a, 0x2d));
        else
            tray.paint(kPanel, false);
        StatusBar bar;
        Device buds(bar, QStringLiteral("Galaxy Buds2"));
        Device keyboard(bar, QStringLiteral("Magic Keyboard"));
        keyboard.setLevels(QStringLiteral("82%"));
        buds.setLevels(QStringLiteral("18% / 23%"));
        TrayStatusBarPresenter presenter(bar, TrayStatusBarPresenter::Protocol::xembed, {}, tray.manager());
        presenter.flush();
        const QList<TrayIcon *> icons = presenter.trayIcons();
        QCOMPARE(icons.size(), 2);
        QVERIFY(tray.dock(2));
        QString faults;
        const auto shownCleanly = [&] {
            return waitFor(tray, [&] {
                faults = faultsOfIcons(tray, icons);
                return faults.isEmpty();
            });
        };
        QVERIFY2(shownCleanly(), qPrintable(faults + QStringLiteral("(first drawing)")));

        // Twice: the second change follows the first's redraw.
        for (const QColor &first : { QColor(0x20, 0x40, 0xa0), QColor(0xd0, 0xc0, 0x30) }) {
            const QColor second = first.darker(180);
            if (change == QLatin1String("desktop"))
                tray.showDesktop(first, second);
            else if (change == QLatin1String("desktop named wrongly"))
                tray.showDesktop(first, second, FakeTray::Setter::wrongType);
            else if (change == QLatin1String("desktop freed"))
                tray.showDesktop(first, second, FakeTray::Setter::freeingPixmaps);
            else if (change == QLatin1String("icons moved"))
                tray.reverseIcons();
            else
                tray.changeColours(first);
            QVERIFY2(shownCleanly(), qPrintable(faults + QStringLiteral("(after %1)").arg(first.name())));
        }
    }

    // A panel restarted under the running program (a crash, a new theme): the new tray may even get the
    // window numbers of the one that went, and ask for another visual (a compositor started or stopped).
    // The icons dock in it again, made in its visual, and show their items' latest state on its
    // background, which it paints after it took them in.
    void aTrayStartedAnewGetsTheIconsWithTheirLatestPictures()
    {
        if (!m_onX)
            QSKIP("needs Xvfb");
        auto first = std::make_unique<FakeTray>();
        first->paint(kPanel, false);
        StatusBar &bar = StatusBar::system();
        Device buds(bar, QStringLiteral("Galaxy Buds2"));
        Device keyboard(bar, QStringLiteral("Magic Keyboard"));
        keyboard.setLevels(QStringLiteral("82%"));
        const auto icons = [&bar] {
            const auto *presenter = dynamic_cast<const TrayStatusBarPresenter *>(bar.presenter());
            return presenter ? presenter->trayIcons() : QList<TrayIcon *>();
        };
        const auto shownCleanly = [&icons](FakeTray &tray, QString &faults) {
            return waitFor(tray, [&] {
                faults.clear();
                if (icons().size() != 2 || tray.icons().size() != 2)
                    faults = QStringLiteral("%1 icons, %2 docked").arg(icons().size()).arg(tray.icons().size());
                QList<TrayIcon *> docked;
                for (TrayIcon *icon : icons()) {
                    if (tray.icons().contains(windowOf(icon)))
                        docked.append(icon);
                    else
                        faults += icon->title() + QStringLiteral(" not docked. ");
                }
                faults += faultsOfIcons(tray, docked);
                return faults.isEmpty();
            });
        };
        QString faults;
        QVERIFY2(shownCleanly(*first, faults), qPrintable(faults));

        for (const bool sameWindow : { true, false }) {
            const xcb_window_t before = first->manager();
            first->quit();
            // Gone as far as the server is concerned before the next one connects, which then gets the
            // same window numbers; with another client between them, others.
            QVERIFY(waitFor(*first,
                [] { return !platform::xcb::selectionOwner(platform::xcb::connection(), "_NET_SYSTEM_TRAY_S0"); }));
            // Another client holding the gone tray's numbers meanwhile.
            xcb_connection_t *between = sameWindow ? nullptr : xcb_connect(nullptr, nullptr);
            buds.setLevels(sameWindow ? QStringLiteral("18% / 23%") : QStringLiteral("17% / 23%"));
            // The new tray asks for icons in another visual: they are made in it.
            auto next = std::make_unique<FakeTray>(sameWindow ? FakeTray::Visual::alpha : FakeTray::Visual::none);
            if (between)
                xcb_disconnect(between);
            QCOMPARE(next->manager() == before, sameWindow);
            QVERIFY(waitFor(*next, [&] { return next->icons().size() == 2; }));
            next->paint(kPanel, false);
            QVERIFY2(shownCleanly(*next, faults), qPrintable(faults));
            first = std::move(next);
        }
    }

private:
    bool m_onX;
};

int main(int argc, char **argv) { return runOffscreenThenOnX<XEmbedTrayTest>(argc, argv); }

#include "xembedtray_test.moc"
