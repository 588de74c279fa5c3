/*
 * Workspace provides the process-wide access point and its base behaviour. `current()` returns the
 * workspace a ScopedWorkspace installed; otherwise it returns a lazily created LinuxWorkspace
 * reading /proc, parented to the application object. The base methods answer "is it running" from
 * `sessionApplications()`, icons from FileIcons, termination by SIGTERM, and process names from
 * /proc. The applications folder comes from an override, else an environment variable, else
 * ~/Applications. ScopedWorkspace and ScopedApplicationsFolder restore the previous value when
 * destroyed, so they nest.
 */
#include "platform/desktop/workspace.h"

#include "platform/desktop/fileicons.h"
#include "platform/desktop/linuxworkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <signal.h>

namespace platform {

namespace {
    // Set only by ScopedWorkspace. It is a raw pointer, so the installed workspace must outlive
    // its scope.
    Workspace *s_installed = nullptr;
    // QPointer turns null once the default workspace is destroyed, for example along with the
    // application object; `current()` then creates a new one.
    QPointer<Workspace> s_default;
    // Empty means no override, and the environment and home folder are then consulted on every
    // call.
    std::optional<QString> s_applicationsFolder;
}

Workspace::Workspace(QObject *parent)
    : QObject(parent)
{
}

Workspace &Workspace::current()
{
    if (s_installed)
        return *s_installed;
    // When `QCoreApplication::instance()` is null, the new workspace has no parent, so no Qt
    // object owns it.
    if (!s_default)
        s_default = new LinuxWorkspace(QStringLiteral("/proc"), QCoreApplication::instance());
    return *s_default;
}

QList<RunningApplication> Workspace::sessionApplications() { return runningApplications(); }

bool Workspace::isApplicationRunning(const QString &bundleIdentifier)
{
    // This goes through `sessionApplications()`, so a subclass that narrows the session also
    // narrows this check. The bundle identifier must match exactly.
    const QList<RunningApplication> running = sessionApplications();
    return std::any_of(running.begin(), running.end(),
        [&](const RunningApplication &app) { return app.bundleIdentifier == bundleIdentifier; });
}

ui::Image Workspace::iconForFile(const QString &path) { return FileIcons::iconForFile(path); }

ui::Image Workspace::iconForContentType(const QString &typeIdentifier)
{
    return FileIcons::iconForContentType(typeIdentifier);
}

bool Workspace::terminate(const RunningApplication &application)
{
    // Pids of 0 or below are refused because `kill()` with 0 or a negative pid signals a process
    // group. A true result means only that SIGTERM was sent, not that the process has exited.
    return application.processIdentifier > 0 && ::kill(pid_t(application.processIdentifier), SIGTERM) == 0;
}

QStringList Workspace::processNames() const
{
    QList<qint64> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        // Only numeric entries are processes; the other directories in /proc fail the conversion.
        const qint64 id = entry.toLongLong(&ok);
        if (ok && id > 0)
            ids << id;
    }
    // Sorting by pid keeps the order of names the same from call to call for the same set of
    // processes.
    std::sort(ids.begin(), ids.end());
    QStringList names;
    for (qint64 id : ids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
        if (!comm.open(QIODevice::ReadOnly))
            continue; // the process has ended meanwhile
        QByteArray name = comm.readAll();
        // The kernel ends comm with a newline, which is dropped here; the name is otherwise kept
        // as read.
        if (name.endsWith('\n'))
            name.chop(1);
        names << QString::fromUtf8(name);
    }
    return names;
}

QString Workspace::applicationsFolder()
{
    // An override, including one set by ScopedApplicationsFolder, takes precedence over the
    // environment.
    if (s_applicationsFolder)
        return *s_applicationsFolder;
    const QString fromEnvironment = qEnvironmentVariable("QUENBY_APPLICATIONS_FOLDER");
    // An environment value is cleaned on each call and never cached.
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/Applications");
}

void Workspace::setApplicationsFolder(const QString &path)
{
    // An empty path clears the override rather than storing it, so lookups fall back to the
    // environment and the default.
    if (path.isEmpty())
        s_applicationsFolder.reset();
    else
        s_applicationsFolder = QDir::cleanPath(path);
}

ScopedWorkspace::ScopedWorkspace(Workspace &workspace)
    : m_previous(s_installed)
{
    // The previous pointer comes back on destruction, so scopes must end in the reverse order of
    // their creation.
    s_installed = &workspace;
}

ScopedWorkspace::~ScopedWorkspace() { s_installed = m_previous; }

ScopedApplicationsFolder::ScopedApplicationsFolder(const QString &path)
    : m_previous(s_applicationsFolder)
{
    // Unlike `setApplicationsFolder()`, an empty path is stored as an override instead of clearing
    // it.
    s_applicationsFolder = QDir::cleanPath(path);
}

ScopedApplicationsFolder::~ScopedApplicationsFolder() { s_applicationsFolder = m_previous; }

} // namespace platform
