/*
 * Tests that the XDG login-item backend turns login services into autostart desktop entries and
 * reads them back. Each test builds a throwaway fake application bundle with a launcher bundle
 * inside it, and an autostart folder beside it, under one temporary folder. Each test drives an
 * XdgLoginItems aimed at those paths through registering, switching items on and off, status
 * queries, job listings and following a moved bundle. It then checks both the return values and
 * the exact files left behind. Data-driven rows cover odd folder names, foreign or broken entries
 * and missing programs.
 */
#include "platform/core/atomicfile.h"
#include "platform/core/plist.h"
#include "platform/desktop/xdgloginitems.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using platform::LoginService;
using platform::LoginServiceStatus;
using platform::Value;
using platform::XdgLoginItems;

namespace platform {
// Lets QCOMPARE print a LoginServiceStatus as its integer value when a comparison fails;
// QTest::toString hands back a buffer that the test framework frees.
char *toString(LoginServiceStatus status) { return QTest::toString(QByteArray::number(int(status))); }
}

namespace {
// Both identifiers are written into the fake bundles' Info.plist files, and the entry file names
// derive from them, so the tests and the bundles must agree on them.
const QString kMainId = QStringLiteral("com.velmorn.quenby");
const QString kLauncherId = QStringLiteral("com.velmorn.quenbylauncher");

// Creates any missing parent folders first, because the autostart folder and bundle folders do not
// exist yet; a failed open records a test failure and returns from this helper only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// A missing or unreadable file reads as an empty array, so callers that must tell "absent" from
// "empty" also check existence.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An application bundle with an Info.plist and a runnable executable; an empty identifier leaves it out.
QString makeBundle(const QString &bundlePath, const QString &identifier, const QString &executable)
{
    // CFBundleName is set to the executable name too; only the identifier is optional, which lets
    // a test rewrite an existing bundle's Info.plist without one.
    Value::Dictionary info { { QStringLiteral("CFBundleExecutable"), Value(executable) },
        { QStringLiteral("CFBundleName"), Value(executable) } };
    if (!identifier.isEmpty())
        info[QStringLiteral("CFBundleIdentifier")] = Value(identifier);
    writeFile(
        bundlePath + "/Contents/Info.plist", platform::plist::serialize(Value(info), platform::plist::Format::Xml));
    const QString exe = bundlePath + "/Contents/MacOS/" + executable;
    // A shell script that exits with status 0, so the bundle has a real program file that can be
    // marked executable.
    writeFile(exe, "#!/bin/sh\nexit 0\n");
    // Adds the execute bits to whatever permissions the new file got, so the script counts as
    // runnable.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeUser);
    return exe;
}

// A main application with its launcher inside, and an autostart folder, under one temporary folder.
struct Fixture {
    // The folder argument lets rows put the application under a path with spaces, quotes or shell
    // characters, to exercise Exec quoting.
    explicit Fixture(const QString &folder = QStringLiteral("apps"))
    {
        app = root.path() + '/' + folder + "/Quenby.app";
        appExe = makeBundle(app, kMainId, QStringLiteral("Quenby"));
        // The launcher sits at Contents/Library/LoginItems inside the main bundle, and its
        // executable path is what a launcher entry's Exec line must name.
        launcherExe = makeBundle(
            app + "/Contents/Library/LoginItems/QuenbyLauncher.app", kLauncherId, QStringLiteral("QuenbyLauncher"));
        // Only the path is stored; the autostart folder is not created here, so some tests can
        // check that nothing created it.
        autostart = root.path() + "/config/autostart";
    }
    // Builds a fresh XdgLoginItems for each call from the bundle path and the autostart folder, so
    // no state is carried between calls.
    XdgLoginItems items() const { return XdgLoginItems(app, autostart); }
    // Entry files are named after the identifier: kLauncherId gives
    // "<autostart>/com.velmorn.quenbylauncher.desktop".
    QString entry(const QString &id) const { return autostart + '/' + id + ".desktop"; }

    // Declared first and filled in before the constructor body runs, so root.path() is valid
    // there; everything under it is deleted with the fixture.
    QTemporaryDir root;
    QString app, appExe, launcherExe, autostart;
};

// Maps the data column "main" to one of the two services, so the same test body covers both kinds
// of entry.
LoginService serviceFor(bool main) { return main ? LoginService::mainApp() : LoginService::loginItem(kLauncherId); }

// The "OnDemand" of the job labelled `label`, or empty when there is no such job.
std::optional<bool> onDemand(const XdgLoginItems &items, const QString &label)
{
    // jobDictionaries may return no value, or a value that is not an array; both read as "no such
    // job" rather than a failure.
    const auto jobs = items.jobDictionaries();
    if (!jobs || !jobs->toArray())
        return std::nullopt;
    // Returns the OnDemand of the first job whose Label matches; a later duplicate label would be
    // ignored.
    for (const Value &job : *jobs->toArray()) {
        if (job[QStringLiteral("Label")].toString() == label)
            return job[QStringLiteral("OnDemand")].toBool();
    }
    return std::nullopt;
}

// Takes the first line starting with "Exec=" and drops those five characters; a trailing CR is
// kept, and no Exec line gives an empty string.
QString execLine(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}
}

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows that X is
// run once for.
class XdgLoginItemsTest : public QObject {
    Q_OBJECT
private slots:
    void enablingWritesAValidEntry_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("folder");
        // The odd folder names put shell and quoting characters into the program path, which the
        // validator must still accept.
        QTest::newRow("launcher") << false << "apps";
        QTest::newRow("main application") << true << "apps";
        QTest::newRow("launcher, odd folder") << false << "My Apps \"quoted\" $HOME 100% `tick` back\\slash";
        QTest::newRow("main application, odd folder") << true << "Grüße; (x) & 'y' #z";
    }

    void enablingWritesAValidEntry()
    {
        QFETCH(bool, main);
        QFETCH(QString, folder);
        const Fixture f(folder);
        XdgLoginItems items = f.items();
        const QString id = main ? kMainId : kLauncherId;
        const LoginService service = serviceFor(main);

        // Nothing exists yet, so the service starts out as NotRegistered before it is switched on.
        QCOMPARE(items.status(service), LoginServiceStatus::NotRegistered);
        // The main application is registered as a service, while the launcher goes through the
        // login-item switch; both paths must write a valid entry.
        if (main)
            QVERIFY2(items.registerService(service), qPrintable(items.registerService(service).error));
        else
            QVERIFY(items.setLoginItemEnabled(kLauncherId, true));

        QVERIFY(QFile::exists(f.entry(id)));
        QProcess validate;
        // Runs the external desktop-file-validate tool on the entry; failing to finish within 60
        // seconds fails the test.
        validate.start(QStringLiteral("desktop-file-validate"), { f.entry(id) });
        QVERIFY2(validate.waitForFinished(60000), "desktop-file-validate is missing (scripts/setup installs it)");
        const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
        // The validator's output is checked as well as its exit code, because words like "error"
        // or "warning" in the report also fail the test.
        QVERIFY2(validate.exitCode() == 0 && !report.contains("error"), report.constData());
        QVERIFY2(!report.contains("warning"), report.constData());
        // Session settings list the entry with the application's installed icon and a line saying what it does.
        const QByteArray written = readFile(f.entry(id));
        // Both families use the main identifier as the icon, so a launcher entry also shows the
        // main application's icon.
        QVERIFY2(written.contains("\nIcon=" + kMainId.toUtf8() + "\n"), written.constData());
        QVERIFY2(written.contains("\nComment=Starts "), written.constData());

        QCOMPARE(items.status(service), LoginServiceStatus::Enabled);
        // A switched-on entry of ours shows up in the job list with OnDemand true.
        QCOMPARE(onDemand(items, id), std::optional<bool>(true));
        // The other family's entry is untouched.
        QCOMPARE(onDemand(items, main ? kLauncherId : kMainId), std::nullopt);
        QCOMPARE(items.status(serviceFor(!main)), LoginServiceStatus::NotRegistered);
    }

    // A full disk while the entry is rewritten: the entry stays as it was and the failure says why.
    void failedWriteKeepsTheEntry()
    {
        const Fixture f;
        XdgLoginItems items = f.items();
        QVERIFY(items.registerService(LoginService::mainApp()));
        const QByteArray before = readFile(f.entry(kMainId));
        platform::LoginResult result;
        {
            // The write failure is confined to this block, so only the second registration, which
            // rewrites an existing entry, meets it.
            platform::ScopedFileWriteFailure full(platform::FileWriteStep::Write, ENOSPC);
            result = items.registerService(LoginService::mainApp());
        }
        QVERIFY(!result.ok);
        // The error must name the entry's full path, not just report that something failed.
        QVERIFY2(result.error.contains(f.entry(kMainId)), qPrintable(result.error));
        QCOMPARE(readFile(f.entry(kMainId)), before);
        // Hidden files are listed too, so any temporary file left beside the entry by the failed
        // write would show up here.
        QCOMPARE(QDir(f.autostart).entryList(QDir::Files | QDir::Hidden), QStringList { kMainId + ".desktop" });
    }

    // The Exec line spelled out by hand, so that quoting and reading back cannot be wrong in the same way.
    void execIsQuotedAndEscaped_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("spelled");
        QTest::newRow("plain") << "apps"
                               << "apps";
        QTest::newRow("space") << "my apps"
                               << "my apps";
        // Two layers of escaping: inside the Exec double quotes a quote becomes \" and then each
        // backslash is doubled again for the entry's string value; so a"b is written as a\\\"b.
        QTest::newRow("double quote") << "a\"b"
                                      << "a\\\\\"b";
        // The same layers apply to a dollar: \$ inside the quotes, and then the backslash is
        // doubled, giving \\$HOME.
        QTest::newRow("dollar") << "$HOME"
                                << "\\\\$HOME";
        QTest::newRow("backtick") << "a`b"
                                  << "a\\\\`b";
        QTest::newRow("backslash") << "a\\b"
                                   << "a\\\\\\\\b";
        // A percent sign is doubled rather than backslashed, because % starts a field code in an
        // Exec line.
        QTest::newRow("percent") << "100%"
                                 << "100%%";
    }

    void execIsQuotedAndEscaped()
    {
        QFETCH(QString, folder);
        QFETCH(QString, spelled);
        const Fixture f(folder);
        XdgLoginItems items = f.items();
        QVERIFY(items.setLoginItemEnabled(kLauncherId, true));
        const QString prefix = f.root.path() + '/';
        // The whole Exec value is the launcher path in one pair of double quotes, with nothing
        // after it.
        QCOMPARE(execLine(readFile(f.entry(kLauncherId))),
            '"' + prefix + spelled
                + "/Quenby.app/Contents/Library/LoginItems/QuenbyLauncher.app/Contents/MacOS/QuenbyLauncher\"");
    }

    void disablingRemovesTheEntry_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("launcher") << false;
        QTest::newRow("main application") << true;
    }

    void disablingRemovesTheEntry()
    {
        QFETCH(bool, main);
        const Fixture f;
        XdgLoginItems items = f.items();
        const LoginService service = serviceFor(main);
        QVERIFY(items.registerService(service));
        // Registering over an entry this object wrote itself must succeed, not count as a foreign
        // file in the way.
        QVERIFY(items.registerService(service)); // again over our own entry
        QVERIFY(items.unregisterService(service));
        QVERIFY(!QFile::exists(f.entry(main ? kMainId : kLauncherId)));
        QCOMPARE(items.status(service), LoginServiceStatus::NotRegistered);
        // With the entry gone, the job list is an empty array rather than no value.
        QCOMPARE(items.jobDictionaries(), std::optional<Value>(Value(Value::Array {})));
        // Nothing left to remove is not a failure.
        QVERIFY(items.unregisterService(service));
        QVERIFY(items.setLoginItemEnabled(kLauncherId, false));
    }

    // Whatever lies under our entry's name that we did not write: read as off and not removed, but kept
    // beside and replaced by ours when switched on (the name is our bundle identifier).
    void whateverLiesUnderOurNameIsKeptAsideWhenSwitchedOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        const QString file = QStringLiteral("file");
        QTest::newRow("not a desktop entry") << file << QByteArray("this is not a desktop entry\n");
        QTest::newRow("empty") << file << QByteArray();
        QTest::newRow("cut short") << file << QByteArray("[Desktop Entry]\nType=Applica");
        // The explicit length keeps the embedded zero bytes, which would otherwise end the literal
        // early.
        QTest::newRow("garbage") << file << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n[\n=\n", 17);
        // 70 KiB of filler, so the file is larger than an entry this backend would write.
        QTest::newRow("larger than an entry") << file << QByteArray(70 * 1024, '#');
        QTest::newRow("other group first")
            << file << QByteArray("[Other]\nA=b\n[Desktop Entry]\nType=Application\nName=Q\nExec=@LAUNCHER@\n");
        QTest::newRow("key outside a group")
            << file << QByteArray("Exec=@LAUNCHER@\n[Desktop Entry]\nType=Application\n");
        QTest::newRow("repeated key") << file
                                      << QByteArray(
                                             "[Desktop Entry]\nType=Application\nType=Application\nName=Q\nExec=@LAUNCHER@\n");
        QTest::newRow("not UTF-8") << file
                                   << QByteArray("[Desktop Entry]\nType=Application\nName=\xff\xfe\nExec=@LAUNCHER@\n");
        QTest::newRow("link, not application")
            << file << QByteArray("[Desktop Entry]\nType=Link\nName=Q\nURL=file:///\nExec=@LAUNCHER@\n");
        QTest::newRow("another program")
            << file << QByteArray("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/sh -c true\n");
        // The other bundle's executable has the launcher's name but lives at another path, so only
        // the path shows that it is not ours.
        QTest::newRow("another bundle")
            << file << QByteArray("[Desktop Entry]\nType=Application\nName=Other\nExec=@OTHER@\n");
        QTest::newRow("quote left open")
            << file << QByteArray("[Desktop Entry]\nType=Application\nName=Q\nExec=\"@LAUNCHER@\n");
        QTest::newRow("relative program")
            << file << QByteArray("[Desktop Entry]\nType=Application\nName=Q\nExec=QuenbyLauncher\n");
        // An owner mark naming another identifier does not make the entry ours.
        QTest::newRow("someone else's owner mark")
            << file
            << QByteArray(
                   "[Desktop Entry]\nType=Application\nName=Q\nExec=/bin/true\nX-Quenby-Bundle-Identifier=com.example\n");
        // A folder and a dangling symbolic link take the entry's name as non-file kinds; content
        // is written inside the folder case only.
        QTest::newRow("a folder") << QStringLiteral("folder") << QByteArray("kept inside\n");
        QTest::newRow("a link to nothing") << QStringLiteral("link") << QByteArray();
    }

    void whateverLiesUnderOurNameIsKeptAsideWhenSwitchedOn()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        const Fixture f;
        const QString other = makeBundle(
            f.root.path() + "/Other.app", QStringLiteral("com.example.other"), QStringLiteral("QuenbyLauncher"));
        // The placeholders become real executable paths, so rows like "repeated key" point at our
        // launcher and are still not accepted as ours.
        content.replace("@LAUNCHER@", f.launcherExe.toUtf8()).replace("@OTHER@", other.toUtf8());
        const QString entry = f.entry(kLauncherId);
        const QString nowhere = f.root.path() + "/nowhere";
        if (kind == QLatin1String("folder"))
            writeFile(entry + "/inside", content);
        else if (kind == QLatin1String("link"))
            QVERIFY(QDir().mkpath(f.autostart) && QFile::link(nowhere, entry));
        else
            writeFile(entry, content);
        // Checks that whatever stands under the entry name is exactly as it was set up, whatever
        // its kind.
        const auto unchanged = [&] {
            if (kind == QLatin1String("folder"))
                return readFile(entry + "/inside") == content;
            if (kind == QLatin1String("link"))
                return QFileInfo(entry).symLinkTarget() == nowhere;
            return readFile(entry) == content;
        };
        XdgLoginItems items = f.items();

        QCOMPARE(items.status(LoginService::loginItem(kLauncherId)), LoginServiceStatus::NotRegistered);
        // The job may be missing or listed as off, but it must never read as switched on.
        QVERIFY(onDemand(items, kLauncherId) != std::optional<bool>(true));
        // Switching off has nothing of ours to remove.
        QVERIFY(!items.setLoginItemEnabled(kLauncherId, false));
        QVERIFY(!items.unregisterService(LoginService::loginItem(kLauncherId)));
        QVERIFY(unchanged());

        // Switching on must succeed anyway, by moving the existing item aside and writing a fresh
        // entry in its place.
        QVERIFY(items.setLoginItemEnabled(kLauncherId, true));
        QCOMPARE(items.status(LoginService::loginItem(kLauncherId)), LoginServiceStatus::Enabled);
        QCOMPARE(execLine(readFile(entry)), "\"" + f.launcherExe + "\"");
        // The kept item is renamed to "<id>.desktop.replaced-" plus a suffix, and exactly one such
        // name must exist.
        const QStringList aside = QDir(f.autostart).entryList(
            { kLauncherId + ".desktop.replaced-*" }, QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        const QString kept = f.autostart + '/' + aside.first();
        if (kind == QLatin1String("folder"))
            QCOMPARE(readFile(kept + "/inside"), content);
        else if (kind == QLatin1String("link"))
            QCOMPARE(QFileInfo(kept).symLinkTarget(), nowhere);
        else
            QCOMPARE(readFile(kept), content);
        // What was kept is no autostart entry: the desktop lists only "*.desktop".
        QCOMPARE(QDir(f.autostart).entryList({ "*.desktop" }, QDir::AllEntries | QDir::System | QDir::Hidden),
            QStringList { kLauncherId + ".desktop" });
    }

    // A switched-on entry of ours that starts a copy moved away since is pointed at this copy; anything
    // else is left as it is.
    void anEntryStartingAMovedCopyFollowsThisOne_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("follows");
        const QByteArray mark = "X-Quenby-Bundle-Identifier=com.velmorn.quenby\n";
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Quenby\n";
        QTest::newRow("moved") << head + "Exec=\"/gone/Quenby.app/Contents/MacOS/Quenby\"\n" + mark << true;
        QTest::newRow("moved, unquoted, with arguments")
            << head + "Exec=/gone/Quenby.app/Contents/MacOS/Quenby --hidden\n" + mark << true;
        QTest::newRow("moved, switched off") << head + "Exec=/gone/Quenby.app/Contents/MacOS/Quenby\nHidden=true\n" + mark
                                              << false;
        QTest::newRow("another copy still there") << head + "Exec=@COPY@\n" + mark << false;
        QTest::newRow("this copy") << head + "Exec=@SELF@\n" + mark << false;
        QTest::newRow("moved, not marked ours") << head + "Exec=/gone/Quenby.app/Contents/MacOS/Quenby\n" << false;
        QTest::newRow("moved, someone else's mark")
            << head + "Exec=/gone/Quenby.app/Contents/MacOS/Quenby\nX-Quenby-Bundle-Identifier=com.example\n" << false;
        QTest::newRow("no entry") << QByteArray() << false;
    }

    void anEntryStartingAMovedCopyFollowsThisOne()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, follows);
        const Fixture f;
        // A second, still-present bundle with the main identifier, for the row whose entry starts
        // a copy that exists.
        const QString copy = makeBundle(f.root.path() + "/old/Quenby.app", kMainId, QStringLiteral("Quenby"));
        content.replace("@COPY@", copy.toUtf8()).replace("@SELF@", f.appExe.toUtf8());
        const QString entry = f.entry(kMainId);
        // The "no entry" row writes nothing, so the entry file stays absent.
        if (!content.isEmpty())
            writeFile(entry, content);
        XdgLoginItems items = f.items();
        const LoginServiceStatus before = items.status(LoginService::mainApp());

        // Following succeeds in every row, including those where it leaves the entry as it is.
        QVERIFY(items.followMovedBundle(LoginService::mainApp()));
        if (follows) {
            // An entry starting a path that no longer exists must have read as off before it was
            // followed.
            QCOMPARE(before, LoginServiceStatus::NotRegistered);
            QCOMPARE(items.status(LoginService::mainApp()), LoginServiceStatus::Enabled);
            QCOMPARE(execLine(readFile(entry)), "\"" + f.appExe + "\"");
        } else {
            QCOMPARE(items.status(LoginService::mainApp()), before);
            QCOMPARE(readFile(entry), content);
            // Distinguishes an untouched entry from a missing one, because readFile returns empty
            // bytes for both.
            QCOMPARE(QFileInfo::exists(entry), !content.isEmpty());
        }
    }

    // Entries that are ours and start the right program: read as enabled, and ours to remove.
    void entriesThatStartTheBundleAreOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("hand-written, unquoted, with arguments")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Q\nExec=@LAUNCHER@ --hidden %U\n");
        QTest::newRow("spaces around the separator and comments")
            << QByteArray("# written by hand\n[Desktop Entry]\nType = Application\nName=Q\nExec = @LAUNCHER@\n");
        QTest::newRow("CRLF and a second group") << QByteArray(
            "[Desktop Entry]\r\nType=Application\r\nName=Q\r\nExec=\"@LAUNCHER@\"\r\n[Desktop Action x]\r\nName=x\r\n");
        QTest::newRow("localised keys") << QByteArray(
            "[Desktop Entry]\nType=Application\nName=Q\nName[de]=Q\nExec=@LAUNCHER@\nHidden=false\n");
    }

    void entriesThatStartTheBundleAreOurs()
    {
        QFETCH(QByteArray, content);
        const Fixture f;
        writeFile(f.entry(kLauncherId), content.replace("@LAUNCHER@", f.launcherExe.toUtf8()));
        XdgLoginItems items = f.items();
        QCOMPARE(items.status(LoginService::loginItem(kLauncherId)), LoginServiceStatus::Enabled);
        // Hand-written entries count as switched on, just like ones this backend writes.
        QCOMPARE(onDemand(items, kLauncherId), std::optional<bool>(true));
        // Being ours, the entry may be removed when switched off.
        QVERIFY(items.setLoginItemEnabled(kLauncherId, false));
        QVERIFY(!QFile::exists(f.entry(kLauncherId)));
    }

    // Our entries that do not start anything now: read as off, and rewritten when switched on.
    void ourSwitchedOffEntriesAreRewritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("hidden") << QByteArray(
            "[Desktop Entry]\nType=Application\nName=Q\nExec=@LAUNCHER@\nHidden=true\n");
        QTest::newRow("switched off in the desktop's settings") << QByteArray(
            "[Desktop Entry]\nType=Application\nName=Q\nExec=@LAUNCHER@\nX-GNOME-Autostart-enabled=false\n");
        QTest::newRow("copy that was moved away")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Q\nExec=\"/gone/Quenby.app/Contents/Library/"
                          "LoginItems/QuenbyLauncher.app/Contents/MacOS/QuenbyLauncher\"\n"
                          "X-Quenby-Bundle-Identifier=com.velmorn.quenbylauncher\n");
    }

    void ourSwitchedOffEntriesAreRewritten()
    {
        QFETCH(QByteArray, content);
        const Fixture f;
        writeFile(f.entry(kLauncherId), content.replace("@LAUNCHER@", f.launcherExe.toUtf8()));
        XdgLoginItems items = f.items();
        QCOMPARE(items.status(LoginService::loginItem(kLauncherId)), LoginServiceStatus::NotRegistered);
        // The job is still listed, with OnDemand false, which tells switched off apart from no job
        // at all.
        QCOMPARE(onDemand(items, kLauncherId), std::optional<bool>(false));
        QVERIFY(items.setLoginItemEnabled(kLauncherId, true));
        QCOMPARE(items.status(LoginService::loginItem(kLauncherId)), LoginServiceStatus::Enabled);
        QVERIFY(readFile(f.entry(kLauncherId)).contains(f.launcherExe.toUtf8()));
    }

    void servicesWithoutAProgramAreNotFound_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("no launcher inside the application") << "no launcher" << false << kLauncherId;
        QTest::newRow("unknown login item") << "" << false << "com.example.unknown";
        // The autostart folder is root/config/autostart, so "../../escape" would land at
        // root/escape.desktop; the last check makes sure no such file appears.
        QTest::newRow("identifier that leaves the folder") << "" << false << "../../escape";
        QTest::newRow("hidden file") << "" << false << ".escape";
        QTest::newRow("main bundle without identifier") << "no identifier" << true << "";
        QTest::newRow("main bundle without executable") << "no executable" << true << "";
        QTest::newRow("not running from a bundle, launcher") << "no bundle" << false << kLauncherId;
        QTest::newRow("not running from a bundle, main") << "no bundle" << true << "";
    }

    void servicesWithoutAProgramAreNotFound()
    {
        QFETCH(QString, setup);
        QFETCH(bool, main);
        QFETCH(QString, identifier);
        Fixture f;
        if (setup == "no launcher")
            QVERIFY(QDir(f.app + "/Contents/Library").removeRecursively());
        if (setup == "no identifier")
            makeBundle(f.app, QString(), QStringLiteral("Quenby"));
        if (setup == "no executable")
            QVERIFY(QFile::remove(f.appExe));
        // The test runs outside any bundle, so the default main bundle is none.
        XdgLoginItems items = setup == "no bundle" ? XdgLoginItems({}, f.autostart) : f.items();
        const LoginService service = main ? LoginService::mainApp() : LoginService::loginItem(identifier);

        QCOMPARE(items.status(service), LoginServiceStatus::NotFound);
        const auto result = items.registerService(service);
        QVERIFY(!result);
        QVERIFY(!result.error.isEmpty());
        // A refused registration must leave no file behind and may not even create the autostart
        // folder.
        QVERIFY(!QDir(f.autostart).exists() || QDir(f.autostart).isEmpty());
        QVERIFY(!QFile::exists(f.root.path() + "/escape.desktop"));
    }

    void jobDictionariesListEveryEntry()
    {
        const Fixture f;
        XdgLoginItems items = f.items();
        // An autostart folder that does not exist yet lists as an empty array.
        QCOMPARE(items.jobDictionaries(), std::optional<Value>(Value(Value::Array {})));
        writeFile(f.autostart + "/org.example.Tool.desktop",
            "[Desktop Entry]\nType=Application\nName=Tool\nExec=/bin/true\n");
        // Not a ".desktop" file, so it must not appear among the jobs.
        writeFile(f.autostart + "/notes.txt", "not an entry");
        QVERIFY(items.setLoginItemEnabled(kLauncherId, true));

        const auto job = [](const char *label, bool on) {
            return Value(Value::Dictionary { { "Label", Value(label) }, { "OnDemand", Value(on) } });
        };
        // The foreign entry is listed with OnDemand false, next to our launcher's entry with
        // OnDemand true.
        const Value expected(Value::Array { job("com.velmorn.quenbylauncher", true), job("org.example.Tool", false) });
        QCOMPARE(items.jobDictionaries(), std::optional<Value>(expected));
    }

    void autostartFolderFollowsTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/tmp/cfg") << "/tmp/cfg/autostart";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/autostart";
        QTest::newRow("relative is ignored") << QByteArray("cfg") << QDir::homePath() + "/.config/autostart";
    }

    void autostartFolderFollowsTheEnvironment()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        // Saves the variable and whether it was set at all, since unset and set-to-empty must be
        // restored differently.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        // The environment is restored right after construction and before the check, so the folder
        // must be fixed when the object is built.
        const XdgLoginItems items;
        // Puts the environment back so that later tests see the caller's original setting.
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(items.autostartDirectory(), expected);
    }
};

// Builds a main function with a non-GUI Qt application object and runs every test slot of the
// class.
QTEST_GUILESS_MAIN(XdgLoginItemsTest)
#include "xdgloginitems_test.moc"
