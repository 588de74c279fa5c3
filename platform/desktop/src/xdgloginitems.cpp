/*
 * Login items on XDG desktops are kept as desktop entries in the autostart folder, each file named
 * after a bundle identifier. A LoginService is resolved in two ways: `entryName()` only finds a
 * valid file name for lookups, while `target()` finds the installed bundle and its executable,
 * which writing needs. `inspect()` classifies the file found there as absent, ours or foreign, and
 * reports whether it starts at login or points at a moved copy. The status, register, unregister,
 * follow and job-listing calls all build on `inspect()`. A foreign file in our place is moved
 * aside before ours is written.
 */
#include "platform/desktop/xdgloginitems.h"

#include "applicationbundle_p.h"
#include "desktopentry_p.h"
#include "platform/core/atomicfile.h"
#include "platform/core/bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

// Refusals and moved-aside files are reported through this category.
Q_LOGGING_CATEGORY(lcLoginItems, "quenby.platform.loginitems")

namespace {
    constexpr auto kSuffix = ".desktop";
    // Every entry written here carries this key, so an entry whose Exec no longer reaches the
    // bundle is still recognised as ours.
    constexpr auto kOwnerKey = "X-Quenby-Bundle-Identifier";
    // Desktop entries are a few hundred bytes; anything this large is not one of ours.
    constexpr qint64 kMaxEntrySize = 64 * 1024;

    // What `readBundle()` takes from an Info.plist; name and executable fall back to the bundle's
    // base name.
    struct BundleInfo {
        QString identifier;
        QString name;
        QString executable; // absolute path
    };

    // The identifier names a file in the autostart folder, so it must not be able to leave it.
    // Letters, digits, '_', '-' and '.', not first (no "..", no hidden file).
    bool isValidIdentifier(const QString &identifier)
    {
        // A leading dot is refused, which rules out "." and ".." as whole names; with '/' never
        // allowed, the name cannot reach another folder.
        if (identifier.isEmpty() || identifier.front() == QLatin1Char('.'))
            return false;
        // Only ASCII letters and digits pass, so a non-ASCII letter is rejected even where QChar
        // counts it as a letter.
        return std::all_of(identifier.begin(), identifier.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                || u == '.';
        });
    }

    std::optional<BundleInfo> readBundle(const QString &bundlePath)
    {
        const auto info = detail::infoDictionary(bundlePath);
        // There is no bundle without an Info.plist dictionary, nor when CFBundleIdentifier is
        // missing or empty.
        if (!info)
            return std::nullopt;
        const auto text = [&info](const char *key) -> std::optional<QString> {
            const auto it = info->find(QString::fromLatin1(key));
            return it == info->end() ? std::nullopt : it->second.toString();
        };
        const auto identifier = text("CFBundleIdentifier");
        if (!identifier || identifier->isEmpty())
            return std::nullopt;
        const QString baseName = QFileInfo(bundlePath).completeBaseName();
        // A missing executable or name falls back to the base name; for example, /Apps/Foo.app
        // gives /Apps/Foo.app/Contents/MacOS/Foo. An empty CFBundleName also falls back, but an
        // empty CFBundleExecutable leaves the path ending in Contents/MacOS.
        const QString executable = text("CFBundleExecutable").value_or(baseName);
        const QString name = text("CFBundleName").value_or(baseName);
        return BundleInfo { *identifier, name.isEmpty() ? baseName : name,
            QDir::cleanPath(bundlePath + QStringLiteral("/Contents/MacOS/") + executable) };
    }

    bool isExecutableFile(const QString &path)
    {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    }

    // Whether `program` is the executable of an existing bundle `X.app/Contents/MacOS/` with this identifier.
    bool startsBundle(const QString &program, const QString &identifier)
    {
        // Relative programs never match, and the file must exist and be executable.
        if (!QDir::isAbsolutePath(program) || !isExecutableFile(program))
            return false;
        const QString cleaned = QDir::cleanPath(program);
        const auto bundlePath = Bundle::applicationOfExecutable(cleaned);
        const auto bundle = bundlePath ? readBundle(*bundlePath) : std::nullopt;
        // Both the identifier and the exact executable path must agree, so an Exec naming another
        // file inside the right bundle does not count.
        return bundle && bundle->identifier == identifier && bundle->executable == cleaned;
    }

    // Absent: nothing at the path. Foreign: a file there that must be left alone. Ours: an
    // application entry that starts the bundle or carries our owner key with its identifier.
    enum class EntryState { Absent, Foreign, Ours };

    struct Entry {
        EntryState state = EntryState::Absent;
        bool startsAtLogin = false;
        QString why; // for a foreign entry: what makes it so
        // Ours and switched on, but the program it starts is no longer there: the bundle was moved.
        bool startsAMovedCopy = false;
        QString program; // the program its Exec names
    };

    Entry inspect(const QString &path, const QString &identifier)
    {
        const QFileInfo info(path);
        // A dangling symlink does not exist but still counts as present; it then fails `isFile()`
        // and becomes foreign.
        if (!info.exists() && !info.isSymLink())
            return {};
        const auto foreign = [](const QString &why) { return Entry { EntryState::Foreign, false, why, false, {} }; };
        if (!info.isFile())
            return foreign(QStringLiteral("not a regular file"));
        // The size is checked before reading, so an oversized file is never loaded.
        if (info.size() > kMaxEntrySize)
            return foreign(QStringLiteral("too large for a desktop entry"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return foreign(QStringLiteral("cannot be read: %1").arg(file.errorString()));
        const auto keys = desktopentry::parseMainGroup(file.readAll());
        if (!keys)
            return foreign(QStringLiteral("not a well-formed desktop entry"));
        const auto value = [&keys](const char *key) {
            const auto it = keys->find(QString::fromLatin1(key));
            return it == keys->end() ? QString() : desktopentry::unescapeString(it->second);
        };
        // Values are unescaped before comparing, and a missing key reads as empty, so an entry
        // without a Type is foreign.
        if (value("Type") != QLatin1String("Application"))
            return foreign(QStringLiteral("not an application entry"));

        const auto exec = desktopentry::splitExec(value("Exec"));
        // The entry is ours if its Exec starts this bundle or it carries the owner key with this
        // identifier. The key alone keeps it ours after the bundle moves.
        const bool starts = exec && startsBundle(exec->first(), identifier);
        if (!starts && value(kOwnerKey) != identifier)
            return foreign(QStringLiteral("does not start the bundle %1").arg(identifier));
        // Hidden=true or X-GNOME-Autostart-enabled=false switches the entry off without making it
        // foreign.
        const bool hidden
            = value("Hidden") == QLatin1String("true") || value("X-GNOME-Autostart-enabled") == QLatin1String("false");
        // Only an absolute Exec path that is neither present nor a dangling link counts as gone.
        const bool gone = exec && QDir::isAbsolutePath(exec->first()) && !QFileInfo::exists(exec->first())
            && !QFileInfo(exec->first()).isSymLink();
        // `startsAtLogin` needs a live Exec into the bundle. `startsAMovedCopy` holds only for an
        // entry that is ours by its key alone, switched on, and whose absolute Exec path has
        // vanished. An example is Exec=/old/Foo.app/Contents/MacOS/Foo after the bundle moved to
        // /new.
        return { EntryState::Ours, starts && !hidden, {}, !starts && !hidden && gone,
            exec ? exec->first() : QString() };
    }

    QString defaultAutostartDirectory()
    {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // A relative or unset XDG_CONFIG_HOME is ignored, giving ~/.config/autostart.
        const QString base = QDir::isAbsolutePath(config) ? config : QDir::homePath() + QStringLiteral("/.config");
        return QDir::cleanPath(base + QStringLiteral("/autostart"));
    }
}

// The identifier and bundle that `target()` resolved for writing an entry.
struct XdgLoginItems::Target {
    QString identifier;
    BundleInfo bundle;
};

// Empty arguments select the running bundle and the default autostart folder; given paths are
// cleaned.
XdgLoginItems::XdgLoginItems(QString mainBundlePath, QString autostartDirectory)
    : m_mainBundlePath(mainBundlePath.isEmpty() ? runningBundlePath() : QDir::cleanPath(mainBundlePath))
    , m_autostartDirectory(
          autostartDirectory.isEmpty() ? defaultAutostartDirectory() : QDir::cleanPath(autostartDirectory))
{
}

QString XdgLoginItems::runningBundlePath()
{
    // Without an application object there is no executable path; the empty bundle path makes
    // `target()` report that the program is not running from a bundle.
    if (!QCoreApplication::instance())
        return {};
    return Bundle::applicationOfExecutable(QCoreApplication::applicationFilePath()).value_or(QString());
}

QString XdgLoginItems::entryPath(const QString &identifier) const
{
    // For example, com.example.Foo gives <autostart>/com.example.Foo.desktop. Callers pass names
    // that `isValidIdentifier()` has accepted.
    return m_autostartDirectory + u'/' + identifier + QLatin1String(kSuffix);
}

// The file name is found without requiring the bundle to be installed. A login item uses its own
// identifier, and the main app reads its Info.plist. An empty result means there is no usable
// name.
QString XdgLoginItems::entryName(const LoginService &service) const
{
    if (service.kind() == LoginService::Kind::LoginItem)
        return isValidIdentifier(service.identifier()) ? service.identifier() : QString();
    if (m_mainBundlePath.isEmpty())
        return {};
    const auto main = readBundle(m_mainBundlePath);
    return main && isValidIdentifier(main->identifier) ? main->identifier : QString();
}

// Unlike `entryName()`, this requires an installed bundle with an executable file, and it explains
// any failure through `why`, which must not be null.
std::optional<XdgLoginItems::Target> XdgLoginItems::target(const LoginService &service, QString *why) const
{
    if (m_mainBundlePath.isEmpty()) {
        *why = QStringLiteral("the program does not run from an application bundle");
        return std::nullopt;
    }
    if (service.kind() == LoginService::Kind::MainApp) {
        const auto main = readBundle(m_mainBundlePath);
        if (!main || !isValidIdentifier(main->identifier)) {
            *why = QStringLiteral("%1 has no Info.plist with a usable bundle identifier").arg(m_mainBundlePath);
            return std::nullopt;
        }
        if (!isExecutableFile(main->executable)) {
            *why = QStringLiteral("%1 is not an executable file").arg(main->executable);
            return std::nullopt;
        }
        return Target { main->identifier, *main };
    }

    if (!isValidIdentifier(service.identifier())) {
        *why = QStringLiteral("\"%1\" is not a bundle identifier").arg(service.identifier());
        return std::nullopt;
    }
    // Login items are searched only among bundles inside the main bundle, in name order; the first
    // one with a matching identifier and an executable wins.
    const QDir items(m_mainBundlePath + QStringLiteral("/Contents/Library/LoginItems"));
    // The suffix is tested here: Qt makes a name filter into a regular expression it compiles first.
    for (const QFileInfo &candidate : items.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The comparison ignores case, so Foo.APP also counts.
        if (!candidate.fileName().endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            continue;
        const auto bundle = readBundle(candidate.filePath());
        if (bundle && bundle->identifier == service.identifier() && isExecutableFile(bundle->executable))
            return Target { bundle->identifier, *bundle };
    }
    *why = QStringLiteral("no login item with the identifier %1 in %2").arg(service.identifier(), items.path());
    return std::nullopt;
}

bool XdgLoginItems::setLoginItemEnabled(const QString &identifier, bool enabled)
{
    const LoginService service = LoginService::loginItem(identifier);
    const LoginResult result = enabled ? registerService(service) : unregisterService(service);
    // The failure text only goes to the log; callers see just true or false.
    if (!result)
        qCWarning(lcLoginItems).noquote() << result.error;
    return result.ok;
}

std::optional<Value> XdgLoginItems::jobDictionaries() const
{
    const QDir dir(m_autostartDirectory);
    // A missing folder gives an empty list, not an error; an unreadable one gives nothing.
    if (!dir.exists())
        return Value(Value::Array {});
    if (!QFileInfo(m_autostartDirectory).isReadable())
        return std::nullopt;
    Value::Array jobs;
    const QString pattern = u'*' + QLatin1String(kSuffix);
    // Hidden files are included, and entries are listed in name order.
    for (const QFileInfo &file : dir.entryInfoList({ pattern }, QDir::Files | QDir::Hidden, QDir::Name)) {
        QString label = file.fileName();
        // The label is the file name minus ".desktop"; for example, com.example.Foo.desktop
        // becomes com.example.Foo.
        label.chop(qsizetype(std::char_traits<char>::length(kSuffix)));
        // Names that fail validation are still listed, but `inspect()` is skipped for them and
        // OnDemand is false. Otherwise OnDemand carries whether the entry starts at login.
        const bool onDemand = isValidIdentifier(label) && inspect(file.filePath(), label).startsAtLogin;
        jobs.push_back(Value(Value::Dictionary {
            { QStringLiteral("Label"), Value(label) }, { QStringLiteral("OnDemand"), Value(onDemand) } }));
    }
    return Value(std::move(jobs));
}

LoginServiceStatus XdgLoginItems::status(const LoginService &service) const
{
    const QString name = entryName(service);
    if (name.isEmpty())
        return LoginServiceStatus::NotFound;
    // Enabled requires an entry that is ours and starts the bundle at login.
    if (inspect(entryPath(name), name).startsAtLogin)
        return LoginServiceStatus::Enabled;
    QString why;
    // A switched-off, foreign or missing entry ends here. The result is NotRegistered if
    // `target()` finds an installable bundle, and NotFound if not.
    return target(service, &why) ? LoginServiceStatus::NotRegistered : LoginServiceStatus::NotFound;
}

LoginResult XdgLoginItems::registerService(const LoginService &service)
{
    QString why;
    const auto found = target(service, &why);
    if (!found)
        return LoginResult::failure(why);
    const QString path = entryPath(found->identifier);
    // `inspect()` decides whether the existing file may simply be overwritten or must first be
    // moved aside.
    const Entry entry = inspect(path, found->identifier);
    // The name is our bundle identifier, so whatever lies there is ours (an entry cut short, a folder, an
    // older program's): it is kept beside, for anyone who wants it, and ours takes its place.
    if (entry.state == EntryState::Foreign) {
        const QString aside = moveAside(path, QStringLiteral("replaced"));
        // errno is saved right after `moveAside()`, before building the message could change it.
        const int error = errno;
        if (aside.isEmpty())
            return LoginResult::failure(QStringLiteral("%1 is %2 and cannot be moved aside: %3")
                                            .arg(path, entry.why, QString::fromLocal8Bit(std::strerror(error))));
        qCInfo(lcLoginItems).noquote() << path << "was" << entry.why << "- moved it to" << aside;
    }

    // The folder is created only after any foreign file is moved aside, and before writing.
    if (!makeUserFolder(m_autostartDirectory))
        return LoginResult::failure(QStringLiteral("cannot create %1").arg(m_autostartDirectory));
    // Installing puts the application's icon in the icon theme under the main bundle's identifier.
    const auto main = readBundle(m_mainBundlePath);
    // A login item's entry uses the main bundle's identifier as its icon, falling back to its own
    // identifier when the main Info.plist cannot be read.
    const QString icon = main ? main->identifier : found->identifier;
    // The Exec path is quoted for desktop-entry parsing. The owner key written alongside lets
    // `inspect()` still recognise the entry after the bundle moves.
    const FileWriteResult written = writeFileAtomically(path,
        desktopentry::write({
            { QStringLiteral("Type"), QStringLiteral("Application") },
            { QStringLiteral("Name"), found->bundle.name },
            { QStringLiteral("Comment"), QStringLiteral("Starts %1 when you log in").arg(found->bundle.name) },
            { QStringLiteral("Icon"), icon },
            { QStringLiteral("Exec"), desktopentry::quoteExecArgument(found->bundle.executable) },
            { QString::fromLatin1(kOwnerKey), found->identifier },
        }));
    if (!written)
        return LoginResult::failure(written.error);
    return LoginResult::success();
}

LoginResult XdgLoginItems::followMovedBundle(const LoginService &service)
{
    const QString name = entryName(service);
    // With no usable name, or with an entry that does not start a vanished program, there is
    // nothing to follow, and this counts as success.
    if (name.isEmpty())
        return LoginResult::success();
    const QString path = entryPath(name);
    const Entry entry = inspect(path, name);
    if (!entry.startsAMovedCopy)
        return LoginResult::success();
    // Re-registering rewrites Exec with this copy's executable, because `target()` resolves the
    // bundle from the current main bundle path.
    const LoginResult followed = registerService(service);
    if (followed)
        return followed;
    // A link names the file that could not be written too: that is where the user has to look.
    const QFileInfo info(path);
    // `symLinkTarget()` names the file the link points to.
    const QString named = info.isSymLink() ? QStringLiteral("%1 (a link to %2)").arg(path, info.symLinkTarget()) : path;
    return LoginResult::failure(
        QStringLiteral("%1 starts %2, which is no longer there, and cannot be changed to start this copy: %3")
            .arg(named, entry.program, followed.error));
}

LoginResult XdgLoginItems::unregisterService(const LoginService &service)
{
    const QString name = entryName(service);
    if (name.isEmpty()) {
        QString why;
        // With no usable name, `target()` is called only to produce the explanation.
        target(service, &why);
        return LoginResult::failure(why);
    }
    const QString path = entryPath(name);
    const Entry entry = inspect(path, name);
    switch (entry.state) {
    case EntryState::Absent:
        // Removing an absent entry succeeds, so unregistering twice gives success both times.
        return LoginResult::success();
    case EntryState::Foreign:
        return LoginResult::failure(
            QStringLiteral("%1 belongs to another program (%2); left as it is").arg(path, entry.why));
    // Any entry that is ours is removed, whether it is switched on or off.
    case EntryState::Ours:
        break;
    }
    QFile file(path);
    // If the path is a symlink, removing it deletes the link, not the file it points to.
    if (!file.remove())
        return LoginResult::failure(QStringLiteral("cannot remove %1: %2").arg(path, file.errorString()));
    return LoginResult::success();
}

void XdgLoginItems::openSystemSettingsLoginItems()
{
    // This only logs; nothing is opened.
    qCInfo(lcLoginItems)
        << "autostart entries are managed in the desktop's own settings; there is no standard page to open";
}

} // namespace platform
