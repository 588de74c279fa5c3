/*
 * An in-memory Workspace that records requests instead of acting on them. Opened applications and
 * URLs, icon requests, file selections and terminated process ids are appended to lists, and
 * running applications come from two lists it holds. Completions are delivered later through the
 * event loop and report failure while `m_openFails` is set. `terminate()` fails while
 * `m_terminateFails` is set.
 */
#include "platform/desktop/memoryworkspace.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace platform {

MemoryWorkspace::MemoryWorkspace(QObject *parent)
    : Workspace(parent)
{
}

QList<RunningApplication> MemoryWorkspace::runningApplications() const
{
    // Both lists are merged before sorting, so the result orders them together by process
    // identifier.
    const QList<RunningApplication> all = m_running + m_elsewhere;
    // Positions are sorted, not the records: moving records through the sort's buffer trips g++ 12's
    // maybe-uninitialized warning on the optional text inside.
    std::vector<qsizetype> order(static_cast<size_t>(all.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // `stable_sort` keeps records with equal process identifiers in list order, `m_running`'s
    // before `m_elsewhere`'s. For example, pids [7,3] and [3] give 3 (from `m_running`), then 3
    // (from `m_elsewhere`), then 7.
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return all.at(a).processIdentifier < all.at(b).processIdentifier; });
    QList<RunningApplication> sorted;
    sorted.reserve(all.size());
    for (const qsizetype at : order)
        sorted.append(all.at(at));
    return sorted;
}

void MemoryWorkspace::openApplication(const QString &bundlePath, Completion done)
{
    m_openedApplications.append(bundlePath);
    complete(std::move(done));
}

void MemoryWorkspace::openUrl(const QUrl &url, Completion done)
{
    m_openedUrls.append(url);
    complete(std::move(done));
}

ui::Image MemoryWorkspace::iconForFile(const QString &path)
{
    m_iconRequests.append(path);
    ui::Image icon;
    // The returned icon only has its size set to 32 by 32; what matters here is that the request
    // was recorded.
    icon.setSize(ui::Size { 32, 32 });
    return icon;
}

void MemoryWorkspace::selectFile(const QString &path, const QString &rootPath, Completion done)
{
    m_selectedFiles.append({ path, rootPath });
    complete(std::move(done));
}

ui::Image MemoryWorkspace::iconForContentType(const QString &typeIdentifier)
{
    // Content-type requests are recorded as file-icon requests with a "type:" prefix, so both
    // kinds end up in `m_iconRequests`; for example, "public.png" is recorded as
    // "type:public.png".
    return iconForFile(QStringLiteral("type:") + typeIdentifier);
}

bool MemoryWorkspace::terminate(const RunningApplication &application)
{
    // The pid is recorded even when termination is made to fail. On success the application leaves
    // both lists, so later `runningApplications()` calls no longer show it.
    m_terminated.append(application.processIdentifier);
    if (m_terminateFails)
        return false;
    m_running.removeAll(application);
    m_elsewhere.removeAll(application);
    return true;
}

void MemoryWorkspace::complete(Completion done)
{
    // A null completion is skipped, but the request has already been recorded.
    if (!done)
        return;
    // The queued invocation runs the completion from the event loop after the caller returns,
    // never inside the call. `ok` is captured now, so changing `m_openFails` afterwards does not
    // affect completions already pending.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), ok = !m_openFails] { done(ok); }, Qt::QueuedConnection);
}

} // namespace platform
