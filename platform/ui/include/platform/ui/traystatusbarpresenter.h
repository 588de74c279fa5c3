#pragma once

#include "platform/ui/statusbarpresenter.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QDBusPendingCallWatcher;

namespace platform::ui {

class StatusItem;
class TrayIcon;

/// Shows the bar's shown items (visible, with a width) as tray icons, each with the item's tray
/// picture (`StatusItem::trayPicture` at the sizes of TrayIcon::kPictureSizes), title and tooltip,
/// handed to the host in the bar's order, oldest first, as the application made them: hosts that
/// place newer icons to the left of older ones, as a menu bar does (trayer, GNOME's AppIndicator
/// extension), show them as the strip does.
///
/// An icon shows the item with its identifier (`StatusItem::identifier`, which hosts know the icon
/// by) for as long as there is one: an application that rebuilds its items (drops them and makes new
/// ones with the same identifiers) changes no icon. An icon is made (registered with the host) for an
/// identifier no icon shows, at the end, and dropped when no shown item has its identifier any more;
/// items without one take the icons without one in order.
/// The presenter looks at the bar once per event-loop turn, so what one turn of the application does
/// reaches the host as its outcome only; the first look comes after the application's first refresh.
/// Pictures and tooltips go to the tray only when they differ from what it shows (every hand-over is a
/// round trip to the host). StatusNotifierItems are registered again, in the order the host got them,
/// with every new owner of the watcher's name (a panel that restarts, however quickly, knows none), all
/// of them, whenever the name changes hands: each registration goes to the owner it is meant for alone. A
/// click on an icon (but a middle one) is a click on its item at the point the host gives, which pops up
/// the item's own menu there. When the X11 tray tells the colours of its panel (TrayColors), the bar
/// takes that panel's appearance while XEmbed icons show it.
class TrayStatusBarPresenter : public StatusBarPresenter {
    Q_OBJECT
public:
    /// How the icons reach the tray.
    enum class Protocol {
        /// One StatusNotifierItem per icon on the session bus (or `busAddress`), registered with the
        /// watcher. Where a program cannot place its own pop-up (native Wayland) each item also
        /// exports its menu (com.canonical.dbusmenu) for the host to show.
        statusNotifierItem,
        /// An X11 system tray: each icon is a window the tray embeds.
        xembed,
        /// Nowhere: the icons keep what they are given (tests and benchmarks).
        inMemory,
    };

    /// `tray` and `trayStarts`: the X11 tray the XEmbed icons dock in (TrayHosts::xembedTray and
    /// TrayHosts::xembedTrayStarts).
    TrayStatusBarPresenter(
        StatusBar &bar, Protocol protocol, const QString &busAddress = {}, quint32 tray = 0, quint32 trayStarts = 0);
    ~TrayStatusBarPresenter() override;

    Protocol protocol() const { return m_protocol; }
    bool suits(const TrayHosts &hosts) const override;
    void flush() override;
    /// The icons in the order the host got them.
    QList<TrayIcon *> trayIcons() const;
    /// The icon showing the item, or none.
    TrayIcon *trayIcon(const StatusItem *item) const;
    /// How many times pictures were handed to the tray since the presenter was made.
    int iconUpdates() const { return m_iconUpdates; }

private:
    struct Place {
        std::unique_ptr<TrayIcon> icon;
        QPointer<StatusItem> item;
        QImage picture; // the smallest picture handed over last, for comparing
    };
    void scheduleSync();
    void sync();
    void show(Place &place, StatusItem *item);
    void updatePictures(Place &place);
    std::unique_ptr<TrayIcon> makeIcon(const QString &identifier);
    void followWatcher();
    void takeOwnerAnswer();
    void setWatcherOwner(const QString &owner);
    void registerInOrder(TrayIcon *icon);
    void registerNext();

    Protocol m_protocol;
    QString m_busAddress;
    quint32 m_tray = 0;
    quint32 m_trayStarts = 0;
    bool m_exportsMenus = false;
    std::vector<Place> m_places;
    bool m_syncScheduled = false;
    int m_iconUpdates = 0;
    // The connection the watcher's owner is followed on, when it is not the session bus.
    QString m_followerConnection;
    // Items go to the watcher one at a time, each once the bus has passed the one before on: every item
    // has a connection of its own, which the bus reads in no set order, and a panel places items in the
    // order they reach it. The icons still to go, and the bus's answer waited for.
    std::deque<QPointer<TrayIcon>> m_unregistered;
    QDBusPendingCallWatcher *m_registering = nullptr;
    // The watcher's owner the items go to, by its unique name, so that none reaches a later owner ahead
    // of the items before it: a later owner gets them all anew. Empty while there is none; none yet
    // while the bus's answer to who owns it (m_ownerAnswer) is still to be taken.
    std::optional<QString> m_watcherOwner;
    QDBusPendingCallWatcher *m_ownerAnswer = nullptr;
};

} // namespace platform::ui
