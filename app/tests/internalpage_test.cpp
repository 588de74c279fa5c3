/*
 * Tests the internal battery page. Each test builds a PageRig, whose ScriptedController passes
 * most calls to the application's real controller but serves a battery, two sample histories and a
 * maximum that the test sets itself. The test edits that battery or those histories, calls the
 * page's update, and compares the texts and values of its labels, bar and graph with the expected
 * ones. Observers registered on the scripted controller hear only through its own refresh, which
 * the last test uses to check that the page follows the controller only while it is shown.
 */
#include "../../platform/ui/tests/markupreaders.h"
#include "apptestsupport.h"
#include "quenby/internalviewcontroller.h"

#include <pirrow/gradientprogressview.h>
#include <pirrow/graphview.h>
#include <pirrow/idataplotter.h>

#include <QLabel>
#include <QTest>

using namespace apptest;

namespace {

// Looks the key up in the "QuenbyApp" table, so the expected captions are whatever the page's own
// strings resolve to, not hard-coded words.
QString text(const char *key) { return platform::localized(QStringLiteral("QuenbyApp"), QString::fromLatin1(key)); }

/// The application's controller with the battery and the power histories the test sets.
class ScriptedController final : public quenby::IController {
public:
    // Keeps only a reference, so the real controller must outlive this one; PageRig declares app
    // before controller to ensure that.
    explicit ScriptedController(quenby::IController &real)
        : m_real(real)
    {
    }
    ammerl::IInternalFinder &internalFinder() const override { return m_real.internalFinder(); }
    olvane::IAutoStartController &autoStart() const override { return m_real.autoStart(); }
    // The observer list is this object's own, not the real controller's, so the page registers
    // here and the size check sees only the page.
    const std::vector<quenby::Observer *> &observers() const override { return m_observers; }
    quenby::IDataModel &model() const override { return m_real.model(); }
    olvane::IMenuBarItemController &menuBar() const override { return m_real.menuBar(); }
    // Null while battery is empty; otherwise a pointer into the optional, valid until battery is
    // reset or assigned again.
    const ammerl::InternalBattery *internalBattery() const override { return battery ? &*battery : nullptr; }
    const quenby::SampleRing &consumption() const override { return drawn; }
    const quenby::SampleRing &acConsumption() const override { return charging; }
    double maxConsumption() const override { return maximum; }
    void refresh() override
    {
        // Reads no source: it only calls update on each observer, in the order they were added.
        for (auto *observer : m_observers)
            observer->update();
    }
    void whenSourcesAnswered(std::function<void()> ready) override { m_real.whenSourcesAnswered(std::move(ready)); }
    void addObserver(quenby::Observer *observer) override
    {
        // A pointer already in the list is not added twice, so showing the page again still leaves
        // one entry; removal erases every copy.
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void removeObserver(quenby::Observer *observer) override { std::erase(m_observers, observer); }

    std::optional<ammerl::AppleInternalBattery> battery;
    // drawn backs consumption() and the graph's first plotter; charging backs acConsumption() and
    // the second.
    quenby::SampleRing drawn { 3600 };
    quenby::SampleRing charging { 3600 };
    // Returned as maxConsumption(); the graph test sets it to the largest sample it appends.
    double maximum = 0;

private:
    quenby::IController &m_real;
    std::vector<quenby::Observer *> m_observers;
};

// Members are built in order: app first so controller can wrap app.controller(), then the page.
// The constructor gives every test a battery from apptest::battery(80) before the page is
// attached.
struct PageRig {
    AppRig app;
    ScriptedController controller { app.controller() };
    quenby::InternalViewController page;
    PageRig()
    {
        controller.battery = apptest::battery(80);
        page.setController(&controller);
    }
};

} // namespace

class InternalPageTest : public QObject {
    Q_OBJECT

private slots:
    // Each row writes the same minutes into both time-to-empty and time-to-full, so the charging
    // and adapter state alone picks which caption and time show. For example, in "discharging",
    // -1234 mA shows as "1234 mA" without its sign, 307 minutes as "05:07" and 12.345 W as "12.35
    // W".
    void rateTimeAndPower_data()
    {
        QTest::addColumn<std::optional<bool>>("charging");
        QTest::addColumn<std::optional<bool>>("charged");
        QTest::addColumn<std::optional<bool>>("ac");
        QTest::addColumn<std::optional<qint64>>("amperage");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<std::optional<double>>("watts");
        QTest::addColumn<QStringList>("expected"); // rate caption, rate, time caption, time, power caption, power
        using B = std::optional<bool>;
        using I = std::optional<qint64>;
        using W = std::optional<double>;
        // Charged on the adapter, the time slot shows the full text, and rate and power show "-",
        // even though 0 mA and 0.25 W were read.
        QTest::newRow("charged on the adapter") << B(false) << B(true) << B(true) << I(0) << qint64(30) << W(0.25)
                                                << QStringList { text("CHARGE_RATE"), "-", text("TIME_TO_FULL"),
                                                       text("BATTERY_FULL"), text("POWER_USAGE"), "-" };
        QTest::newRow("discharging") << B(false) << B(false) << B(false) << I(-1234) << qint64(307) << W(12.345)
                                     << QStringList { text("DISCHARGE_RATE"), "1234 mA", text("TIME_UNTIL_EMPTY"),
                                            "05:07", text("POWER_USAGE"), "12.35 W" };
        QTest::newRow("charging") << B(true) << B(false) << B(true) << I(2000) << qint64(59) << W(12.345)
                                  << QStringList { text("CHARGE_RATE"), "2000 mA", text("TIME_TO_FULL"), "00:59",
                                         text("CHARGING_WITH"), "12.35 W" };
        // With every optional empty, the captions fall back to charge rate and time until empty,
        // and every value is "-".
        QTest::newRow("nothing known") << B() << B() << B() << I() << qint64(59) << W()
                                       << QStringList { text("CHARGE_RATE"), "-", text("TIME_UNTIL_EMPTY"), "-",
                                              text("POWER_USAGE"), "-" };
        // A discharging battery that reads no current: its rate and power are unknown, not 0 (nor -0.00 W).
        QTest::newRow("discharging, no current read")
            << B(false) << B(false) << B(false) << I(0) << qint64(-1) << W(-0.0)
            << QStringList { text("DISCHARGE_RATE"), "-", text("TIME_UNTIL_EMPTY"), "-", text("POWER_USAGE"), "-" };
        // A time of 0 minutes shows "-", as the still-estimating -1 of the next row does, while
        // rate and power still show.
        QTest::newRow("time 0") << B(false) << B(false) << B(false) << I(-500) << qint64(0) << W(6.0)
                                << QStringList { text("DISCHARGE_RATE"), "500 mA", text("TIME_UNTIL_EMPTY"), "-",
                                       text("POWER_USAGE"), "6.00 W" };
        QTest::newRow("time still estimated (-1)")
            << B(false) << B(false) << B(false) << I(-500) << qint64(-1) << W(6.0)
            << QStringList { text("DISCHARGE_RATE"), "500 mA", text("TIME_UNTIL_EMPTY"), "-", text("POWER_USAGE"),
                   "6.00 W" };
        // Held below full on the adapter, the trickle it reads is a real rate; the power has no sign to show.
        QTest::newRow("held on the adapter")
            << B(false) << B(false) << B(true) << I(12) << qint64(0) << W(-0.145)
            << QStringList { text("CHARGE_RATE"), "12 mA", text("TIME_TO_FULL"), "-", text("POWER_USAGE"), "0.14 W" };
    }
    void rateTimeAndPower()
    {
        QFETCH(std::optional<bool>, charging);
        QFETCH(std::optional<bool>, charged);
        QFETCH(std::optional<bool>, ac);
        QFETCH(std::optional<qint64>, amperage);
        QFETCH(qint64, minutes);
        QFETCH(std::optional<double>, watts);
        QFETCH(QStringList, expected);
        PageRig rig;
        // Dereferenced without a check because PageRig always sets a battery.
        auto &battery = *rig.controller.battery;
        battery.setCharging(charging);
        battery.setCharged(charged);
        battery.setAcPowered(ac);
        battery.setAmperage(amperage);
        battery.setTimeToEmpty(minutes);
        battery.setTimeToFull(minutes);
        battery.setWatts(watts);
        // The page is never shown here, so it is no observer; a single direct update fills its
        // labels.
        rig.page.update();
        QCOMPARE(
            (QStringList { rig.page.amperageInfo()->text(), rig.page.amperage()->text(), rig.page.chargeInfo()->text(),
                rig.page.timeRemaining()->text(), rig.page.wattsInfo()->text(), rig.page.watts()->text() }),
            expected);
    }

    void temperature_data()
    {
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("expected");
        // 25 °C is 25 × 9/5 + 32 = 77 °F; both units are shown with two decimals.
        QTest::newRow("celsius") << false << QStringLiteral("25.00 °C");
        QTest::newRow("fahrenheit") << true << QStringLiteral("77.00 °F");
    }
    void temperature()
    {
        QFETCH(bool, imperial);
        QFETCH(QString, expected);
        PageRig rig;
        // Set before update so the page reads the unit when it formats the temperature.
        quenby::Settings::setImperial(imperial);
        rig.controller.battery->setTemperature(25.0);
        rig.page.update();
        QCOMPARE(rig.page.temperature()->text(), expected);
    }

    // The battery's maker, a text of its own, shows as written.
    void theMakerShowsAsWritten_data() { platform::ui::test::addNamesWithMarkup(); }
    void theMakerShowsAsWritten()
    {
        QFETCH(QString, name);
        PageRig rig;
        rig.controller.battery->setManufacturer(name);
        rig.page.update();
        const QLabel *maker = rig.page.manufacturer();
        // shownByLabel turns the label's text and text format back into what a reader sees, so
        // markup inside the name must come out literally.
        QCOMPARE(platform::ui::test::shownByLabel(maker->text(), maker->textFormat()), name);
    }

    void cycles_data()
    {
        QTest::addColumn<std::optional<qint64>>("design");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("designText");
        // The bar's value is cycles over the design count: 300 / 1000 = 0.3.
        QTest::newRow("known") << std::optional<qint64>(1000) << 0.3 << QStringLiteral("1000");
        // Nothing to measure the cycles against: an empty bar, not a full one.
        QTest::newRow("no design count") << std::optional<qint64>() << 0.0 << QStringLiteral("-");
        // A design count of 0 gives an empty bar rather than a division result, while its text
        // still shows "0".
        QTest::newRow("design count 0") << std::optional<qint64>(0) << 0.0 << QStringLiteral("0");
        // 300 / 200 = 1.5 is held at 1.0, a full bar.
        QTest::newRow("past the design count") << std::optional<qint64>(200) << 1.0 << QStringLiteral("200");
    }
    void cycles()
    {
        QFETCH(std::optional<qint64>, design);
        QFETCH(double, progress);
        QFETCH(QString, designText);
        PageRig rig;
        rig.controller.battery->setCycleCount(300);
        rig.controller.battery->setDesignCycleCount(design);
        rig.page.update();
        QCOMPARE(rig.page.cycleCount()->text(), QStringLiteral("300"));
        QCOMPARE(rig.page.designCycleCount()->text(), designText);
        QCOMPARE(rig.page.cycleProgress()->value(), progress);
    }

    void graphScaleAndHistories_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("maximum");
        // Pairs the largest sample with the scale expected above it: 20 W scales to 30, 15.3 W to
        // 20, and no samples to 10.
        QTest::newRow("20 W") << 20.0 << 30.0;
        QTest::newRow("15.3 W") << 15.3 << 20.0;
        QTest::newRow("no samples") << 0.0 << 10.0;
    }
    void graphScaleAndHistories()
    {
        QFETCH(double, largest);
        QFETCH(double, maximum);
        PageRig rig;
        rig.controller.maximum = largest;
        rig.controller.drawn.append(largest);
        // 8192 goes only into the charging history; the expected maxima show it does not enter the
        // scale, while it must still reach the second plotter.
        rig.controller.charging.append(8192.0);
        rig.page.update();
        auto *graph = rig.page.consumptionGraph();
        QCOMPARE(graph->maxValue(), maximum);
        QCOMPARE(graph->firstPlotter()->data(), rig.controller.drawn.values());
        QCOMPARE(graph->secondPlotter()->data(), rig.controller.charging.values());
    }

    void followsTheControllerOnlyWhileShown()
    {
        PageRig rig;
        rig.page.show();
        // Showing the page registers it once as an observer of the scripted controller.
        QCOMPARE(rig.controller.observers().size(), std::size_t(1));
        rig.controller.battery->setVoltage(12.3456);
        rig.controller.refresh();
        // The refresh reaches the page through update; 12.3456 V shows rounded to three decimals.
        QCOMPARE(rig.page.voltage()->text(), QStringLiteral("12.346 V"));
        rig.page.hide();
        QVERIFY(rig.controller.observers().empty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the test class with Q_OBJECT is
// defined in this .cpp.
QTEST_MAIN(InternalPageTest)
#include "internalpage_test.moc"
