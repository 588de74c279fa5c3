#include "platform/ui/traystatusbarpresenter.h"

#include "platform/ui/statusbar.h"
#include "platform/ui/statusitem.h"
#include "platform/ui/traycolors.h"
#include "platform/ui/trayicon.h"
#include "statusnotifieritem_p.h"
#include "xembedtrayicon_p.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <atomic>
#include <utility>

namespace platform::ui {

TrayIcon::TrayIcon(const QString &identifier)
    : m_identifier(identifier)
{
}

TrayIcon::~TrayIcon() = default;

namespace {
    // The picture `pixels` wide from the source, else (the source has nothing: its item went) the kept
    // one scaled: a host that asks in between still gets the icon's last look.
    QImage drawn(const TrayIcon::PictureSource &source, const QImage &kept, int pixels)
    {
        QImage picture = source ? source(pixels) : QImage();
        if (picture.isNull() && !kept.isNull())
            picture = kept.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
}

QImage TrayIcon::picture(int pixels) const
{
    if (!m_kept.isNull() && m_kept.width() == pixels)
        return m_kept;
    const QImage picture = drawn(m_source, m_kept, pixels);
    if (!picture.isNull())
        m_kept = picture;
    return picture;
}

QList<QImage> TrayIcon::pictures() const
{
    QList<QImage> all;
    if (m_kept.isNull())
        return all;
    for (const int pixels : kPictureSizes)
        all.append(m_kept.width() == pixels ? m_kept : drawn(m_source, m_kept, pixels));
    return all;
}

void TrayIcon::setPictures(const QImage &first)
{
    m_kept = first;
    presented(Change::pictures);
}

void TrayIcon::setPictureSource(PictureSource source) { m_source = std::move(source); }

void TrayIcon::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    presented(Change::title);
}

void TrayIcon::setToolTip(const QString &toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    presented(Change::toolTip);
}

void TrayIcon::setMenu(std::shared_ptr<Menu> menu)
{
    if (m_menu == menu)
        return;
    m_menu = std::move(menu);
    presented(Change::menu);
}

namespace {
    class MemoryTrayIcon final : public TrayIcon {
    public:
        explicit MemoryTrayIcon(const QString &identifier)
            : TrayIcon(identifier)
        {
        }

    protected:
        void presented(Change) override { }
    };
}

std::unique_ptr<TrayIcon> TrayIcon::inMemory(const QString &identifier)
{
    return std::make_unique<MemoryTrayIcon>(identifier);
}

TrayStatusBarPresenter::TrayStatusBarPresenter(
    StatusBar &bar, Protocol protocol, const QString &busAddress, quint32 tray, quint32 trayStarts)
    : StatusBarPresenter(bar)
    , m_protocol(protocol)
    , m_busAddress(busAddress)
    , m_tray(tray)
    , m_trayStarts(trayStarts)
    // A host places its own menu where it shows the icon; ours can only be placed where the platform
    // lets a program put a pop-up at a point of the desktop.
    , m_exportsMenus(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    // Before the first icons: they are drawn for the panel when the X11 tray they dock in tells its
    // colours (a StatusNotifierItem host never does).
    if (protocol == Protocol::xembed) {
        if (const std::optional<QColor> foreground = TrayColors::xembedTrayForeground())
            bar.setPanelAppearance(TrayColors::panelAppearance(*foreground));
    }
    if (protocol == Protocol::statusNotifierItem)
        followWatcher();
    connect(&bar, &StatusBar::itemsChanged, this, &TrayStatusBarPresenter::scheduleSync);
    scheduleSync();
}

void TrayStatusBarPresenter::followWatcher()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_busAddress.isEmpty()) {
        static std::atomic<int> counter = 0;
        m_followerConnection = QStringLiteral("status-notifier-watcher-follower-%1").arg(++counter);
        bus = QDBusConnection::connectToBus(m_busAddress, m_followerConnection);
    }
    // Followed from before the first registration, so that no owner change after it goes unseen.
    auto *follower
        = new QDBusServiceWatcher(kStatusNotifierWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(follower, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            // The tray follower still decides whether the new watcher's host suits; until then the items
            // are there for it.
            setWatcherOwner(newOwner);
            registerNext();
        });
    // Asked on the follower's connection after its subscription: every change after the answer is heard.
    QDBusMessage question = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetNameOwner"));
    question << kStatusNotifierWatcherService;
    m_ownerAnswer = new QDBusPendingCallWatcher(bus.asyncCall(question), this);
    connect(m_ownerAnswer, &QDBusPendingCallWatcher::finished, this, [this] {
        takeOwnerAnswer();
        registerNext();
    });
}

void TrayStatusBarPresenter::takeOwnerAnswer()
{
    if (!m_ownerAnswer)
        return;
    // Waited for as a plain call: the watcher's own wait would hand on its finished signal in the middle of this.
    QDBusPendingCall answer = *m_ownerAnswer;
    answer.waitForFinished();
    const QDBusMessage reply = answer.reply();
    // No owner (or no answer): nobody to tell until an owner comes.
    setWatcherOwner(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().front().toString()
            : QString());
}

void TrayStatusBarPresenter::setWatcherOwner(const QString &owner)
{
    // A change heard before the answer is taken came after it or led up to it: the answer is no news.
    if (m_ownerAnswer) {
        disconnect(m_ownerAnswer, nullptr, this, nullptr);
        std::exchange(m_ownerAnswer, nullptr)->deleteLater();
    }
    if (m_watcherOwner == owner)
        return;
    m_watcherOwner = owner;
    // A new owner knows no item: every one goes to it in the order the host got them, the one on its way
    // included (that one went to the owner before, never to this one). The bus's word on that one, late or
    // never, holds nothing up.
    delete std::exchange(m_registering, nullptr);
    m_unregistered.clear();
    for (const Place &place : m_places) {
        if (dynamic_cast<StatusNotifierItem *>(place.icon.get()))
            m_unregistered.emplace_back(place.icon.get());
    }
}

void TrayStatusBarPresenter::registerInOrder(TrayIcon *icon)
{
    if (!dynamic_cast<StatusNotifierItem *>(icon))
        return;
    m_unregistered.emplace_back(icon);
    registerNext();
}

void TrayStatusBarPresenter::registerNext()
{
    // The first item to go needs the owner: a start shows its items at once, before the event loop runs.
    takeOwnerAnswer();
    if (!m_watcherOwner || m_watcherOwner->isEmpty())
        return;
    while (!m_registering && !m_unregistered.empty()) {
        auto *item = dynamic_cast<StatusNotifierItem *>(m_unregistered.front().data());
        m_unregistered.pop_front();
        const std::optional<QDBusPendingCall> passedOn
            = item ? item->registerWithWatcher(*m_watcherOwner) : std::nullopt;
        if (!passedOn)
            continue;
        auto *watcher = new QDBusPendingCallWatcher(*passedOn, this);
        m_registering = watcher;
        // An item that goes meanwhile takes its connection, and maybe the bus's answer, with it.
        const auto done = [this, watcher] {
            if (m_registering != watcher)
                return;
            m_registering = nullptr;
            watcher->deleteLater();
            registerNext();
        };
        connect(watcher, &QDBusPendingCallWatcher::finished, this, done);
        connect(item, &QObject::destroyed, watcher, done);
    }
}

TrayStatusBarPresenter::~TrayStatusBarPresenter()
{
    // The icons going below tell nobody to register the next.
    m_unregistered.clear();
    delete std::exchange(m_registering, nullptr);
    if (!m_followerConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_followerConnection);
    // What the tray told is no news to whatever shows the bar next.
    if (m_protocol == Protocol::xembed)
        statusBar().setPanelAppearance(std::nullopt);
}

bool TrayStatusBarPresenter::suits(const TrayHosts &hosts) const
{
    switch (m_protocol) {
    case Protocol::statusNotifierItem:
        return hosts.statusNotifierHost;
    case Protocol::xembed:
        return !hosts.statusNotifierHost && hosts.xembedTray == m_tray && hosts.xembedTrayStarts == m_trayStarts;
    case Protocol::inMemory:
        break;
    }
    return false;
}

QList<TrayIcon *> TrayStatusBarPresenter::trayIcons() const
{
    QList<TrayIcon *> icons;
    for (const Place &place : m_places)
        icons.append(place.icon.get());
    return icons;
}

TrayIcon *TrayStatusBarPresenter::trayIcon(const StatusItem *item) const
{
    for (const Place &place : m_places)
        if (item && place.item == item)
            return place.icon.get();
    return nullptr;
}

void TrayStatusBarPresenter::scheduleSync()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_syncScheduled)
                return; // flushed meanwhile
            m_syncScheduled = false;
            sync();
        },
        Qt::QueuedConnection);
}

void TrayStatusBarPresenter::flush()
{
    if (!m_syncScheduled)
        return;
    m_syncScheduled = false;
    sync();
}

void TrayStatusBarPresenter::sync()
{
    QList<StatusItem *> shown;
    for (StatusItem *item : statusBar().items()) {
        // Every item is followed, shown or not: one that comes into view or changes width is looked at.
        disconnect(item, nullptr, this, nullptr);
        connect(item, &StatusItem::visibilityChanged, this, &TrayStatusBarPresenter::scheduleSync);
        connect(item, &StatusItem::identifierChanged, this, &TrayStatusBarPresenter::scheduleSync);
        connect(item, &StatusItem::pictureChanged, this, [this, item] {
            for (Place &place : m_places) {
                if (place.item == item) {
                    // A width of nothing leaves nothing to show: the places move up.
                    if (item->width() <= 0)
                        scheduleSync();
                    else
                        updatePictures(place);
                    return;
                }
            }
            if (item->isVisible() && item->width() > 0)
                scheduleSync();
        });
        connect(item, &StatusItem::menuChanged, this, [this, item] {
            if (TrayIcon *icon = trayIcon(item))
                icon->setMenu(item->menu());
        });
        if (item->isVisible() && item->width() > 0)
            shown.append(item);
    }
    // An icon keeps showing the item with its identifier: hosts know it by that. Icons whose
    // identifier no shown item has go (the host drops them); items that no icon shows get new ones at
    // the end (the host adds them after the others). Items without an identifier take the icons
    // without one in order, so an application that rebuilds its items changes no icon.
    std::vector<StatusItem *> showing(m_places.size(), nullptr);
    QList<StatusItem *> unplaced;
    for (StatusItem *item : std::as_const(shown)) {
        bool placed = false;
        for (std::size_t i = 0; i < m_places.size() && !placed; ++i) {
            if (!showing[i] && m_places[i].icon->identifier() == item->identifier()) {
                showing[i] = item;
                placed = true;
            }
        }
        if (!placed)
            unplaced.append(item);
    }
    std::vector<Place> kept;
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        if (showing[i]) {
            kept.push_back(std::move(m_places[i]));
            show(kept.back(), showing[i]);
        }
    }
    m_places = std::move(kept);
    for (StatusItem *item : std::as_const(unplaced)) {
        m_places.push_back(Place { makeIcon(item->identifier()), {}, {} });
        Place &place = m_places.back();
        TrayIcon *icon = place.icon.get();
        connect(icon, &TrayIcon::clicked, this, [this, icon](const QPoint &globalPos) {
            for (const Place &candidate : m_places) {
                if (candidate.icon.get() == icon && candidate.item) {
                    candidate.item->click(globalPos);
                    return;
                }
            }
        });
        show(place, item);
        // Registered with the host only now that it has what it shows: a host reads it all at once.
        registerInOrder(icon);
    }
}

namespace {
    // The item's tray picture `pixels` wide; none once the item is gone.
    QImage trayPictureOf(const StatusItem *item, int pixels)
    {
        if (!item)
            return {};
        const double thickness = item->statusBar() ? item->statusBar()->thickness() : StatusBar::kDefaultThickness;
        return item->trayPicture(pixels / thickness);
    }
}

void TrayStatusBarPresenter::show(Place &place, StatusItem *item)
{
    if (place.item != item) {
        // An item made anew with the same content: the tray's pictures stay, drawn from it from now on.
        place.icon->setPictureSource(
            [shown = QPointer<StatusItem>(item)](int pixels) { return trayPictureOf(shown.data(), pixels); });
    }
    place.item = item;
    updatePictures(place);
    place.icon->setMenu(item->menu());
}

void TrayStatusBarPresenter::updatePictures(Place &place)
{
    StatusItem *item = place.item;
    if (!item)
        return;
    // The smallest size decides whether anything changed: the others are drawn from the same content,
    // when the tray asks for them.
    const QImage smallest = trayPictureOf(item, TrayIcon::kPictureSizes.front());
    if (!smallest.isNull() && smallest != place.picture) {
        place.picture = smallest;
        place.icon->setPictures(smallest);
        ++m_iconUpdates;
    }
    place.icon->setTitle(item->title());
    place.icon->setToolTip(item->toolTipText());
}

std::unique_ptr<TrayIcon> TrayStatusBarPresenter::makeIcon(const QString &identifier)
{
    switch (m_protocol) {
    case Protocol::statusNotifierItem:
        return std::make_unique<StatusNotifierItem>(m_busAddress, m_exportsMenus, identifier);
    case Protocol::xembed:
        return std::make_unique<XEmbedTrayIcon>(identifier);
    case Protocol::inMemory:
        break;
    }
    return TrayIcon::inMemory(identifier);
}

} // namespace platform::ui
