#include "dorsk/sentrel.h"
#include "httptestserver.h"
#include "platform/core/plist.h"
#include "platform/desktop/memorydistributednotificationcenter.h"
#include "platform/desktop/memoryworkspace.h"
#include "tavrin/webrequest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using dorsk::Sentrel;
using dorsk::UpdateInfo;
using platform::RunningApplication;
using platform::Value;
using quenbytest::HttpTestServer;

// Lets std::optional<QString> be a QTest data column and a fetched value.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Milliseconds for the test's web server to answer: only a hang reaches it.
constexpr int kBound = 60000;

// Creates the parent folders first; returns true only when the file opened and every byte was
// written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds an Info.plist with the helper's identifier and executable. The version key is added only
// for a non-null value, so info(Value()) yields a plist without any version. Passing Value(2.1)
// stores a number rather than a text.
QByteArray info(const Value &version, platform::plist::Format format = platform::plist::Format::Xml)
{
    Value::Dictionary d { { "CFBundleIdentifier", Value("com.velmorn.helper") },
        { "CFBundleExecutable", Value("Sentrel") } };
    if (!version.isNull())
        d["CFBundleShortVersionString"] = version;
    return platform::plist::serialize(Value(d), format);
}

// Only the pid and identifier vary; the bundle and executable paths are the same for every entry,
// so rows differ in identifier alone.
RunningApplication running(qint64 pid, std::optional<QString> identifier)
{
    return { pid, std::move(identifier), QStringLiteral("/x/App.app"),
        QStringLiteral("/x/App.app/Contents/MacOS/App") };
}

// Spins the event loop until the future finishes or kBound passes. It returns false on timeout, so
// QVERIFY fails instead of result() blocking.
template <typename T> bool settle(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, kBound);
}
}

class SentrelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_applications;
    std::optional<platform::ScopedApplicationsFolder> m_folder;
    std::unique_ptr<platform::MemoryWorkspace> m_workspace;
    std::optional<platform::ScopedWorkspace> m_workspaceGuard;
    std::unique_ptr<platform::MemoryDistributedNotificationCenter> m_center;
    std::optional<platform::ScopedDistributedNotificationCenter> m_centerGuard;
    std::unique_ptr<HttpTestServer> m_server;
    // Points Sentrel's website at the local server; resetting it brings back the default URLs.
    std::optional<dorsk::ScopedSentrelWebsite> m_website;

    // Matches installPath() under the scoped folder plus /Contents/Info.plist.
    QString infoPath() const { return m_applications->path() + "/Sentrel.app/Contents/Info.plist"; }
    void install(const QByteArray &plist) { QVERIFY(writeFile(infoPath(), plist)); }

private slots:
    // The folder must exist before its guard takes its path, and the server must have started
    // before its baseUrl is handed to the website override.
    void init()
    {
        m_applications = std::make_unique<QTemporaryDir>();
        m_folder.emplace(m_applications->path());
        m_workspace = std::make_unique<platform::MemoryWorkspace>();
        m_workspaceGuard.emplace(*m_workspace);
        m_center = std::make_unique<platform::MemoryDistributedNotificationCenter>();
        m_centerGuard.emplace(*m_center);
        m_server = std::make_unique<HttpTestServer>();
        QVERIFY(m_server->start());
        m_website.emplace(m_server->baseUrl());
    }

    // Runs in reverse of init: each guard is reset before the object it was given.
    void cleanup()
    {
        m_website.reset();
        m_server.reset();
        m_centerGuard.reset();
        m_center.reset();
        m_workspaceGuard.reset();
        m_workspace.reset();
        m_folder.reset();
        m_applications.reset();
    }

    // installPath follows the scoped folder, and isInstalled turns true once Info.plist exists
    // there.
    void installedFollowsTheApplicationsFolder()
    {
        QCOMPARE(Sentrel::installPath(), m_applications->path() + "/Sentrel.app");
        QVERIFY(!Sentrel::isInstalled());
        install(info(Value("2.0")));
        QVERIFY(Sentrel::isInstalled());
    }

    // A version is read only when CFBundleShortVersionString is a text inside a dictionary. A
    // number, a missing key, a top-level array, truncated XML or a missing file all give no
    // version, in XML or binary form alike.
    void installedVersion_data()
    {
        QTest::addColumn<QByteArray>("plist"); // empty: no Info.plist
        QTest::addColumn<std::optional<QString>>("version");
        const auto text = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
        QTest::newRow("XML") << info(Value("2.0.10")) << text("2.0.10");
        QTest::newRow("binary") << info(Value("2.1"), platform::plist::Format::Binary) << text("2.1");
        QTest::newRow("version as number") << info(Value(2.1)) << std::optional<QString>();
        QTest::newRow("no version") << info(Value()) << std::optional<QString>();
        QTest::newRow("empty dictionary")
            << platform::plist::serialize(Value(Value::Dictionary {})) << std::optional<QString>();
        QTest::newRow("array") << platform::plist::serialize(Value(Value::Array { Value("2.0") }))
                               << std::optional<QString>();
        QTest::newRow("malformed") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>CFBundleShort")
                                   << std::optional<QString>();
        QTest::newRow("no Info.plist") << QByteArray() << std::optional<QString>();
    }

    void installedVersion()
    {
        QFETCH(QByteArray, plist);
        QFETCH(std::optional<QString>, version);
        // Contents exists even in the no-Info.plist row, so only the file's absence is tested.
        QVERIFY(QDir().mkpath(m_applications->path() + "/Sentrel.app/Contents"));
        if (!plist.isEmpty())
            install(plist);
        QCOMPARE(Sentrel::installedVersion(), version);
    }

    // Matching on the identifier is exact and case-sensitive, and it covers the whole string:
    // "Helper" and "helper2" miss, and an entry without an identifier never counts.
    void isRunning_data()
    {
        QTest::addColumn<QList<RunningApplication>>("applications");
        QTest::addColumn<bool>("isRunning");
        QTest::newRow("nothing runs") << QList<RunningApplication> {} << false;
        QTest::newRow("the helper among others")
            << QList<RunningApplication> { running(10, QStringLiteral("com.velmorn.quenby")), running(11, std::nullopt),
                   running(12, QStringLiteral("com.velmorn.helper")) }
            << true;
        QTest::newRow("identifier in other case")
            << QList<RunningApplication> { running(10, QStringLiteral("com.velmorn.Helper")) } << false;
        QTest::newRow("longer identifier")
            << QList<RunningApplication> { running(10, QStringLiteral("com.velmorn.helper2")) } << false;
        QTest::newRow("no identifier") << QList<RunningApplication> { running(10, std::nullopt) } << false;
    }

    void isRunning()
    {
        QFETCH(QList<RunningApplication>, applications);
        QFETCH(bool, isRunning);
        m_workspace->setRunningApplications(applications);
        QCOMPARE(Sentrel::isRunning(), isRunning);
    }

    // Opening happens only when the helper is installed and no instance runs; the third column
    // says whether installPath was opened.
    void launch_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("alreadyRunning");
        QTest::addColumn<bool>("opens");
        QTest::newRow("installed, not running") << true << false << true;
        QTest::newRow("installed and running") << true << true << false;
        QTest::newRow("not installed") << false << false << false;
    }

    void launch()
    {
        QFETCH(bool, installed);
        QFETCH(bool, alreadyRunning);
        QFETCH(bool, opens);
        if (installed)
            install(info(Value("2.0")));
        if (alreadyRunning)
            m_workspace->setRunningApplications({ running(42, QStringLiteral("com.velmorn.helper")) });
        Sentrel::launch();
        QCOMPARE(m_workspace->openedApplications(), opens ? QStringList { Sentrel::installPath() } : QStringList {});
    }

    // The notification name goes out with a null object, not an empty text.
    void quitPostsTerminateWithoutObject()
    {
        Sentrel::quit();
        QCOMPARE(m_center->posted(),
            (QList<platform::DistributedNotification> { { QStringLiteral("TerminateHelper"), std::nullopt } }));
    }

    // With the override reset, both the page and the version file use the fixed https addresses.
    void downloadPageIsTheHelpersSiteOverHttps()
    {
        m_website.reset();
        Sentrel::openDownloadPage();
        QCOMPARE(m_workspace->openedUrls(), QList<QUrl> { QUrl(QStringLiteral("https://sentrel.velmorn.example/")) });
        QCOMPARE(Sentrel::versionFileUrl(), QStringLiteral("https://velmorn.example/files/helper.json"));
    }

    // What the server answers is shown to the user only as a short version string. Anything else is no
    // version, said once on stderr however often it is fetched: a page that is no version file, a
    // version holding markup, a picture of a file that never ends, words, and a file that would take
    // megabytes to read.
    void serverVersion_data()
    {
        // Any answer that is rejected yields "0.0.0" in place of a version.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        // The value is a regular-expression tail, so parentheses and plus signs in it are escaped.
        QTest::addColumn<QString>("said"); // the end of the line on stderr; empty: none
        const QString notAFile = QStringLiteral("is not a JSON object with a text \"version\"; no update is offered");
        const QString notAVersion = QStringLiteral(
            "names no short version \\(up to 32 letters, digits, \".\", \"\\+\" and \"-\"\\); no update is offered");
        const QString tooLarge = QStringLiteral("is larger than 4096 bytes; no update is offered");
        // Splices the bytes into the JSON without escaping. Rows therefore pass JSON escapes
        // themselves: "9.0\\n" puts a newline into the decoded version, and \\\" puts a quote
        // inside it.
        const auto file = [](const QByteArray &version) { return "{\"version\": \"" + version + "\"}"; };
        QTest::newRow("version file") << 200 << file("2.1") << "2.1"
                                      << "";
        QTest::newRow("other members ignored")
            << 200 << QByteArray("{\"build\": 7, \"version\": \"2.0.10\"}") << "2.0.10"
            << "";
        // The HTTP status is ignored; only the body decides.
        QTest::newRow("error status with a version file") << 500 << file("2.1") << "2.1"
                                                          << "";
        QTest::newRow("empty object") << 200 << QByteArray("{}") << "0.0.0" << notAFile;
        QTest::newRow("version as number") << 200 << QByteArray("{\"version\": 2.1}") << "0.0.0" << notAFile;
        QTest::newRow("HTML page") << 404 << QByteArray("<html><body>Not found</body></html>") << "0.0.0" << notAFile;
        QTest::newRow("empty body") << 200 << QByteArray() << "0.0.0" << notAFile;
        QTest::newRow("array") << 200 << QByteArray("[\"2.1\"]") << "0.0.0" << notAFile;
        // 32 characters is the longest accepted; the next row adds one character and is rejected.
        QTest::newRow("letters, plus and minus, 32 characters")
            << 200 << file("10.2.0-beta.3+build.20240611.ab7") << "10.2.0-beta.3+build.20240611.ab7"
            << "";
        QTest::newRow("33 characters") << 200 << file("10.2.0-beta.3+build.20240611.ab7c") << "0.0.0" << notAVersion;
        QTest::newRow("empty version") << 200 << file("") << "0.0.0" << notAVersion;
        QTest::newRow("a picture of a file that never ends")
            << 200 << file("9.0<img src=\\\"/dev/zero\\\">") << "0.0.0" << notAVersion;
        QTest::newRow("a made-up warning in markup")
            << 200 << file("9.0 is available.<br><br><b>Your battery is failing.</b> Call 555 0100 now.") << "0.0.0"
            << notAVersion;
        QTest::newRow("a line break") << 200 << file("9.0\\n") << "0.0.0" << notAVersion;
        // These non-ASCII digits fall outside the ASCII ranges isVersionText accepts.
        QTest::newRow("digits of another script") << 200 << file("\u0669.\u0660") << "0.0.0" << notAVersion;
        // Spaces after the object fill the file to the size given.
        const auto padded = [&](qsizetype size) {
            QByteArray body = file("2.1");
            return body + QByteArray(size - body.size(), ' ');
        };
        QTest::newRow("a version file of 4096 bytes") << 200 << padded(4096) << "2.1"
                                                      << "";
        // One byte over the limit is enough to reject the file, whatever it holds.
        QTest::newRow("a version file of 4097 bytes") << 200 << padded(4097) << "0.0.0" << tooLarge;
        // 1 << 20 letters make the version alone 1048576 bytes, far past the limit.
        QTest::newRow("a version of 1 MB") << 200 << file("9.0" + QByteArray(1 << 20, 'x')) << "0.0.0" << tooLarge;
    }

    void serverVersion()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(QString, said);
        m_server->route("/files/helper.json", { status, body, {}, false });
        // ignoreMessage absorbs the one expected line. failOnWarning then fails on any further
        // "Sentrel:" warning, so a repeat on the second fetch, or a warning in a row that expects
        // none, fails the test.
        if (!said.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^Sentrel: the version file %1 %2$")
                                       .arg(QRegularExpression::escape(Sentrel::versionFileUrl()), said)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Sentrel:")));
        // Two fetches, and two requests reach the server (checked below), so the answer is not
        // cached even though the warning appears only once.
        for (int fetch = 0; fetch < 2; ++fetch) {
            QFuture<QString> future = Sentrel::serverVersion();
            QVERIFY(settle(future));
            QCOMPARE(future.result(), version);
        }
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests().first().target, QByteArray("/files/helper.json"));
    }

    void serverVersionWithoutNetworkFails()
    {
        // The closed port refuses connections, so the failure surfaces as a WebError from
        // result(). checkForUpdate passes the same error on rather than reporting "no update".
        m_website.emplace(QStringLiteral("http://127.0.0.1:%1").arg(quenbytest::closedPort()));
        QFuture<QString> future = Sentrel::serverVersion();
        QVERIFY(settle(future));
        QVERIFY_THROWS_EXCEPTION(tavrin::WebError, future.result());
        QFuture<UpdateInfo> check = Sentrel::checkForUpdate();
        QVERIFY(settle(check));
        QVERIFY_THROWS_EXCEPTION(tavrin::WebError, check.result());
    }

    // Versions compare by number per component: 2.0.10 is newer than 2.0.9, and 1.2.0 is newer
    // than 1.2. With nothing installed, no update is offered and the reported version is "0.0.0",
    // even though the server offers 9.9.
    void checkForUpdate_data()
    {
        QTest::addColumn<std::optional<QString>>("installed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("serverVersion");
        const auto text = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
        QTest::newRow("older offer by number")
            << text("2.0.10") << QByteArray("{\"version\": \"2.0.9\"}") << false << "2.0.9";
        QTest::newRow("newer offer by number")
            << text("2.0.9") << QByteArray("{\"version\": \"2.0.10\"}") << true << "2.0.10";
        QTest::newRow("same version") << text("2.1") << QByteArray("{\"version\": \"2.1\"}") << false << "2.1";
        QTest::newRow("longer text is newer")
            << text("1.2") << QByteArray("{\"version\": \"1.2.0\"}") << true << "1.2.0";
        QTest::newRow("nothing installed")
            << std::optional<QString>() << QByteArray("{\"version\": \"9.9\"}") << false << "0.0.0";
        QTest::newRow("answer that is no version file") << text("1.0") << QByteArray("<html/>") << false << "0.0.0";
    }

    void checkForUpdate()
    {
        QFETCH(std::optional<QString>, installed);
        QFETCH(QByteArray, answer);
        QFETCH(bool, available);
        QFETCH(QString, serverVersion);
        // Rows without an installed version leave the applications folder empty.
        if (installed)
            install(info(Value(*installed)));
        m_server->route("/files/helper.json", { 200, answer, {}, false });
        QFuture<UpdateInfo> future = Sentrel::checkForUpdate();
        QVERIFY(settle(future));
        QCOMPARE(future.result(), (UpdateInfo { available, serverVersion }));
    }
};

QTEST_GUILESS_MAIN(SentrelTest)
#include "sentrel_test.moc"
