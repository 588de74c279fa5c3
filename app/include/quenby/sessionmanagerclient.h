#pragma once

class QGuiApplication;

namespace quenby {

/// The program as a client of the desktop's session manager (XSMP), which Qt's X11 platform joins on its
/// own when SESSION_MANAGER is set. The program stays a client, so that the end of the session reaches it
/// as a quit, but the login entry alone starts it at login.
class SessionManagerClient {
public:
    SessionManagerClient() = delete;

    /// Answers every save request of the session manager, of any kind, with "never
    /// restart" (SmRestartNever), so that it does not start the program again with "-session ID" at the
    /// next login, beside the login entry's start. Call once the application object is made, before the
    /// event loop runs.
    static void declineRestarts(QGuiApplication &application);
};

} // namespace quenby
