/*
 * Tests the launcher's AppDelegate against an in-memory workspace and notification center that
 * each test installs for its own lifetime. When the main application already runs in this session,
 * the delegate ends at once with status 0. Otherwise it opens the application four path components
 * above its own bundle and waits for a "killme" carrying the exact main identifier. A failed open
 * still leaves it waiting, and a bundle outside any application ends with status 1.
 * mainApplicationPath's path arithmetic is checked case by case.
 */
#include "appdelegate.h"
#include "platform/desktop/memorydistributednotificationcenter.h"
#include "platform/desktop/memoryworkspace.h"

#include <QSignalSpy>
#include <QTest>

using platform::DistributedNotification;
using platform::RunningApplication;
using quenbylauncher::AppDelegate;

namespace {
// A launcher bundle four components below /opt/Quenby.app.
const QString kInside = QStringLiteral("/opt/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app");

// Each guard is declared after its object, so it is built after it and destroyed before it.
struct Fixture {
    platform::MemoryWorkspace workspace;
    platform::ScopedWorkspace workspaceGuard { workspace };
    platform::MemoryDistributedNotificationCenter center;
    platform::ScopedDistributedNotificationCenter centerGuard { center };
};

// Fixed pid and paths; only the identifier matters to the delegate's checks.
RunningApplication running(const QString &identifier)
{
    return { 42, identifier, QStringLiteral("/opt/X.app"), QStringLiteral("/opt/X.app/Contents/MacOS/X") };
}

// Processes events twice, so that work queued while the first round is handled also runs before
// counts are checked.
void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
}

Q_DECLARE_METATYPE(std::optional<QString>)

class AppDelegateTest : public QObject {
    Q_OBJECT
private slots:
    // A running main application ends the launcher at once with status 0 and opens nothing, even
    // with other applications in the list.
    void quitsAtOnceWhenTheApplicationRuns()
    {
        Fixture f;
        f.workspace.setRunningApplications({ running("org.example.other"), running("com.velmorn.quenby") });
        AppDelegate delegate(kInside);
        QSignalSpy ended(&delegate, &AppDelegate::terminationRequested);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), 0);
        QVERIFY(f.workspace.openedApplications().isEmpty());

        // Nothing listens: a later "killme" does not ask a second time.
        f.center.receive({ "killme", "com.velmorn.quenby" });
        drain();
        QCOMPARE(ended.count(), 1);
    }

    // The user's copy in another session (another seat, a remote desktop) is not this session's.
    void opensTheApplicationWhenItRunsOnlyInAnotherSession()
    {
        Fixture f;
        // Listed only as running in another session, so the delegate does not treat it as running
        // here.
        f.workspace.setRunningElsewhere({ running("com.velmorn.quenby") });
        AppDelegate delegate(kInside);
        QSignalSpy ended(&delegate, &AppDelegate::terminationRequested);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(f.workspace.openedApplications(), QStringList { "/opt/Quenby.app" });
        drain();
        QCOMPARE(ended.count(), 0);
        f.center.receive({ "killme", "com.velmorn.quenby" });
        drain();
        QCOMPARE(ended.count(), 1);
    }

    void opensTheApplicationAndWaitsForItsKillMe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("object");
        QTest::addColumn<bool>("ends");
        // Only the exact name "killme" with the exact main identifier as object ends the wait; a
        // missing object or another case does not.
        QTest::newRow("killme from the application")
            << "killme" << std::optional<QString>("com.velmorn.quenby") << true;
        QTest::newRow("killme for another application")
            << "killme" << std::optional<QString>("com.example.other") << false;
        QTest::newRow("killme without object") << "killme" << std::optional<QString>() << false;
        QTest::newRow("identifier in another case")
            << "killme" << std::optional<QString>("com.velmorn.Quenby") << false;
        QTest::newRow("another notification")
            << "TerminateHelper" << std::optional<QString>("com.velmorn.quenby") << false;
    }

    void opensTheApplicationAndWaitsForItsKillMe()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, object);
        QFETCH(bool, ends);
        Fixture f;
        // Neither the launcher's own identifier nor a longer one sharing the main identifier as
        // prefix counts as the main application running. The trailing slash on the bundle path
        // still resolves to /opt/Quenby.app.
        f.workspace.setRunningApplications({ running("com.velmorn.quenbylauncher"), running("com.velmorn.quenbyx") });
        AppDelegate delegate(kInside + "/");
        QSignalSpy ended(&delegate, &AppDelegate::terminationRequested);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(f.workspace.openedApplications(), QStringList { "/opt/Quenby.app" });
        drain();
        QCOMPARE(ended.count(), 0);

        f.center.receive({ name, object });
        drain();
        QCOMPARE(ended.count(), ends ? 1 : 0);
        if (ends)
            QCOMPARE(ended.first().first().toInt(), 0);
        // The delegate only listens; it posts nothing in any row.
        QVERIFY(f.center.posted().isEmpty());
    }

    // startMainApplication is called directly. A failed open neither ends the launcher nor stops
    // it listening for "killme".
    void openingFailureKeepsItWaiting()
    {
        Fixture f;
        f.workspace.setOpenFails(true);
        AppDelegate delegate(kInside);
        QSignalSpy ended(&delegate, &AppDelegate::terminationRequested);
        delegate.startMainApplication();
        drain();
        QCOMPARE(ended.count(), 0);
        f.center.receive({ "killme", "com.velmorn.quenby" });
        drain();
        QCOMPARE(ended.count(), 1);
    }

    // Worked cases: "/a/b/c/d/e" goes up four to "/a", while "/b/c/d/e" reaches "/", which gives
    // no result. Doubled and trailing slashes are normalised before counting.
    void applicationIsFourComponentsUp_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<std::optional<QString>>("application");
        QTest::newRow("inside an application") << kInside << std::optional<QString>("/opt/Quenby.app");
        QTest::newRow("deeper") << "/home/u/Apps/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app"
                                << std::optional<QString>("/home/u/Apps/Quenby.app");
        QTest::newRow("doubled slashes and a trailing one")
            << "//opt//Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app/"
            << std::optional<QString>("/opt/Quenby.app");
        QTest::newRow("one folder left") << "/a/b/c/d/e" << std::optional<QString>("/a");
        QTest::newRow("only the root left") << "/b/c/d/e" << std::optional<QString>();
        QTest::newRow("three components") << "/tmp/x/QuenbyLauncher.app" << std::optional<QString>();
        QTest::newRow("root") << "/" << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
    }

    void applicationIsFourComponentsUp()
    {
        QFETCH(QString, bundle);
        QFETCH(std::optional<QString>, application);
        QCOMPARE(AppDelegate::mainApplicationPath(bundle), application);
    }

    // This path has too few components for an application to remain, so the launcher ends with
    // status 1 and opens nothing.
    void outsideAnApplicationItEndsWithoutOpening()
    {
        Fixture f;
        AppDelegate delegate(QStringLiteral("/tmp/QuenbyLauncher.app"));
        QSignalSpy ended(&delegate, &AppDelegate::terminationRequested);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), 1);
        QVERIFY(f.workspace.openedApplications().isEmpty());
    }
};

QTEST_GUILESS_MAIN(AppDelegateTest)
#include "appdelegate_test.moc"
