#include "platform/core/quitsignals.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <unistd.h>

using platform::QuitSignals;

// Signals that ask the process to end leave the event loop instead, so that what follows it still runs.
class QuitSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void signalEndsTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("fromAnotherThread");
        QTest::addColumn<bool>("beforeTheLoop");
        QTest::newRow("SIGTERM") << SIGTERM << false << false;
        QTest::newRow("SIGINT") << SIGINT << false << false;
        QTest::newRow("SIGHUP") << SIGHUP << false << false;
        QTest::newRow("SIGTERM to the process, from another thread") << SIGTERM << true << false;
        QTest::newRow("SIGTERM before the loop runs") << SIGTERM << false << true;
    }

    void signalEndsTheEventLoop()
    {
        QFETCH(int, signal);
        QFETCH(bool, fromAnotherThread);
        QFETCH(bool, beforeTheLoop);
        QuitSignals quitSignals;
        QSignalSpy received(&quitSignals, &QuitSignals::received);
        const auto send = [&] {
            if (!fromAnotherThread) {
                ::raise(signal);
                return;
            }
            QThread *sender = QThread::create([signal] { ::kill(::getpid(), signal); });
            sender->start();
            sender->wait();
            delete sender;
        };
        if (beforeTheLoop)
            send();
        else
            QTimer::singleShot(0, send);
        // Without the handler the process ends here; a loop that never ends is stopped by the timer.
        bool timedOut = false;
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        bound.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), signal);
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "quitsignals_test.moc"
