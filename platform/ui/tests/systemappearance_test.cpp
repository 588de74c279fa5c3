#include "../../desktop/tests/dbusmock.h"
#include "platform/ui/font.h"
#include "platform/ui/systemappearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <future>

using namespace platform::ui;

namespace {
const QString kTemplate = QStringLiteral(QUENBY_SOURCE_DIR "/platform/ui/tests/data/settings_portal.py");

void setWindowColor(QColor c)
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, c);
    QApplication::setPalette(p);
}

// A plain call rather than a QDBusInterface: the meta-object Qt builds for an interface is never freed
// once its connection closes, which the leak checker reports at the end of the test.
QDBusMessage setColorScheme(const QDBusConnection &bus, uint scheme)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.DBus.Mock"),
        QStringLiteral("SetColorScheme"));
    call << scheme;
    return bus.call(call);
}

// A settings portal of the test's own that keeps each Read it is asked until the test answers it, as one that
// is started on demand on a busy login answers seconds later.
class LatePortal final : public QDBusVirtualObject {
public:
    ~LatePortal() override
    {
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(kName);
    }

    bool start(const QString &address)
    {
        m_bus = QDBusConnection::connectToBus(address, kName);
        return m_bus.isConnected()
            && m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this)
            && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    bool asked() const { return !m_held.isEmpty(); }
    // Answers the first Read held with the colour scheme, as the portal does (a variant in a variant).
    bool answer(uint scheme)
    {
        return !m_held.isEmpty()
            && m_bus.send(m_held.takeFirst().createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme))))));
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("Read"))
            return false;
        m_held.append(message);
        return true;
    }

private:
    static inline const QString kName = QStringLiteral("late-portal");
    QDBusConnection m_bus { QString() };
    QList<QDBusMessage> m_held;
};
} // namespace

class SystemAppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        setWindowColor(QColor(239, 239, 239));
        SystemAppearance::instance().usePortal(QDBusConnection(QString())); // no portal
    }

    // First of all (nothing has asked for the appearance yet): the program's start when its font task
    // wins the race, measuring and drawing text on a worker before the main thread asks.
    void aWorkerThatDrawsFirstLeavesTheFollowerToTheMainThread()
    {
        std::async(std::launch::async, [] { Font::boldSystemFont(12).prepare(); }).get();
        SystemAppearance &sa = SystemAppearance::instance();
        QCOMPARE(sa.thread(), QThread::currentThread());
        QCOMPARE(sa.parent(), QCoreApplication::instance());
        // It hears the application's palette change (its event filter is on the application).
        QSignalSpy changed(&sa, &SystemAppearance::changed);
        setWindowColor(QColor(20, 20, 24));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sa.detected(), Appearance::darkAqua());
        // A worker draws in what the main thread decided, and a drawing scope of the main thread is its own.
        const ScopedDrawingAppearance drawing(Appearance::aqua());
        QCOMPARE(std::async(std::launch::async, [] { return Appearance::current(); }).get(), Appearance::darkAqua());
        QCOMPARE(Appearance::current(), Appearance::aqua());
    }

    void followsThePortalsColourScheme()
    {
        DBusMock mock;
        QVERIFY2(mock.startBus(), qPrintable(mock.error()));
        QVERIFY2(
            mock.startTemplate(kTemplate, QStringLiteral("org.freedesktop.portal.Desktop")), qPrintable(mock.error()));
        // The template takes its start value from a later call, so set it before following the portal.
        QCOMPARE(setColorScheme(mock.bus(), 1u).type(), QDBusMessage::ReplyMessage);

        SystemAppearance &sa = SystemAppearance::instance();
        QSignalSpy changed(&sa, &SystemAppearance::changed);
        sa.usePortal(mock.bus());
        QTRY_COMPARE_WITH_TIMEOUT(sa.portalColorScheme(), std::optional<uint>(1u), DBusMock::kBound);
        QCOMPARE(sa.detected(), Appearance::darkAqua());
        QCOMPARE(sa.effective(), Appearance::darkAqua());
        QCOMPARE(changed.count(), 1);

        QCOMPARE(setColorScheme(mock.bus(), 2u).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(sa.portalColorScheme(), std::optional<uint>(2u), DBusMock::kBound);
        QCOMPARE(sa.detected(), Appearance::aqua());
        QCOMPARE(changed.count(), 2);

        // No preference: the palette decides.
        setWindowColor(QColor(30, 30, 30));
        QCOMPARE(setColorScheme(mock.bus(), 0u).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(sa.portalColorScheme(), std::optional<uint>(0u), DBusMock::kBound);
        QCOMPARE(sa.detected(), Appearance::darkAqua());
    }

    // However long the portal takes to answer, its answer counts.
    void aPortalThatAnswersLateIsFollowed()
    {
        DBusMock bus;
        QVERIFY2(bus.startBus(), qPrintable(bus.error()));
        LatePortal portal;
        QVERIFY(portal.start(bus.address()));
        SystemAppearance &sa = SystemAppearance::instance();
        sa.usePortal(bus.bus());
        QVERIFY(QTest::qWaitFor([&] { return portal.asked(); }, DBusMock::kBound));
        // Seconds go by before the portal answers.
        QTest::qWait(3000);
        QVERIFY(portal.answer(1u));
        QTRY_COMPARE_WITH_TIMEOUT(sa.portalColorScheme(), std::optional<uint>(1u), DBusMock::kBound);
        QCOMPARE(sa.detected(), Appearance::darkAqua());
    }

    void withoutAPortalThePaletteDecides()
    {
        SystemAppearance &sa = SystemAppearance::instance();
        QVERIFY(!sa.portalColorScheme());
        QCOMPARE(sa.detected(), Appearance::aqua());
        QSignalSpy changed(&sa, &SystemAppearance::changed);
        setWindowColor(QColor(20, 20, 24));
        QCOMPARE(sa.detected(), Appearance::darkAqua());
        QCOMPARE(changed.count(), 1);
    }

    void theApplicationPaletteFollowsTheAppearance()
    {
        SystemAppearance &sa = SystemAppearance::instance();
        const QColor desktopWindow(239, 239, 239);
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
        sa.setAppliesPalette(true);
        // Agreeing with the desktop: its palette stays.
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
        {
            ScopedAppearance dark(Appearance::darkAqua());
            const QPalette applied = QApplication::palette();
            QVERIFY(applied.color(QPalette::Window).lightnessF() < 0.5);
            QVERIFY(applied.color(QPalette::WindowText).lightnessF() > 0.5);
            QVERIFY(applied.color(QPalette::Text).lightnessF() > 0.5);
            // Our own palette is no news from the desktop: still dark because forced, detected light.
            QCOMPARE(sa.detected(), Appearance::aqua());
            QCOMPARE(sa.desktopPalette().color(QPalette::Window), desktopWindow);
        }
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
        sa.setAppliesPalette(false);
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
    }

    void withoutApplyingThePaletteIsLeftAlone()
    {
        ScopedAppearance dark(Appearance::darkAqua());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(239, 239, 239));
    }

    void forcingWinsAndIsUndone()
    {
        SystemAppearance &sa = SystemAppearance::instance();
        QSignalSpy changed(&sa, &SystemAppearance::changed);
        {
            ScopedAppearance dark(Appearance::darkAqua());
            QCOMPARE(sa.effective(), Appearance::darkAqua());
            QCOMPARE(Appearance::current(), Appearance::darkAqua());
            {
                ScopedAppearance light(Appearance::aqua());
                QCOMPARE(sa.effective(), Appearance::aqua());
            }
            QCOMPARE(sa.effective(), Appearance::darkAqua());
            setWindowColor(QColor(20, 20, 24)); // a detected change does not show through
            QCOMPARE(sa.effective(), Appearance::darkAqua());
        }
        QCOMPARE(sa.forced(), std::nullopt);
        QCOMPARE(sa.effective(), Appearance::darkAqua()); // now detected from the palette
        QCOMPARE(changed.count(), 3);
    }
};

QTEST_MAIN(SystemAppearanceTest)
#include "systemappearance_test.moc"
