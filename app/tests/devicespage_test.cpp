#include "../../platform/ui/tests/markupreaders.h"
#include "apptestsupport.h"
#include "quenby/contentviewcontroller.h"
#include "quenby/devicecell.h"
#include "quenby/devicesviewcontroller.h"
#include "quenby/nameviewcontroller.h"
#include "quenby/splitviewcontroller.h"
#include "quenby/windowcontroller.h"

#include <fennic/lowenergydevice.h>
#include <pirrow/gradientprogressview.h>
#include <platform/core/bluetoothaddress.h>
#include <platform/core/notificationcenter.h>
#include <platform/ui/recordingcontext.h>
#include <tavrin/stringextensions.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace apptest;

namespace {

QString text(const char *key) { return platform::localized(QStringLiteral("QuenbyApp"), QString::fromLatin1(key)); }

/// Counts "ModeChanged" while it lives.
struct ModeChangedCounter {
    int count = 0;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ModeChanged"), [this](const platform::Notification &) { ++count; });
    ~ModeChangedCounter() { platform::NotificationCenter::defaultCenter().removeObserver(token); }
};

int registrations(const quenby::IController &controller, const quenby::Observer *page)
{
    return int(std::count(controller.observers().begin(), controller.observers().end(), page));
}

quenby::DeviceCell *cellOf(const quenby::DevicesViewController &page, const QString &serial)
{
    for (auto *cell : page.cells())
        if (cell->device() && cell->device()->serial() == serial)
            return cell;
    return nullptr;
}

// The devices page of the main window, opened as the user opens it; null when there is none.
quenby::DevicesViewController *openedDevicesPage(AppRig &rig)
{
    rig.delegate->open();
    const quenby::WindowController *window = rig.delegate->windowController();
    if (!window)
        return nullptr;
    auto *page = dynamic_cast<quenby::DevicesViewController *>(
        window->contentViewController()->contentViewController()->currentViewController());
    platform::MainQueue::drain();
    return page;
}

// The lines of the grid's cells (their model lines), top to bottom.
QStringList lines(const quenby::DevicesViewController &page)
{
    QStringList shown;
    for (const auto *cell : page.cells())
        shown << cell->model()->text();
    return shown;
}

// The texts a status-item view draws.
QStringList drawnTexts(platform::ui::View &view)
{
    platform::ui::RecordingContext recorder;
    view.render(recorder);
    QStringList texts;
    for (const auto &call : recorder.calls())
        if (call.kind == platform::ui::DrawCall::Kind::text)
            texts << call.text;
    return texts;
}

} // namespace

class DevicesPageTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheDevicesByNameAfterEachRefresh()
    {
        AppRig rig;
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        platform::MainQueue::drain();
        QVERIFY(page.infoView()->isVisible());
        QVERIFY(!page.scrollView()->isVisible());

        rig.addThreeAccessories(80);
        rig.tick();
        rig.tick();
        platform::MainQueue::drain();
        QVERIFY(!page.infoView()->isVisible());
        QVERIFY(page.scrollView()->isVisible());
        const auto cells = page.cells();
        QCOMPARE(cells.size(), 3);
        QCOMPARE(lines(page),
            (QStringList {
                QStringLiteral("AirPods Pro"), QStringLiteral("Magic Keyboard"), QStringLiteral("Pebble Mouse") }));

        QVERIFY(cells[0]->progressViewUpper());
        QCOMPARE(cells[0]->progressViewUpper()->value(), 0.7);
        QCOMPARE(cells[0]->progressViewLower()->value(), 0.6);
        QVERIFY(!cells[1]->progressViewUpper());
        QCOMPARE(cells[1]->progressViewLower()->value(), 0.8);
        QCOMPARE(cells[1]->manufacturer()->text(), QStringLiteral("Apple Inc."));

        // A device that stops reporting its level shows an empty bar, not the last value.
        rig.accessories = [] {
            auto keyboard = single(QStringLiteral("Magic Keyboard"), kKeyboard, 50);
            keyboard->setBatteryLevel(std::nullopt);
            keyboard->setCharging(true);
            keyboard->setManufacturer(std::nullopt);
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { keyboard };
        };
        rig.tick();
        platform::MainQueue::drain();
        quenby::DeviceCell *keyboardCell = nullptr;
        for (auto *cell : page.cells())
            if (cell->device()->serial() == kKeyboard)
                keyboardCell = cell;
        QVERIFY(keyboardCell);
        QCOMPARE(keyboardCell->model()->text(), QStringLiteral("Magic Keyboard"));
        QCOMPARE(keyboardCell->progressViewLower()->value(), 0.0);
        QVERIFY(keyboardCell->isCharging());
        QCOMPARE(keyboardCell->manufacturer()->text(), text("UNKNOWN_MANUFACTURER"));
        QVERIFY(!keyboardCell->chargingBolt()->pixmap().isNull());

        // A Low Energy device without a model string.
        std::shared_ptr<fennic::LowEnergyDevice> mouse;
        for (const auto &[identifier, device] : rig.controller().model().devices())
            if (auto lowEnergy = std::dynamic_pointer_cast<fennic::LowEnergyDevice>(device))
                mouse = lowEnergy;
        QVERIFY(mouse);
        mouse->setModel(std::nullopt);
        page.refresh();
        platform::MainQueue::drain();
        const QStringList shown = lines(page);
        QVERIFY2(shown.contains(text("UNKNOWN_MODEL")), qPrintable(shown.join(u',')));
    }

    // A refresh that changes nothing a cell shows keeps its pictures and its place; a change of charging
    // makes only the bolt again, a change of palette every picture.
    void cellsKeepTheirPicturesUntilTheirDeviceChanges()
    {
        AppRig rig;
        rig.addThreeAccessories(80);
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        rig.tick();
        platform::MainQueue::drain();
        const auto cells = page.cells();
        QCOMPARE(cells.size(), 3);
        quenby::DeviceCell *keyboard = cellOf(page, kKeyboard);
        QVERIFY(keyboard);
        const auto pictures = [&] {
            QList<qint64> keys;
            for (auto *cell : page.cells())
                keys << cell->iconView()->pixmap().cacheKey() << cell->gearButton()->icon().cacheKey();
            keys << keyboard->chargingBolt()->pixmap().cacheKey();
            return keys;
        };
        const QList<qint64> before = pictures();
        const QRect keyboardPlace = keyboard->geometry();

        rig.tick();
        platform::MainQueue::drain();
        QCOMPARE(page.cells(), cells);
        QCOMPARE(pictures(), before);
        QCOMPARE(keyboard->geometry(), keyboardPlace);

        rig.accessories = [] {
            auto charging = single(QStringLiteral("Magic Keyboard"), kKeyboard, 80);
            charging->setCharging(true);
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { charging,
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60) };
        };
        rig.tick();
        platform::MainQueue::drain();
        QCOMPARE(page.cells(), cells);
        QVERIFY(!keyboard->chargingBolt()->pixmap().isNull());
        const QList<qint64> charging = pictures();
        QCOMPARE(charging.mid(0, before.size() - 1), before.mid(0, before.size() - 1));
        QVERIFY(charging.last() != before.last());

        QPalette palette = keyboard->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        keyboard->setPalette(palette);
        QVERIFY(keyboard->iconView()->pixmap().cacheKey() != before.at(cells.indexOf(keyboard) * 2));
        const QImage icon = keyboard->iconView()->pixmap().toImage();
        bool red = false;
        for (int y = 0; y < icon.height() && !red; ++y)
            for (int x = 0; x < icon.width() && !red; ++x)
                red = icon.pixelColor(x, y).alpha() == 255 && icon.pixelColor(x, y).red() == 255;
        QVERIFY(red);
    }

    void observesOnlyWhileShownAndOnce()
    {
        AppRig rig;
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        QCOMPARE(registrations(rig.controller(), &page), 0);
        page.show();
        page.hide();
        QCOMPARE(registrations(rig.controller(), &page), 0);
        page.show();
        QCOMPARE(registrations(rig.controller(), &page), 1);
    }

    void renameSheet_data()
    {
        QTest::addColumn<QString>("serial"); // the registry's
        QTest::addColumn<QString>("storedUnder"); // the key the name is stored under
        QTest::addColumn<QString>("stored"); // empty: no custom name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // the custom name afterwards
        QTest::addColumn<int>("posts");
        QTest::newRow("unchanged name") << kKeyboard << kKeyboard << "Desk"
                                        << "Desk"
                                        << "Desk" << 0;
        QTest::newRow("new name") << kKeyboard << kKeyboard << "Desk"
                                  << "Office"
                                  << "Office" << 1;
        QTest::newRow("cleared name") << kKeyboard << kKeyboard << "Desk"
                                      << ""
                                      << "" << 1;
        QTest::newRow("first name") << kKeyboard << kKeyboard << ""
                                    << "Desk"
                                    << "Desk" << 1;
        QTest::newRow("nothing typed, none stored") << kKeyboard << kKeyboard << ""
                                                    << ""
                                                    << "" << 1;
        // An earlier version stored the kernel-read device's name under its address; the sheet shows it, and
        // leaves it where it is when it is saved as shown.
        const QString address = QStringLiteral("3c:a6:f6:41:7e:02");
        QTest::newRow("unchanged name stored under the address") << address << address << "Desk"
                                                                 << "Desk"
                                                                 << "Desk" << 0;
        QTest::newRow("new name for one stored under the upper-case address") << address << address.toUpper() << "Desk"
                                                                              << "Office"
                                                                              << "Office" << 1;
    }
    void renameSheet()
    {
        QFETCH(QString, serial);
        QFETCH(QString, storedUnder);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, posts);
        using platform::Value;
        const QString namesKey = QString::fromLatin1(quenby::kCustomNamesKey);
        AppRig rig([&] {
            if (!stored.isEmpty())
                platform::UserDefaults::standard().set(
                    namesKey, Value(Value::Dictionary { { storedUnder, Value(stored) } }));
        });
        rig.accessories = [serial] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(
                QStringLiteral("Magic Keyboard"), serial, 50) };
        };
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        platform::MainQueue::drain();
        QCOMPARE(page.cells().size(), 1);

        ModeChangedCounter modeChanged;
        QPointer<quenby::NameViewController> sheet = page.cells().first()->gearClicked();
        QVERIFY(sheet);
        QCOMPARE(sheet->textField()->text(), stored);
        QVERIFY(!sheet->textField()->placeholderText().isEmpty());
        sheet->textField()->setText(typed);
        sheet->button()->click();
        QCOMPARE(modeChanged.count, posts);
        // What the file holds: the name left where it was, or stored under the device's identifier alone.
        const QString identifier = platform::BluetoothAddress::accessoryIdentifier(serial);
        Value::Dictionary file;
        if (posts == 0 && !stored.isEmpty())
            file[storedUnder] = Value(stored);
        else if (!expected.isEmpty())
            file[identifier] = Value(expected);
        QCOMPARE(platform::UserDefaults::standard().value(namesKey).value_or(Value(Value::Dictionary {})), Value(file));
        const std::optional<QString> name = expected.isEmpty() ? std::nullopt : std::optional<QString>(expected);
        QCOMPARE(quenby::Settings::customName(identifier), name);
        quenby::Settings::reload();
        QCOMPARE(quenby::Settings::customName(identifier), name);
        QVERIFY(!sheet || !sheet->isVisible());
    }

    // The grid shows the devices' names and makers as names are shown everywhere, as one line and in the
    // order of the names as shown; the rename sheet offers the user's name as it is shown and, left as it
    // is, leaves the stored name untouched.
    void namesShowAsOneLine()
    {
        const QString stored = QStringLiteral("Desk\r\n\u202Ekeyboard");
        AppRig rig([&stored] { quenby::Settings::setCustomName(kKeyboard, stored); });
        rig.accessories = [] {
            auto keyboard = single(QStringLiteral("Magic\nKeyboard \u202E2"), kKeyboard, 50);
            keyboard->setManufacturer(QStringLiteral("Apple\tInc.\u200F"));
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { keyboard,
                pair(QStringLiteral("AirPods\u2028Pro\u2069"), kPods, 70, 60) };
        };
        rig.addPeripheral(QStringLiteral("\tPebble\t\tMouse\u202C"), 40);
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        platform::MainQueue::drain();
        QCOMPARE(lines(page),
            (QStringList {
                QStringLiteral("AirPods Pro"), QStringLiteral("Magic Keyboard 2"), QStringLiteral("Pebble Mouse") }));
        QCOMPARE(cellOf(page, kKeyboard)->manufacturer()->text(), QStringLiteral("Apple Inc."));

        ModeChangedCounter modeChanged;
        QPointer<quenby::NameViewController> sheet = cellOf(page, kKeyboard)->gearClicked();
        QVERIFY(sheet);
        QCOMPARE(sheet->textField()->text(), QStringLiteral("Desk keyboard"));
        sheet->button()->click();
        QCOMPARE(modeChanged.count, 0);
        quenby::Settings::reload();
        QCOMPARE(quenby::Settings::customNames().value(kKeyboard), stored);
    }

    // A device's name and maker show in the grid as written, never as the rich text a label takes a tag
    // for: a one-unit and a two-unit device's cell alike.
    void namesShowAsWritten_data() { platform::ui::test::addNamesWithMarkup(); }
    void namesShowAsWritten()
    {
        QFETCH(QString, name);
        AppRig rig;
        rig.accessories = [&name] {
            auto keyboard = single(name, kKeyboard, 50);
            keyboard->setManufacturer(name);
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { keyboard, pair(name, kPods, 70, 60) };
        };
        rig.launch();
        quenby::DevicesViewController page;
        page.setController(&rig.controller());
        page.show();
        platform::MainQueue::drain();
        using platform::ui::test::shownByLabel;
        for (const QString &serial : { kKeyboard, kPods }) {
            const quenby::DeviceCell *cell = cellOf(page, serial);
            QVERIFY(cell);
            QCOMPARE(shownByLabel(cell->model()->text(), cell->model()->textFormat()), name);
        }
        const QLabel *maker = cellOf(page, kKeyboard)->manufacturer();
        QCOMPARE(shownByLabel(maker->text(), maker->textFormat()), name);
    }

    // A name as long as a Bluetooth name may be keeps its cell at the window's width: the other cells and
    // every gear stay in view, without scrolling sideways. The name is cut short and whole in the
    // tooltip, where it shows as written and wraps at its spaces.
    void longNamesKeepTheGridInTheWindow_data()
    {
        QTest::addColumn<QString>("which"); // the keyboard's name, the earbuds' name, the keyboard's maker
        const QString text = QStringLiteral("<b>Desk</b> keyboard with a very long name ")
                                 .repeated(10)
                                 .left(tavrin::StringExtensions::kMaxNameLength - 1)
            + u'.';
        QTest::addColumn<QString>("text");
        QTest::newRow("a one-level device's name") << "keyboard" << text;
        QTest::newRow("a two-level device's name") << "earbuds" << text;
        QTest::newRow("a maker's name") << "maker" << text;
        QTest::newRow("a name of one word") << "keyboard" << QString(tavrin::StringExtensions::kMaxNameLength, u'W');
    }
    void longNamesKeepTheGridInTheWindow()
    {
        QFETCH(QString, which);
        QFETCH(QString, text);
        QCOMPARE(tavrin::StringExtensions::displayName(text), text);
        AppRig rig;
        rig.accessories = [&] {
            auto keyboard = single(which == u"keyboard" ? text : QStringLiteral("Magic Keyboard"), kKeyboard, 50);
            if (which == u"maker")
                keyboard->setManufacturer(text);
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { keyboard,
                pair(which == u"earbuds" ? text : QStringLiteral("AirPods Pro"), kPods, 70, 60) };
        };
        rig.addPeripheral(QStringLiteral("Pebble Mouse"), 40);
        rig.launch();
        quenby::DevicesViewController *page = openedDevicesPage(rig);
        QVERIFY(page);
        QCoreApplication::processEvents();
        QCOMPARE(page->cells().size(), 3);

        const QWidget *viewport = page->scrollView()->viewport();
        QCOMPARE(page->scrollView()->horizontalScrollBar()->maximum(), 0);
        for (const quenby::DeviceCell *cell : page->cells()) {
            const QRect place(cell->mapTo(viewport, QPoint(0, 0)), cell->size());
            QVERIFY2(
                place.right() < viewport->width(), qPrintable(QStringLiteral("a cell %1 wide").arg(place.width())));
            const QRect gear(cell->gearButton()->mapTo(viewport, QPoint(0, 0)), cell->gearButton()->size());
            QVERIFY(viewport->rect().contains(gear));
        }
        const quenby::DeviceCell *cell = cellOf(*page, which == u"earbuds" ? kPods : kKeyboard);
        QVERIFY(cell);
        const QLabel *label = which == u"maker" ? cell->manufacturer() : cell->model();
        QCOMPARE(label->text(), text);
        QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(text));
        QCOMPARE(platform::ui::test::shownByLabel(label->toolTip()), text);
        // A tooltip wraps a long name; narrowed to its widest word, it breaks the lines where the plain
        // name would: between words, never inside one because its spaces would not break.
        using platform::ui::test::linesByLabel;
        const QFont font = QToolTip::font();
        const qreal width = platform::ui::test::widestWord(text, font);
        QCOMPARE(linesByLabel(label->toolTip(), font, width), linesByLabel(text, font, width, Qt::PlainText));
        // A name that fits has no tooltip of its own.
        QCOMPARE(cellOf(*page, kPeripheralSerial)->model()->toolTip(), QString());
    }

    // Every name stands on the side the interface reads from, whatever the direction of its own letters:
    // a Hebrew or an Arabic name no longer stands right among names standing left.
    void namesStandWhereTheInterfaceReadsFrom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("left");
        QTest::newRow("a Latin name, left to right") << "Desk Mouse" << Qt::LeftToRight << true;
        QTest::newRow("a Hebrew name, left to right") << "\u05E2\u05DB\u05D1\u05E8 2" << Qt::LeftToRight << true;
        QTest::newRow("an Arabic name, left to right") << "\u0641\u0623\u0631\u0629" << Qt::LeftToRight << true;
        QTest::newRow("a Latin name, right to left") << "Desk Mouse" << Qt::RightToLeft << false;
        QTest::newRow("a Hebrew name, right to left") << "\u05E2\u05DB\u05D1\u05E8 2" << Qt::RightToLeft << false;
    }
    void namesStandWhereTheInterfaceReadsFrom()
    {
        QFETCH(QString, name);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, left);
        AppRig rig;
        rig.accessories = [&] {
            auto keyboard = single(name, kKeyboard, 50);
            keyboard->setManufacturer(name);
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { keyboard };
        };
        rig.launch();
        quenby::DevicesViewController page;
        page.setLayoutDirection(direction);
        page.setController(&rig.controller());
        page.resize(640, 400);
        page.show();
        platform::MainQueue::drain();
        QCoreApplication::processEvents();
        const quenby::DeviceCell *cell = cellOf(page, kKeyboard);
        QVERIFY(cell);
        for (QLabel *label : { cell->model(), cell->manufacturer() }) {
            QCOMPARE(label->text(), name);
            // Where the label draws: the columns it inks on a white ground.
            QImage drawn(label->size(), QImage::Format_ARGB32);
            drawn.fill(Qt::white);
            label->render(&drawn, {}, {}, QWidget::DrawChildren);
            int first = drawn.width();
            int last = -1;
            for (int x = 0; x < drawn.width(); ++x)
                for (int y = 0; y < drawn.height(); ++y)
                    if (drawn.pixel(x, y) != qRgb(255, 255, 255)) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            QVERIFY2(last >= 0, "nothing drawn");
            QVERIFY2(last - first < drawn.width() / 3,
                qPrintable(QStringLiteral("%1 of %2").arg(last - first).arg(drawn.width())));
            QVERIFY2(left ? last < drawn.width() / 2 : first > drawn.width() / 2,
                qPrintable(QStringLiteral("drawn from %1 to %2 of %3").arg(first).arg(last).arg(drawn.width())));
        }
    }

    // A Low Energy device's line is its model: the Model Number it read, else its name, which follows the
    // device within a refresh when it is renamed, its Alias is cleared, or it is named only after its first
    // reading; the cells stand in the order of the names. Each row has a device of either kind beside a
    // keyboard of the registry.
    void lowEnergyLinesFollowTheirNames_data()
    {
        QTest::addColumn<QVariant>("plainFirst"); // the device without a Model Number; null: no name
        QTest::addColumn<QVariant>("plainThen");
        QTest::addColumn<QVariant>("numberedFirst"); // the device whose Model Number is "K380"
        QTest::addColumn<QVariant>("numberedThen");
        QTest::addColumn<QStringList>("before"); // the grid's lines
        QTest::addColumn<QStringList>("after");
        const QString unknown = platform::localized(QStringLiteral("Fennic"), QStringLiteral("UNKNOWN"));
        QTest::newRow("renamed") << QVariant(QStringLiteral("Pebble Mouse")) << QVariant(QStringLiteral("Arc Mouse"))
                                 << QVariant(QStringLiteral("Desk Keys")) << QVariant(QStringLiteral("Zed Keys"))
                                 << QStringList { "K380", "Magic Keyboard", "Pebble Mouse" }
                                 << QStringList { "Arc Mouse", "Magic Keyboard", "K380" };
        QTest::newRow("Alias cleared") << QVariant(QStringLiteral("Arc Mouse")) << QVariant()
                                       << QVariant(QStringLiteral("Desk Keys")) << QVariant()
                                       << QStringList { "Arc Mouse", "K380", "Magic Keyboard" }
                                       << QStringList { "K380", "Magic Keyboard", unknown };
        QTest::newRow("named after the battery")
            << QVariant() << QVariant(QStringLiteral("Arc Mouse")) << QVariant()
            << QVariant(QStringLiteral("Desk Keys")) << QStringList { "K380", "Magic Keyboard", unknown }
            << QStringList { "Arc Mouse", "K380", "Magic Keyboard" };
    }
    void lowEnergyLinesFollowTheirNames()
    {
        QFETCH(QVariant, plainFirst);
        QFETCH(QVariant, plainThen);
        QFETCH(QVariant, numberedFirst);
        QFETCH(QVariant, numberedThen);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QUuid numbered = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
        const QString numberedSerial = QStringLiteral("11111111-2222-3333-4444-555555555555");
        AppRig rig;
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> { single(
                QStringLiteral("Magic Keyboard"), kKeyboard, 80) };
        };
        const auto named = [](const QVariant &name) {
            return name.isNull() ? std::nullopt : std::optional<QString>(name.toString());
        };
        rig.central.addPeripheral(lowEnergyPeripheral(kPeripheral, named(plainFirst), 40));
        rig.central.addPeripheral(lowEnergyPeripheral(numbered, named(numberedFirst), 30, "K380"));
        rig.launch();
        quenby::DevicesViewController *page = openedDevicesPage(rig);
        QVERIFY(page);
        QCOMPARE(lines(*page), before);
        // Both batteries are read before anything changes.
        for (const auto &[serial, level] : { std::pair(kPeripheralSerial, 0.4), std::pair(numberedSerial, 0.3) }) {
            const quenby::DeviceCell *cell = cellOf(*page, serial);
            QVERIFY(cell);
            QCOMPARE(cell->progressViewLower()->value(), level);
        }

        rig.central.addPeripheral(lowEnergyPeripheral(kPeripheral, named(plainThen), 40));
        rig.central.addPeripheral(lowEnergyPeripheral(numbered, named(numberedThen), 30, "K380"));
        rig.tick();
        platform::MainQueue::drain();
        QCOMPARE(lines(*page), after);
    }

    // The grid is refreshed every two seconds while the user types a name.
    void theRenameSheetOutlivesRefreshes()
    {
        AppRig rig;
        rig.addThreeAccessories();
        rig.launch();
        quenby::DevicesViewController *page = openedDevicesPage(rig);
        QVERIFY(page);
        QPointer<quenby::WindowController> window = rig.delegate->windowController();
        QPointer<quenby::DeviceCell> cell = cellOf(*page, kKeyboard);
        QVERIFY(cell);

        QTest::mouseClick(cell->gearButton(), Qt::LeftButton);
        QPointer<quenby::NameViewController> sheet = window->findChild<quenby::NameViewController *>();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QTest::keyClicks(sheet->textField(), QStringLiteral("Office"));
        for (int i = 0; i < 3; ++i) {
            rig.tick();
            platform::MainQueue::drain();
        }
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->textField()->text(), QStringLiteral("Office"));
        // The cell was reused, not made anew.
        QCOMPARE(cellOf(*page, kKeyboard), cell.data());

        QTest::keyClicks(sheet->textField(), QStringLiteral(" keys"));
        QTest::mouseClick(sheet->button(), Qt::LeftButton);
        platform::MainQueue::drain();
        QVERIFY(!sheet || !sheet->isVisible());
        const QString name = QStringLiteral("Office keys");
        QCOMPARE(quenby::Settings::customNames().value(kKeyboard), name);
        const auto stored = platform::UserDefaults::standard().dictionary(QString::fromLatin1(quenby::kCustomNamesKey));
        QVERIFY(stored);
        QCOMPARE(stored->at(kKeyboard).toString(), std::optional<QString>(name));

        // The keyboard's status item shows the new name; the page keeps showing the device's own name.
        bool drawn = false;
        for (const auto &item : rig.menuBar().items())
            if (identifierOf(*item) == kKeyboard)
                for (auto *view : item->views())
                    drawn = drawn || drawnTexts(*view).contains(name);
        QVERIFY(drawn);
        rig.tick();
        platform::MainQueue::drain();
        QCOMPARE(cellOf(*page, kKeyboard)->model()->text(), QStringLiteral("Magic Keyboard"));
    }
};

QTEST_MAIN(DevicesPageTest)
#include "devicespage_test.moc"
