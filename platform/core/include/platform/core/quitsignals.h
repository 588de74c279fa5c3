#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace platform {

/// Ends the application's event loop when the process is asked to end: SIGTERM (how a session ends its
/// programs at logout), SIGINT and SIGHUP. Without it they end the process where it stands, and nothing
/// after the event loop (the last save of the settings) runs.
///
/// The handler only writes the signal's number to a pipe, which the event loop reads (a signal may come
/// on any thread, and in the middle of anything); one that comes before the loop runs ends it as soon as
/// it starts. Made just before the event loop, so that no loop of the start-up reads the pipe first.
/// One at a time in a process; the previous handlers come back when it goes. Main thread only.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

signals:
    /// The signal that ends the loop, just before it is asked to quit.
    void received(int signal);

private:
    int m_pipe[2] = { -1, -1 };
    struct sigaction m_previous[3] { };
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
