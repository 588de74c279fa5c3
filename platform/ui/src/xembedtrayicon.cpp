#include "../../desktop/src/xcbconnection_p.h"
#include "platform/core/markup.h"
#include "xembedtrayicon_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QSysInfo>
#include <QToolTip>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <unistd.h>
#include <xcb/render.h>

namespace platform::ui {

namespace {
    Q_LOGGING_CATEGORY(lcTray, "quenby.platform.tray")

    // The atoms an icon window uses, asked for together when the first icon is made.
    constexpr std::initializer_list<const char *> kAtoms { "_NET_SYSTEM_TRAY_S0", "_NET_SYSTEM_TRAY_OPCODE",
        "_NET_SYSTEM_TRAY_VISUAL", "_XEMBED", "_XEMBED_INFO", "_NET_WM_NAME", "_NET_WM_PID", "UTF8_STRING",
        "_XROOTPMAP_ID", "ESETROOT_PMAP_ID" };

    // XEmbed's message to the embedded window once it is taken in.
    constexpr uint32_t kXEmbedEmbeddedNotify = 0;

    // Says what went wrong once per run and cause: every icon meets the same tray and server.
    void sayOnce(const char *cause, const QString &text)
    {
        static QSet<QByteArray> said;
        if (said.contains(cause))
            return;
        said.insert(cause);
        qCWarning(lcTray).noquote() << text;
    }

    const xcb_screen_t *firstScreen(xcb_connection_t *connection)
    {
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        return screens.rem > 0 ? screens.data : nullptr;
    }

    // What the icons share on the application's connection: RENDER's picture formats (ARGB32 for the
    // pictures, each visual's for the windows, which of them have alpha), the colormaps of the visuals
    // other than the screen's, and whether the root's property changes are selected. Made once per
    // application object (its connection goes with it).
    struct Shared {
        QPointer<QCoreApplication> application;
        xcb_connection_t *connection = nullptr;
        uint8_t renderMajor = 0;
        xcb_render_pictformat_t argb32 = 0;
        QHash<xcb_visualid_t, xcb_render_pictformat_t> formatOfVisual;
        QSet<xcb_render_pictformat_t> withAlpha;
        QHash<xcb_visualid_t, xcb_colormap_t> colormaps;
        bool rootFollowed = false;
    };

    Shared &shared(xcb_connection_t *connection)
    {
        static Shared formats;
        if (formats.application == QCoreApplication::instance() && formats.connection == connection)
            return formats;
        formats = Shared {};
        formats.application = QCoreApplication::instance();
        formats.connection = connection;
        const xcb_query_extension_reply_t *render = xcb_get_extension_data(connection, &xcb_render_id);
        if (!render || !render->present)
            return formats;
        formats.renderMajor = render->major_opcode;
        xcb_render_query_pict_formats_reply_t *reply
            = xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr);
        if (!reply)
            return formats;
        for (auto it = xcb_render_query_pict_formats_formats_iterator(reply); it.rem;
             xcb_render_pictforminfo_next(&it)) {
            const xcb_render_pictforminfo_t &info = *it.data;
            const xcb_render_directformat_t &direct = info.direct;
            if (info.type != XCB_RENDER_PICT_TYPE_DIRECT)
                continue;
            if (direct.alpha_mask)
                formats.withAlpha.insert(info.id);
            if (info.depth == 32 && direct.alpha_shift == 24 && direct.alpha_mask == 0xff && direct.red_shift == 16
                && direct.red_mask == 0xff && direct.green_shift == 8 && direct.green_mask == 0xff
                && direct.blue_shift == 0 && direct.blue_mask == 0xff)
                formats.argb32 = info.id;
        }
        for (auto screens = xcb_render_query_pict_formats_screens_iterator(reply); screens.rem;
             xcb_render_pictscreen_next(&screens)) {
            for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
                 xcb_render_pictdepth_next(&depths)) {
                for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                     xcb_render_pictvisual_next(&visuals))
                    formats.formatOfVisual.insert(visuals.data->visual, visuals.data->format);
            }
        }
        free(reply);
        return formats;
    }

    // The tray's window: the owner of the tray selection of the first screen.
    xcb_window_t trayWindow(xcb_connection_t *connection)
    {
        return xcb::selectionOwner(connection, "_NET_SYSTEM_TRAY_S0");
    }

    // The visual an icon window is made in, and whether the picture is drawn with its alpha there.
    struct IconVisual {
        xcb_visualid_t visual = 0;
        uint8_t depth = 0;
        bool alpha = false;
    };

    // The visual the tray asks for (_NET_SYSTEM_TRAY_VISUAL) where the icon can draw in it: one with an
    // alpha channel (depth 32, RENDER's format has alpha) or one of the screen's depth (drawn over the
    // tray's background). Else the screen's own, said once when the tray asked for another.
    IconVisual iconVisual(xcb_connection_t *connection, const xcb_screen_t &screen, xcb_window_t tray)
    {
        const IconVisual screens { screen.root_visual, screen.root_depth, false };
        if (tray == XCB_NONE)
            return screens;
        xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
            xcb_get_property(
                connection, 0, tray, xcb::atom(connection, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 0, 1),
            nullptr);
        if (!property || property->type == XCB_NONE) {
            free(property); // a tray without alpha: its icons take the screen's visual
            return screens;
        }
        xcb_visualid_t asked = 0;
        if (property->type == XCB_ATOM_VISUALID && property->format == 32
            && xcb_get_property_value_length(property) >= 4)
            asked = *static_cast<const xcb_visualid_t *>(xcb_get_property_value(property));
        free(property);
        if (asked == screen.root_visual)
            return screens;
        const Shared &formats = shared(connection);
        for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t &visual = *visuals.data;
                if (visual.visual_id != asked)
                    continue;
                const uint8_t depth = depths.data->depth;
                const bool trueColor = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR;
                const bool alpha = depth == 32 && trueColor && formats.argb32
                    && formats.withAlpha.contains(formats.formatOfVisual.value(asked));
                if (alpha || (trueColor && depth == screen.root_depth))
                    return IconVisual { asked, depth, alpha };
                sayOnce("visual unusable",
                    QStringLiteral("The tray asks for icons in visual 0x%1 (depth %2, %3), which they cannot be "
                                   "drawn in; they are drawn on its background in the screen's visual instead.")
                        .arg(asked, 0, 16)
                        .arg(depth)
                        .arg(trueColor ? QStringLiteral("true colour") : QStringLiteral("not true colour")));
                return screens;
            }
        }
        sayOnce("visual unknown",
            QStringLiteral("The tray asks for icons in visual 0x%1, which the screen does not have; they are drawn "
                           "on its background in the screen's visual instead.")
                .arg(asked, 0, 16));
        return screens;
    }

    // The colormap a window of `visual` needs (a window in a visual other than its parent's may not
    // take its parent's); one per visual, for as long as the connection.
    xcb_colormap_t colormapFor(xcb_connection_t *connection, const xcb_screen_t &screen, xcb_visualid_t visual)
    {
        if (visual == screen.root_visual)
            return screen.default_colormap;
        Shared &formats = shared(connection);
        if (const auto known = formats.colormaps.constFind(visual); known != formats.colormaps.constEnd())
            return *known;
        const xcb_colormap_t colormap = xcb_generate_id(connection);
        xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, screen.root, visual);
        formats.colormaps.insert(visual, colormap);
        return colormap;
    }

    // Whether sequence number `a` comes before `b` (they wrap).
    bool before(unsigned a, unsigned b) { return int(a - b) < 0; }

    // The image's 32-bit pixels in the server's byte order.
    QImage inServerOrder(xcb_connection_t *connection, QImage image)
    {
        const bool serverLittleEndian = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if (serverLittleEndian == (QSysInfo::ByteOrder == QSysInfo::LittleEndian))
            return image;
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qbswap(row[x]);
        }
        return image;
    }

    // Puts 32-bit pixels (ARGB32 in the server's order) into the drawable at `at`, in as many requests
    // as the server's request size needs.
    void putPixels(xcb_connection_t *connection, xcb_drawable_t drawable, xcb_gcontext_t context, const QImage &pixels,
        QPoint at, uint8_t depth, SentRequests &sent)
    {
        const int rowBytes = pixels.width() * 4;
        const std::size_t room = std::size_t(xcb_get_maximum_request_length(connection)) * 4 - 32;
        const int rowsAtOnce = std::max(1, int(room / std::size_t(rowBytes)));
        for (int y = 0; y < pixels.height(); y += rowsAtOnce) {
            const int rows = std::min(rowsAtOnce, pixels.height() - y);
            QByteArray bytes;
            bytes.reserve(rows * rowBytes);
            for (int row = y; row < y + rows; ++row)
                bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(row)), rowBytes);
            sent(xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context, uint16_t(pixels.width()),
                uint16_t(rows), int16_t(at.x()), int16_t(at.y() + y), 0, depth, uint32_t(bytes.size()),
                reinterpret_cast<const uint8_t *>(bytes.constData())));
        }
    }

    // Composites the picture (premultiplied ARGB32) over what the window shows at `at`, by the server.
    void compositeOver(xcb_connection_t *connection, xcb_window_t window, xcb_render_pictformat_t windowFormat,
        xcb_render_pictformat_t argb32, const QImage &picture, QPoint at, SentRequests &sent)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        sent(xcb_create_pixmap(connection, 32, pixmap, window, uint16_t(picture.width()), uint16_t(picture.height())));
        const xcb_gcontext_t context = xcb_generate_id(connection);
        sent(xcb_create_gc(connection, context, pixmap, 0, nullptr));
        putPixels(connection, pixmap, context, inServerOrder(connection, picture), QPoint(0, 0), 32, sent);
        sent(xcb_free_gc(connection, context));
        const xcb_render_picture_t source = xcb_generate_id(connection);
        sent(xcb_render_create_picture(connection, source, pixmap, argb32, 0, nullptr));
        const xcb_render_picture_t target = xcb_generate_id(connection);
        sent(xcb_render_create_picture(connection, target, window, windowFormat, 0, nullptr));
        sent(xcb_render_composite(connection, XCB_RENDER_PICT_OP_OVER, source, XCB_NONE, target, 0, 0, 0, 0,
            int16_t(at.x()), int16_t(at.y()), uint16_t(picture.width()), uint16_t(picture.height())));
        sent(xcb_render_free_picture(connection, target));
        sent(xcb_render_free_picture(connection, source));
        sent(xcb_free_pixmap(connection, pixmap));
    }

    // Without RENDER (no X server of this century lacks it, but one may refuse it a picture): the pixels
    // at least half covered, as they are, over what the window shows; the soft edges are lost.
    void putCoveredPixels(xcb_connection_t *connection, xcb_window_t window, uint8_t depth, const QImage &picture,
        QPoint at, SentRequests &sent)
    {
        const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
        const xcb_gcontext_t context = xcb_generate_id(connection);
        sent(xcb_create_gc(connection, context, window, 0, nullptr));
        for (int y = 0; y < straight.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            for (int x = 0; x < straight.width();) {
                if (qAlpha(row[x]) < 128) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < straight.width() && qAlpha(row[end]) >= 128)
                    ++end;
                QImage run(end - x, 1, QImage::Format_ARGB32);
                auto *out = reinterpret_cast<QRgb *>(run.scanLine(0));
                for (int i = x; i < end; ++i)
                    out[i - x] = row[i] | 0xff000000u;
                putPixels(connection, window, context, inServerOrder(connection, run), at + QPoint(x, y), depth, sent);
                x = end;
            }
        }
        sent(xcb_free_gc(connection, context));
    }

    // The device pixels of the screens as Qt's desktop coordinates.
    QPoint desktopPoint(QPoint pixels)
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *screen : screens) {
            const QRect geometry = screen->geometry();
            const QRect inPixels(geometry.topLeft(), geometry.size() * screen->devicePixelRatio());
            if (inPixels.contains(pixels))
                return geometry.topLeft() + (pixels - geometry.topLeft()) / screen->devicePixelRatio();
        }
        return pixels;
    }

    void setStringProperty(
        xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray &text)
    {
        xcb_change_property(
            connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(text.size()), text.constData());
    }

} // namespace

namespace {
    std::vector<int> &laterRedraws()
    {
        static std::vector<int> milliseconds(
            XEmbedTrayWindow::kLaterRedraws.cbegin(), XEmbedTrayWindow::kLaterRedraws.cend());
        return milliseconds;
    }
}

void XEmbedTrayWindow::setLaterRedraws(std::vector<int> milliseconds) { laterRedraws() = std::move(milliseconds); }

XEmbedTrayWindow::XEmbedTrayWindow(TrayIcon &icon)
    : m_icon(icon)
    , m_laterRedraws(laterRedraws())
{
    m_toolTip.setSingleShot(true);
    m_toolTip.setInterval(kToolTipDelayMilliseconds);
    connect(&m_toolTip, &QTimer::timeout, this, [this] {
        const QString text = QStringList { m_icon.title(), m_icon.toolTip() }.join(QLatin1Char('\n')).trimmed();
        // A tooltip takes what looks like a tag for rich text; names come from devices and must show as
        // written: such a text goes as the rich text of its plain lines.
        if (!text.isEmpty())
            QToolTip::showText(QCursor::pos(), platform::plainToolTip(text));
    });
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &XEmbedTrayWindow::redraw);
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, [this] {
        redraw();
        if (++m_laterStep < m_laterRedraws.size())
            m_later.start(m_laterRedraws[m_laterStep] - m_laterRedraws[m_laterStep - 1]);
    });
    create();
}

void XEmbedTrayWindow::create()
{
    xcb_connection_t *connection = xcb::connection();
    const xcb_screen_t *screen = connection ? firstScreen(connection) : nullptr;
    if (!screen)
        return;
    xcb::internAtoms(connection, kAtoms);
    Shared &formats = shared(connection);
    if (!formats.rootFollowed) {
        // A new desktop picture: a panel that shows it through itself paints its background anew.
        // (Qt selects the root's property changes too; its other choices stay.)
        xcb_get_window_attributes_reply_t *root
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, screen->root), nullptr);
        if (root && !(root->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            const uint32_t mask = root->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        }
        free(root);
        formats.rootFollowed = true;
    }
    m_tray = trayWindow(connection);
    IconVisual chosen = iconVisual(connection, *screen, m_tray);
    const qreal ratio = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    m_pixels = QSize(22, 22) * ratio;
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS
        | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    for (;;) {
        const xcb_window_t window = xcb_generate_id(connection);
        // Around the picture: transparency (pixel 0) in a visual with alpha, else the parent's background,
        // which the server paints wherever the window is cleared or exposed. The border pixel and colormap
        // are the visual's own (the parent's would not match another visual).
        const uint32_t values[] = {
            chosen.alpha ? 0u : uint32_t(XCB_BACK_PIXMAP_PARENT_RELATIVE),
            0, // border pixel
            XCB_GRAVITY_NORTH_WEST, // a smaller size keeps the picture's top left, and is not exposed
            1, // override-redirect: no window manager frames an icon the tray has let go of
            events,
            colormapFor(connection, *screen, chosen.visual),
        };
        const xcb_void_cookie_t made = xcb_create_window_checked(connection, chosen.depth, window, screen->root, 0, 0,
            uint16_t(m_pixels.width()), uint16_t(m_pixels.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, chosen.visual,
            (chosen.alpha ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP) | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY
                | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
            values);
        xcb_generic_error_t *error = xcb_request_check(connection, made);
        if (!error) {
            m_window = window;
            break;
        }
        const int code = error->error_code;
        free(error);
        if (chosen.visual == screen->root_visual)
            return; // no window at all: the server is out of resources
        sayOnce("visual refused",
            QStringLiteral("The X server refused an icon window in the tray's visual 0x%1 (error %2); icons are drawn "
                           "on the tray's background in the screen's visual instead.")
                .arg(chosen.visual, 0, 16)
                .arg(code));
        chosen = IconVisual { screen->root_visual, screen->root_depth, false };
    }
    m_visual = chosen.visual;
    m_depth = chosen.depth;
    m_alpha = chosen.alpha;
    QCoreApplication::instance()->installNativeEventFilter(this);

    const QByteArray name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    QByteArray className = QCoreApplication::applicationName().toLocal8Bit();
    if (!className.isEmpty())
        className[0] = char(std::toupper(static_cast<unsigned char>(className[0])));
    setStringProperty(connection, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, name + '\0' + className + '\0');
    const uint32_t pid = uint32_t(::getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, xcb::atom(connection, "_NET_WM_PID"),
        XCB_ATOM_CARDINAL, 32, 1, &pid);
    // The size a tray gives the icon's place (GTK's socket takes the smallest size; without one it
    // makes the place a pixel wide): WM_NORMAL_HINTS with its size and smallest size, static gravity.
    enum : uint32_t { userSize = 2, programMinimumSize = 16, programGravity = 512 };
    std::array<uint32_t, 18> hints {};
    hints[0] = userSize | programMinimumSize | programGravity;
    hints[3] = hints[5] = uint32_t(m_pixels.width());
    hints[4] = hints[6] = uint32_t(m_pixels.height());
    hints[17] = XCB_GRAVITY_STATIC;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
        32, uint32_t(hints.size()), hints.data());
    // XEmbed's version and flags: mapped (the tray maps it once it has taken it in).
    const uint32_t xembedInfo[] = { 0, 1 };
    const xcb_atom_t info = xcb::atom(connection, "_XEMBED_INFO");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, info, info, 32, 2, xembedInfo);
    if (m_tray != XCB_NONE) {
        // The tray's own changes (its colours, its orientation) come with a repainting of its panel.
        const uint32_t trayEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        SentRequests sent;
        sent(xcb_change_window_attributes(connection, m_tray, XCB_CW_EVENT_MASK, &trayEvents));
        // The system tray protocol's dock request.
        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = m_tray;
        request.type = xcb::atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
        request.data.data32[2] = m_window;
        sent(xcb_send_event(connection, 0, m_tray, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&request)));
        m_sent.push_back(sent); // the tray may have gone meanwhile
    }
    xcb_flush(connection);
}

XEmbedTrayWindow::~XEmbedTrayWindow()
{
    if (!m_window)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t *connection = xcb::connection()) {
        xcb_destroy_window(connection, m_window);
        xcb_flush(connection);
    }
}

void XEmbedTrayWindow::setTitle(const QString &title)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection || !m_window)
        return;
    const QByteArray utf8 = title.toUtf8();
    const xcb_atom_t utf8String = xcb::atom(connection, "UTF8_STRING");
    setStringProperty(connection, m_window, xcb::atom(connection, "_NET_WM_NAME"), utf8String, utf8);
    // WM_NAME in Latin-1 where the title has no other letters (what older trays and tools read).
    const bool latin1 = std::all_of(title.cbegin(), title.cend(), [](QChar c) { return c.unicode() < 256; });
    setStringProperty(connection, m_window, XCB_ATOM_WM_NAME, latin1 ? xcb_atom_t(XCB_ATOM_STRING) : utf8String,
        latin1 ? title.toLatin1() : utf8);
    xcb_flush(connection);
}

void XEmbedTrayWindow::scheduleRedraw()
{
    if (!m_redraw.isActive())
        m_redraw.start();
}

void XEmbedTrayWindow::scheduleLaterRedraws()
{
    m_laterStep = 0;
    if (!m_laterRedraws.empty())
        m_later.start(m_laterRedraws.front());
}

void XEmbedTrayWindow::backgroundChanged()
{
    // A compositing panel composes the window over whatever it shows itself.
    if (m_alpha)
        return;
    scheduleRedraw();
    scheduleLaterRedraws();
}

void XEmbedTrayWindow::followAncestors()
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection || m_gone)
        return;
    const xcb_window_t root = xcb::rootWindow(connection);
    std::vector<unsigned> ancestors;
    xcb_window_t window = m_window;
    while (ancestors.size() < 16) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_NONE);
        free(tree);
        if (parent == XCB_NONE || parent == root)
            break;
        ancestors.push_back(parent);
        window = parent;
    }
    // Where a window between the icon and the root moves, the icon shows another part of the panel's
    // background, and the server does not expose it for that. (The tray's window gets the same choice
    // wherever it is: one selection per window and connection, which the last choice replaces.)
    SentRequests sent;
    for (const unsigned ancestor : ancestors) {
        if (std::find(m_ancestors.cbegin(), m_ancestors.cend(), ancestor) != m_ancestors.cend())
            continue;
        const uint32_t events
            = XCB_EVENT_MASK_STRUCTURE_NOTIFY | (ancestor == m_tray ? uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE) : 0u);
        sent(xcb_change_window_attributes(connection, ancestor, XCB_CW_EVENT_MASK, &events));
    }
    if (sent.any)
        m_sent.push_back(sent); // a window may go before its turn
    m_ancestors = std::move(ancestors);
    xcb_flush(connection);
}

bool XEmbedTrayWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0)
        return takeError(message);
    // The server had handled every request up to this event's: none of them brings an error any more.
    if (!m_sent.empty()) {
        const unsigned handled = event->full_sequence;
        m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(),
                         [handled](const SentRequests &requests) { return before(requests.last, handled); }),
            m_sent.end());
    }
    const auto isAncestor = [this](xcb_window_t window) {
        return std::find(m_ancestors.cbegin(), m_ancestors.cend(), window) != m_ancestors.cend();
    };
    switch (type) {
    case XCB_EXPOSE: {
        // The server painted the background over the exposed part (or the tray asked for a redraw).
        const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (expose->window == m_window && expose->count == 0) {
            scheduleRedraw();
            scheduleLaterRedraws();
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->window == m_window) {
            // The tray gave the window another size; a smaller one is not exposed again (north-west gravity).
            const QSize pixels(configure->width, configure->height);
            if (pixels != m_pixels) {
                m_pixels = pixels;
                scheduleRedraw();
                scheduleLaterRedraws();
            }
        } else if (configure->event == configure->window && isAncestor(configure->window)) {
            backgroundChanged();
        }
        break;
    }
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == m_window) {
            m_mapped = true;
            scheduleRedraw();
            scheduleLaterRedraws();
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window == m_window)
            m_mapped = false;
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        // Taken in, by this tray or a new one (or one of the windows it sits in moved to another parent):
        // its background may come later.
        if (reparent->event == reparent->window && (reparent->window == m_window || isAncestor(reparent->window))) {
            followAncestors();
            scheduleRedraw();
            scheduleLaterRedraws();
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        xcb_connection_t *connection = xcb::connection();
        if (!connection)
            break;
        if ((property->window == xcb::rootWindow(connection)
                && (property->atom == xcb::atom(connection, "_XROOTPMAP_ID")
                    || property->atom == xcb::atom(connection, "ESETROOT_PMAP_ID")))
            || (property->window == m_tray && m_tray != XCB_NONE))
            backgroundChanged();
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        xcb_connection_t *connection = xcb::connection();
        // Taken in: shown, as the XEmbed flags say (a tray may leave the mapping to the icon).
        if (connection && client->window == m_window && client->format == 32
            && client->type == xcb::atom(connection, "_XEMBED") && client->data.data32[1] == kXEmbedEmbeddedNotify) {
            xcb_map_window(connection, m_window);
            xcb_flush(connection);
        }
        break;
    }
    case XCB_BUTTON_PRESS: {
        const auto *press = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (press->event == m_window)
            click(press->detail, QPoint(press->root_x, press->root_y));
        break;
    }
    case XCB_ENTER_NOTIFY:
        if (reinterpret_cast<const xcb_enter_notify_event_t *>(event)->event == m_window)
            m_toolTip.start();
        break;
    case XCB_LEAVE_NOTIFY:
        if (reinterpret_cast<const xcb_leave_notify_event_t *>(event)->event == m_window) {
            m_toolTip.stop();
            QToolTip::hideText();
        }
        break;
    default:
        break;
    }
    return false;
}

bool XEmbedTrayWindow::takeError(const void *message)
{
    const auto *error = static_cast<const xcb_generic_error_t *>(message);
    const auto ours = std::find_if(m_sent.cbegin(), m_sent.cend(), [error](const SentRequests &requests) {
        return !before(error->full_sequence, requests.first) && !before(requests.last, error->full_sequence);
    });
    if (ours == m_sent.cend())
        return false;
    xcb_connection_t *connection = xcb::connection();
    if (connection && error->major_code == shared(connection).renderMajor) {
        // The server would not composite the picture here: its pixels are put as they are from now on.
        if (!m_withoutRender) {
            m_withoutRender = true;
            sayOnce("render refused",
                QStringLiteral("The X server refused to composite a tray icon's picture (error %1); the icon shows "
                               "it without soft edges.")
                    .arg(error->error_code));
            scheduleRedraw();
        }
    } else if (error->resource_id == m_window && error->major_code != XCB_CHANGE_WINDOW_ATTRIBUTES) {
        // Destroyed by another client: nothing to draw on any more.
        m_gone = true;
        m_redraw.stop();
        m_later.stop();
    }
    return true; // the icon's own: nothing for the application to say about it
}

void XEmbedTrayWindow::click(int button, QPoint rootPixels)
{
    m_toolTip.stop();
    QToolTip::hideText();
    // Buttons 4 to 7 turn the wheel; the middle one does nothing.
    if (button == 2 || (button >= 4 && button <= 7))
        return;
    emit m_icon.clicked(desktopPoint(rootPixels));
}

void XEmbedTrayWindow::redraw()
{
    m_redraw.stop();
    xcb_connection_t *connection = xcb::connection();
    if (!connection || !m_window || m_gone || !m_mapped || m_pixels.isEmpty())
        return;
    const int side = std::min(m_pixels.width(), m_pixels.height());
    // The tray shows one size: the icon keeps that picture and draws no other.
    const QImage picture = m_icon.picture(side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint at((m_pixels.width() - picture.width()) / 2, (m_pixels.height() - picture.height()) / 2);
    const Shared &formats = shared(connection);
    const xcb_render_pictformat_t windowFormat = formats.formatOfVisual.value(m_visual);
    const bool render = formats.argb32 && windowFormat && !m_withoutRender;
    SentRequests sent;
    // The panel's background as it is now, painted by the server; in a visual with alpha, transparency.
    sent(xcb_clear_area(connection, 0, m_window, 0, 0, 0, 0));
    if (!picture.isNull()) {
        if (render)
            compositeOver(connection, m_window, windowFormat, formats.argb32, picture, at, sent);
        else
            putCoveredPixels(connection, m_window, m_depth, picture, at, sent);
    }
    m_sent.push_back(sent);
    // A server that answers nothing for a long while: the oldest can no longer be told apart.
    if (m_sent.size() > 32)
        m_sent.erase(m_sent.begin(), m_sent.end() - 32);
    xcb_flush(connection);
}

XEmbedTrayIcon::XEmbedTrayIcon(const QString &identifier)
    : TrayIcon(identifier)
    , m_window(std::make_unique<XEmbedTrayWindow>(*this))
{
}

XEmbedTrayIcon::~XEmbedTrayIcon() = default;

void XEmbedTrayIcon::presented(Change change)
{
    switch (change) {
    case Change::pictures:
        m_window->scheduleRedraw();
        break;
    case Change::title:
        // Trays that list their icons (to hide some) name them by it.
        m_window->setTitle(title());
        break;
    case Change::toolTip:
    case Change::menu:
        break;
    }
}

} // namespace platform::ui
