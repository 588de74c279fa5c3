/*
 * Shows the status bar in a StatusStripWindow of its own, made at construction, and hands bringing
 * forward, the window and item rectangles on to it.
 */
#include "platform/ui/stripstatusbarpresenter.h"

#include "statusstripwindow_p.h"

namespace platform::ui {

StripStatusBarPresenter::StripStatusBarPresenter(StatusBar &bar)
    : StatusBarPresenter(bar)
    , m_window(std::make_unique<StatusStripWindow>(bar))
{
}

StripStatusBarPresenter::~StripStatusBarPresenter() = default;

bool StripStatusBarPresenter::suits(const TrayHosts &hosts) const
{
    // The fallback: it suits only a desktop that offers neither a StatusNotifierItem host nor an
    // XEmbed tray.
    return !hosts.statusNotifierHost && !hosts.xembedTray;
}

void StripStatusBarPresenter::bringForward() { m_window->bringForward(); }

QWidget *StripStatusBarPresenter::window() const { return m_window.get(); }

QRect StripStatusBarPresenter::itemRect(const StatusItem *item) const { return m_window->itemRect(item); }

} // namespace platform::ui
