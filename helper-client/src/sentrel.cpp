/*
 * Answers every question about the helper by looking again each time: its installation and version
 * come from the file system and its Info.plist, running and launching go through the workspace,
 * quitting posts a distributed notification, and the offered version is fetched from the web site
 * and filtered through decodedVersion and refused. Only two pieces of state persist: the
 * overriding web site and the set of refusals already warned about. ScopedSentrelWebsite swaps the
 * first and clears the second, so a test's site reports its refusals anew.
 */
#include "dorsk/sentrel.h"

#include "dorsk/helpernotifications.h"
#include "dorsk/serverversion.h"
#include "olvane/distributednotifications.h"
#include "platform/core/coding.h"
#include "platform/core/json.h"
#include "platform/core/plist.h"
#include "platform/desktop/workspace.h"
#include "tavrin/support.h"
#include "tavrin/version.h"
#include "tavrin/webrequest.h"

#include <QFile>
#include <QFileInfo>

#include <set>

namespace dorsk {

namespace {
    // Empty unless a ScopedSentrelWebsite is alive; website() then falls back to
    // tavrin::Support::website.
    std::optional<QString> s_website;

    QString website() { return s_website.value_or(tavrin::Support::website); }

    enum class Refusal { notAVersionFile, notAShortVersion, tooLarge };
    // insert().second is true only for the first refusal of each kind, so at most three warnings
    // are printed per run.
    std::set<Refusal> s_said;

    // The answer is the server's: it is refused as no version, said once a run for each kind of
    // refusal, and never printed itself (it may be megabytes, or hold a terminal's control codes).
    QString refused(Refusal refusal)
    {
        if (s_said.insert(refusal).second) {
            const QString why = refusal == Refusal::notAVersionFile
                ? QStringLiteral("is not a JSON object with a text \"version\"")
                : refusal == Refusal::notAShortVersion
                ? QStringLiteral("names no short version (up to %1 letters, digits, \".\", \"+\" and \"-\")")
                      .arg(ServerVersion::kMaxVersionLength)
                : QStringLiteral("is larger than %1 bytes").arg(Sentrel::kVersionFileSizeLimit);
            // Only the address and the reason are printed, never the body.
            qWarning("Sentrel: the version file %s %s; no update is offered", qPrintable(Sentrel::versionFileUrl()),
                qPrintable(why));
        }
        return Sentrel::noVersion;
    }

    QString decodedVersion(const QByteArray &body)
    {
        QString version;
        try {
            version = ServerVersion::decode(platform::json::parse(body)).version;
        } catch (const platform::DecodingError &) {
            // A body that decoding rejects counts as no version file, whatever the HTTP status
            // was.
            return refused(Refusal::notAVersionFile);
        }
        // A text such as "1.2.3" passes; "1.2 beta" fails because of its space and becomes
        // noVersion.
        return ServerVersion::isVersionText(version) ? version : refused(Refusal::notAShortVersion);
    }
}

QString Sentrel::installPath() { return platform::Workspace::applicationsFolder() + QLatin1Char('/') + bundleName; }

QString Sentrel::versionFileUrl() { return website() + versionFilePath; }

QUrl Sentrel::downloadPage()
{
    QUrl url(website());
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("sentrel.") + url.host());
    url.setPath(QStringLiteral("/"));
    return url;
}

bool Sentrel::isInstalled() { return QFileInfo::exists(installPath()); }

bool Sentrel::isRunning() { return platform::Workspace::current().isApplicationRunning(bundleIdentifier); }

std::optional<QString> Sentrel::installedVersion()
{
    if (!isInstalled())
        return std::nullopt;
    QFile file(installPath() + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const platform::Value info = platform::plist::parse(file.readAll());
        const platform::Value::Dictionary *dictionary = info.toDictionary();
        // A root that is not a dictionary, or an empty one, yields no version.
        if (!dictionary || dictionary->empty())
            return std::nullopt;
        return info[versionKey].toString();
    } catch (const platform::DecodingError &) {
        return std::nullopt;
    }
}

void Sentrel::launch()
{
    if (!isInstalled() || isRunning())
        return;
    platform::Workspace::current().openApplication(installPath());
}

void Sentrel::quit() { olvane::DistributedNotifications::post(HelperNotifications::terminateHelper); }

void Sentrel::openDownloadPage()
{
    const QUrl page = downloadPage();
    if (page.isValid())
        platform::Workspace::current().openUrl(page);
}

QFuture<QString> Sentrel::serverVersion()
{
    return tavrin::WebRequest::fetch(versionFileUrl(), kVersionFileSizeLimit)
        .then([](const tavrin::WebResponse &response) { return decodedVersion(response.data); })
        .onFailed([](const tavrin::WebError &error) {
            // Only the size limit becomes a refusal; every other WebError is rethrown and fails
            // the future.
            if (error.code() != tavrin::WebError::Code::DataLengthExceedsMaximum)
                error.raise();
            return refused(Refusal::tooLarge);
        });
}

QFuture<UpdateInfo> Sentrel::checkForUpdate()
{
    return serverVersion().then([](const QString &offered) {
        const std::optional<QString> installed = installedVersion();
        // Without an installed version no comparison is made, so the offered version is dropped
        // too.
        if (!installed)
            return UpdateInfo { false, noVersion };
        return UpdateInfo { tavrin::Version::isGreater(tavrin::Version(offered), tavrin::Version(*installed)),
            offered };
    });
}

ScopedSentrelWebsite::ScopedSentrelWebsite(const QString &site)
    : m_previous(s_website)
{
    s_website = site;
    // Cleared so that the new site's refusals are printed even if the previous site already
    // printed the same kind.
    s_said.clear();
}

ScopedSentrelWebsite::~ScopedSentrelWebsite()
{
    s_website = m_previous;
    s_said.clear();
}

} // namespace dorsk
