/*
 * Tests the distributed notification centers, both the in-memory one and the D-Bus one, against
 * the same expectations. A single private bus daemon is started in initTestCase and shared by
 * every D-Bus case. makeCenter hands out a D-Bus center only after the center's own probe has come
 * back through that bus. Most cases post a last "fence" notification and wait for it, so earlier
 * posts have been handled or dropped before anything is checked. The cross-process cases run
 * distnote_tool with its session bus address pointing at the private bus.
 */
#include "dbusmock.h"
#include "platform/desktop/dbusdistributednotificationcenter.h"
#include "platform/desktop/memorydistributednotificationcenter.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::DBusDistributedNotificationCenter;
using platform::DistributedNotification;
using platform::DistributedNotificationCenter;
using platform::MemoryDistributedNotificationCenter;

// This lets QTest::addColumn and QFETCH carry std::optional<QString> values for the observed and
// posted object columns.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The path is fixed at compile time by joining the QUENBY_BIN_DIR macro with the tool's name.
const QString kTool = QStringLiteral(QUENBY_BIN_DIR "/distnote_tool");

// Records what one observer received.
struct Recorder {
    // This object is the identity that addObserver ties each registration to.
    QObject observer;
    QList<DistributedNotification> received;

    DistributedNotificationCenter::Handler handler()
    {
        return [this](const DistributedNotification &n) { received.append(n); };
    }
};

// Drains the event loop until `done` holds; the bound keeps a lost notification from hanging the test.
template <typename Pred> bool settle(Pred done) { return QTest::qWaitFor(done, DBusMock::kBound); }
}

class DistributedNotificationCenterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DistributedNotificationCenter> makeCenter(const QString &backend)
    {
        // The memory backend needs no bus and no probe, so it is ready as soon as it is built.
        if (backend == QLatin1String("memory"))
            return std::make_unique<MemoryDistributedNotificationCenter>();
        // A null result here means there is no bus; callers test m_bus to skip in that case, but
        // fail when the bus exists and the probe never returned.
        if (!m_bus)
            return nullptr;
        auto center = std::make_unique<DBusDistributedNotificationCenter>(m_bus->bus());
        if (!center->isConnected())
            return nullptr;
        // The bus hands our own probe back only once our match rule is in place.
        QObject probe;
        bool back = false;
        center->addObserver(
            &probe, QStringLiteral("probe"), std::nullopt, [&](const DistributedNotification &) { back = true; });
        center->post(QStringLiteral("probe"));
        // If the probe does not come back within DBusMock::kBound milliseconds, the center is
        // dropped rather than used while its match rule might still be missing.
        if (!settle([&] { return back; }))
            return nullptr;
        return center;
    }

    // A bus of our own: other tests post the same names on the shared session bus at the same time.
    std::unique_ptr<DBusMock> m_bus;

    // distnote_tool connects to the session bus, so setting DBUS_SESSION_BUS_ADDRESS puts it on
    // our private bus; call this only when m_bus is set.
    QProcessEnvironment onOurBus() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
        return env;
    }

private slots:
    void initTestCase()
    {
        m_bus = std::make_unique<DBusMock>();
        // When the daemon cannot start, the reason is printed and m_bus is cleared, so the D-Bus
        // cases skip instead of failing.
        if (!m_bus->startBus()) {
            qWarning("%s", qPrintable(m_bus->error()));
            m_bus.reset();
        }
    }

    // Resetting stops the daemon and every template, and disconnects, through DBusMock's
    // destructor.
    void cleanupTestCase() { m_bus.reset(); }

    void objectFilter_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<std::optional<QString>>("observed");
        QTest::addColumn<std::optional<QString>>("posted");
        QTest::addColumn<bool>("delivered");
        const std::optional<QString> none;
        const auto text = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
        // Each of the eight rows is added once per backend, giving sixteen cases with names such
        // as "dbus: equal object".
        for (const char *backend : { "memory", "dbus" }) {
            const auto row = [&](const char *what) -> QTestData & {
                // The row lambda returns the QTestData so that observed, posted and delivered can
                // be chained onto it.
                return QTest::addRow("%s: %s", backend, what) << QString::fromLatin1(backend);
            };
            row("any object hears a post without one") << none << none << true;
            row("any object hears a post with one") << none << text("com.velmorn.quenby") << true;
            row("equal object") << text("com.velmorn.quenby") << text("com.velmorn.quenby") << true;
            row("other object") << text("com.velmorn.quenby") << text("com.velmorn.other") << false;
            // Object matching is case-sensitive: "quenby" and "Quenby" are different objects.
            row("object differs in case") << text("com.velmorn.quenby") << text("com.velmorn.Quenby") << false;
            row("post without object skips a narrowed observer") << text("com.velmorn.quenby") << none << false;
            // An empty object string counts as a real object, which matches only another empty
            // string and never a post without an object.
            row("empty object is an object") << text("") << text("") << true;
            row("empty object is not a missing one") << text("") << none << false;
        }
    }

    void objectFilter()
    {
        QFETCH(QString, backend);
        QFETCH(std::optional<QString>, observed);
        QFETCH(std::optional<QString>, posted);
        QFETCH(bool, delivered);
        auto center = makeCenter(backend);
        if (!center && !m_bus)
            QSKIP("no bus daemon");
        QVERIFY2(center, "the bus did not hand our own probe back");

        Recorder narrowed;
        Recorder fence; // hears everything named "fence"; its arrival means earlier posts were handled
        // Only this observer is narrowed by an object; it is the one whose delivery the row
        // decides.
        center->addObserver(&narrowed.observer, QStringLiteral("killme"), observed, narrowed.handler());
        center->addObserver(&fence.observer, QStringLiteral("fence"), std::nullopt, fence.handler());
        center->post(QStringLiteral("killme"), posted);
        // Delivery must happen later from the event loop, never inside post, for both backends.
        QVERIFY2(narrowed.received.isEmpty(), "delivered inside post");
        center->post(QStringLiteral("fence"));
        // The fence observer has no object filter, so it always hears the fence; because the fence
        // was posted after "killme", its arrival means "killme" was delivered or dropped by then.
        QVERIFY(settle([&] { return !fence.received.isEmpty(); }));

        if (delivered) {
            QCOMPARE(narrowed.received.size(), 1);
            QCOMPARE(narrowed.received.first(), (DistributedNotification { QStringLiteral("killme"), posted }));
        } else {
            QCOMPARE(narrowed.received.size(), 0);
        }
    }

    void removingOneNameKeepsTheOthers()
    {
        MemoryDistributedNotificationCenter center;
        Recorder r;
        center.addObserver(&r.observer, QStringLiteral("RequestFans"), std::nullopt, r.handler());
        center.addObserver(&r.observer, QStringLiteral("RequestFans"), QStringLiteral("x"), r.handler());
        center.addObserver(&r.observer, QStringLiteral("RequestSensors"), std::nullopt, r.handler());
        // Removing by name alone drops both "RequestFans" registrations, the one with an object
        // and the one without, while "RequestSensors" stays.
        center.removeObserver(&r.observer, QStringLiteral("RequestFans"));
        center.post(QStringLiteral("RequestFans"), QStringLiteral("x"));
        center.post(QStringLiteral("RequestSensors"));
        // "RequestSensors" was posted last, so its arrival also shows that the removed
        // "RequestFans" post would have arrived by now.
        QVERIFY(settle([&] { return !r.received.isEmpty(); }));
        QCOMPARE(r.received.size(), 1);
        QCOMPARE(r.received.first().name, QStringLiteral("RequestSensors"));
    }

    void destroyedObserverIsNotCalled()
    {
        MemoryDistributedNotificationCenter center;
        int calls = 0;
        auto doomed = std::make_unique<QObject>();
        Recorder fence;
        center.addObserver(
            doomed.get(), QStringLiteral("n"), std::nullopt, [&](const DistributedNotification &) { ++calls; });
        center.addObserver(&fence.observer, QStringLiteral("n"), std::nullopt, fence.handler());
        center.post(QStringLiteral("n"));
        // The post is queued while doomed is still alive; destroying it before delivery checks
        // that the observer is checked again at delivery time, not only when post is called.
        doomed.reset();
        QVERIFY(settle([&] { return !fence.received.isEmpty(); }));
        QCOMPARE(calls, 0);
    }

    void observerRemovedDuringDeliveryIsSkipped()
    {
        MemoryDistributedNotificationCenter center;
        Recorder first;
        Recorder second;
        // This handler removes the second observer in the middle of one delivery; the test expects
        // the first to run before the second, in registration order.
        center.addObserver(&first.observer, QStringLiteral("n"), std::nullopt, [&](const DistributedNotification &n) {
            first.received.append(n);
            center.removeObserver(&second.observer);
        });
        center.addObserver(&second.observer, QStringLiteral("n"), std::nullopt, second.handler());
        center.post(QStringLiteral("n"));
        QVERIFY(settle([&] { return !first.received.isEmpty(); }));
        // second was still registered when the post was made, yet it must not be called once it
        // has been removed.
        QCOMPARE(second.received.size(), 0);
    }

    void memoryCenterRecordsPosts()
    {
        MemoryDistributedNotificationCenter center;
        center.post(QStringLiteral("TerminateHelper"));
        center.post(QStringLiteral("killme"), QStringLiteral("com.velmorn.quenby"));
        const QList<DistributedNotification> expected {
            { QStringLiteral("TerminateHelper"), std::nullopt },
            { QStringLiteral("killme"), QStringLiteral("com.velmorn.quenby") },
        };
        // posted() keeps every post in order, with its object or none, even when nobody observes
        // it.
        QCOMPARE(center.posted(), expected);
    }

    void currentIsTheInstalledCenter()
    {
        MemoryDistributedNotificationCenter center;
        DistributedNotificationCenter *before = &DistributedNotificationCenter::current();
        {
            // The guard installs center as current() for its scope and puts the previous center
            // back when the scope ends.
            platform::ScopedDistributedNotificationCenter guard(center);
            QCOMPARE(&DistributedNotificationCenter::current(), &center);
        }
        QCOMPARE(&DistributedNotificationCenter::current(), before);
    }

    void anotherProcessHearsOnlyItsObject()
    {
        auto center = makeCenter(QStringLiteral("dbus"));
        if (!center && !m_bus)
            QSKIP("no bus daemon");
        QVERIFY2(center, "the bus did not hand our own probe back");
        QProcess child;
        child.setProcessEnvironment(onOurBus());
        // Three observers in one child process: "mine" and "other" are narrowed to different
        // objects, and "any" has no object filter.
        child.start(kTool,
            { QStringLiteral("observe"), QStringLiteral("mine=killme:com.velmorn.quenby"),
                QStringLiteral("other=killme:com.velmorn.other"), QStringLiteral("any=killme") });
        QVERIFY(child.waitForStarted(DBusMock::kBound));
        QVERIFY(child.waitForReadyRead(DBusMock::kBound));
        // The tool prints "ready" only after its own probe has come back, so its match rules are
        // in place before we post.
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));

        center->post(QStringLiteral("killme"), QStringLiteral("com.velmorn.quenby"));
        // The tool quits when "distnote.quit" arrives; since that is posted after "killme", the
        // "killme" lines have already been printed by then.
        center->post(QStringLiteral("distnote.quit"));
        QVERIFY(child.waitForFinished(DBusMock::kBound));
        QCOMPARE(child.exitCode(), 0);
        QStringList lines
            = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order in which the child's handlers run is not asserted, so the lines are sorted
        // before comparing.
        lines.sort();
        QCOMPARE(lines,
            (QStringList {
                QStringLiteral("any killme com.velmorn.quenby"), QStringLiteral("mine killme com.velmorn.quenby") }));
    }

    void postFromAnotherProcessArrives()
    {
        auto center = makeCenter(QStringLiteral("dbus"));
        if (!center && !m_bus)
            QSKIP("no bus daemon");
        QVERIFY2(center, "the bus did not hand our own probe back");
        Recorder mine;
        Recorder other;
        center->addObserver(
            &mine.observer, QStringLiteral("killme"), QStringLiteral("com.velmorn.quenby"), mine.handler());
        center->addObserver(
            &other.observer, QStringLiteral("killme"), QStringLiteral("com.velmorn.other"), other.handler());
        for (const QString &object : { QStringLiteral("com.velmorn.quenby"), QStringLiteral("com.velmorn.other") }) {
            QProcess poster;
            poster.setProcessEnvironment(onOurBus());
            // Each poster makes a round trip to the bus before it exits and is finished before the
            // next one starts, so the two posts reach the bus one after the other.
            poster.start(kTool, { QStringLiteral("post"), QStringLiteral("killme"), object });
            QVERIFY(poster.waitForFinished(DBusMock::kBound));
            QCOMPARE(poster.exitCode(), 0);
        }
        // Waiting for other, whose post came second, serves as the fence for mine.
        QVERIFY(settle([&] { return !other.received.isEmpty(); }));
        QCOMPARE(mine.received,
            (QList<DistributedNotification> { { QStringLiteral("killme"), QStringLiteral("com.velmorn.quenby") } }));
        QCOMPARE(other.received.size(), 1);
    }

    void withoutBusPostsStayInProcessAndSaySoOnce()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This address cannot be reached, so the tool has no session bus; its center must still
        // deliver in-process.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/quenby-no-bus"));
        child.setProcessEnvironment(env);
        child.start(kTool, { QStringLiteral("loopback"), QStringLiteral("RequestBatteries") });
        QVERIFY(child.waitForFinished(DBusMock::kBound));
        QCOMPARE(child.exitCode(), 0);
        // Both posts were delivered locally, and the tool exits 0 only after the second one.
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("delivered 2"));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // The "no session bus" warning must appear exactly once, even though there were two posts.
        QCOMPARE(err.count(QStringLiteral("no session bus")), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(DistributedNotificationCenterTest)
#include "distributednotificationcenter_test.moc"
