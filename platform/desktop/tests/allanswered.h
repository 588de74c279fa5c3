#pragma once

// Waiting for a test's D-Bus service and the program under test to come to rest, by round trips rather than time.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QEvent>

/// Counts, while it lives, the queued calls the main thread's event loop hands on: the calls objects queue for
/// later and what a bus connection delivers (answers, signals).
class QueuedCalls final : public QObject {
public:
    QueuedCalls() { QCoreApplication::instance()->installEventFilter(this); }
    ~QueuedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    QueuedCalls(const QueuedCalls &) = delete;
    QueuedCalls &operator=(const QueuedCalls &) = delete;

    int count() const { return m_count; }

    /// Runs the event loop until a round of it hands on no queued call: each round runs what was queued before
    /// it, so the calls those queue run in the next. False when it never comes to rest.
    bool runUntilIdle()
    {
        for (int round = 0; round < 100000; ++round) {
            const int before = m_count;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (m_count == before)
                return true;
        }
        return false;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

/// Whether `service` on `bus` has answered everything asked of it and the program has taken in every answer and
/// whatever each set off: each round ends with a call of the test's own, whose answer comes after every answer the
/// service sent before it (one connection, one peer, in order), and the next round runs what those answers queued.
/// A service that is gone is answered for at once by the bus. False when the program never comes to rest or the
/// service does not answer at all (only a hang reaches the bound).
inline bool allAnswered(const QDBusConnection &bus, const QString &service)
{
    QueuedCalls calls;
    for (int round = 0; round < 1000; ++round) {
        if (!calls.runUntilIdle())
            return false;
        const int before = calls.count();
        QDBusMessage ping = QDBusMessage::createMethodCall(
            service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        ping.setAutoStartService(false);
        const QDBusMessage reply = bus.call(ping, QDBus::Block, 120000);
        if (reply.type() == QDBusMessage::ErrorMessage
            && (reply.errorName() == QDBusError::errorString(QDBusError::NoReply)
                || reply.errorName() == QDBusError::errorString(QDBusError::Timeout)))
            return false;
        if (!calls.runUntilIdle())
            return false;
        if (calls.count() == before)
            return true;
    }
    return false;
}
