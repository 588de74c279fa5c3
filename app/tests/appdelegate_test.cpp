#include "apptestsupport.h"
#include "quenby/appnotifications.h"
#include "quenby/baseview.h"
#include "quenby/devicecell.h"
#include "quenby/devicesviewcontroller.h"
#include "quenby/doublebatterydeviceview.h"
#include "quenby/internalbatteryview.h"
#include "quenby/menubarview.h"
#include "quenby/singlebatterydeviceview.h"

#include <pirrow/about.h>
#include <pirrow/aboutviewcontroller.h>
#include <pirrow/gradientdialog.h>
#include <platform/core/bundle.h>
#include <platform/ui/imageview.h>
#include <platform/ui/statusbarbutton.h>
#include <platform/ui/statusitem.h>
#include <platform/ui/systemappearance.h>
#include <platform/ui/textfield.h>
#include <platform/ui/window.h>
#include <tavrin/images.h>
#include <tavrin/notifications.h>

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace apptest;
using olvane::MenuBarItem;
using platform::ui::View;
using quenby::Settings;

namespace {

// What an item shows, as "<view class>:<identifier of the record>" per hosted view (the combined item:
// per view inside it), or "image:<symbol>" for an image.
QStringList content(const MenuBarItem &item)
{
    QStringList shown;
    // An item counts as an image only when it hosts no views; the image may be set alongside views
    // without being listed.
    if (item.image() && item.views().isEmpty())
        shown << QStringLiteral("image");
    QList<View *> views;
    // A combined item is flattened into its battery views, so separate and single-item layouts
    // yield comparable lists.
    for (View *view : item.views()) {
        if (auto *combined = qobject_cast<quenby::MenuBarView *>(view))
            views << combined->batteryViews();
        else
            views << view;
    }
    for (View *view : views) {
        // The namespace is cut off the class name, so quenby::SingleBatteryDeviceView becomes
        // SingleBatteryDeviceView, followed by the record's serial.
        if (auto *device = qobject_cast<quenby::BaseView *>(view))
            shown << QString::fromLatin1(view->metaObject()->className()).section(QStringLiteral("::"), -1)
                    + QLatin1Char(':') + device->device()->serial();
        else if (qobject_cast<quenby::InternalBatteryView *>(view))
            shown << QStringLiteral("InternalBatteryView");
    }
    return shown;
}

// Mode 3 widths are built from this image width plus fixed padding.
double symbolWidth(const std::shared_ptr<fennic::BatteryDevice> &device) { return device->image().size().width; }

} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    // Preferred languages are pinned to English so localized texts such as the low-battery notice
    // compare against fixed English strings.
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    void launchBuildsTheItemsOfTheAppMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("singleItem");
        QTest::addColumn<QStringList>("identifiers");
        QTest::addColumn<QList<QStringList>>("contents");

        // With separate items, the order is the pair first, then the keyboard, the peripheral and
        // the internal battery.
        const QStringList separate { kPods, kKeyboard, kPeripheralSerial, kInternal };
        const QList<QStringList> separateViews { { "DoubleBatteryDeviceView:" + kPods },
            { "SingleBatteryDeviceView:" + kKeyboard }, { "SingleBatteryDeviceView:" + kPeripheralSerial },
            { "InternalBatteryView" } };
        // With a single item, there is one entry holding all four views in the same order.
        const QList<QStringList> combinedViews { { "DoubleBatteryDeviceView:" + kPods,
            "SingleBatteryDeviceView:" + kKeyboard, "SingleBatteryDeviceView:" + kPeripheralSerial,
            "InternalBatteryView" } };
        // Modes 0, 1 and 3 behave alike: four items, or one combined item whose identifier is the
        // empty string.
        for (const int mode : { 0, 1, 3 }) {
            QTest::addRow("mode %d", mode) << mode << false << separate << separateViews;
            QTest::addRow("mode %d, single item", mode) << mode << true << QStringList { "" } << combinedViews;
        }
        // Mode 2 shows only the image, whether or not the single-item setting is on.
        QTest::newRow("mode 2") << 2 << false << QStringList { "" } << QList<QStringList> { { "image" } };
        QTest::newRow("mode 2, single item") << 2 << true << QStringList { "" } << QList<QStringList> { { "image" } };
    }
    void launchBuildsTheItemsOfTheAppMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, singleItem);
        QFETCH(QStringList, identifiers);
        QFETCH(QList<QStringList>, contents);
        AppRig rig([&] {
            Settings::setAppMode(mode);
            Settings::setSingleItem(singleItem);
        });
        rig.internal->battery = battery(69);
        rig.addThreeAccessories();
        rig.launch();

        QCOMPARE(rig.identifiers(), identifiers);
        QCOMPARE(rig.bar.items().size(), identifiers.size());
        QList<QStringList> shown;
        for (const auto &item : rig.menuBar().items()) {
            shown << content(*item);
            // Every status item opens the delegate's one shared menu.
            QCOMPARE(item->menu(), rig.delegate->menu());
        }
        QCOMPARE(shown, contents);

        // Lengths: every status item is as wide as its views say; the combined item as all of them.
        const auto pods = rig.controller().model().devices().at(kPods);
        const auto keyboard = rig.controller().model().devices().at(kKeyboard);
        const auto mouse = rig.controller().model().devices().at(kPeripheralSerial);
        QList<double> expected;
        switch (mode) {
        case 1:
            // Widths are 104 for the pair, 54 for each single device (as in itemWidth's mode 1
            // case) and 50 for the internal battery.
            expected = { 104, 54, 54, 50 };
            break;
        case 2:
            expected = { platform::ui::StatusItem::variableLength };
            break;
        case 3: {
            // As in SingleBatteryDeviceView::itemWidth's default case, single devices get 22 extra
            // in the combined item and 14 otherwise, while the pair gets 20 and the internal
            // battery 36.
            const double extra = singleItem ? 22 : 14;
            expected = { symbolWidth(pods) + 20, symbolWidth(keyboard) + extra, symbolWidth(mouse) + extra, 36 };
            break;
        }
        default: {
            // Mode 0 widths depend on measured text, so the test reads them from the views
            // themselves and only bounds them; the internal battery's width is fixed at 60.
            const auto views = singleItem
                ? qobject_cast<quenby::MenuBarView *>(rig.menuBar().firstItem()->views().first())->batteryViews()
                : QList<View *> {};
            for (int i = 0; i < 3; ++i) {
                View *view = singleItem ? views.at(i) : rig.menuBar().item(i)->views().first();
                const double width = qobject_cast<quenby::BaseView *>(view)->itemWidth();
                QVERIFY(width > 20);
                expected << width;
            }
            QVERIFY(expected.first() >= quenby::DoubleBatteryDeviceView::kMinimumCompactWidth);
            expected << 60;
        }
        }
        // In the combined item the views sit end to end. For example, mode 1 widths 104, 54, 54
        // and 50 give a length of 262, with views at x 0, 104, 158 and 212.
        if (singleItem && mode != 2) {
            double sum = 0;
            for (const double width : expected)
                sum += width;
            QCOMPARE(rig.lengths(), QList<double> { sum });
            const auto *combined = qobject_cast<quenby::MenuBarView *>(rig.menuBar().firstItem()->views().first());
            double x = 0;
            for (View *view : combined->batteryViews()) {
                QCOMPARE(view->frame().x(), x);
                x += view->frame().width();
            }
            QCOMPARE(combined->frame().width(), sum);
        } else {
            QCOMPARE(rig.lengths(), expected);
        }
        // Mode 2's image must have content, not just exist.
        if (mode == 2)
            QVERIFY(rig.menuBar().firstItem()->image() && !rig.menuBar().firstItem()->image()->isBlank());
    }

    void refreshesWithTheSameDevicesOnlyRedraw()
    {
        AppRig rig;
        rig.internal->battery = battery(69);
        int level = 80;
        // The lambda captures level by reference, so each decrement in the loop changes the next
        // refresh's keyboard record.
        rig.accessories = [&level] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("Magic Keyboard"), kKeyboard, std::uint8_t(level)),
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60),
            };
        };
        rig.launch();
        const auto items = rig.menuBar().items();
        QList<View *> views;
        for (const auto &item : items)
            views << item->views();
        QCOMPARE(items.size(), 3);

        // Ten ticks lower both levels, yet the same item and view objects stay in place: refreshes
        // with unchanged membership only redraw.
        for (int i = 0; i < 10; ++i) {
            --level;
            rig.internal->battery = battery(68 - i);
            rig.tick();
            QCOMPARE(rig.menuBar().items(), items);
            QList<View *> now;
            for (const auto &item : rig.menuBar().items())
                now << item->views();
            QCOMPARE(now, views);
        }
        const auto &devices = rig.controller().model().devices();
        // Each view must hold the model's current record, not the one from launch. The internal
        // battery ends at 68 - 9 = 59.
        for (View *view : views) {
            if (auto *device = qobject_cast<quenby::BaseView *>(view)) {
                QCOMPARE(device->device(), devices.at(device->device()->serial()));
            } else {
                auto *internal = qobject_cast<quenby::InternalBatteryView *>(view);
                QVERIFY(internal);
                QCOMPARE(internal->battery()->charge(), std::optional<std::int64_t>(59));
            }
        }
        // After ten decrements from 80, the keyboard is at 70.
        QCOMPARE(devices.at(kKeyboard)->batteryLevel(), std::optional<std::uint8_t>(70));
    }

    void aTickRedrawsOnlyTheItemsWhoseRecordsDrawDifferently()
    {
        AppRig rig;
        rig.internal->battery = battery(69);
        int level = 80;
        rig.accessories = [&level] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("Magic Keyboard"), kKeyboard, std::uint8_t(level)),
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60),
            };
        };
        rig.launch();
        // Pending events are processed before the spies attach, so redraws from launch are not
        // counted.
        QCoreApplication::processEvents();
        // Each item's pictureChanged signal is watched under the identifier of the item that emits
        // it.
        QMap<QString, std::shared_ptr<QSignalSpy>> pictures;
        for (const auto &item : rig.menuBar().items())
            pictures.insert(identifierOf(*item),
                std::make_shared<QSignalSpy>(item->item().get(), &platform::ui::StatusItem::pictureChanged));
        QCOMPARE(pictures.keys(), (QList<QString> { kKeyboard, kPods, kInternal }));
        // Collects the identifiers whose item emitted since the last call, then clears every spy
        // so the next check starts fresh.
        const auto redrawn = [&] {
            QCoreApplication::processEvents();
            QStringList list;
            for (auto it = pictures.begin(); it != pictures.end(); ++it) {
                if (!it.value()->isEmpty())
                    list << it.key();
                it.value()->clear();
            }
            return list;
        };

        // New records that draw the same: no picture is made, the tray is handed nothing.
        rig.tick();
        rig.tick();
        QCOMPARE(redrawn(), QStringList());
        // Only the keyboard's level changes, so only its item is redrawn.
        --level;
        rig.tick();
        QCOMPARE(redrawn(), QStringList { kKeyboard });
        // The same level with the second argument set still draws differently, so only the
        // internal battery's item is redrawn.
        rig.internal->battery = battery(69, true);
        rig.tick();
        QCOMPARE(redrawn(), QStringList { kInternal });
        // Nothing changed since the previous tick, so nothing is redrawn.
        rig.tick();
        QCOMPARE(redrawn(), QStringList());
    }

    void addingOrRemovingADeviceRebuildsTheItems()
    {
        AppRig rig;
        bool withPods = false;
        rig.accessories = [&withPods] {
            std::vector<std::shared_ptr<fennic::BatteryDevice>> list { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, 80) };
            if (withPods)
                list.push_back(pair(QStringLiteral("AirPods Pro"), kPods, 70, 60));
            return list;
        };
        rig.launch();
        QCOMPARE(rig.identifiers(), QStringList { kKeyboard });
        // The keyboard's first view is kept to check below that a change in membership builds new
        // views.
        View *keyboardView = rig.menuBar().firstItem()->views().first();

        withPods = true;
        rig.tick();
        // Adding the pair rebuilds the items. The pair comes first, and the keyboard's old view is
        // no longer hosted by the first item.
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kKeyboard }));
        QVERIFY(!rig.menuBar().firstItem()->views().contains(keyboardView));

        withPods = false;
        rig.tick();
        // Removing the pair again leaves exactly one item.
        QCOMPARE(rig.identifiers(), QStringList { kKeyboard });
        QCOMPARE(rig.bar.items().size(), 1);
    }

    void theApplicationIconStandsInWhenNothingIsShown_data()
    {
        QTest::addColumn<bool>("hasBattery");
        QTest::addColumn<bool>("withDevices");
        QTest::addColumn<QString>("keyboard"); // the keyboard's serial
        QTest::addColumn<QStringList>("ignored"); // as the file holds them
        QTest::addColumn<QStringList>("identifiers");
        // An identifier list holding only the empty string means the application icon item stands
        // alone.
        QTest::newRow("no devices, no battery") << false << false << kKeyboard << QStringList() << QStringList { "" };
        QTest::newRow("every device ignored, no battery")
            << false << true << kKeyboard << QStringList { kKeyboard, kPods } << QStringList { "" };
        QTest::newRow("every device and the battery ignored")
            << true << true << kKeyboard << QStringList { kKeyboard, kPods, kInternal } << QStringList { "" };
        QTest::newRow("no devices, battery ignored")
            << true << false << kKeyboard << QStringList { kInternal } << QStringList { "" };
        QTest::newRow("no devices, battery shown")
            << true << false << kKeyboard << QStringList() << QStringList { kInternal };
        QTest::newRow("every device ignored, battery shown")
            << true << true << kKeyboard << QStringList { kKeyboard, kPods } << QStringList { kInternal };
        // An earlier version hid the keyboard the kernel reads under its address.
        const QString address = QStringLiteral("3c:a6:f6:41:7e:02");
        QTest::newRow("every device ignored, one under its address, no battery")
            << false << true << address << QStringList { address, kPods } << QStringList { "" };
    }
    void theApplicationIconStandsInWhenNothingIsShown()
    {
        QFETCH(bool, hasBattery);
        QFETCH(bool, withDevices);
        QFETCH(QString, keyboard);
        QFETCH(QStringList, ignored);
        QFETCH(QStringList, identifiers);
        // The setup lambda writes the ignored identifiers into the stored defaults before launch
        // reads them.
        AppRig rig([&] {
            platform::Value::Array stored;
            for (const QString &identifier : ignored)
                stored.push_back(platform::Value(identifier));
            platform::UserDefaults::standard().set(
                QString::fromLatin1(quenby::kIgnoredDevicesKey), platform::Value(stored));
        });
        if (hasBattery)
            rig.internal->battery = battery(50);
        if (withDevices) {
            rig.accessories = [keyboard] {
                return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(QStringLiteral("Magic Keyboard"),
                                                                                 keyboard, 80),
                    pair(QStringLiteral("AirPods Pro"), kPods, 70, 60) };
            };
        }
        rig.launch();
        QCOMPARE(rig.identifiers(), identifiers);
        const auto first = rig.menuBar().firstItem();
        // The icon item hosts no views, carries an image and takes the variable length.
        const bool icon = identifiers == QStringList { "" };
        QCOMPARE(first->views().isEmpty(), icon);
        QCOMPARE(first->image().has_value(), icon);
        if (icon)
            QCOMPARE(first->length(), platform::ui::StatusItem::variableLength);
    }

    // A device whose name is empty, or shows as nothing, has no status item and no menu row of its own,
    // and shows in the combined item. A Low Energy peripheral whose name is empty keeps it; only one
    // without any name is "Unknown".
    void aDeviceWithoutNameGetsNoItemOfItsOwnButShowsInTheCombinedItem_data()
    {
        QTest::addColumn<QString>("name"); // of the second device
        QTest::addColumn<bool>("lowEnergy"); // the second device is a connected peripheral, not a registry record
        QTest::addColumn<bool>("singleItem");
        QTest::addColumn<QStringList>("contents");
        const QString keyboard = QStringLiteral("SingleBatteryDeviceView:") + kKeyboard;
        const QString nameless = QStringLiteral("SingleBatteryDeviceView:AA-00-00-00-00-09");
        const QString peripheral = QStringLiteral("SingleBatteryDeviceView:") + kPeripheralSerial;
        const QString controls = QStringLiteral("\n\t\u202E\u200F\r\n");
        QTest::newRow("separate items") << "" << false << false << QStringList { keyboard };
        QTest::newRow("single item") << "" << false << true << QStringList { nameless, keyboard };
        QTest::newRow("line breaks and direction marks alone: separate items")
            << controls << false << false << QStringList { keyboard };
        QTest::newRow("line breaks and direction marks alone: single item")
            << controls << false << true << QStringList { nameless, keyboard };
        QTest::newRow("a peripheral named \"\": separate items") << "" << true << false << QStringList { keyboard };
        // It stands where the name it is shown by ("Unknown Model") reads.
        QTest::newRow("a peripheral named \"\": single item")
            << "" << true << true << QStringList { keyboard, peripheral };
    }
    void aDeviceWithoutNameGetsNoItemOfItsOwnButShowsInTheCombinedItem()
    {
        QFETCH(QString, name);
        QFETCH(bool, lowEnergy);
        QFETCH(bool, singleItem);
        QFETCH(QStringList, contents);
        AppRig rig([&] { Settings::setSingleItem(singleItem); });
        rig.accessories = [name, lowEnergy] {
            std::vector<std::shared_ptr<fennic::BatteryDevice>> found { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, 80) };
            if (!lowEnergy) {
                // The device is created under the name "x" and then renamed, so the name under
                // test reaches the record unchanged.
                found.push_back(single(QStringLiteral("x"), QStringLiteral("AA-00-00-00-00-09"), 50));
                found.back()->setName(name);
            }
            return found;
        };
        // In the Low Energy rows the second device comes from the peripheral instead of the
        // accessory list.
        if (lowEnergy)
            rig.addPeripheral(name, 40);
        rig.launch();
        QStringList shown;
        for (const auto &item : rig.menuBar().items())
            shown << content(*item);
        QCOMPARE(shown, contents);
        // The model keeps the peripheral's empty name; only the display falls back to another
        // name.
        if (lowEnergy)
            QCOMPARE(rig.controller().model().devices().at(kPeripheralSerial)->name(), name);

        rig.delegate->menu()->open();
        const QStringList rows = describe(*rig.delegate);
        rig.delegate->menu()->cancelTracking();
        // Only menu rows ending in a colour word are kept. The keyboard's row is the only one, so
        // the nameless device has no coloured row of its own.
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral(" (green|red)$"))),
            QStringList { QStringLiteral("Magic Keyboard 80 % green") });
    }

    // Such a device is still named where it shows: its low-battery notice, the combined item's tooltip and
    // the application icon's give it the name its cell in the devices grid shows, so the user can tell
    // which device is low.
    void aDeviceWhoseNameShowsAsNothingIsNamedAsInTheGrid_data()
    {
        QTest::addColumn<QString>("name"); // of the second device
        QTest::addColumn<bool>("lowEnergy"); // the second device is a connected peripheral, not a keyboard
        QTest::addColumn<QString>("shown");
        QTest::newRow("an empty name") << "" << false << "Keyboard";
        QTest::newRow("line breaks and direction marks alone") << "\n\t\u202E\u200F\r\n" << false << "Keyboard";
        QTest::newRow("joiners alone") << "\u200D\u200C\u2060" << false << "Keyboard";
        QTest::newRow("a peripheral named \"\"") << "" << true << "Unknown Model";
        QTest::newRow("Hangul fillers and blank Braille cells alone")
            << "\u3164\u3164\u2800\uFFA0" << false << "Keyboard";
        QTest::newRow("a peripheral named Hangul fillers") << "\u3164\u3164\u3164" << true << "Unknown Model";
    }
    void aDeviceWhoseNameShowsAsNothingIsNamedAsInTheGrid()
    {
        QFETCH(QString, name);
        QFETCH(bool, lowEnergy);
        QFETCH(QString, shown);
        // The notifications allowed while this object lives are recorded, so the low-battery
        // notice can be read back.
        AllowedNotifications allowed;
        AppRig rig([] {
            Settings::setSingleItem(true);
            Settings::setEnableNotifications(true);
        });
        const QString serial = lowEnergy ? kPeripheralSerial : QStringLiteral("AA-00-00-00-00-09");
        rig.accessories = [&] {
            std::vector<std::shared_ptr<fennic::BatteryDevice>> found { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, 80) };
            if (!lowEnergy) {
                // A level of 10 makes this device low, which triggers the notice checked below.
                found.push_back(single(QStringLiteral("x"), serial, 10));
                found.back()->setName(name);
            }
            return found;
        };
        if (lowEnergy)
            rig.addPeripheral(name, 10);
        rig.launch();

        // Builds the devices page on the same controller, so its cells name devices the way the
        // grid does.
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        platform::MainQueue::drain();
        QStringList cells;
        for (const quenby::DeviceCell *cell : page.cells())
            cells << cell->device()->serial() + QLatin1Char(' ') + cell->model()->text();
        QVERIFY2(cells.contains(serial + QLatin1Char(' ') + shown), qPrintable(cells.join(u'|')));

        // The notice body uses the grid's name, wrapped in the marks that appear around %1.
        QTRY_COMPARE(
            allowed.bodies(), QStringList { QStringLiteral("\u2068%1\u2069 has 10 % battery left.").arg(shown) });
        // For example, "Keyboard: 10%" must be one line of the tooltip.
        const QString line = shown + QStringLiteral(": 10%");
        const QStringList combined = rig.menuBar().firstItem()->item()->toolTip().split(u'\n');
        QVERIFY2(combined.contains(line), qPrintable(combined.join(u'|')));
        // In mode 2 the icon item's tooltip must still carry the same line.
        Settings::setAppMode(2);
        rig.delegate->modeChanged();
        QVERIFY(content(*rig.menuBar().firstItem()).contains(QStringLiteral("image")));
        const QStringList icon = rig.menuBar().firstItem()->item()->toolTip().split(u'\n');
        QVERIFY2(icon.contains(line), qPrintable(icon.join(u'|')));
    }

    void theFirstItemDropsTheApplicationIconWhenItShowsADevice()
    {
        AppRig rig([] { Settings::setAppMode(2); });
        rig.addThreeAccessories();
        rig.launch();
        const auto first = rig.menuBar().firstItem();
        QVERIFY(first->image());

        Settings::setAppMode(1);
        tavrin::Notifications::post(QString::fromLatin1(quenby::kModeChanged));
        // A change from mode 2 to mode 1 reuses the first item rather than replacing it.
        QCOMPARE(rig.menuBar().firstItem(), first);
        QCOMPARE(content(*first), QStringList { "DoubleBatteryDeviceView:" + kPods });
        QVERIFY(!first->image());
        QVERIFY(!first->item()->button()->image());
        // 104 is the pair's width in mode 1, as in the launch test's expectations.
        QCOMPARE(first->length(), 104.0);
    }

    void aDeviceShownAgainAfterTheIconGetsItsView()
    {
        AppRig rig([] {
            Settings::addIgnoredDevice(kKeyboard);
            Settings::addIgnoredDevice(kPods);
        });
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(QStringLiteral("Magic Keyboard"),
                                                                             kKeyboard, 80),
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60) };
        };
        rig.launch();
        QCOMPARE(rig.identifiers(), QStringList { "" });

        // The keyboard had the first item before everything was hidden.
        Settings::removeIgnoredDevice(kKeyboard);
        rig.delegate->rebuildStatusItems();
        Settings::addIgnoredDevice(kKeyboard);
        rig.delegate->rebuildStatusItems();
        QCOMPARE(rig.identifiers(), QStringList { "" });

        // Posting the click notification with the keyboard's hash, as
        // SingleBatteryViewController::viewClicked does, shows the keyboard again even though it
        // is ignored.
        tavrin::Notifications::postWithObject(
            QString::fromLatin1(quenby::kMenuBarItemClicked), platform::Value(quenby::identifierHash(kKeyboard)));
        QCOMPARE(rig.identifiers(), QStringList { kKeyboard });
        QCOMPARE(content(*rig.menuBar().firstItem()), QStringList { "SingleBatteryDeviceView:" + kKeyboard });
        // A later tick keeps the keyboard shown rather than hiding it again.
        rig.tick();
        QCOMPARE(content(*rig.menuBar().firstItem()), QStringList { "SingleBatteryDeviceView:" + kKeyboard });
    }

    void aModeChangeBuildsEveryItemAnew()
    {
        AppRig rig;
        rig.internal->battery = battery(50);
        rig.addThreeAccessories();
        rig.launch();
        // QPointer reads null once a view is deleted, so the check below accepts views that are
        // deleted as well as views that are detached.
        QList<QPointer<View>> before;
        for (const auto &item : rig.menuBar().items())
            for (View *view : item->views())
                before << view;
        QCOMPARE(before.size(), 4);

        tavrin::Notifications::post(QString::fromLatin1(quenby::kModeChanged));
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kKeyboard, kPeripheralSerial, kInternal }));
        // Each old view is either gone or no longer placed in a superview, so the mode change
        // built every view anew.
        for (const QPointer<View> &view : before)
            QVERIFY(!view || !view->superview());
    }

    void theTimerDrivesTheRefreshUntilTermination()
    {
        AppRig rig;
        // The timer exists only after launch.
        QVERIFY(!rig.delegate->timer());
        int level = 80;
        rig.accessories = [&level] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, std::uint8_t(level)) };
        };
        rig.delegate->applicationDidFinishLaunching();
        QVERIFY(rig.delegate->timer());
        // A repeating 2 s timer drives refreshes.
        QCOMPARE(rig.delegate->timer()->interval(), std::chrono::milliseconds(2000));
        QVERIFY(rig.delegate->timer()->repeats());
        level = 30;
        // Firing the timer by hand refreshes the model with the new level of 30.
        rig.delegate->timer()->fire();
        QCOMPARE(rig.controller().model().devices().at(kKeyboard)->batteryLevel(), std::optional<std::uint8_t>(30));

        rig.delegate->applicationWillTerminate();
        QVERIFY(!rig.delegate->timer());
        // After termination a mode change no longer rebuilds: mode 2 would give the first item an
        // image, but none appears.
        Settings::setAppMode(2);
        tavrin::Notifications::post(QString::fromLatin1(quenby::kModeChanged));
        QVERIFY(rig.menuBar().firstItem()->image() == std::nullopt);
    }

    void aWakeRefreshesTheControllerOnly()
    {
        AppRig rig;
        int level = 80;
        rig.accessories = [&level] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, std::uint8_t(level)) };
        };
        rig.launch();
        auto *view = qobject_cast<quenby::BaseView *>(rig.menuBar().firstItem()->views().first());
        const auto shown = view->device();

        level = 30;
        // Going to sleep does not refresh: the level stays at 80.
        emit rig.workspace.willSleep();
        QCOMPARE(rig.controller().model().devices().at(kKeyboard)->batteryLevel(), std::optional<std::uint8_t>(80));
        // Waking refreshes the controller's model right away.
        emit rig.workspace.didWake();
        QCOMPARE(rig.controller().model().devices().at(kKeyboard)->batteryLevel(), std::optional<std::uint8_t>(30));
        // No redraw check: the view keeps its record until the next tick.
        QCOMPARE(view->device(), shown);
        // The tick hands the view the refreshed record.
        rig.tick();
        QCOMPARE(view->device()->batteryLevel(), std::optional<std::uint8_t>(30));

        // After termination a wake no longer refreshes, so the level stays at 30 rather than 10.
        rig.delegate->applicationWillTerminate();
        level = 10;
        emit rig.workspace.didWake();
        QCOMPARE(rig.controller().model().devices().at(kKeyboard)->batteryLevel(), std::optional<std::uint8_t>(30));
    }

    // The program held up for longer than a Low Energy device may stay silent (a busy machine, a stopped
    // process): the device's record goes as stale, and the device, connected all along, is shown again by the
    // next refreshes, level and all.
    void aConnectedDeviceDroppedAsSilentComesBack()
    {
        AppRig rig;
        rig.addPeripheral(QStringLiteral("Pebble Mouse"), 40);
        rig.launch();
        rig.tick();
        QVERIFY(rig.identifiers().contains(kPeripheralSerial));

        // Advancing the rig's clock by 6 s makes the next tick treat the peripheral as silent.
        rig.clock.advance(6s);
        rig.tick();
        QVERIFY2(!rig.identifiers().contains(kPeripheralSerial), "the silence did not drop the device");
        // Two more ticks are needed before the peripheral is shown again with its level of 40.
        rig.tick();
        rig.tick();
        QVERIFY2(rig.identifiers().contains(kPeripheralSerial), qPrintable(rig.identifiers().join(u' ')));
        QCOMPARE(
            rig.controller().model().devices().at(kPeripheralSerial)->batteryLevel(), std::optional<std::uint8_t>(40));
    }

    void theAboutPanelsCopyrightSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("app");
        QTest::addColumn<std::optional<QString>>("copyright");
        QTest::newRow("German") << "de"
                                << "Quenby.app"
                                << std::optional<QString>(
                                       QStringLiteral("Copyright © 2026 Velmorn. Alle Rechte vorbehalten."));
        QTest::newRow("English") << "en"
                                 << "Quenby.app"
                                 << std::optional<QString>(
                                        QStringLiteral("Copyright © 2026 Velmorn. All rights reserved."));
        QTest::newRow("no copyright to translate") << "de"
                                                   << "NoCopyright.app" << std::optional<QString>();
    }
    void theAboutPanelsCopyrightSpeaksTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, app);
        QFETCH(std::optional<QString>, copyright);
        platform::Bundle::setPreferredLanguages({ language });
        // The bundle comes from the test data directory under the chosen language. Languages are
        // reset right after, so later tests are not affected.
        const auto info
            = quenby::AppDelegate::aboutInformation(platform::Bundle(QStringLiteral(QUENBY_TEST_DATA "/") + app));
        platform::Bundle::setPreferredLanguages({});
        QVERIFY(info);
        QCOMPARE((*info)[QStringLiteral("NSHumanReadableCopyright")].toString(), copyright);
        QCOMPARE((*info)[QStringLiteral("CFBundleName")].toString(), std::optional<QString>(QStringLiteral("Quenby")));
        if (!copyright)
            return;
        pirrow::About::show(info, QString());
        auto *about
            = dynamic_cast<pirrow::AboutViewController *>(pirrow::GradientDialog::shared().viewController().get());
        QVERIFY(about);
        QCOMPARE(about->lblCopyright()->stringValue(), *copyright);
        pirrow::GradientDialog::shared().window()->close();
        // Closing is confirmed by waiting until the shared dialog no longer holds a window.
        QTRY_VERIFY(!pirrow::GradientDialog::shared().window());
    }

    // The hint pictures the status bar large enough to read, on a wallpaper that sets it apart from the
    // dialog in either appearance (a light strip on a light dialog was lost).
    void theFirstStartPictureStandsOutOfTheDialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theFirstStartPictureStandsOutOfTheDialog()
    {
        QFETCH(bool, dark);
        // The appearance applies only while this object lives, so each data row draws the dialog
        // in its own look.
        platform::ui::ScopedAppearance look(
            dark ? platform::ui::Appearance::darkAqua() : platform::ui::Appearance::aqua());
        // Marking the app as not started yet makes launch show the first-start hint.
        AppRig rig([] {
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kWasStartedKey), false);
            Settings::reload();
        });
        rig.delegate->applicationDidFinishLaunching();
        const QPointer<platform::ui::Window> window = pirrow::GradientDialog::shared().window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        platform::MainQueue::drain();
        QCoreApplication::processEvents();

        // The tallest image view with an image is taken as the status bar picture.
        platform::ui::ImageView *scene = nullptr;
        for (auto *view : window->findChildren<platform::ui::ImageView *>())
            if (view->image() && (!scene || view->frame().size.height > scene->frame().size.height))
                scene = view;
        QVERIFY(scene);
        QVERIFY2(scene->frame().size.height >= 56, qPrintable(QString::number(scene->frame().size.height)));
        QVERIFY(scene->frame().size.width >= 300);

        const QImage shot = window->grab().toImage();
        // Widget points are mapped into the window and scaled by the shot's device pixel ratio
        // before the pixel is read.
        const auto lightness = [&](QWidget *widget, QPoint at) {
            return shot.pixelColor(widget->mapTo(window.data(), at) * shot.devicePixelRatio()).lightness();
        };
        // The dialog's own background beside the picture, the wallpaper at its foot, the bar at its top.
        const int dialog = lightness(scene, QPoint(-8, scene->height() / 2));
        const int wallpaper = lightness(scene, QPoint(scene->width() / 2, scene->height() - 6));
        const int bar = lightness(scene, QPoint(6, 12));
        // Both the wallpaper against the dialog and the bar against the wallpaper must differ in
        // lightness by at least 30.
        QVERIFY2(std::abs(wallpaper - dialog) >= 30, qPrintable(QStringLiteral("%1 %2").arg(wallpaper).arg(dialog)));
        QVERIFY2(std::abs(bar - wallpaper) >= 30, qPrintable(QStringLiteral("%1 %2").arg(bar).arg(wallpaper)));
        window->close();
        QTRY_VERIFY(!pirrow::GradientDialog::shared().window());
    }

    void theFirstStartHintShowsOnce()
    {
        AppRig rig([] {
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kWasStartedKey), false);
            Settings::reload();
        });
        rig.delegate->applicationDidFinishLaunching();
        const QPointer<platform::ui::Window> window = pirrow::GradientDialog::shared().window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Showing the hint stores kWasStartedKey as true.
        QVERIFY(platform::UserDefaults::standard().boolean(QString::fromLatin1(quenby::kWasStartedKey)));
        window->close();
        // Waits up to 5000 ms for the shared dialog to let go of the closed window.
        QVERIFY(QTest::qWaitFor([&] { return !pirrow::GradientDialog::shared().window(); }, 5000));

        // The next start.
        Settings::reload();
        // After reloading the stored flag, asking for the hint again shows no window.
        rig.delegate->showFirstStartHint();
        QVERIFY(!pirrow::GradientDialog::shared().window());
    }
};

QTEST_MAIN(AppDelegateTest)
#include "appdelegate_test.moc"
