#pragma once

#include "dorsk/updateinfo.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

namespace dorsk {

/// The maker's separate helper application, as far as this program deals with it: where it is
/// installed, whether it runs, which version is installed and which is offered, starting it, asking
/// it to quit and opening its download page. Nothing is kept: every call looks again.
///
/// It is installed as "Sentrel.app" in platform::Workspace::applicationsFolder(), runs with the bundle
/// identifier "com.velmorn.helper", and quits on the distributed notification "TerminateHelper".
/// Main thread.
class Sentrel {
public:
    Sentrel() = delete;

    static inline const QString bundleIdentifier = QStringLiteral("com.velmorn.helper");
    static inline const QString bundleName = QStringLiteral("Sentrel.app");
    static inline const QString versionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString versionFilePath = QStringLiteral("/files/helper.json");
    /// The version given for an answer that is not a version file, and for a missing installation.
    static inline const QString noVersion = QStringLiteral("0.0.0");
    /// The largest version file read, in bytes: the file is a few bytes of JSON.
    static constexpr qint64 kVersionFileSizeLimit = 4096;

    /// Where the application is installed: "<applications folder>/Sentrel.app".
    static QString installPath();
    /// The version file: the maker's web site plus versionFilePath.
    static QString versionFileUrl();
    /// The helper's own web site, whose root page is the download page: the maker's site with
    /// "sentrel." before its host, always over https.
    static QUrl downloadPage();

    /// Whether anything exists at installPath().
    static bool isInstalled();
    /// Whether an application of this session has exactly the helper's bundle identifier (the helper answers
    /// on this session's bus; a copy in another session of the user does not).
    static bool isRunning();
    /// "CFBundleShortVersionString" of the installed Info.plist (XML or binary), when it is a text.
    static std::optional<QString> installedVersion();

    /// Opens the installed application unless it is missing or already runs in this session.
    static void launch();
    /// Posts "TerminateHelper" without object, whether or not the helper runs.
    static void quit();
    /// Opens the download page in the user's browser.
    static void openDownloadPage();

    /// The version offered on the web site. A transport failure fails the future (tavrin::WebError);
    /// an answer that is not a version file, whatever its status, gives noVersion, and so does one
    /// larger than kVersionFileSizeLimit or whose version is not a short version string
    /// (ServerVersion::isVersionText): the text is the server's and is shown to the user. Each such
    /// answer is said on stderr, once a run for each of the three.
    static QFuture<QString> serverVersion();
    /// serverVersion() against installedVersion(): an update is available when the offered version is
    /// greater (numeric comparison). Without an installed version: no update and noVersion.
    static QFuture<UpdateInfo> checkForUpdate();
};

/// Points the helper's web addresses at another site for the lifetime of the guard (tests). Refused
/// answers of the new site are said again.
class ScopedSentrelWebsite {
public:
    explicit ScopedSentrelWebsite(const QString &website);
    ~ScopedSentrelWebsite();
    ScopedSentrelWebsite(const ScopedSentrelWebsite &) = delete;
    ScopedSentrelWebsite &operator=(const ScopedSentrelWebsite &) = delete;

private:
    std::optional<QString> m_previous;
};

} // namespace dorsk
