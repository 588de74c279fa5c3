/*
 * Exercises a shown settings page on a freshly launched application and checks that its mode
 * tiles, switches, threshold box, start-at-login switch and notification-permission button store
 * their settings, post ModeChanged where expected and follow the controller. Each slot builds a
 * PageRig, which installs an in-memory user notification center before the application launches,
 * so permission questions are answered by the test. ModeChangedCounter counts posts made after it
 * is created. AlertCatcher dismisses alerts and keeps their titles. AutoStartController wraps the
 * application's controller so the test can read and set start-at-login. Data-driven slots take
 * their rows from the matching *_data slot through QFETCH.
 */
#include "apptestsupport.h"
#include "quenby/modetileview.h"
#include "quenby/settingsviewcontroller.h"

#include <olvane/iautostartcontroller.h>
#include <pirrow/simpletileview.h>
#include <platform/core/notificationcenter.h>
#include <platform/core/timer.h>
#include <platform/desktop/memoryusernotificationcenter.h>
#include <platform/desktop/usernotificationcenter.h>
#include <platform/ui/alert.h>
#include <platform/ui/image.h>
#include <platform/ui/imageview.h>
#include <platform/ui/textfield.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace apptest;
using quenby::Settings;
using quenby::SettingsViewController;

namespace {

// The observer is registered when the counter is built and removed when it is destroyed, so only
// posts made while it lives are counted. The lambda captures this, so a copy would still increment
// the source object.
struct ModeChangedCounter {
    int count = 0;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ModeChanged"), [this](const platform::Notification &) { ++count; });
    ~ModeChangedCounter() { platform::NotificationCenter::defaultCenter().removeObserver(token); }
};

/// A shown settings page on a fresh application; notifications not yet allowed.
struct PageRig {
    // Declared before app so the in-memory center is in place when the application launches, and
    // destroyed only after the application and page.
    platform::MemoryUserNotificationCenter notifications;
    platform::ScopedUserNotificationCenter useNotifications { notifications };
    AppRig app;
    SettingsViewController page;
    // The settings callback goes to AppRig, and tests use it to store values the shown page must
    // already reflect. With battery false no internal battery is set, which is the desktop case.
    explicit PageRig(const std::function<void()> &settings = {}, bool battery = true)
        : app(settings)
    {
        if (battery)
            app.internal->battery = apptest::battery(80);
        app.launch();
        // The controller is set before show, and the main queue is drained afterwards, so queued
        // work has run before a test reads the page.
        page.setController(&app.controller());
        page.show();
        platform::MainQueue::drain();
    }
    // Reads the raw stored integer from user defaults, apart from Settings, so a test can check
    // the stored value and Settings::threshold() separately.
    std::uint8_t storedThreshold() const
    {
        return std::uint8_t(platform::UserDefaults::standard().integer(QString::fromLatin1(quenby::kThresholdKey)));
    }
};

using SwitchOf = QCheckBox *(SettingsViewController::*)() const;

/// Closes every alert that shows up while it lives and keeps their titles.
struct AlertCatcher {
    // Every 5 ms while the event loop runs, an active alert has its message text recorded and is
    // closed with the first button response. A click that opens an alert therefore does not wait
    // on input.
    QStringList titles;
    QTimer timer;
    AlertCatcher()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *alert = platform::ui::Alert::active()) {
                titles << alert->messageText();
                alert->done(platform::ui::Alert::kFirstButtonResponse);
            }
        });
        timer.start();
    }
};

/// Start at login as the test sees it.
class RecordingAutoStart final : public olvane::IAutoStartController {
public:
    // Every setter only changes the public flag, and taking over from the launcher does nothing,
    // so the flag shows exactly what the page asked for.
    bool isEnabled() const override { return enabled; }
    void takeOverFromLauncher() override { }
    void setEnabled(bool on) override { enabled = on; }
    void enable() override { enabled = true; }
    void disable() override { enabled = false; }
    bool enabled = false;
};

/// The application's controller with a start-at-login controller the test reads.
class AutoStartController final : public quenby::IController {
public:
    // Every member forwards to the wrapped controller except autoStart, which returns the public
    // recorder. The recorder is mutable because autoStart is const yet returns a writable
    // reference. The wrapped controller is held by reference and must outlive this object.
    explicit AutoStartController(quenby::IController &real)
        : m_real(real)
    {
    }
    ammerl::IInternalFinder &internalFinder() const override { return m_real.internalFinder(); }
    olvane::IAutoStartController &autoStart() const override { return start; }
    const std::vector<quenby::Observer *> &observers() const override { return m_real.observers(); }
    quenby::IDataModel &model() const override { return m_real.model(); }
    olvane::IMenuBarItemController &menuBar() const override { return m_real.menuBar(); }
    const ammerl::InternalBattery *internalBattery() const override { return m_real.internalBattery(); }
    const quenby::SampleRing &consumption() const override { return m_real.consumption(); }
    const quenby::SampleRing &acConsumption() const override { return m_real.acConsumption(); }
    double maxConsumption() const override { return m_real.maxConsumption(); }
    void refresh() override { m_real.refresh(); }
    void whenSourcesAnswered(std::function<void()> ready) override { m_real.whenSourcesAnswered(std::move(ready)); }
    void addObserver(quenby::Observer *observer) override { m_real.addObserver(observer); }
    void removeObserver(quenby::Observer *observer) override { m_real.removeObserver(observer); }
    mutable RecordingAutoStart start;

private:
    quenby::IController &m_real;
};

} // namespace

// Registers the member-function pointer type so it can be a QTest data column.
Q_DECLARE_METATYPE(SwitchOf)

namespace {

// Renders the tile's picture at scale 2.0, or returns an empty image when the picture has none.
// drawn() reports an empty image as not drawn.
QImage pictureOf(const quenby::ModeTileView *tile)
{
    const auto image = tile->picture()->image();
    return image ? image->bitmap(2.0) : QImage();
}

// More than one colour: something was drawn on the strip.
bool drawn(const QImage &image)
{
    // Converted to ARGB32 so pixel values compare in one format. Every pixel is checked against
    // the top-left one, so a uniform or zero-size image returns false.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) != pixels.pixel(0, 0))
                return true;
    return false;
}

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

private slots:
    // Tile index and mode are the same number in each row, in the order the tiles array lists
    // them.
    void tilesChooseTheDisplayMode_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("mode");
        QTest::newRow("compact") << 0 << 0;
        QTest::newRow("icon and text") << 1 << 1;
        QTest::newRow("app icon") << 2 << 2;
        QTest::newRow("vertical") << 3 << 3;
    }
    void tilesChooseTheDisplayMode()
    {
        QFETCH(int, tile);
        QFETCH(int, mode);
        // Start from a mode other than the one chosen.
        PageRig rig([mode] { Settings::setAppMode(mode == 1 ? 3 : 1); });
        pirrow::SimpleTileView *tiles[4]
            = { rig.page.tileCompact(), rig.page.tileIconAndText(), rig.page.tileAppIcon(), rig.page.tileVertical() };
        QVERIFY(tiles[mode == 1 ? 3 : 1]->isSelected());
        // Created after the rig, so posts made during launch and show are not counted.
        ModeChangedCounter changed;
        rig.page.tileClicked(tiles[tile]);
        QCOMPARE(changed.count, 1);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tiles[i]->isSelected(), i == tile);
        QCOMPARE(platform::UserDefaults::standard().integer(QString::fromLatin1(quenby::kAppModeKey)), mode);
        // Reloading re-reads user defaults, so the following check proves the mode was stored and
        // not only cached.
        Settings::reload();
        QCOMPARE(Settings::appMode(), mode);
        // The bar and level-colour switches are enabled only in compact mode, and the
        // vertical-colour switch only in vertical mode.
        QCOMPARE(rig.page.switchBars()->isEnabled(), mode == 0);
        QCOMPARE(rig.page.switchColored()->isEnabled(), mode == 0);
        QCOMPARE(rig.page.switchColoredVertical()->isEnabled(), mode == 3);
    }

    void eachTilePicturesItsModeWithACaption()
    {
        PageRig rig([] { Settings::setAppMode(1); });
        // qobject_cast yields null if a tile is not a ModeTileView, and the loop's QVERIFY stops
        // the test there.
        const quenby::ModeTileView *tiles[4] = { qobject_cast<quenby::ModeTileView *>(rig.page.tileCompact()),
            qobject_cast<quenby::ModeTileView *>(rig.page.tileIconAndText()),
            qobject_cast<quenby::ModeTileView *>(rig.page.tileAppIcon()),
            qobject_cast<quenby::ModeTileView *>(rig.page.tileVertical()) };
        QSet<QString> captions;
        QList<QImage> pictures;
        for (const auto *tile : tiles) {
            QVERIFY(tile);
            const QString caption = tile->caption()->stringValue();
            QVERIFY(!caption.isEmpty());
            captions << caption;
            const QImage picture = pictureOf(tile);
            QVERIFY(drawn(picture));
            for (const QImage &other : std::as_const(pictures))
                QVERIFY(picture != other);
            pictures << picture;
            // Picture and caption lie inside the tile, the picture above the caption.
            const auto frame = tile->picture()->frame();
            // The picture must lie inside the tile bounds. Requiring its minY at or above the
            // caption's maxY puts it above the caption in coordinates that grow upward.
            QVERIFY(frame.minX() >= 0 && frame.maxX() <= tile->bounds().maxX() && frame.maxY() <= tile->bounds().maxY());
            QVERIFY(tile->picture()->frame().minY() >= tile->caption()->frame().maxY());
            QVERIFY(!tile->picture()->imageRect().isEmpty());
            // The strip has an edge of its own, so a light bar does not melt into a light tile.
            const QColor edge = picture.pixelColor(picture.width() / 2, 1);
            const QColor inside = picture.pixelColor(6, picture.height() / 2);
            QVERIFY2(std::abs(edge.lightness() - inside.lightness()) >= 15, qPrintable(caption));
        }
        QCOMPARE(captions.size(), 4);
        // The application icon alone is the narrowest status bar.
        for (int mode : { 0, 1, 3 })
            QVERIFY(pictures[2].width() < pictures[mode].width());
        // Drawing the other modes neither changed nor stored the chosen one.
        QCOMPARE(Settings::appMode(), 1);
        QCOMPARE(platform::UserDefaults::standard().integer(QString::fromLatin1(quenby::kAppModeKey)), 1);
    }

    void thePicturesFollowTheLookSwitches()
    {
        PageRig rig;
        auto *compact = qobject_cast<quenby::ModeTileView *>(rig.page.tileCompact());
        auto *appIcon = qobject_cast<quenby::ModeTileView *>(rig.page.tileAppIcon());
        const QImage compactBefore = pictureOf(compact), appIconBefore = pictureOf(appIcon);
        // Toggling bars must redraw the compact picture and leave the app-icon picture unchanged.
        rig.page.switchBars()->click();
        QVERIFY(pictureOf(compact) != compactBefore);
        QCOMPARE(pictureOf(appIcon), appIconBefore);
    }

    void switchesWriteTheirSetting_data()
    {
        QTest::addColumn<SwitchOf>("control");
        QTest::addColumn<QString>("key");
        // Expected ModeChanged posts per click. The imperial and notification switches post none.
        QTest::addColumn<int>("posts");
        QTest::newRow("bars") << &SettingsViewController::switchBars << quenby::kBarModeKey << 1;
        QTest::newRow("level colours") << &SettingsViewController::switchColored << quenby::kUseLevelColorsKey << 1;
        QTest::newRow("vertical colours")
            << &SettingsViewController::switchColoredVertical << "UseVerticalColorsKey" << 1;
        QTest::newRow("single item") << &SettingsViewController::singleItem << quenby::kSingleItemKey << 1;
        QTest::newRow("imperial") << &SettingsViewController::switchImperial << quenby::kImperialKey << 0;
        QTest::newRow("notifications") << &SettingsViewController::batteryAlert << quenby::kEnableNotificationsKey << 0;
    }
    void switchesWriteTheirSetting()
    {
        QFETCH(SwitchOf, control);
        QFETCH(QString, key);
        QFETCH(int, posts);
        PageRig rig;
        QCheckBox *box = (rig.page.*control)();
        const bool before = box->isChecked();
        // Before any click, the stored value must match the box's shown state.
        QCOMPARE(platform::UserDefaults::standard().boolean(key), before);
        ModeChangedCounter changed;
        // Some switches are enabled only in certain modes, and a click on a disabled box does
        // nothing, so the box is enabled first.
        box->setEnabled(true);
        box->click();
        QCOMPARE(platform::UserDefaults::standard().boolean(key), !before);
        QCOMPARE(changed.count, posts);
        // A second click restores the stored value, and the post count doubles.
        box->click();
        QCOMPARE(platform::UserDefaults::standard().boolean(key), before);
        QCOMPARE(changed.count, 2 * posts);
    }

    void thresholdSegments_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("threshold");
        QTest::newRow("lowest") << 0 << 10;
        QTest::newRow("fifth") << 4 << 30;
        // The last row uses the page's segment count, so it tracks kThresholdSegments.
        QTest::newRow("highest") << SettingsViewController::kThresholdSegments - 1 << 50;
    }
    void thresholdSegments()
    {
        QFETCH(int, segment);
        QFETCH(int, threshold);
        PageRig rig;
        ModeChangedCounter changed;
        // setCurrentIndex does not emit activated, which QComboBox emits only on user interaction,
        // so the signal is emitted by hand to reach the page's handler.
        rig.page.thresholds()->setCurrentIndex(segment);
        emit rig.page.thresholds()->activated(segment);
        QCOMPARE(int(rig.storedThreshold()), threshold);
        QCOMPARE(int(Settings::threshold()), threshold);
        // A threshold change posts no ModeChanged.
        QCOMPARE(changed.count, 0);
    }

    void storedThresholdSelectsItsSegment_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("segment");
        QTest::newRow("20") << 20 << 2;
        QTest::newRow("25") << 25 << 3;
        // A stored 5 is below the lowest segment and falls back to segment 0.
        QTest::newRow("below every segment") << 5 << 0;
    }
    void storedThresholdSelectsItsSegment()
    {
        QFETCH(int, stored);
        QFETCH(int, segment);
        PageRig rig([stored] { Settings::setThreshold(std::uint8_t(stored)); });
        QCOMPARE(rig.page.thresholds()->currentIndex(), segment);
    }

    void imperialRowFollowsTheBattery_data()
    {
        QTest::addColumn<bool>("battery");
        QTest::newRow("laptop") << true;
        QTest::newRow("desktop") << false;
    }
    void imperialRowFollowsTheBattery()
    {
        QFETCH(bool, battery);
        PageRig rig({}, battery);
        // Hides and shows the page again, then checks that the switch, label and separator of the
        // imperial row are visible only when a battery was set.
        rig.page.hide();
        rig.page.show();
        QCOMPARE(rig.page.switchImperial()->isVisible(), battery);
        QCOMPARE(rig.page.labelImperial()->isVisible(), battery);
        QCOMPARE(rig.page.lineImperial()->isVisible(), battery);
    }

    // The imperial switch has a label of its own; it must read like the other switches: box at their x, its
    // text right of the box, and a click on the text flips it and stores the choice.
    void imperialRowReadsLikeTheOtherSwitches()
    {
        PageRig rig;
        // A fixed size and a wait for exposure give laid-out widget positions before mapTo is
        // read.
        rig.page.resize(820, 560);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
        QCheckBox *box = rig.page.switchImperial();
        QLabel *label = rig.page.labelImperial();
        // The x of the notification switch serves as the column that the imperial box must share.
        const int column = rig.page.batteryAlert()->mapTo(&rig.page, QPoint(0, 0)).x();
        QCOMPARE(box->mapTo(&rig.page, QPoint(0, 0)).x(), column);
        // The label must begin at or right of the box's right edge.
        QVERIFY(label->mapTo(&rig.page, QPoint(0, 0)).x() >= box->mapTo(&rig.page, QPoint(box->width(), 0)).x());
        const bool before = Settings::imperial();
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(box->isChecked(), !before);
        QCOMPARE(platform::UserDefaults::standard().boolean(QString::fromLatin1(quenby::kImperialKey)), !before);
        // The button asking for notifications is a button, not a bar across the page.
        QVERIFY2(rig.page.authorizeButton()->width() < rig.page.width() / 2,
            qPrintable(QString::number(rig.page.authorizeButton()->width())));
    }

    void startAtLoginGoesToTheController()
    {
        PageRig rig;
        AutoStartController controller(rig.app.controller());
        // The recorder starts enabled. Hiding and showing the page under the wrapper then makes
        // the switch show it checked.
        controller.start.enabled = true;
        rig.page.setController(&controller);
        rig.page.hide();
        rig.page.show();
        QVERIFY(rig.page.switchAutoLogin()->isChecked());
        rig.page.switchAutoLogin()->click();
        QVERIFY(!controller.start.enabled);
        // The switch follows what the controller reports, not what was clicked.
        controller.start.enabled = true;
        // updateControls re-reads the controller, so the switch shows the value set behind its
        // back.
        rig.page.updateControls();
        QVERIFY(rig.page.switchAutoLogin()->isChecked());
        // The page is pointed back at the application's controller before the wrapper, declared
        // after the rig, is destroyed.
        rig.page.setController(&rig.app.controller());
    }

    void permissionRequest_data()
    {
        QTest::addColumn<bool>("grants");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("settingsOpened");
        // Granted means no alert and a hidden button. Refused means an alert and nothing opened.
        // Failed means an alert and one URL opened through the workspace.
        QTest::newRow("granted") << true << false << false << 0;
        QTest::newRow("refused") << false << false << true << 0;
        QTest::newRow("failed") << false << true << true << 1;
    }
    void permissionRequest()
    {
        QFETCH(bool, grants);
        QFETCH(bool, fails);
        QFETCH(bool, alert);
        QFETCH(int, settingsOpened);
        PageRig rig;
        rig.notifications.setUserGrants(grants);
        if (grants)
            rig.notifications.setAlertStyle(platform::AlertStyle::Banner);
        if (fails)
            rig.notifications.setAuthorizationError(platform::UserNotificationError { QStringLiteral("denied"), {} });
        const bool notificationsBefore = Settings::enableNotifications();
        // Created before the click so an alert raised by it is caught.
        AlertCatcher catcher;
        rig.page.authorizeButton()->click();
        // Drains the main queue so the permission answer is handled before the checks.
        platform::MainQueue::drain();
        QCOMPARE(catcher.titles.isEmpty(), !alert);
        if (alert)
            QCOMPARE(catcher.titles,
                QStringList { platform::localized(QStringLiteral("QuenbyApp"), QStringLiteral("PERMISSIONS_TITLE")) });
        QCOMPARE(rig.app.workspace.openedUrls().size(), settingsOpened);
        QCOMPARE(rig.page.authorizeButton()->isVisible(), !grants);
        // No outcome changes the stored notification setting.
        QCOMPARE(Settings::enableNotifications(), notificationsBefore);
    }

    void authorizeButtonFollowsThePermissionWhileShown()
    {
        PageRig rig;
        // The rig does not allow notifications, so the button starts visible, and a valid timer
        // runs while the page is shown.
        QVERIFY(rig.page.authorizeButton()->isVisible());
        QVERIFY(rig.page.timer() && rig.page.timer()->isValid());
        rig.notifications.setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
        rig.notifications.setAlertStyle(platform::AlertStyle::Banner);
        // Fires the timer directly, and then drains, so the page re-checks permission without
        // waiting for the timer's interval.
        rig.page.timer()->fire();
        platform::MainQueue::drain();
        QVERIFY(!rig.page.authorizeButton()->isVisible());
        rig.page.hide();
        // Hiding the page clears its timer.
        QVERIFY(!rig.page.timer());
    }
};

QTEST_MAIN(SettingsPageTest)
#include "settingspage_test.moc"
