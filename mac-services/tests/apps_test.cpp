/*
 * Tests olvane::Apps and App against a temporary folder and a MemoryWorkspace installed with
 * ScopedWorkspace. Bundles are written as folders holding only an XML Info.plist. Running
 * applications and process names are set on the workspace, and results are read back as
 * "name=identifier" strings. Applications that the workspace runs elsewhere, in the user's other
 * sessions, appear in the rows to show they are never matched or terminated. AppRunnerMonitor is
 * driven by firing its timer by hand, with a RecordingMonitorDelegate logging each check in order.
 */
#include "olvane/apprunnermonitor.h"
#include "olvane/apps.h"
#include "platform/core/plist.h"
#include "platform/core/timer.h"
#include "platform/desktop/memoryworkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using olvane::App;

namespace {

// Parent folders are made first. QVERIFY returns only from this helper, so a failed open does not
// stop the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A bundle here is only Contents/Info.plist, with no executable or resources.
void makeBundle(const QString &path, const platform::Value::Dictionary &info)
{
    writeFile(
        path + "/Contents/Info.plist", platform::plist::serialize(platform::Value(info), platform::plist::Format::Xml));
}

platform::Value::Dictionary identified(const QString &identifier)
{
    return { { QStringLiteral("CFBundleIdentifier"), platform::Value(identifier) } };
}

// Keeps the order in which Apps returned the apps, so comparisons check that order too.
QStringList names(const QList<std::shared_ptr<App>> &apps)
{
    QStringList result;
    for (const auto &app : apps)
        result << app->name + "=" + app->identifier;
    return result;
}

// Logs each check as "<identifier> runs" or "<identifier> stopped", in call order.
class RecordingMonitorDelegate : public olvane::AppRunnerMonitorDelegate {
public:
    void appRunningStateChecked(const QString &bundleIdentifier, bool running) override
    {
        checks << bundleIdentifier + (running ? " runs" : " stopped");
    }
    QStringList checks;
};

} // namespace

using olvane::Apps;
using platform::RunningApplication;

class AppsTest : public QObject {
    Q_OBJECT
private slots:
    void runningIsAnExactMatch_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<qint64>("pid");
        // Two processes share this identifier, and the first listed, pid 20, is the one found.
        QTest::newRow("first of two with the identifier") << "com.velmorn.quenby" << qint64(20);
        QTest::newRow("other application") << "org.example.editor" << qint64(30);
        QTest::newRow("different case") << "com.velmorn.Quenby" << qint64(0);
        QTest::newRow("prefix of a running one") << "com.velmorn" << qint64(0);
        QTest::newRow("longer than a running one") << "com.velmorn.quenby.helper" << qint64(0);
        // An empty query must not match pid 10, whose identifier is absent.
        QTest::newRow("empty does not match an application without identifier") << "" << qint64(0);
        QTest::newRow("running only in another session") << "org.example.mail" << qint64(0);
    }

    void runningIsAnExactMatch()
    {
        QFETCH(QString, identifier);
        QFETCH(qint64, pid);
        platform::MemoryWorkspace workspace;
        platform::ScopedWorkspace guard(workspace);
        const auto app = [](qint64 id, std::optional<QString> bundleIdentifier) {
            return RunningApplication { id, std::move(bundleIdentifier), "/a/X.app", "/a/X.app/Contents/MacOS/X" };
        };
        workspace.setRunningApplications({ app(10, std::nullopt), app(20, "com.velmorn.quenby"),
            app(25, "com.velmorn.quenby"), app(30, "org.example.editor") });
        // The user's other sessions: their copies come first in the workspace's order, yet never count.
        workspace.setRunningElsewhere({ app(5, "com.velmorn.quenby"), app(6, "org.example.mail") });

        const auto found = Apps::runningApplication(identifier);
        // A pid of 0 marks rows where nothing may be found, and isRunning must agree with
        // runningApplication.
        QCOMPARE(found ? found->processIdentifier : 0, pid);
        QCOMPARE(Apps::isRunning(identifier), pid != 0);
    }

    void bundles()
    {
        QTemporaryDir dir;
        const QString applications = dir.filePath("Applications");
        platform::ScopedApplicationsFolder folder(applications);
        platform::MemoryWorkspace workspace;
        platform::ScopedWorkspace guard(workspace);
        auto editorInfo = identified("org.example.editor");
        editorInfo.insert({ QStringLiteral("CFBundleShortVersionString"), platform::Value("1.2") });
        editorInfo.insert({ QStringLiteral("NSHumanReadableCopyright"), platform::Value("(c) Example") });
        makeBundle(applications + "/Editor.app", editorInfo);
        makeBundle(applications + "/Editor.app/Contents/PlugIns/Share.appex", identified("org.example.editor.share"));
        makeBundle(applications + "/Editor.app/Contents/XPCServices/Render.xpc", identified("com.apple.render"));
        // Never listed, not even when nothing is skipped.
        makeBundle(applications + "/Editor.app/Contents/Resources/.Hidden.app", identified("org.example.hidden"));
        // Found in the Tools subfolder, and named Calc once both ".app" are removed.
        makeBundle(applications + "/Tools/Calc.app.app", identified("com.applesoft.calc"));
        // This bundle and the Render child are left out when installedApps skips. Calc is kept
        // even though its identifier begins with the same letters.
        makeBundle(applications + "/System.app", identified("com.apple.system"));
        // Broken has a number as its identifier, Garbled has an unparsable plist and Empty has no
        // Info.plist, and none of the three appears in either list.
        makeBundle(applications + "/Broken.app", { { QStringLiteral("CFBundleIdentifier"), platform::Value(7) } });
        writeFile(applications + "/Garbled.app/Contents/Info.plist", "<plist><dict>");
        QDir().mkpath(applications + "/Empty.app/Contents");

        const auto skipping = Apps::installedApps(true);
        QCOMPARE(names(skipping), (QStringList { "Editor=org.example.editor", "Calc=com.applesoft.calc" }));
        const std::shared_ptr<App> &editor = skipping.first();
        // Every ".app" goes from the name, also the one in ".appex".
        QCOMPARE(names(editor->children), QStringList { "Shareex=org.example.editor.share" });
        QCOMPARE(editor->version, std::optional<QString>("1.2"));
        QCOMPARE(editor->copyright, std::optional<QString>("(c) Example"));
        // Both binaryFile and baseUrl point at the bundle folder itself.
        QCOMPARE(editor->binaryFile, std::optional(QUrl::fromLocalFile(applications + "/Editor.app")));
        QCOMPARE(editor->baseUrl, std::optional(QUrl::fromLocalFile(applications + "/Editor.app")));
        QVERIFY(editor->installed.has_value());
        QVERIFY(editor->icon.has_value());
        // Calc has no version key, so its version stays empty.
        QVERIFY(!skipping.last()->version.has_value());

        const auto all = Apps::installedApps(false);
        // Editor, Calc and System, with the three malformed bundles still left out.
        QCOMPARE(all.size(), 3);
        QCOMPARE(names(all.first()->children),
            (QStringList { "Shareex=org.example.editor.share", "Render.xpc=com.apple.render" }));

        QCOMPARE(Apps::bundleIdentifier(QUrl::fromLocalFile(applications + "/System.app")),
            std::optional<QString>("com.apple.system"));
        QCOMPARE(Apps::bundleIdentifier(QUrl::fromLocalFile(applications + "/Broken.app")), std::optional<QString>());
        QCOMPARE(Apps::bundleIdentifier(QUrl::fromLocalFile(applications + "/Garbled.app")), std::optional<QString>());
        QVERIFY(!App::fromBundle(QUrl::fromLocalFile(applications + "/Empty.app"), false, false));
    }

    void sizes()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Bundle.app/Contents/MacOS/run"), QByteArray(100, 'x'));
        writeFile(dir.filePath("container.plist"), QByteArray(10, 'x'));
        writeFile(dir.filePath("Caches/a"), QByteArray(5, 'x'));
        writeFile(dir.filePath("cache-file"), QByteArray(2, 'x'));
        App app("Bundle", "org.example.bundle");
        app.binaryFile = QUrl::fromLocalFile(dir.filePath("Bundle.app"));
        app.container = QUrl::fromLocalFile(dir.filePath("container.plist"));
        app.preferences = QUrl::fromLocalFile(dir.filePath("missing.plist"));
        app.caches = { QUrl::fromLocalFile(dir.filePath("Caches")), QUrl::fromLocalFile(dir.filePath("cache-file")),
            QUrl::fromLocalFile(dir.filePath("gone")) };

        // App::size adds up the files under a folder, and the bundle holds one 100-byte file.
        QCOMPARE(App::size(app.binaryFile), quint64(100));
        QCOMPARE(App::size(app.preferences), quint64(0));
        QCOMPARE(App::size(app.savedState), quint64(0));
        QCOMPARE(app.cachesSize(), quint64(7));
        // 100 for the bundle, plus 10 for the container, plus 7 for the caches (5 in Caches, 2 in
        // cache-file, 0 for the missing "gone") gives 117. Preferences names a missing file and
        // savedState is unset, and both count as 0.
        QCOMPARE(app.totalSize(), quint64(117));
    }

    void productInArchive()
    {
        QTemporaryDir dir;
        platform::MemoryWorkspace workspace;
        platform::ScopedWorkspace guard(workspace);
        QDir().mkpath(dir.filePath("Archive/Products/Applications/Tool.app/Contents"));
        // The product is looked for under Products/Applications inside the archive folder.
        const auto product = Apps::productInArchive(QUrl::fromLocalFile(dir.filePath("Archive")));
        QVERIFY(product);
        QCOMPARE(product->name, QStringLiteral("Tool"));
        // Only the product bundle's path is asked for an icon.
        QCOMPARE(workspace.iconRequests(), QStringList { dir.filePath("Archive/Products/Applications/Tool.app") });
        // A missing archive folder gives no product.
        QVERIFY(!Apps::productInArchive(QUrl::fromLocalFile(dir.filePath("Nothing"))));
    }

    void terminateAndProcesses()
    {
        platform::MemoryWorkspace workspace;
        platform::ScopedWorkspace guard(workspace);
        workspace.setRunningApplications({ { 40, "org.example.editor", "/a/E.app", "/a/E.app/Contents/MacOS/E" } });
        // The user's copy in another session is left alone.
        workspace.setRunningElsewhere({ { 30, "org.example.editor", "/a/E.app", "/a/E.app/Contents/MacOS/E" } });
        workspace.setProcessNames({ "systemd", "Editor" });

        // Terminating an application that is not running gives false.
        QVERIFY(!Apps::terminate("org.example.other"));
        QVERIFY(Apps::terminate("org.example.editor"));
        QCOMPARE(workspace.terminated(), QList<qint64> { 40 });
        QVERIFY(!Apps::isRunning("org.example.editor"));

        QVERIFY(Apps::isProcessRunning("Editor"));
        // Process names match as a whole and are case-sensitive.
        QVERIFY(!Apps::isProcessRunning("editor"));
        QVERIFY(!Apps::isProcessRunning("Edit"));
    }

    void processNamesFromProc()
    {
        // The kernel keeps the first 15 bytes of a command name.
        const QString own = QCoreApplication::applicationName().left(15);
        // No MemoryWorkspace is installed here, so this process must be found by its own name.
        QVERIFY(Apps::isProcessRunning(own));
        QVERIFY(!Apps::isProcessRunning(own + "-no-such-process"));
    }

    void runnerMonitor()
    {
        platform::MemoryWorkspace workspace;
        platform::ScopedWorkspace guard(workspace);
        workspace.setRunningApplications({ { 40, "org.example.editor", "/a/E.app", "/a/E.app/Contents/MacOS/E" },
            { 41, std::nullopt, "/a/N.app", "/a/N.app/Contents/MacOS/N" } });
        workspace.setRunningElsewhere({ { 42, "org.example.other", "/a/O.app", "/a/O.app/Contents/MacOS/O" } });
        // Watches two identifiers every 5 seconds, which the timer holds as 5000 ms.
        olvane::AppRunnerMonitor monitor({ "org.example.editor", "org.example.other" }, 5.0);
        auto delegate = std::make_shared<RecordingMonitorDelegate>();
        monitor.delegate = delegate;

        QVERIFY(!monitor.timer());
        monitor.start();
        platform::Timer *timer = monitor.timer();
        QVERIFY(timer && timer->isValid());
        QCOMPARE(timer->interval(), std::chrono::milliseconds(5000));
        // A second start keeps the same timer instead of making a new one.
        monitor.start();
        QCOMPARE(monitor.timer(), timer);

        // Each tick checks every identifier in the order given. org.example.other runs only
        // elsewhere, so it reads as stopped.
        timer->fire();
        timer->fire();
        QCOMPARE(delegate->checks,
            (QStringList { "org.example.editor runs", "org.example.other stopped", "org.example.editor runs",
                "org.example.other stopped" }));
        monitor.stop();
        // stop drops the timer, so timer() is null again.
        QVERIFY(!monitor.timer());

        delegate.reset(); // held weakly: nobody left to tell
        // With the delegate gone, refresh must still run without reporting anywhere.
        monitor.refresh();
    }
};

QTEST_MAIN(AppsTest)
#include "apps_test.moc"
