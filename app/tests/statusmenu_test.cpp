/*
 * Tests the status menu that the app builds for its devices, driving it through AppRig. Each test
 * fills the rig with an internal battery, accessories, ignored devices or Sentrel's install state,
 * then launches it. It then opens the menu and compares the rows that describe() reports, or
 * clicks, highlights and renders them. Clicking a device row toggles it in Settings' ignored list,
 * which is saved to user defaults and drops the device from rig.identifiers(). The menu closes at
 * once but empties only after the main queue drains. Settings the launch must see are written in
 * the lambda passed to AppRig's constructor.
 */
#include "apptestsupport.h"
#include "quenby/appnotifications.h"
#include "quenby/customcontentview.h"
#include "quenby/doublebatteryviewcontroller.h"
#include "quenby/singlebatteryviewcontroller.h"
#include "quenby/statusdot.h"

#include <dorsk/sentrel.h>
#include <platform/core/plist.h>
#include <platform/ui/imageview.h>
#include <platform/ui/menu.h>
#include <platform/ui/textfield.h>
#include <tavrin/notifications.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace apptest;
using platform::ui::Menu;
using platform::ui::MenuItem;
using quenby::Settings;

namespace {
// Only the bundle's Contents folder is made; its presence under rig.applications is what these
// tests treat as an installed helper, turning the download row into "Start Sentrel".
void installSentrel(const QString &folder) { QDir().mkpath(folder + QStringLiteral("/Sentrel.app/Contents")); }

double luminance(const QColor &c)
{
    // sRGB linearisation of one channel in 0..1, as in WCAG relative luminance: 0.5 gives ((0.5 +
    // 0.055) / 1.055)^2.4 ≈ 0.214.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights sum to 1, so white gives 1 and black 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 to 21 and does not depend on argument order: white on black is (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Rows every expected menu ends with; "-" stands for a separator, as in the other expected lists.
const QStringList kTail { "-", "Contact", "Our other apps", "About Quenby", "-", "Quit" };

} // namespace

class StatusMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Titles are compared as English text, so the bundle's language is pinned before any test
    // runs.
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    // helper is one of "missing", "installed" or "running". Each expected device row is the name,
    // its level or levels, then "green" for shown or "red" for hidden.
    void rowsForDevicesBatteryAndHelper_data()
    {
        QTest::addColumn<bool>("accessories");
        QTest::addColumn<bool>("hasBattery");
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QStringList>("expected");
        const QStringList head { "Open Quenby", "-" };
        const QString hint = QStringLiteral("Click a device to show or hide it in the status bar (off)");
        const QString download = QStringLiteral("Get Sentrel for more devices…");
        // The battery is a device here too: its row is where it is hidden from the status bar.
        QTest::newRow("battery, no accessories: its row, not \"none\"")
            << false << true << QStringList() << "missing"
            << head + QStringList { hint, "Battery 69 % green", "-", download } + kTail;
        QTest::newRow("nothing at all") << false << false << QStringList() << "missing"
                                        << head + QStringList { "No devices found (off)", "-", download } + kTail;
        // Hiding the battery keeps its row and only turns its dot red, so it can be shown again
        // from the menu.
        QTest::newRow("battery hidden, no accessories: it can be shown again")
            << false << true << QStringList { kInternal } << "missing"
            << head + QStringList { hint, "Battery 69 % red", "-", download } + kTail;
        // The battery row comes first, then the accessories in alphabetical order.
        QTest::newRow("three accessories and the battery, by name") << true << true << QStringList() << "missing"
                                                                    << head
                + QStringList { hint, "Battery 69 % green", "AirPods Pro 70 % 60 % green", "Magic Keyboard 80 % green",
                      "Pebble Mouse 40 % green", "-", download }
                + kTail;
        // Hidden accessories stay listed; only the mouse, which is not ignored, keeps green.
        QTest::newRow("hidden accessories are listed with the red dot")
            << true << false << QStringList { kKeyboard, kPods } << "missing"
            << head
                + QStringList { hint, "AirPods Pro 70 % 60 % red", "Magic Keyboard 80 % red", "Pebble Mouse 40 % green",
                      "-", download }
                + kTail;
        // With the helper installed, the download row becomes "Start Sentrel"; with it running,
        // "Quit Sentrel".
        QTest::newRow("helper installed, not running")
            << false << false << QStringList() << "installed"
            << head + QStringList { "No devices found (off)", "-", "Start Sentrel" } + kTail;
        QTest::newRow("helper running") << false << false << QStringList() << "running"
                                        << head + QStringList { "No devices found (off)", "-", "Quit Sentrel" } + kTail;
    }
    void rowsForDevicesBatteryAndHelper()
    {
        QFETCH(bool, accessories);
        QFETCH(bool, hasBattery);
        QFETCH(QStringList, ignored);
        QFETCH(QString, helper);
        QFETCH(QStringList, expected);
        // Ignored devices are added inside the setup lambda so that Settings already holds them
        // when the rig starts.
        AppRig rig([&] {
            for (const QString &identifier : ignored)
                Settings::addIgnoredDevice(identifier);
        });
        if (hasBattery)
            rig.internal->battery = battery(69);
        if (accessories)
            rig.addThreeAccessories();
        // "running" passes this check too, so a running helper is also installed.
        if (helper != QStringLiteral("missing"))
            installSentrel(rig.applications.path());
        if (helper == QStringLiteral("running"))
            rig.workspace.setRunningApplications(
                { { 42, dorsk::Sentrel::bundleIdentifier, rig.applications.path() + "/Sentrel.app",
                    rig.applications.path() + "/Sentrel.app/Contents/MacOS/Sentrel" } });
        rig.launch();

        // describe() reads the rows present, so the menu is opened first.
        rig.delegate->menu()->open();
        QCOMPARE(describe(*rig.delegate), expected);
        QCOMPARE(rig.delegate->contactItem()->title(), QStringLiteral("Contact"));
    }

    // Rows of every kind name their devices as one line, whatever the names hold, in the order of the
    // names as shown.
    void rowsNameTheirDevicesOnOneLine()
    {
        // Names carry bidi controls, a newline, a tab and a line separator. Each row must still
        // show them as one line with single spaces, ordered by the names as shown.
        AppRig rig;
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("\u202BMagic\nKeyboard\u202C"), kKeyboard, 80),
                pair(QStringLiteral("AirPods\tPro\u2067"), kPods, 70, 60),
            };
        };
        rig.addPeripheral(QStringLiteral("\tPebble \u2028 Mouse\u200F"), 40);
        rig.launch();
        rig.delegate->menu()->open();
        // Only device rows end in a dot colour, so the filter drops the fixed rows.
        QCOMPARE(describe(*rig.delegate).filter(QRegularExpression(QStringLiteral(" (green|red)$"))),
            (QStringList { "AirPods Pro 70 % 60 % green", "Magic Keyboard 80 % green", "Pebble Mouse 40 % green" }));
    }

    // Each row pairs a menu title with the single URL that clicking it must open.
    void plainRowsRunTheirActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("opened");
        QTest::newRow("contact") << "Contact"
                                 << "https://velmorn.example/contact";
        QTest::newRow("other apps") << "Our other apps" << pirrowDeveloperPage();
        QTest::newRow("download") << "Get Sentrel for more devices…"
                                  << "https://sentrel.velmorn.example/";
    }
    void plainRowsRunTheirActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, opened);
        AppRig rig;
        rig.launch();
        Menu &menu = *rig.delegate->menu();
        menu.open();
        MenuItem *row = nullptr;
        // Without a break the last row with that title wins; QVERIFY fails if none matches.
        for (MenuItem *item : menu.items())
            if (item->title() == title)
                row = item;
        QVERIFY(row);
        menu.clickItem(row);
        // The click closes the menu at once, but its items are removed only once the main queue is
        // drained.
        QVERIFY(!menu.isOpen());
        platform::MainQueue::drain();
        QCOMPARE(menu.numberOfItems(), 0);
        QCOMPARE(rig.workspace.openedUrls().size(), 1);
        QCOMPARE(rig.workspace.openedUrls().first().toString(), opened);
    }

    void clickingARowHidesTheDeviceAndTheNextOpeningShowsIt()
    {
        AppRig rig;
        rig.internal->battery = battery(69);
        rig.addThreeAccessories();
        rig.launch();
        // Identifiers are in the status bar's order: pods, keyboard, mouse, internal battery.
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kKeyboard, kPeripheralSerial, kInternal }));
        Menu &menu = *rig.delegate->menu();

        menu.open();
        menu.clickItem(rowShowing(*rig.delegate, QStringLiteral("Magic Keyboard")));
        QCOMPARE(Settings::ignoredDevices(), QStringList { kKeyboard });
        // The ignored list is stored under kIgnoredDevicesKey as an array of the identifier
        // strings.
        QCOMPARE(platform::UserDefaults::standard().value(QString::fromLatin1(quenby::kIgnoredDevicesKey)),
            platform::Value(platform::Value::Array { platform::Value(kKeyboard) }));
        // The device leaves the status bar at the click, before the queue drains.
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kPeripheralSerial, kInternal }));
        platform::MainQueue::drain();
        QVERIFY(!menu.isOpen());
        QCOMPARE(menu.numberOfItems(), 0);
        // Draining also releases the row view controllers, so nothing of the closed menu remains.
        QVERIFY(rig.delegate->menuViewControllers().empty());

        // The next refreshes keep it hidden.
        rig.tick();
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kPeripheralSerial, kInternal }));

        menu.open();
        QVERIFY(describe(*rig.delegate).contains(QStringLiteral("Magic Keyboard 80 % red")));
        // A second click on the same row removes it from the ignored list.
        menu.clickItem(rowShowing(*rig.delegate, QStringLiteral("Magic Keyboard")));
        platform::MainQueue::drain();
        QVERIFY(Settings::ignoredDevices().isEmpty());
        // The keyboard returns to its old place, second, not to the end.
        QCOMPARE(rig.identifiers(), (QStringList { kPods, kKeyboard, kPeripheralSerial, kInternal }));
        menu.open();
        QVERIFY(describe(*rig.delegate).contains(QStringLiteral("Magic Keyboard 80 % green")));
    }

    void theBatteryRowStandsForInternal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the battery") << "Battery";
        QTest::newRow("a Low Energy device") << "Pebble Mouse";
        QTest::newRow("earbuds") << "AirPods Pro";
    }
    void theBatteryRowStandsForInternal()
    {
        QFETCH(QString, name);
        AppRig rig;
        rig.internal->battery = battery(69);
        rig.addThreeAccessories();
        rig.launch();
        // Maps the row's name to the identifier its click must hide: the battery row stands for
        // kInternal.
        const QString identifier = name == QStringLiteral("Battery") ? kInternal
            : name == QStringLiteral("Pebble Mouse")                 ? kPeripheralSerial
                                                                     : kPods;
        QList<qint64> clicks;
        QObject observer;
        // Records the integer carried by each kMenuBarItemClicked notification. A click must post
        // exactly one, with the identifier's hash.
        tavrin::Notifications::addObserver(&observer, QString::fromLatin1(quenby::kMenuBarItemClicked),
            [&](const platform::Notification &n) { clicks << *n.object.value()->toInteger(); });
        Menu &menu = *rig.delegate->menu();
        menu.open();
        menu.clickItem(rowShowing(*rig.delegate, name));
        QCOMPARE(clicks, QList<qint64> { quenby::identifierHash(identifier) });
        QCOMPARE(Settings::ignoredDevices(), QStringList { identifier });
        QVERIFY(!rig.identifiers().contains(identifier));
    }

    // Clicks whose object is missing, a string or a number matching no device must leave the
    // ignored list and the status bar unchanged.
    void aClickThatCarriesNoNumberChangesNothing_data()
    {
        QTest::addColumn<platform::NotificationObject>("object");
        QTest::newRow("no object") << platform::NotificationObject();
        QTest::newRow("a text") << platform::NotificationObject(platform::Value(kKeyboard));
        QTest::newRow("an unknown number") << platform::NotificationObject(platform::Value(qint64(12345)));
    }
    void aClickThatCarriesNoNumberChangesNothing()
    {
        QFETCH(platform::NotificationObject, object);
        AppRig rig;
        rig.addThreeAccessories();
        rig.launch();
        const QStringList before = rig.identifiers();
        tavrin::Notifications::postWithObject(QString::fromLatin1(quenby::kMenuBarItemClicked), object);
        QVERIFY(Settings::ignoredDevices().isEmpty());
        QCOMPARE(rig.identifiers(), before);
    }

    // The row's tag and action exist, and sending the action succeeds, yet nothing is hidden: the
    // toggle comes from clickItem, not from the row's action.
    void choosingADeviceRowAsAMenuActionChangesNothing()
    {
        AppRig rig;
        rig.addThreeAccessories();
        rig.launch();
        Menu &menu = *rig.delegate->menu();
        menu.open();
        MenuItem *row = rowShowing(*rig.delegate, QStringLiteral("Magic Keyboard"));
        QCOMPARE(row->tag(), quenby::identifierTag(kKeyboard));
        QVERIFY(row->sendAction());
        QVERIFY(Settings::ignoredDevices().isEmpty());
    }

    void theHighlightedRowTurnsWhite()
    {
        AppRig rig;
        rig.addThreeAccessories();
        rig.launch();
        Menu &menu = *rig.delegate->menu();
        menu.open();
        // View controllers follow the row order, so index 0 is the earbuds' double row and index 1
        // the keyboard's single row.
        auto *keyboard
            = dynamic_cast<quenby::SingleBatteryViewController *>(rig.delegate->menuViewControllers().at(1).get());
        auto *pods
            = dynamic_cast<quenby::DoubleBatteryViewController *>(rig.delegate->menuViewControllers().at(0).get());
        QVERIFY(keyboard && pods);
        // The icon is tinted red first, so white after highlighting shows the highlight overrides
        // any tint.
        pods->leftIcon()->setContentTintColor(platform::ui::Color::red());

        menu.highlightItem(rowShowing(*rig.delegate, QStringLiteral("AirPods Pro")));
        QCOMPARE(pods->nameField()->textColor(), platform::ui::Color::white());
        QCOMPARE(pods->left()->textColor(), platform::ui::Color::white());
        QCOMPARE(*pods->leftIcon()->contentTintColor(), platform::ui::Color::white());
        QCOMPARE(keyboard->nameField()->textColor(), platform::ui::Color::label());

        menu.highlightItem(rowShowing(*rig.delegate, QStringLiteral("Magic Keyboard")));
        QCOMPARE(keyboard->batteryField()->textColor(), platform::ui::Color::white());
        QCOMPARE(pods->nameField()->textColor(), platform::ui::Color::label());
        // Once unhighlighted, the icon tint becomes the label colour, not the red it had before.
        QCOMPARE(*pods->leftIcon()->contentTintColor(), platform::ui::Color::label());

        // nullptr clears the highlight from every row.
        menu.highlightItem(nullptr);
        QCOMPARE(keyboard->batteryField()->textColor(), platform::ui::Color::label());
    }

    void inADarkAppearanceRowsReadOnTheMenusBackground()
    {
        AppRig rig;
        platform::ui::ScopedAppearance dark(platform::ui::Appearance::darkAqua());
        // The shared system appearance is made to apply its palette so the QMenu turns dark. It is
        // switched off again at the end because later tests share it.
        platform::ui::SystemAppearance::instance().setAppliesPalette(true);
        rig.addThreeAccessories();
        rig.internal->battery = battery(69);
        rig.launch();
        Menu &menu = *rig.delegate->menu();
        // popUp shows a real window, so its palette can be read once it is exposed.
        menu.popUp(QPoint(100, 100));
        QMenu *shown = menu.presentedMenu();
        QVERIFY(shown && QTest::qWaitForWindowExposed(shown));
        const QColor background = shown->palette().color(QPalette::Window);
        // Confirms the menu really is dark before the contrast is measured against it.
        QVERIFY(background.lightnessF() < 0.5);
        int fields = 0;
        for (const auto &controller : rig.delegate->menuViewControllers()) {
            // Walks each row's view tree breadth-first, collecting every text field at any depth.
            QList<platform::ui::View *> pending { controller->view() };
            while (!pending.isEmpty()) {
                platform::ui::View *view = pending.takeFirst();
                pending.append(view->subviews());
                auto *field = qobject_cast<platform::ui::TextField *>(view);
                if (!field)
                    continue;
                ++fields;
                // The field's colour may depend on appearance, so it is resolved under the
                // appearance the field draws with.
                platform::ui::ScopedDrawingAppearance drawing(field->effectiveAppearance());
                const QColor text = field->textColor().toQColor();
                // 4.5:1 is the WCAG AA minimum for normal text.
                QVERIFY2(contrast(text, background) >= 4.5, qPrintable(field->stringValue()));
            }
        }
        // 9 fields: the battery's name and level (2), the earbuds' name and two levels (3), and
        // the keyboard's and mouse's name and level (2 each).
        QCOMPARE(fields, 2 + 3 + 2 + 2); // battery, pods, keyboard, mouse: name and level(s)
        menu.cancelTracking();
        platform::ui::SystemAppearance::instance().setAppliesPalette(false);
    }

    void theHighlightSpansTheMenu()
    {
        AppRig rig;
        rig.addThreeAccessories();
        rig.launch();
        Menu &menu = *rig.delegate->menu();
        menu.popUp(QPoint(100, 100));
        QMenu *shown = menu.presentedMenu();
        QVERIFY(shown && QTest::qWaitForWindowExposed(shown));
        MenuItem *row = rowShowing(*rig.delegate, QStringLiteral("Magic Keyboard"));
        QVERIFY(row);
        menu.highlightItem(row);
        auto *content = row->view();
        // The row is as wide as the menu's rows are, and so is the highlight behind its labels.
        const QRect rowRect = shown->actionGeometry(shown->actions().at(menu.items().indexOf(row)));
        QVERIFY(rowRect.width() > 0);
        QCOMPARE(int(std::lround(content->frame().width())), rowRect.width());
        const QImage pixels = content->grab().toImage();
        // Samples 3 pixels in from each side at mid-height: x = 3 and x = width - 4. Equal colours
        // that differ from the menu background mean the highlight fills the row to both ends.
        const QColor left = pixels.pixelColor(3, pixels.height() / 2);
        const QColor right = pixels.pixelColor(pixels.width() - 4, pixels.height() / 2);
        QCOMPARE(right, left);
        QVERIFY(left != shown->palette().color(QPalette::Window));
        menu.cancelTracking();
    }

    // A row is never blank: without a level it names the device and shows no value.
    void rowsWithoutTheirLevelsNameTheirDevices()
    {
        // A scoped defaults folder isolates Settings. It is reloaded on entry to read the empty
        // folder and at the end to read the restored one.
        platform::ScopedUserDefaultsDirectory defaults;
        Settings::reload();
        auto single = std::make_shared<quenby::SingleBatteryViewController>();
        auto keyboard = apptest::single(QStringLiteral("Magic Keyboard"), kKeyboard, 80);
        // A device with no level shows "-" in its level field while keeping its name.
        keyboard->setBatteryLevel(std::nullopt);
        single->setBattery(keyboard);
        single->view();
        single->update();
        QCOMPARE(single->nameField()->stringValue(), QStringLiteral("Magic Keyboard"));
        QCOMPARE(single->batteryField()->stringValue(), QStringLiteral("-"));

        auto computer = std::make_shared<quenby::SingleBatteryViewController>();
        // A default-constructed internal battery has no known level here, so its row reads
        // "Battery" and "-".
        ammerl::AppleInternalBattery unknown;
        computer->setInternalBattery(&unknown);
        computer->view();
        computer->update();
        QCOMPARE(computer->nameField()->stringValue(), QStringLiteral("Battery"));
        QCOMPARE(computer->batteryField()->stringValue(), QStringLiteral("-"));

        auto twin = std::make_shared<quenby::DoubleBatteryViewController>();
        // Only the second unit lacks a level. The first still reads "70 %" and its icon is still
        // drawn.
        twin->setBattery(pair(QStringLiteral("AirPods Pro"), kPods, 70, std::nullopt));
        twin->view();
        twin->update();
        QCOMPARE(twin->nameField()->stringValue(), QStringLiteral("AirPods Pro"));
        QCOMPARE(twin->left()->stringValue(), QStringLiteral("70 %"));
        QCOMPARE(twin->right()->stringValue(), QStringLiteral("-"));
        QVERIFY(twin->leftIcon()->image());
        Settings::reload();
    }

private:
    static QString pirrowDeveloperPage();
};

// The developer-page URL that the "Our other apps" row is expected to open.
QString StatusMenuTest::pirrowDeveloperPage()
{
    return QStringLiteral("https://apps.store.example/us/developer/velmorn/id1436815702");
}

// Creates the application object and runs each private slot above as a test.
QTEST_MAIN(StatusMenuTest)
#include "statusmenu_test.moc"
