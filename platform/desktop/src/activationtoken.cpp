#include "platform/desktop/activationtoken.h"

#include "xcbconnection_p.h"

#include <QWidget>
#include <QtGlobal>

#include <algorithm>

namespace platform {

namespace {
    const char *const kVariable = "XDG_ACTIVATION_TOKEN";
    const char *const kStartupVariable = "DESKTOP_STARTUP_ID";

    // Adopted from a second start, waiting for the window brought forward next.
    QString &adoptedStartupId()
    {
        static QString s_id;
        return s_id;
    }

    // A value of a startup notification message: quoted when it holds a space, a quote or a backslash.
    QByteArray messageValue(const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        if (!bytes.contains(' ') && !bytes.contains('"') && !bytes.contains('\\'))
            return bytes;
        QByteArray quoted = "\"";
        for (const char c : bytes) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        return quoted + '"';
    }

    // A startup notification message goes to the root window in pieces of 20 bytes, the first of type
    // _NET_STARTUP_INFO_BEGIN, the others _NET_STARTUP_INFO, ending with its terminating zero; the
    // window named in them is one of the sender's own.
    void sendStartupMessage(xcb_connection_t *connection, const QByteArray &message)
    {
        const xcb_window_t root = xcb::rootWindow(connection);
        if (!root)
            return;
        const xcb_atom_t begin = xcb::atom(connection, "_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = xcb::atom(connection, "_NET_STARTUP_INFO");
        const xcb_window_t sender = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray bytes = message + '\0';
        for (qsizetype sent = 0; sent < bytes.size(); sent += 20) {
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 8;
            event.window = sender;
            event.type = sent == 0 ? begin : more;
            const QByteArray piece = bytes.mid(sent, 20);
            std::copy(piece.begin(), piece.end(), event.data.data8);
            xcb_send_event(
                connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
        }
        xcb_destroy_window(connection, sender);
        xcb_flush(connection);
    }
} // namespace

QString launchActivationToken()
{
    static const QString token = [] {
        const QString value = qEnvironmentVariable(kVariable);
        qunsetenv(kVariable);
        return value;
    }();
    return token;
}

QString launchStartupId()
{
    // Left in the environment: Qt's X11 platform ends this start's notification with it when a window
    // shows first.
    static const QString id = qEnvironmentVariable(kStartupVariable);
    return id;
}

void adoptActivationToken(const QString &token)
{
    // Qt's Wayland platform presents the variable's token with the next activation and then drops it.
    if (!token.isEmpty())
        qputenv(kVariable, token.toUtf8());
}

void adoptStartupId(const QString &startupId)
{
    if (!startupId.isEmpty())
        adoptedStartupId() = startupId;
}

void bringForward(QWidget &window)
{
    window.show();
    QString &adopted = adoptedStartupId();
    if (xcb_connection_t *connection = xcb::connection(); connection && !adopted.isEmpty()) {
        // The window manager raises a window whose startup id changed to one with a newer user action
        // (its _TIME part) even where it would not follow the program's own request.
        const QByteArray id = adopted.toUtf8();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
            xcb::atom(connection, "_NET_STARTUP_ID"), xcb::atom(connection, "UTF8_STRING"), 8, uint32_t(id.size()),
            id.constData());
        completeStartup(adopted);
    }
    adopted.clear();
    window.raise();
    window.activateWindow();
}

void completeStartup(const QString &startupId)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection || startupId.isEmpty())
        return;
    sendStartupMessage(connection, "remove: ID=" + messageValue(startupId));
}

} // namespace platform
