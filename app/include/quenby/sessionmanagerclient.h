#pragma once

class QGuiApplication;

namespace quenby {

/// The program as a client of the desktop's session manager (XSMP), which Qt's X11 platform joins on its
/// own when SESSION_MANAGER is set. The program stays a client, so that the end of the session reaches it
/// as a quit, but the login entry alone starts it at login, and a failing session manager never ends it.
class SessionManagerClient {
public:
    SessionManagerClient() = delete;

    /// Keeps the program running when the session manager goes away or reports a fatal error, where the
    /// handlers of libICE and libSM end the process. The program then leaves the session for good: its
    /// end of the connection closes and Qt no longer hears from it. Call before the application object
    /// is made (it connects).
    static void outliveSessionManager();

    /// Answers every save request of the session manager, of any kind, with "never restart"
    /// (SmRestartNever), so that it does not start the program again with "-session ID" at the next login,
    /// beside the login entry's start. Call once the application object is made, before the event loop
    /// runs.
    static void declineRestarts(QGuiApplication &application);
};

} // namespace quenby
