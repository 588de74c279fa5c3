#include "../../desktop/src/xcbconnection_p.h"
#include "xembedtrayicon_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QSysInfo>
#include <QTextDocument>
#include <QToolTip>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <xcb/render.h>

namespace platform::ui {

namespace {
    // The tray's window: the owner of the tray selection of the first screen.
    xcb_window_t trayWindow(xcb_connection_t *connection)
    {
        return xcb::selectionOwner(connection, "_NET_SYSTEM_TRAY_S0");
    }

    // Whether the tray asks for icons in a visual with an alpha channel (_NET_SYSTEM_TRAY_VISUAL of
    // depth 32); without one, icons draw over the tray's background.
    bool trayVisualHasAlpha()
    {
        xcb_connection_t *connection = xcb::connection();
        if (!connection)
            return false;
        const xcb_window_t tray = trayWindow(connection);
        if (tray == XCB_NONE)
            return false;
        xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
            xcb_get_property(
                connection, 0, tray, xcb::atom(connection, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 0, 1),
            nullptr);
        xcb_visualid_t visual = 0;
        if (property && property->type == XCB_ATOM_VISUALID && xcb_get_property_value_length(property) >= 4)
            visual = *static_cast<const xcb_visualid_t *>(xcb_get_property_value(property));
        free(property);
        if (!visual)
            return false;
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
             xcb_screen_next(&screens)) {
            for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
                for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                     xcb_visualtype_next(&visuals)) {
                    if (visuals.data->visual_id == visual)
                        return depths.data->depth == 32;
                }
            }
        }
        return false;
    }

    // RENDER's picture formats on the application's connection: ARGB32 for the pictures and the format
    // of each visual for the windows. Asked once per application object (its connection goes with it).
    struct RenderFormats {
        QPointer<QCoreApplication> application;
        xcb_connection_t *connection = nullptr;
        xcb_render_pictformat_t argb32 = 0;
        QHash<xcb_visualid_t, xcb_render_pictformat_t> ofVisual;
    };

    const RenderFormats &renderFormats(xcb_connection_t *connection)
    {
        static RenderFormats formats;
        if (formats.application == QCoreApplication::instance() && formats.connection == connection)
            return formats;
        formats = RenderFormats {};
        formats.application = QCoreApplication::instance();
        formats.connection = connection;
        const xcb_query_extension_reply_t *render = xcb_get_extension_data(connection, &xcb_render_id);
        if (!render || !render->present)
            return formats;
        xcb_render_query_pict_formats_reply_t *reply
            = xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr);
        if (!reply)
            return formats;
        for (auto it = xcb_render_query_pict_formats_formats_iterator(reply); it.rem;
             xcb_render_pictforminfo_next(&it)) {
            const xcb_render_pictforminfo_t &info = *it.data;
            const xcb_render_directformat_t &direct = info.direct;
            if (info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 32 && direct.alpha_shift == 24
                && direct.alpha_mask == 0xff && direct.red_shift == 16 && direct.red_mask == 0xff
                && direct.green_shift == 8 && direct.green_mask == 0xff && direct.blue_shift == 0
                && direct.blue_mask == 0xff)
                formats.argb32 = info.id;
        }
        for (auto screens = xcb_render_query_pict_formats_screens_iterator(reply); screens.rem;
             xcb_render_pictscreen_next(&screens)) {
            for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
                 xcb_render_pictdepth_next(&depths)) {
                for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                     xcb_render_pictvisual_next(&visuals))
                    formats.ofVisual.insert(visuals.data->visual, visuals.data->format);
            }
        }
        free(reply);
        return formats;
    }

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
        QPoint at, uint8_t depth)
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
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context, uint16_t(pixels.width()),
                uint16_t(rows), int16_t(at.x()), int16_t(at.y() + y), 0, depth, uint32_t(bytes.size()),
                reinterpret_cast<const uint8_t *>(bytes.constData()));
        }
    }

    // Composites the picture (premultiplied ARGB32) over what the window shows at `at`, by the server.
    void compositeOver(xcb_connection_t *connection, xcb_window_t window, xcb_render_pictformat_t windowFormat,
        xcb_render_pictformat_t argb32, const QImage &picture, QPoint at)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, 32, pixmap, window, uint16_t(picture.width()), uint16_t(picture.height()));
        const xcb_gcontext_t context = xcb_generate_id(connection);
        xcb_create_gc(connection, context, pixmap, 0, nullptr);
        putPixels(connection, pixmap, context, inServerOrder(connection, picture), QPoint(0, 0), 32);
        xcb_free_gc(connection, context);
        const xcb_render_picture_t source = xcb_generate_id(connection);
        xcb_render_create_picture(connection, source, pixmap, argb32, 0, nullptr);
        const xcb_render_picture_t target = xcb_generate_id(connection);
        xcb_render_create_picture(connection, target, window, windowFormat, 0, nullptr);
        xcb_render_composite(connection, XCB_RENDER_PICT_OP_OVER, source, XCB_NONE, target, 0, 0, 0, 0, int16_t(at.x()),
            int16_t(at.y()), uint16_t(picture.width()), uint16_t(picture.height()));
        xcb_render_free_picture(connection, target);
        xcb_render_free_picture(connection, source);
        xcb_free_pixmap(connection, pixmap);
    }

    // Without RENDER (no X server of this century lacks it): the pixels at least half covered, as they
    // are, over what the window shows; the soft edges are lost.
    void putCoveredPixels(
        xcb_connection_t *connection, xcb_window_t window, uint8_t depth, const QImage &picture, QPoint at)
    {
        const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
        const xcb_gcontext_t context = xcb_generate_id(connection);
        xcb_create_gc(connection, context, window, 0, nullptr);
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
                putPixels(connection, window, context, inServerOrder(connection, run), at + QPoint(x, y), depth);
                x = end;
            }
        }
        xcb_free_gc(connection, context);
    }

} // namespace

XEmbedTrayWindow::XEmbedTrayWindow(TrayIcon &icon)
    : m_icon(icon)
    , m_alpha(trayVisualHasAlpha())
{
    // The name Qt's X11 platform knows tray icons by, given before the native window is made.
    setObjectName(QStringLiteral("QSystemTrayIconSysWindow"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    const QSize size(22, 22);
    resize(size);
    setMinimumSize(size);
    m_toolTip.setSingleShot(true);
    m_toolTip.setInterval(kToolTipDelayMilliseconds);
    connect(&m_toolTip, &QTimer::timeout, this, [this] {
        const QString text = QStringList { m_icon.title(), m_icon.toolTip() }.join(QLatin1Char('\n')).trimmed();
        // A tooltip takes what looks like a tag for rich text; names come from devices and must show as
        // written: such a text goes as the rich text of its plain lines.
        if (!text.isEmpty())
            QToolTip::showText(QCursor::pos(), Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text);
    });
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &XEmbedTrayWindow::redraw);
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, [this] {
        redraw();
        if (++m_laterStep < kLaterRedraws.size())
            m_later.start(kLaterRedraws[m_laterStep] - kLaterRedraws[m_laterStep - 1]);
    });
    create();
    m_pixels = size * devicePixelRatio();
    xcb_connection_t *connection = xcb::connection();
    if (!connection)
        return;
    const auto window = xcb_window_t(winId());
    if (!m_alpha) {
        // The server paints the parent's background wherever the window is cleared or exposed.
        const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &parentRelative);
    }
    // The system tray protocol's dock request. (Qt sends one too, but only to a tray it has looked up
    // through its native interface, which nothing here asks for.)
    if (const xcb_window_t tray = trayWindow(connection); tray != XCB_NONE) {
        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = tray;
        request.type = xcb::atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
        request.data.data32[2] = window;
        xcb_send_event(connection, 0, tray, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&request));
    }
    xcb_flush(connection);
}

XEmbedTrayWindow::~XEmbedTrayWindow() = default;

void XEmbedTrayWindow::scheduleRedraw()
{
    if (!m_redraw.isActive())
        m_redraw.start();
}

void XEmbedTrayWindow::scheduleLaterRedraws()
{
    m_laterStep = 0;
    m_later.start(kLaterRedraws.front());
}

bool XEmbedTrayWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (eventType != "xcb_generic_event_t")
        return QWindow::nativeEvent(eventType, message, result);
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_EXPOSE:
        // The server painted the background over the exposed part (or the tray asked for a redraw).
        if (reinterpret_cast<const xcb_expose_event_t *>(event)->count == 0) {
            scheduleRedraw();
            scheduleLaterRedraws();
        }
        break;
    case XCB_CONFIGURE_NOTIFY: {
        // The tray gave the window another size; a smaller one is not exposed again (north-west gravity).
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        const QSize pixels(configure->width, configure->height);
        if (configure->window == xcb_window_t(winId()) && pixels != m_pixels) {
            m_pixels = pixels;
            scheduleRedraw();
            scheduleLaterRedraws();
        }
        break;
    }
    case XCB_MAP_NOTIFY:
        m_mapped = true;
        [[fallthrough]];
    case XCB_REPARENT_NOTIFY:
        // Taken in, by this tray or a new one: its background may come later.
        scheduleRedraw();
        scheduleLaterRedraws();
        break;
    case XCB_UNMAP_NOTIFY:
        m_mapped = false;
        break;
    default:
        break;
    }
    return QWindow::nativeEvent(eventType, message, result);
}

bool XEmbedTrayWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_toolTip.start();
        break;
    case QEvent::Leave:
        m_toolTip.stop();
        QToolTip::hideText();
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void XEmbedTrayWindow::redraw()
{
    m_redraw.stop();
    xcb_connection_t *connection = xcb::connection();
    if (!connection || !m_mapped || m_pixels.isEmpty())
        return;
    const auto window = xcb_window_t(winId());
    if (!m_visual) {
        const auto attributesAsked = xcb_get_window_attributes(connection, window);
        const auto geometryAsked = xcb_get_geometry(connection, window);
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
        if (attributes && geometry) {
            m_visual = attributes->visual;
            m_depth = geometry->depth;
        }
        free(attributes);
        free(geometry);
        if (!m_visual)
            return; // the window is gone
    }
    const int side = std::min(m_pixels.width(), m_pixels.height());
    // The tray shows one size: the icon keeps that picture and draws no other.
    const QImage picture = m_icon.picture(side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint at((m_pixels.width() - picture.width()) / 2, (m_pixels.height() - picture.height()) / 2);
    const RenderFormats &formats = renderFormats(connection);
    const xcb_render_pictformat_t windowFormat = formats.ofVisual.value(m_visual);
    const bool render = formats.argb32 && windowFormat;
    if (!m_alpha) {
        // The panel's background as it is now, painted by the server.
        xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    } else if (render) {
        const xcb_render_picture_t target = xcb_generate_id(connection);
        xcb_render_create_picture(connection, target, window, windowFormat, 0, nullptr);
        const xcb_rectangle_t whole { 0, 0, uint16_t(m_pixels.width()), uint16_t(m_pixels.height()) };
        xcb_render_fill_rectangles(connection, XCB_RENDER_PICT_OP_SRC, target, xcb_render_color_t {}, 1, &whole);
        xcb_render_free_picture(connection, target);
    }
    if (!picture.isNull()) {
        if (render)
            compositeOver(connection, window, windowFormat, formats.argb32, picture, at);
        else
            putCoveredPixels(connection, window, m_depth, picture, at);
    }
    xcb_flush(connection);
}

void XEmbedTrayWindow::mousePressEvent(QMouseEvent *event)
{
    m_toolTip.stop();
    QToolTip::hideText();
    if (event->button() != Qt::MiddleButton)
        emit m_icon.clicked(event->globalPosition().toPoint());
}

XEmbedTrayIcon::XEmbedTrayIcon(const QString &identifier)
    : TrayIcon(identifier)
    , m_window(std::make_unique<XEmbedTrayWindow>(*this))
{
    m_window->show(); // mapped once the tray has taken it in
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
