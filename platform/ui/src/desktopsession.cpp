#include "platform/ui/desktopsession.h"

namespace platform::ui {

QString DesktopSession::platformFor(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // DISPLAY may outlive its X server (a session that stopped XWayland, a variable carried over from
    // another session): Qt then goes on to Wayland.
    if (wayland && !environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QStringLiteral("xcb;wayland");
    return {};
}

} // namespace platform::ui
