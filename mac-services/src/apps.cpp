/*
 * Wraps the current platform workspace to answer questions about running applications, and walks
 * bundle folders to build App lists, read a bundle's identifier from its Info.plist and find the
 * product in an archive folder. Lookups of running applications go through sessionApplications(),
 * so terminate() reaches only a copy in this session. When a file cannot be read or parsed, the
 * functions return nullopt or an empty list.
 */
#include "olvane/apps.h"

#include "olvane/directory.h"
#include "olvane/path.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"

#include <QFile>

namespace olvane {

void Apps::open(const QString &path) { platform::Workspace::current().openApplication(path); }

std::optional<platform::RunningApplication> Apps::runningApplication(const QString &bundleIdentifier)
{
    for (const platform::RunningApplication &app : platform::Workspace::current().sessionApplications()) {
        // The optional is compared with a QString, so an application without a bundle identifier
        // never matches.
        if (app.bundleIdentifier == bundleIdentifier)
            return app;
    }
    return std::nullopt;
}

bool Apps::isRunning(const QString &bundleIdentifier)
{
    return platform::Workspace::current().isApplicationRunning(bundleIdentifier);
}

bool Apps::terminate(const QString &bundleIdentifier)
{
    const std::optional<platform::RunningApplication> app = runningApplication(bundleIdentifier);
    // With no match, the workspace is not asked and the result is false.
    return app && platform::Workspace::current().terminate(*app);
}

bool Apps::isProcessRunning(const QString &name)
{
    return platform::Workspace::current().processNames().contains(name);
}

QList<std::shared_ptr<App>> Apps::installedApps(bool skipAppleApps)
{
    QList<std::shared_ptr<App>> apps;
    // Bundles for which App::fromBundle gives null are left out.
    for (const QUrl &folder : Path::folders(Directory::url(Directory::applications), true)) {
        if (std::shared_ptr<App> app = App::fromBundle(folder, true, skipAppleApps))
            apps.append(std::move(app));
    }
    return apps;
}

QList<std::shared_ptr<App>> Apps::nestedApps(const QUrl &bundleUrl, bool skipAppleApps)
{
    QList<std::shared_ptr<App>> apps;
    for (const QUrl &item : Path::folders(bundleUrl)) {
        const QString name = item.adjusted(QUrl::StripTrailingSlash).fileName();
        // Only the name's suffix decides: "Tools.app" is taken, "Tools.apps" is not.
        if (!name.endsWith(QStringLiteral(".app")) && !name.endsWith(QStringLiteral(".appex"))
            && !name.endsWith(QStringLiteral(".xpc")))
            continue;
        if (std::shared_ptr<App> app = App::fromBundle(item, false, skipAppleApps))
            apps.append(std::move(app));
    }
    return apps;
}

std::optional<QString> Apps::bundleIdentifier(const QUrl &bundleUrl)
{
    QFile file(bundleUrl.toLocalFile() + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Malformed plist data throws DecodingError, which becomes nullopt like every other failure
    // here.
    try {
        const platform::Value info = platform::plist::parse(file.readAll());
        const platform::Value::Dictionary *dictionary = info.toDictionary();
        if (!dictionary)
            return std::nullopt;
        const auto found = dictionary->find(QStringLiteral("CFBundleIdentifier"));
        if (found == dictionary->end() || !found->second.isString())
            return std::nullopt;
        return found->second.toString();
    } catch (const platform::DecodingError &) {
        return std::nullopt;
    }
}

std::optional<Apps::Product> Apps::productInArchive(const QUrl &folder)
{
    const QUrl products = Path::appending(folder, { QStringLiteral("Products") });
    // The first ".app" in the order Path::folders gives wins; later ones are ignored.
    for (const QUrl &item : Path::folders(products)) {
        QString name = item.adjusted(QUrl::StripTrailingSlash).fileName();
        if (!name.endsWith(QStringLiteral(".app")))
            continue;
        name.remove(QStringLiteral(".app"));
        return Product { name,
            platform::Workspace::current().iconForFile(item.adjusted(QUrl::StripTrailingSlash).toLocalFile()) };
    }
    return std::nullopt;
}

} // namespace olvane
