/*
 * Polls the current workspace's session applications on a repeating timer and tells the delegate,
 * for each watched identifier, whether one runs. The timer exists only between start() and stop(),
 * and the delegate is locked afresh for each report, so a released delegate simply gets nothing.
 */
#include "olvane/apprunnermonitor.h"

#include "platform/core/timer.h"
#include "platform/desktop/workspace.h"

#include <QSet>

#include <chrono>

namespace olvane {

AppRunnerMonitor::AppRunnerMonitor(QStringList watched, double seconds)
    : identifiers(std::move(watched))
    , interval(seconds)
{
}

AppRunnerMonitor::~AppRunnerMonitor() = default;

void AppRunnerMonitor::start()
{
    if (m_timer)
        return;
    // The period is truncated to whole milliseconds: an interval of 0.5 gives 500 ms.
    const auto period = std::chrono::milliseconds(qint64(interval * 1000.0));
    m_timer = platform::Timer::scheduled(period, true, [this] { refresh(); });
}

void AppRunnerMonitor::stop()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void AppRunnerMonitor::refresh()
{
    QSet<QString> running;
    for (const platform::RunningApplication &app : platform::Workspace::current().sessionApplications()) {
        if (app.bundleIdentifier)
            running.insert(*app.bundleIdentifier);
    }
    for (const QString &identifier : identifiers) {
        if (const std::shared_ptr<AppRunnerMonitorDelegate> told = delegate.lock())
            told->appRunningStateChecked(identifier, running.contains(identifier));
    }
}

} // namespace olvane
