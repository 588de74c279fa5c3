/*
 * Tests both start-at-login controllers against in-memory login items, workspace and distributed
 * notification center, each installed by a scoped guard in Fixture for one test.
 * LoginItemAutoStartController is checked on how it reads launcher jobs and on posting a kill
 * request to a launcher running in this session. MainAppAutoStartController is checked on
 * switching a service, on opening System Settings while approval is due, and on moving an enabled
 * launcher item over to the main app. The in-memory login items log each call as a string, so rows
 * compare the exact calls made. makeAutoStartController is checked to pick the family by system
 * version.
 */
#include "olvane/autostartcontrollerfactory.h"
#include "olvane/loginitemautostartcontroller.h"
#include "olvane/mainappautostartcontroller.h"
#include "platform/core/systemversion.h"
#include "platform/desktop/memorydistributednotificationcenter.h"
#include "platform/desktop/memoryloginitems.h"
#include "platform/desktop/memoryworkspace.h"

#include <QTest>

using olvane::LoginItemAutoStartController;
using olvane::MainAppAutoStartController;
using platform::DistributedNotification;
using platform::LoginService;
using platform::LoginServiceStatus;
using platform::RunningApplication;
using platform::Value;

namespace {
const QString kMainId = QStringLiteral("com.velmorn.quenby");
const QString kLauncherId = QStringLiteral("com.velmorn.quenbylauncher");

// When onDemand is not given, OnDemand is left out entirely, which the controller treats
// differently from a stored false.
Value job(const Value &label, std::optional<Value> onDemand)
{
    Value::Dictionary d { { QStringLiteral("Label"), label } };
    if (onDemand)
        d[QStringLiteral("OnDemand")] = *onDemand;
    return Value(d);
}

// Every running application shares pid 100 and the same paths, and only the identifier varies.
RunningApplication app(std::optional<QString> identifier)
{
    return { 100, std::move(identifier), QStringLiteral("/x/Some.app"),
        QStringLiteral("/x/Some.app/Contents/MacOS/Some") };
}

// Every stand-in the controllers touch, in memory, installed for one test.
struct Fixture {
    platform::MemoryLoginItems items;
    platform::ScopedLoginItems itemsGuard { items };
    platform::MemoryWorkspace workspace;
    platform::ScopedWorkspace workspaceGuard { workspace };
    platform::MemoryDistributedNotificationCenter center;
    platform::ScopedDistributedNotificationCenter centerGuard { center };
};
}

// Lets std::optional<Value> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<Value>)

class AutoStartControllerTest : public QObject {
    Q_OBJECT
private slots:
    void launcherJobDecides_data()
    {
        QTest::addColumn<std::optional<Value>>("jobs");
        QTest::addColumn<bool>("enabled");
        const Value yes(true);
        const auto list
            = [](std::initializer_list<Value> jobs) { return std::optional<Value>(Value(Value::Array(jobs))); };
        QTest::newRow("no job list") << std::optional<Value>() << false;
        QTest::newRow("not a list") << std::optional<Value>(Value(42)) << false;
        // One bad element makes jobDictionaries give nothing, even though the first job alone
        // would read as on.
        QTest::newRow("a job that is not a dictionary spoils the list")
            << list({ job(kLauncherId, yes), Value("stray") }) << false;
        QTest::newRow("empty") << list({}) << false;
        QTest::newRow("exact label, on") << list({ job(kLauncherId, yes) }) << true;
        QTest::newRow("exact label, off") << list({ job(kLauncherId, Value(false)) }) << false;
        // This matches because the label contains the launcher identifier.
        QTest::newRow("longer label containing the launcher")
            << list({ job("application.com.velmorn.quenbylauncher.1234.5678", yes) }) << true;
        // The main identifier lies inside the launcher's identifier, but the label has to contain
        // the launcher's identifier, not the reverse.
        QTest::newRow("label inside the launcher's identifier") << list({ job(kMainId, yes) }) << false;
        QTest::newRow("different case") << list({ job("com.velmorn.QuenbyLauncher", yes) }) << false;
        // The first job whose label contains the launcher decides. Without OnDemand it reads as
        // off, and the enabled job after it is never seen.
        QTest::newRow("first match without OnDemand decides")
            << list({ job(kLauncherId, std::nullopt), job(kLauncherId + ".2", yes) }) << false;
        // The text "true" is not a boolean, so it reads as off.
        QTest::newRow("first match with a text OnDemand decides")
            << list({ job(kLauncherId, Value("true")), job(kLauncherId, yes) }) << false;
        // Numbers go through toBool: 1 reads as on and 2 as off.
        QTest::newRow("OnDemand as number one") << list({ job(kLauncherId, Value(1)) }) << true;
        QTest::newRow("OnDemand as number two") << list({ job(kLauncherId, Value(2)) }) << false;
        // A job whose Label is not text is skipped rather than matched.
        QTest::newRow("label that is no text is skipped")
            << list({ job(Value(7), Value(false)), job(kLauncherId, yes) }) << true;
        QTest::newRow("job without label is skipped")
            << list({ Value(Value::Dictionary { { "OnDemand", Value(false) } }), job(kLauncherId, yes) }) << true;
        QTest::newRow("other jobs only") << list({ job("org.example.tool", yes) }) << false;
    }

    void launcherJobDecides()
    {
        QFETCH(std::optional<Value>, jobs);
        QFETCH(bool, enabled);
        Fixture f;
        f.items.setJobDictionaries(jobs);
        QCOMPARE(LoginItemAutoStartController(kMainId, kLauncherId).isEnabled(), enabled);
    }

    // Both families switched through every entry point; "isEnabled" read back through the controller.
    void switching_data()
    {
        QTest::addColumn<bool>("mainFamily");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("enabledAfter");
        // Statuses travel through the table as ints and are cast back in switching.
        const auto NR = int(LoginServiceStatus::NotRegistered);
        const auto EN = int(LoginServiceStatus::Enabled);
        const auto RA = int(LoginServiceStatus::RequiresApproval);
        // The in-memory items log a launcher switch in this form.
        const QString on = "setLoginItemEnabled com.velmorn.quenbylauncher true";
        const QString off = "setLoginItemEnabled com.velmorn.quenbylauncher false";
        QTest::newRow("launcher: enable") << false << NR << "enable" << QStringList { on } << true;
        QTest::newRow("launcher: disable") << false << EN << "disable" << QStringList { off } << false;
        QTest::newRow("launcher: set on") << false << NR << "setEnabled(true)" << QStringList { on } << true;
        QTest::newRow("launcher: set off") << false << EN << "setEnabled(false)" << QStringList { off } << false;
        // Turning on what is already on still makes the call.
        QTest::newRow("launcher: set on twice") << false << EN << "setEnabled(true)" << QStringList { on } << true;
        QTest::newRow("main: enable") << true << NR << "enable" << QStringList { "register main" } << true;
        QTest::newRow("main: disable") << true << EN << "disable" << QStringList { "unregister main" } << false;
        QTest::newRow("main: set on") << true << NR << "setEnabled(true)" << QStringList { "register main" } << true;
        QTest::newRow("main: set off") << true << EN << "setEnabled(false)" << QStringList { "unregister main" }
                                       << false;
        // While approval is due, setEnabled only opens System Settings, whichever way it is asked
        // to switch.
        QTest::newRow("main: set off while approval is due")
            << true << RA << "setEnabled(false)" << QStringList { "openSystemSettingsLoginItems" } << false;
        QTest::newRow("main: set on while approval is due")
            << true << RA << "setEnabled(true)" << QStringList { "openSystemSettingsLoginItems" } << false;
        // enable and disable skip the approval check and call register or unregister directly, yet
        // isEnabled still reads false afterwards.
        QTest::newRow("main: enable does not look at approval")
            << true << RA << "enable" << QStringList { "register main" } << false;
        QTest::newRow("main: disable does not look at approval")
            << true << RA << "disable" << QStringList { "unregister main" } << false;
    }

    void switching()
    {
        QFETCH(bool, mainFamily);
        QFETCH(int, before);
        QFETCH(QString, operation);
        QFETCH(QStringList, calls);
        QFETCH(bool, enabledAfter);
        Fixture f;
        std::unique_ptr<olvane::IAutoStartController> controller;
        if (mainFamily) {
            f.items.setStatus(LoginService::mainApp(), LoginServiceStatus(before));
            controller = std::make_unique<MainAppAutoStartController>(kLauncherId, LoginService::mainApp());
        } else {
            // The launcher family knows only on or off, so any status but Enabled means off.
            // clearCalls then drops this set-up call, leaving only the operation's calls to
            // compare.
            f.items.setLoginItemEnabled(kLauncherId, LoginServiceStatus(before) == LoginServiceStatus::Enabled);
            f.items.clearCalls();
            controller = std::make_unique<LoginItemAutoStartController>(kMainId, kLauncherId);
        }
        // Checks that the starting state reads back before anything is switched.
        QCOMPARE(controller->isEnabled(), LoginServiceStatus(before) == LoginServiceStatus::Enabled);

        if (operation == "enable")
            controller->enable();
        else if (operation == "disable")
            controller->disable();
        else
            controller->setEnabled(operation == "setEnabled(true)");
        QCOMPARE(f.items.calls(), calls);
        QCOMPARE(controller->isEnabled(), enabledAfter);
    }

    // A register error and a NotFound status neither stop nor skip later calls, and each attempt
    // is still made and logged.
    void failuresAreDropped()
    {
        Fixture f;
        MainAppAutoStartController controller(kLauncherId, LoginService::mainApp());
        f.items.setRegisterError(LoginService::mainApp(), QStringLiteral("refused"));
        controller.setEnabled(true);
        controller.enable();
        QVERIFY(!controller.isEnabled());
        f.items.setStatus(LoginService::mainApp(), LoginServiceStatus::NotFound);
        controller.setEnabled(false);
        QCOMPARE(f.items.calls(), (QStringList { "register main", "register main", "unregister main" }));
    }

    // The switch acts on mainItem; whether start at login is on is always the application's own service.
    void enabledIsTheApplicationsOwnService()
    {
        Fixture f;
        const LoginService other = LoginService::loginItem(QStringLiteral("com.example.other"));
        MainAppAutoStartController controller(other);
        // mainItem may be any service, not only the application's own.
        QCOMPARE(controller.mainItem(), other);
        controller.enable();
        QCOMPARE(f.items.status(other), LoginServiceStatus::Enabled);
        // isEnabled reads LoginService::mainApp(), not mainItem, so enabling the other service
        // does not count.
        QVERIFY(!controller.isEnabled());
        f.items.setStatus(LoginService::mainApp(), LoginServiceStatus::Enabled);
        QVERIFY(controller.isEnabled());
        // setMainItem changes the service that enable and disable act on.
        controller.setMainItem(LoginService::mainApp());
        controller.disable();
        QVERIFY(!controller.isEnabled());
    }

    void handOverFromThirteenOn_data()
    {
        QTest::addColumn<bool>("hasStarter");
        QTest::addColumn<int>("launcherStatus");
        QTest::addColumn<QString>("unregisterError");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("mainEnabled");
        // An enabled launcher is unregistered first, and then the main app is registered.
        const QStringList moved { "unregister com.velmorn.quenbylauncher", "register main" };
        QTest::newRow("enabled launcher moves over") << true << int(LoginServiceStatus::Enabled) << "" << moved << true;
        // The unregister error is ignored, and the main app is still registered.
        QTest::newRow("registration follows a failed unregistration")
            << true << int(LoginServiceStatus::Enabled) << "busy" << moved << true;
        QTest::newRow("launcher not registered")
            << true << int(LoginServiceStatus::NotRegistered) << "" << QStringList() << false;
        // Only an Enabled launcher moves over, and any other status leaves both services
        // untouched.
        QTest::newRow("launcher awaiting approval")
            << true << int(LoginServiceStatus::RequiresApproval) << "" << QStringList() << false;
        QTest::newRow("launcher not found")
            << true << int(LoginServiceStatus::NotFound) << "" << QStringList() << false;
        // Without a starter identifier there is no launcher to look up, even though one is enabled
        // and running.
        QTest::newRow("no launcher to move")
            << false << int(LoginServiceStatus::Enabled) << "" << QStringList() << false;
    }

    void handOverFromThirteenOn()
    {
        QFETCH(bool, hasStarter);
        QFETCH(int, launcherStatus);
        QFETCH(QString, unregisterError);
        QFETCH(QStringList, calls);
        QFETCH(bool, mainEnabled);
        Fixture f;
        const LoginService launcher = LoginService::loginItem(kLauncherId);
        f.items.setStatus(launcher, LoginServiceStatus(launcherStatus));
        f.items.setUnregisterError(launcher, unregisterError);
        // The launcher runs here, but the main family never posts to it, so posted must stay
        // empty.
        f.workspace.setRunningApplications({ app(kLauncherId) });
        // The second constructor leaves starterIdentifier empty.
        auto controller = hasStarter ? MainAppAutoStartController(kLauncherId, LoginService::mainApp())
                                     : MainAppAutoStartController(LoginService::mainApp());
        controller.takeOverFromLauncher();
        QCOMPARE(f.items.calls(), calls);
        QCOMPARE(controller.isEnabled(), mainEnabled);
        QVERIFY(f.center.posted().isEmpty());
    }

    void handOverBeforeThirteen_data()
    {
        QTest::addColumn<std::optional<QString>>("bundleIdentifier");
        QTest::addColumn<QList<std::optional<QString>>>("running");
        QTest::addColumn<QList<std::optional<QString>>>("elsewhere"); // in the user's other sessions
        QTest::addColumn<QList<DistributedNotification>>("posted");
        using Ids = QList<std::optional<QString>>;
        // The post the launcher family sends: the name "killme", with the bundle identifier as its
        // object.
        const DistributedNotification killMe { "killme", kMainId };
        QTest::newRow("launcher running")
            << std::optional(kMainId) << Ids { std::nullopt, "org.example", kLauncherId } << Ids {} << QList { killMe };
        QTest::newRow("launcher not running")
            << std::optional(kMainId) << Ids { std::nullopt, kMainId } << Ids {} << QList<DistributedNotification>();
        QTest::newRow("nothing running") << std::optional(kMainId) << Ids {} << Ids {}
                                         << QList<DistributedNotification>();
        // The match is exact, so a case difference or a longer identifier posts nothing.
        QTest::newRow("identifier differs in case") << std::optional(kMainId) << Ids { "com.velmorn.QuenbyLauncher" }
                                                    << Ids {} << QList<DistributedNotification>();
        QTest::newRow("longer identifier")
            << std::optional(kMainId) << Ids { kLauncherId + ".helper" } << Ids {} << QList<DistributedNotification>();
        // A controller without a bundle identifier still posts, with no object.
        QTest::newRow("application without identifier posts without object")
            << std::optional<QString>() << Ids { kLauncherId } << Ids {}
            << QList { DistributedNotification { "killme", std::nullopt } };
        // A launcher running only in another session does not count.
        QTest::newRow("launcher only in another session")
            << std::optional(kMainId) << Ids { kMainId } << Ids { kLauncherId } << QList<DistributedNotification>();
    }

    void handOverBeforeThirteen()
    {
        QFETCH(std::optional<QString>, bundleIdentifier);
        QFETCH(QList<std::optional<QString>>, running);
        QFETCH(QList<std::optional<QString>>, elsewhere);
        QFETCH(QList<DistributedNotification>, posted);
        Fixture f;
        QList<RunningApplication> apps;
        for (const auto &id : running)
            apps << app(id);
        f.workspace.setRunningApplications(apps);
        QList<RunningApplication> others;
        for (const auto &id : elsewhere)
            others << app(id);
        f.workspace.setRunningElsewhere(others);
        // The launcher item is on, yet takeover must leave login items alone, so the log stays
        // empty.
        f.items.setLoginItemEnabled(kLauncherId, true);
        f.items.clearCalls();
        LoginItemAutoStartController(bundleIdentifier, kLauncherId).takeOverFromLauncher();
        QCOMPARE(f.center.posted(), posted);
        QCOMPARE(f.items.calls(), QStringList());
    }

    void familyFollowsTheSystemVersion_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("mainFamily");
        // Below 13 the factory gives the login-item family, and from 13 on the main-app family.
        QTest::newRow("11.5") << 11 << 5 << false;
        QTest::newRow("12.7") << 12 << 7 << false;
        QTest::newRow("13.0") << 13 << 0 << true;
        QTest::newRow("15.0") << 15 << 0 << true;
    }

    void familyFollowsTheSystemVersion()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, mainFamily);
        Fixture f;
        platform::ScopedSystemVersion version(major, minor);
        // The factory passes the launcher identifier to the main family as its starter, and the
        // main identifier to the login-item family as its bundle identifier.
        const auto controller = olvane::makeAutoStartController(kMainId, kLauncherId);
        if (mainFamily) {
            const auto *main = dynamic_cast<MainAppAutoStartController *>(controller.get());
            QVERIFY(main);
            QCOMPARE(main->starterIdentifier(), std::optional(kLauncherId));
            QCOMPARE(main->mainItem(), LoginService::mainApp());
        } else {
            const auto *item = dynamic_cast<LoginItemAutoStartController *>(controller.get());
            QVERIFY(item);
            QCOMPARE(item->bundleIdentifier(), std::optional(kMainId));
            QCOMPARE(item->starterIdentifier(), kLauncherId);
        }
    }
};

QTEST_GUILESS_MAIN(AutoStartControllerTest)
#include "autostartcontroller_test.moc"
