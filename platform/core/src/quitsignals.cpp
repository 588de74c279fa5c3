/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly quit. The handler writes the signal number into
 * a non-blocking pipe. A notifier on the read end drains it in the event loop, emits received with
 * the last number and quits the application. The destructor restores the earlier handlers before
 * clearing the write end and closing the pipe.
 */
#include "platform/core/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
    constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };
    // The write end for the handler; -1 while no QuitSignals lives.
    volatile sig_atomic_t s_writeEnd = -1;

    void onSignal(int signal)
    {
        const int saved = errno;
        const char number = char(signal);
        [[maybe_unused]] const ssize_t written = ::write(int(s_writeEnd), &number, 1);
        errno = saved;
    }
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "Quenby: cannot watch for signals to quit (%s); they end the program at once\n",
            std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        int last = 0;
        while (::read(m_pipe[0], &number, 1) == 1)
            last = number;
        // Nothing was read, so the program keeps running.
        if (last == 0)
            return;
        emit received(last);
        QCoreApplication::quit();
    });
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // pipe.
    s_writeEnd = m_pipe[1];
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
}

QuitSignals::~QuitSignals()
{
    if (m_pipe[0] < 0)
        return;
    // Restored first, so no handler writes to a closed pipe.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    s_writeEnd = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

} // namespace platform
