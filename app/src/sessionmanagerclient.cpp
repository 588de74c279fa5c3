#include "quenby/sessionmanagerclient.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <csignal>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quenby {

namespace {
    // Leaves the session manager's connection for good. Qt watches its descriptor until the application
    // object goes and never closes it before; a socket at its end would wake the event loop at once, again
    // and again, and libICE reads nothing more once the connection failed. So the socket is closed (the
    // session manager sees the program leave) by putting in its place, under the same number, an event
    // counter that nothing writes to: never readable.
    void leave(IceConn connection)
    {
        const int descriptor = IceConnectionNumber(connection);
        const int silent = ::eventfd(0, EFD_CLOEXEC);
        if (descriptor >= 0 && silent >= 0)
            ::dup3(silent, descriptor, O_CLOEXEC);
        if (silent >= 0)
            ::close(silent);
    }

    void leaveOnInputOutputError(IceConn connection) { leave(connection); }

    void leaveOnFatalIceError(IceConn connection, Bool, int, unsigned long, int, int severity, IcePointer)
    {
        if (severity != IceCanContinue)
            leave(connection);
    }

    void leaveOnFatalSessionError(SmcConn connection, Bool, int, unsigned long, int, int severity, SmPointer)
    {
        if (severity != IceCanContinue)
            leave(SmcGetIceConnection(connection));
    }

    void letTheWriteFail(int) { }
}

void SessionManagerClient::outliveSessionManager()
{
    IceSetIOErrorHandler(leaveOnInputOutputError);
    IceSetErrorHandler(leaveOnFatalIceError);
    SmcSetErrorHandler(leaveOnFatalSessionError);
    // A write to a session manager that went away raises SIGPIPE, whose default ends the process; caught,
    // the write fails and libICE reports it to the handler above. A handler of its own, not an ignored
    // signal: exec resets it, so the programs this one starts get the default. One the program was started
    // with is kept.
    struct sigaction current { };
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction caught { };
        caught.sa_handler = letTheWriteFail;
        sigemptyset(&caught.sa_mask);
        caught.sa_flags = SA_RESTART;
        ::sigaction(SIGPIPE, &caught, nullptr);
    }
}

void SessionManagerClient::declineRestarts(QGuiApplication &application)
{
    // Qt asks for the restart hint after either request, whichever the kind of save brought.
    const auto decline = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application, decline, Qt::DirectConnection);
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application, decline, Qt::DirectConnection);
}

} // namespace quenby
