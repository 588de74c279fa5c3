#pragma once

#include <QString>

class QWidget;

namespace platform {

/// Activation tokens and startup ids: the desktop's proof that the user asked for a window to come
/// forward, which compositors and window managers want before they raise one. Wayland's is the
/// xdg-activation token (`XDG_ACTIVATION_TOKEN` for a program the launcher starts), which Qt's Wayland
/// platform presents; X11's the startup notification id (`DESKTOP_STARTUP_ID`), which Qt's X11 platform
/// reads only as it connects and which the window brought forward carries (`_NET_STARTUP_ID`).

/// The token this process was started with; read once, and taken out of the environment so that
/// programs it starts do not present it as theirs. Empty when there is none.
QString launchActivationToken();

/// The startup id this process was started with, read the first time it is asked for: ask before the
/// application object is made, whose X11 platform takes it out of the environment. Empty when none.
QString launchStartupId();

/// Makes `token` (from a second start or a tray host) the one the next window brought forward
/// presents. Nothing for an empty token.
void adoptActivationToken(const QString &token);

/// Makes `startupId` (from a second start) the one `bringForward` presents next on X11. Nothing for an
/// empty id.
void adoptStartupId(const QString &startupId);

/// Shows `window`, raises it and asks for the focus, with the adopted startup id on X11: the window
/// carries it, and the start that gave it is told complete. (On Wayland Qt presents the adopted token.)
void bringForward(QWidget &window);

/// Tells the desktop that the start with `startupId` is complete (X11 startup notification), as Qt
/// does when a start shows its first window: a start that shows none would leave the launch feedback
/// running until it times out. Nothing without an X11 connection or an id.
void completeStartup(const QString &startupId);

} // namespace platform
