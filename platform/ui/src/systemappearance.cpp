/*
 * Decides whether the application looks light or dark. It reads the desktop portal's color-scheme
 * when that gives 1 or 2, and otherwise the lightness of the desktop palette's window colour, with
 * a forced appearance taking precedence over both. One instance, made on first use, follows the
 * portal's SettingChanged signal and the application's palette changes. Each change of the
 * effective appearance is stored in an atomic for published(), installs a matching palette when
 * applying palettes is on, and emits changed. ScopedAppearance forces an appearance for an
 * object's lifetime and then puts back the forced value it found.
 */
#include "platform/ui/systemappearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QApplication>
#include <QPalette>
#include <QPointer>

#include "platform/ui/color.h"

#include <atomic>
#include <memory>

namespace platform::ui {

namespace {
    const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    const QString kColorSchemeKey = QStringLiteral("color-scheme");

    // The portal's Read answers a variant that itself holds the value in a variant; take off every layer.
    QVariant unwrap(QVariant v)
    {
        // At most four layers are taken off; whatever is still wrapped after that goes back to the
        // caller as it is.
        for (int depth = 0; depth < 4; ++depth) {
            // The exact type id is required, so only a value that really is a QDBusVariant is
            // opened.
            if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
                v = qvariant_cast<QDBusVariant>(v).variant();
            else
                break;
        }
        return v;
    }

    std::optional<uint> schemeFrom(const QVariant &value)
    {
        const QVariant v = unwrap(value);
        bool ok = false;
        const uint scheme = v.toUInt(&ok);
        // Only 0 to 2 are kept; redetect maps 1 to dark, 2 to light, and anything else, 0
        // included, to the palette's guess.
        if (!ok || scheme > 2)
            return std::nullopt;
        return scheme;
    }

    // Readable from any thread through published() without touching the instance; it reads aqua
    // until the first publish.
    std::atomic<Appearance::Kind> s_published { Appearance::Kind::aqua };
} // namespace

SystemAppearance &SystemAppearance::instance()
{
    // Owned by the application, so that it goes (with its bus connection and pending calls) before
    // the application does; a process without one keeps it to the end.
    static QPointer<SystemAppearance> s_instance;
    static std::unique_ptr<SystemAppearance> s_unowned;
    // The QPointer turns null once the application deletes its child, so a call after that makes a
    // fresh instance.
    if (!s_instance) {
        auto *made = new SystemAppearance;
        if (QCoreApplication *application = QCoreApplication::instance())
            made->setParent(application);
        else
            s_unowned.reset(made);
        s_instance = made;
        // Called only after s_instance is set, so that a slot of changed reached from here which
        // calls instance() finds this object and does not make another.
        made->usePortal(QDBusConnection::sessionBus());
    }
    return *s_instance;
}

SystemAppearance::SystemAppearance()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // With no portal answer yet, this guesses from the palette (light without a QGuiApplication);
    // publish stores the result even though no change is emitted.
    redetect();
    publish();
}

Appearance SystemAppearance::published() { return Appearance(s_published.load(std::memory_order_relaxed)); }

void SystemAppearance::publish() { s_published.store(effective().kind(), std::memory_order_relaxed); }

// A forced appearance wins: forced darkAqua with detected aqua gives darkAqua.
Appearance SystemAppearance::effective() const { return m_forced.value_or(m_detected); }

void SystemAppearance::setForced(std::optional<Appearance> appearance)
{
    // Comparing before and after means forcing what is already effective neither installs a
    // palette nor emits changed.
    const Appearance before = effective();
    m_forced = appearance;
    if (effective() != before) {
        publish();
        applyPalette();
        emit changed(effective());
    }
}

void SystemAppearance::usePortal(const QDBusConnection &bus)
{
    // The subscription on the previous bus is dropped through its connection name, so a second
    // call leaves only one source of SettingChanged.
    if (!m_busName.isEmpty()) {
        QDBusConnection old(m_busName);
        old.disconnect(QString(), kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QDBusMessage)));
    }
    m_busName = bus.name();
    // The old bus's scheme no longer counts; until the new bus answers, detection falls back to
    // the palette.
    m_portalScheme.reset();
    redetect();
    // On a disconnected bus only palette detection remains.
    if (!bus.isConnected())
        return;
    // The whole message, from any sender: on the program's session bus a slot with typed arguments
    // matched on the portal's well-known name missed changes, and the program stayed light after the
    // desktop went dark. Nothing but the portal sends this signal from this path and interface.
    QDBusConnection(bus).connect(QString(), kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QDBusMessage)));
    QDBusMessage call
        = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("Read"));
    call << kAppearanceNamespace << kColorSchemeKey;
    // Nothing waits for the answer: one that comes seconds later (a portal started on demand on a busy login) still
    // counts, within the bus's own bound.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call), this);
    // The bus name is captured by value and compared when the answer arrives, so an answer for a
    // replaced bus is dropped.
    const QString busName = m_busName;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, busName](QDBusPendingCallWatcher *w) {
        // Deleted later on every path out, including the early returns below.
        w->deleteLater();
        if (busName != m_busName)
            return; // answer from a bus we no longer follow
        const QDBusMessage reply = w->reply();
        // An error reply, for example when no portal runs, leaves detection as it is.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        setPortalScheme(schemeFrom(reply.arguments().constFirst()));
    });
}

void SystemAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The signal carries namespace, key and value; every other setting is ignored.
    if (arguments.size() < 3 || arguments.at(0).toString() != kAppearanceNamespace
        || arguments.at(1).toString() != kColorSchemeKey)
        return;
    setPortalScheme(schemeFrom(arguments.at(2)));
}

void SystemAppearance::setPortalScheme(std::optional<uint> scheme)
{
    m_portalScheme = scheme;
    redetect();
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // Only the application's own palette changes count, and not those this class installs itself,
    // since m_installingPalette is set around them.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()
        && !m_installingPalette) {
        // While palettes are applied, a palette change from outside is the desktop's new one; it
        // is kept as the basis for detection and for applyPalette.
        if (m_appliesPalette)
            m_desktopPalette = QGuiApplication::palette();
        redetect();
        applyPalette();
    }
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::redetect()
{
    const Appearance before = effective();
    if (m_portalScheme == 1u) {
        m_detected = Appearance::darkAqua();
    } else if (m_portalScheme == 2u) {
        m_detected = Appearance::aqua();
    } else {
        bool dark = false;
        // Without a QGuiApplication there is no palette to read, so it stays light; a window
        // colour of lightness 0.3 reads as dark.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            dark = desktopPalette().color(QPalette::Window).lightnessF() < 0.5;
        m_detected = dark ? Appearance::darkAqua() : Appearance::aqua();
    }
    if (effective() != before) {
        publish();
        applyPalette();
        emit changed(effective());
    }
}

QPalette SystemAppearance::desktopPalette() const
{
    // While palettes are applied, the application's palette may be ours, so the saved desktop one
    // is answered instead.
    if (m_desktopPalette)
        return *m_desktopPalette;
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

void SystemAppearance::setAppliesPalette(bool applies)
{
    if (m_appliesPalette == applies)
        return;
    // Saved before the flag is set: at this point the application's palette is still the desktop's
    // own.
    if (applies)
        m_desktopPalette = desktopPalette();
    m_appliesPalette = applies;
    if (applies) {
        applyPalette();
        return;
    }
    // Off: the desktop's palette again.
    const QPalette desktop = desktopPalette();
    // Dropping the saved copy makes desktopPalette read the application's palette again from now
    // on.
    m_desktopPalette.reset();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::palette() != desktop) {
        // Set around the install so that eventFilter ignores the palette change this causes.
        m_installingPalette = true;
        // A widget application gets QApplication's palette so its widgets follow it too.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setPalette(desktop);
        else
            QGuiApplication::setPalette(desktop);
        m_installingPalette = false;
    }
}

void SystemAppearance::applyPalette()
{
    if (!m_appliesPalette || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QPalette desktop = desktopPalette();
    const bool desktopDark = desktop.color(QPalette::Window).lightnessF() < 0.5;
    // A desktop palette that already matches the effective appearance is used as it is; only a
    // mismatch, such as a dark desktop with aqua forced, builds one from the appearance.
    const QPalette wanted = desktopDark == effective().isDark() ? desktop : palette(effective());
    // Nothing is installed when the wanted palette is already there, which also spares a needless
    // ApplicationPaletteChange.
    if (QGuiApplication::palette() == wanted)
        return;
    m_installingPalette = true;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(wanted);
    else
        QGuiApplication::setPalette(wanted);
    m_installingPalette = false;
}

QPalette SystemAppearance::palette(Appearance appearance)
{
    // The Color values below are resolved under the given appearance for the rest of this
    // function.
    ScopedDrawingAppearance drawing(appearance);
    const auto q = [](const Color &color) { return color.toQColor(); };
    QPalette p;
    const auto both = [&p](QPalette::ColorRole role, const QColor &color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
    };
    const QColor window = q(Color::windowBackground());
    const QColor text = q(Color::text());
    both(QPalette::Window, window);
    both(QPalette::WindowText, text);
    both(QPalette::Base, q(Color::textBackground()));
    // Alternate rows are 1.15 times lighter on dark and 1.05 times darker on light.
    both(QPalette::AlternateBase, appearance.isDark() ? window.lighter(115) : window.darker(105));
    both(QPalette::Text, text);
    both(QPalette::Button, q(Color::controlBackground()));
    both(QPalette::ButtonText, text);
    both(QPalette::ToolTipBase, q(Color::controlBackground()));
    both(QPalette::ToolTipText, text);
    both(QPalette::PlaceholderText, q(Color::tertiaryLabel()));
    both(QPalette::BrightText, appearance.isDark() ? QColor(Qt::white) : QColor(Qt::black));
    both(QPalette::Highlight, q(Color::selectedContentBackground()));
    both(QPalette::HighlightedText, QColor(Qt::white));
    both(QPalette::Link, q(Color::link()));
    both(QPalette::Light, window.lighter(150));
    both(QPalette::Midlight, window.lighter(125));
    both(QPalette::Mid, window.darker(130));
    both(QPalette::Dark, window.darker(160));
    both(QPalette::Shadow, QColor(0, 0, 0, 160));
    const QColor disabled = q(Color::disabledControlText());
    // Disabled backgrounds keep the active colours; the text roles below take the disabled control
    // text colour instead.
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Highlight,
             QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow,
             QPalette::ToolTipBase, QPalette::AlternateBase })
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
             QPalette::PlaceholderText, QPalette::HighlightedText, QPalette::ToolTipText, QPalette::Link })
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Each scope saves the forced value it found, so nested scopes put things back correctly only when
// they end in reverse order.
ScopedAppearance::ScopedAppearance(Appearance appearance)
    : m_previous(SystemAppearance::instance().forced())
{
    SystemAppearance::instance().setForced(appearance);
}

ScopedAppearance::~ScopedAppearance() { SystemAppearance::instance().setForced(m_previous); }

} // namespace platform::ui
