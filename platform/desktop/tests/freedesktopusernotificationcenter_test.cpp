/*
 * Tests the desktop notification center against a mock notification server that a test starts on
 * its own private bus, or against no server or no connection at all. Each request goes through
 * await, which counts a completion that arrives inside the call as a failure and bounds the wait
 * for one that comes later. The Notify calls the mock recorded are then read back argument by
 * argument. The cases cover authorization with and without a server, what a notification sends,
 * replacement by identifier, markup escaping and forgetting notifications the server has closed.
 */
#include "dbusmock.h"
#include "platform/desktop/freedesktopusernotificationcenter.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {
// Well-known bus name and object path of the freedesktop notification service; the mock records
// calls per name and path, and notifyCalls reads them back with these.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

using Call = DBusMock::Call;

// Keeps only the Notify calls among those the mock recorded on the notification object, in the
// order they came, so indexes into the result count deliveries alone.
QList<Call> notifyCalls(const DBusMock &mock)
{
    QList<Call> result;
    for (const Call &c : mock.calls(kService, kPath)) {
        if (c.method == QLatin1String("Notify"))
            result << c;
    }
    return result;
}

// Waits (bounded) for a completion that must arrive through the event loop.
template <typename T> std::optional<T> await(const std::function<void(std::function<void(T)>)> &start)
{
    std::optional<T> result;
    // True only while start runs, so a completion can tell whether it came synchronously.
    bool insideCall = true;
    bool calledInside = false;
    start([&](T value) {
        calledInside = insideCall;
        result = std::move(value);
    });
    // A completion that ran inside start gives nullopt, since a completion must come later through
    // the event loop.
    insideCall = false;
    if (calledInside)
        return std::nullopt;
    // Spins the event loop until the completion has set a value or DBusMock::kBound passes; a
    // timeout also gives nullopt, so a hang fails the caller's comparison instead of blocking.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, DBusMock::kBound))
        return std::nullopt;
    return result;
}
}

class FreedesktopUserNotificationCenterTest : public QObject {
    Q_OBJECT
private:
    // Made anew in init and destroyed in cleanup, so every test function runs on a bus of its own,
    // with no server unless it starts one.
    std::unique_ptr<DBusMock> m_mock;

    NotificationSettings settingsOf(UserNotificationCenter &center)
    {
        auto s = await<NotificationSettings>([&](auto done) { center.getNotificationSettings(done); });
        // With no answer in time this falls back to Ephemeral with Alert, a pair no test expects,
        // so a missing answer fails the comparisons that follow.
        return s.value_or(NotificationSettings { AuthorizationStatus::Ephemeral, AlertStyle::Alert });
    }

private slots:
    void init()
    {
        m_mock = std::make_unique<DBusMock>();
        QVERIFY2(m_mock->startBus(), qPrintable(m_mock->error()));
    }

    void cleanup() { m_mock.reset(); }

    void authorisedWhenAServerAnswers()
    {
        // The daemon template takes the notification name; with a server present the center is
        // expected to report Authorized with banners.
        QVERIFY2(m_mock->startTemplate("notification_daemon", kService), qPrintable(m_mock->error()));
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        const NotificationSettings s = settingsOf(center);
        QCOMPARE(s.authorizationStatus, AuthorizationStatus::Authorized);
        QCOMPARE(s.alertStyle, AlertStyle::Banner);
        auto granted = await<bool>([&](auto done) {
            center.requestAuthorization(
                AuthorizationOption::Alert | AuthorizationOption::Badge | AuthorizationOption::Sound,
                [done](bool g, std::optional<UserNotificationError> e) { done(g && !e); });
        });
        QCOMPARE(granted, std::optional<bool>(true));
    }

    void deniedWithoutAServer()
    {
        // No template is started, so nobody owns the notification name on this bus.
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        const NotificationSettings s = settingsOf(center);
        QCOMPARE(s.authorizationStatus, AuthorizationStatus::Denied);
        QCOMPARE(s.alertStyle, AlertStyle::None);
        auto granted = await<bool>([&](auto done) {
            center.requestAuthorization(
                AuthorizationOption::Alert, [done](bool g, std::optional<UserNotificationError> e) { done(g || e); });
        });
        QCOMPARE(granted, std::optional<bool>(false));
        auto error = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "ID", { "t", "b", true } }, done);
        });
        // The outer optional is set when a completion came in time, the inner one when it carried
        // an error; the error must have a name, and its message is printed if the name is empty.
        QVERIFY(error && *error);
        QVERIFY2(!(*error)->name.isEmpty(), qPrintable((*error)->message));
    }

    void withoutBusConnection()
    {
        // A connection looked up by a name that was never opened is not connected; settings must
        // still answer Denied and add must still complete with an error.
        FreedesktopUserNotificationCenter center(QDBusConnection(QStringLiteral("never-connected")), "Quenby");
        QCOMPARE(settingsOf(center).authorizationStatus, AuthorizationStatus::Denied);
        auto error = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "ID", { "t", "b", false } }, done);
        });
        QVERIFY(error && *error);
    }

    void addSendsNotify()
    {
        QVERIFY2(m_mock->startTemplate("notification_daemon", kService), qPrintable(m_mock->error()));
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        auto first = await<std::optional<UserNotificationError>>([&](auto done) {
            // Title and body hold a percent sign and non-ASCII text, which must arrive unchanged;
            // the third value asks for a sound.
            center.add({ "A", { QStringLiteral("Mouse: 10 %"), QStringLiteral("Bitte laden – Grüße"), true } }, done);
        });
        QVERIFY(first && !*first);
        auto second = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "B", { "t2", "b2", false } }, done);
        });
        QVERIFY(second && !*second);
        // The same identifier again replaces the first notification.
        auto again = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "A", { "t3", "b3", false } }, done);
        });
        QVERIFY(again && !*again);

        const QList<Call> notify = notifyCalls(*m_mock);
        // Notify arguments follow the freedesktop notification spec: 0 application name, 1
        // replaces id, 2 icon, 3 summary, 4 body, 5 actions, 6 hints, 7 expire timeout.
        QCOMPARE(notify.size(), 3);
        const QVariantList &a = notify[0].args;
        QCOMPARE(a.value(0).toString(), QStringLiteral("Quenby"));
        // A replaces id of 0 asks the server for a new notification rather than replacing one.
        QCOMPARE(a.value(1).toUInt(), 0u);
        QCOMPARE(a.value(3).toString(), QStringLiteral("Mouse: 10 %"));
        QCOMPARE(a.value(4).toString(), QStringLiteral("Bitte laden – Grüße"));
        // An expire timeout of -1 leaves the expiry to the server.
        QCOMPARE(a.value(7).toInt(), -1);
        const auto hints = qdbus_cast<QVariantMap>(a.value(6));
        // The sound flag of the first request became this sound-name hint; the second request,
        // without the flag, sends no such key.
        QCOMPARE(hints.value("sound-name").toString(), QStringLiteral("message-new-instant"));
        QVERIFY(!qdbus_cast<QVariantMap>(notify[1].args.value(6)).contains("sound-name"));
        // "B" had not been shown before, so it is new as well.
        QCOMPARE(notify[1].args.value(1).toUInt(), 0u);
        QCOMPARE(notify[2].args.value(1).toUInt(), 1u); // the server's id of "A"
    }

    // A device name holding markup reaches the server as text: a server that reads markup in the body
    // gets it escaped (no link, no picture), one that does not gets it as it is. The summary is plain
    // text to every server.
    void markupInTextsArrivesEscaped_data()
    {
        QTest::addColumn<QString>("capabilities"); // empty: the template's, which include body-markup
        QTest::addColumn<QString>("body");
        // A name holding a link, an image and an ampersand, as a device could be called.
        const QString name = QStringLiteral("<a href=\"https://example.com\">Mouse</a> <img src=\"/tmp/x.png\"/> & Co");
        // With body markup read by the server, <, > and & become entities while the quotes stay as
        // they are.
        QTest::newRow("server reads markup")
            << QString() << QStringLiteral("&lt;a href=\"https://example.com\"&gt;Mouse&lt;/a&gt; &lt;img "
                                           "src=\"/tmp/x.png\"/&gt; &amp; Co is low");
        // Without body-markup among the capabilities, the body goes out exactly as given.
        QTest::newRow("server shows plain text") << QStringLiteral("body actions") << name + QStringLiteral(" is low");
    }
    void markupInTextsArrivesEscaped()
    {
        QFETCH(QString, capabilities);
        QFETCH(QString, body);
        // An empty column leaves the template its own parameters; otherwise the capabilities are
        // handed to the template as a JSON parameter.
        const QString parameters
            = capabilities.isEmpty() ? QString() : QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities);
        QVERIFY2(m_mock->startTemplate("notification_daemon", kService, parameters), qPrintable(m_mock->error()));
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        const QString name = QStringLiteral("<a href=\"https://example.com\">Mouse</a> <img src=\"/tmp/x.png\"/> & Co");
        auto added = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "A", { QStringLiteral("Low battery <b>"), name + QStringLiteral(" is low"), false } }, done);
        });
        QVERIFY(added && !*added);
        const QList<Call> notify = notifyCalls(*m_mock);
        QCOMPARE(notify.size(), 1);
        // The summary keeps its <b> unescaped in both rows.
        QCOMPARE(notify[0].args.value(3).toString(), QStringLiteral("Low battery <b>"));
        QCOMPARE(notify[0].args.value(4).toString(), body);
    }

    // The server learns which application speaks (its desktop entry) and shows its installed icon.
    void notificationsNameTheDesktopEntryAndIcon()
    {
        QVERIFY2(m_mock->startTemplate("notification_daemon", kService), qPrintable(m_mock->error()));
        // Set before the center is made and cleared once the request has completed, so no other
        // test sees this desktop file name.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.velmorn.quenby"));
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        auto added = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "A", { "t", "b", false } }, done);
        });
        QGuiApplication::setDesktopFileName(QString());
        QVERIFY(added && !*added);
        const QList<Call> notify = notifyCalls(*m_mock);
        QCOMPARE(notify.size(), 1);
        // Both the icon argument and the desktop-entry hint carry the desktop file name.
        QCOMPARE(notify[0].args.value(2).toString(), QStringLiteral("com.velmorn.quenby"));
        const auto hints = qdbus_cast<QVariantMap>(notify[0].args.value(6));
        QCOMPARE(hints.value("desktop-entry").toString(), QStringLiteral("com.velmorn.quenby"));
    }

    // A notification the server has closed is gone: its identifier is forgotten, so the center does
    // not keep one entry per delivery for ever, and the next request with it shows a new notification.
    void closedNotificationsAreForgotten()
    {
        QVERIFY2(m_mock->startTemplate("notification_daemon", kService), qPrintable(m_mock->error()));
        FreedesktopUserNotificationCenter center(m_mock->bus(), "Quenby");
        // The daemon numbers these notifications 1, 2 and 3 in this order, which the closes below
        // rely on.
        for (const char *id : { "A", "B", "C" }) {
            auto added = await<std::optional<UserNotificationError>>([&](auto done) {
                center.add({ QString::fromLatin1(id), { "t", "b", false } }, done);
            });
            QVERIFY(added && !*added);
        }
        QCOMPARE(center.openNotificationCount(), 3u);

        QSignalSpy closed(&center, &FreedesktopUserNotificationCenter::notificationClosed);
        // Calls CloseNotification on the daemon from the test's own side; the center learns of the
        // close only through the server's closed signal.
        auto closeOnServer = [&](int serverId) {
            const QDBusMessage reply = m_mock->bus().call(QDBusMessage::createMethodCall(kService, kPath,
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("CloseNotification"))
                << serverId);
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        };
        closeOnServer(1); // "A"
        closeOnServer(3); // "C"
        // The signals arrive through the event loop, so the spy is waited on; they come in closing
        // order, "A" before "C".
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 2; }, DBusMock::kBound));
        QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("A"));
        QCOMPARE(closed.at(1).at(0).toString(), QStringLiteral("C"));
        // Only "B" is still open.
        QCOMPARE(center.openNotificationCount(), 1u);

        auto again = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "A", { "t2", "b2", false } }, done);
        });
        QVERIFY(again && !*again);
        auto stillOpen = await<std::optional<UserNotificationError>>([&](auto done) {
            center.add({ "B", { "t3", "b3", false } }, done);
        });
        QVERIFY(stillOpen && !*stillOpen);
        const QList<Call> notify = notifyCalls(*m_mock);
        // Three first deliveries plus the two requests just made.
        QCOMPARE(notify.size(), 5);
        QCOMPARE(notify[3].args.value(1).toUInt(), 0u); // "A" was closed: a new notification
        QCOMPARE(notify[4].args.value(1).toUInt(), 2u); // "B" is open: replaced
        // The replaced "B" and the new "A".
        QCOMPARE(center.openNotificationCount(), 2u);
    }
};

QTEST_GUILESS_MAIN(FreedesktopUserNotificationCenterTest)
#include "freedesktopusernotificationcenter_test.moc"
