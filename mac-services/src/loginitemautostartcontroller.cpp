/*
 * Decides and switches start at login through the launcher's login item. isEnabled reads the job
 * dictionaries from platform::LoginItems and lets the first job whose Label contains the starter
 * identifier decide. enable, disable and setEnabled all call setLoginItemEnabled on that same
 * identifier. takeOverFromLauncher posts kKillMe, with the bundle identifier as its object, only
 * while an application with the starter identifier runs in this session.
 */
#include "olvane/loginitemautostartcontroller.h"

#include "olvane/distributednotifications.h"
#include "platform/desktop/loginitems.h"
#include "platform/desktop/workspace.h"

namespace olvane {

using platform::Value;

LoginItemAutoStartController::LoginItemAutoStartController(
    std::optional<QString> bundleIdentifier, QString starterIdentifier)
    : m_starterIdentifier(std::move(starterIdentifier))
    , m_bundleIdentifier(std::move(bundleIdentifier))
{
}

std::optional<JobDictionaries> LoginItemAutoStartController::jobDictionaries()
{
    const std::optional<Value> jobs = platform::LoginItems::current().jobDictionaries();
    if (!jobs || !jobs->toArray())
        return std::nullopt;
    JobDictionaries dictionaries;
    for (const Value &job : *jobs->toArray()) {
        const Value::Dictionary *dictionary = job.toDictionary();
        // A single element that is not a dictionary makes the whole list unusable, so isEnabled
        // then reads off.
        if (!dictionary)
            return std::nullopt;
        dictionaries.push_back(*dictionary);
    }
    return dictionaries;
}

bool LoginItemAutoStartController::isEnabled() const
{
    const auto jobs = jobDictionaries();
    if (!jobs)
        return false;
    for (const Value::Dictionary &job : *jobs) {
        const auto label = job.find(QStringLiteral("Label"));
        if (label == job.end() || !label->second.isString())
            continue;
        // Case-sensitive containment, so a longer label such as "application.<starter>.1234" also
        // matches.
        if (!label->second.toString()->contains(m_starterIdentifier))
            continue;
        const auto onDemand = job.find(QStringLiteral("OnDemand"));
        // The first matching job decides even when OnDemand is missing or not a boolean, and later
        // jobs are never read.
        return onDemand != job.end() && onDemand->second.toBool().value_or(false);
    }
    return false;
}

void LoginItemAutoStartController::takeOverFromLauncher()
{
    // Only this session's launcher hears the post (it goes out on this session's bus), and it has been on
    // that bus since before it opened us.
    if (platform::Workspace::current().isApplicationRunning(m_starterIdentifier))
        DistributedNotifications::post(kKillMe, m_bundleIdentifier);
}

void LoginItemAutoStartController::setEnabled(bool enabled)
{
    platform::LoginItems::current().setLoginItemEnabled(m_starterIdentifier, enabled);
}

void LoginItemAutoStartController::enable() { setEnabled(true); }

void LoginItemAutoStartController::disable() { setEnabled(false); }

} // namespace olvane
