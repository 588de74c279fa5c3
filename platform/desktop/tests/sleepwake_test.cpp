/*
 * Checks that LinuxWorkspace turns logind's PrepareForSleep signal into willSleep and didWake: the
 * test has the mock logind emit the signal with true, then with false, and waits for each
 * Workspace signal in turn.
 */
#include "dbusmock.h"
#include "platform/desktop/linuxworkspace.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

// Sleep and wake come from logind's PrepareForSleep on the system bus (here a private bus with
// python-dbusmock's logind).
class SleepWakeTest : public QObject {
    Q_OBJECT

    bool prepareForSleep(DBusMock &mock, bool sleeping)
    {
        // EmitSignal on the mock's control interface makes the mock send a signal from the login1
        // object.
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("EmitSignal"));
        // Interface and name of the signal, its D-Bus signature "b", and its single bool argument
        // wrapped as a variant.
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariantList { QVariant::fromValue(QDBusVariant(sleeping)) };
        // True when the mock answered with a normal reply, that is, it accepted the request to
        // emit.
        return mock.bus().call(call).type() == QDBusMessage::ReplyMessage;
    }

private slots:
    void logindSignalsBecomeSleepAndWake()
    {
        DBusMock mock;
        QVERIFY2(mock.startBus(), qPrintable(mock.error()));
        QVERIFY2(mock.startTemplate(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1")),
            qPrintable(mock.error()));
        LinuxWorkspace workspace(QStringLiteral("/proc"), mock.bus());
        // Watching starts before the first signal is emitted.
        workspace.watchSleep(mock.bus());
        QSignalSpy sleeps(&workspace, &Workspace::willSleep);
        QSignalSpy wakes(&workspace, &Workspace::didWake);

        QVERIFY(prepareForSleep(mock, true));
        QVERIFY(sleeps.wait(DBusMock::kBound));
        // A sleep signal must not also count as a wake.
        QCOMPARE(wakes.count(), 0);
        QVERIFY(prepareForSleep(mock, false));
        QVERIFY(wakes.wait(DBusMock::kBound));
        QCOMPARE(sleeps.count(), 1);
        QCOMPARE(wakes.count(), 1);
    }
};

QTEST_GUILESS_MAIN(SleepWakeTest)
#include "sleepwake_test.moc"
