#include "platform/ui/appearance.h"

#include "platform/ui/systemappearance.h"

#include <QCoreApplication>
#include <QThread>

namespace platform::ui {

namespace {
    // Each thread draws in its own scope: a worker measuring text never sees a view's appearance.
    thread_local const ScopedDrawingAppearance *s_drawing = nullptr;

    bool offTheApplicationsThread()
    {
        const QCoreApplication *application = QCoreApplication::instance();
        return application && QThread::currentThread() != application->thread();
    }
}

QString Appearance::name() const
{
    switch (m_kind) {
    case Kind::aqua:
        return QStringLiteral("NSAppearanceNameAqua");
    case Kind::darkAqua:
        return QStringLiteral("NSAppearanceNameDarkAqua");
    case Kind::vibrantLight:
        return QStringLiteral("NSAppearanceNameVibrantLight");
    case Kind::vibrantDark:
        return QStringLiteral("NSAppearanceNameVibrantDark");
    }
    return {};
}

bool Appearance::isDark() const { return name().toLower().contains(QLatin1String("dark")); }

Appearance Appearance::current()
{
    if (s_drawing)
        return s_drawing->m_appearance;
    // The follower is an object of the application's thread: a worker made it on its own thread (which
    // then ends, taking the follower's events and portal subscription along) or raced its changes.
    if (offTheApplicationsThread())
        return SystemAppearance::published();
    return SystemAppearance::instance().effective();
}

ScopedDrawingAppearance::ScopedDrawingAppearance(Appearance appearance)
    : m_previous(s_drawing)
    , m_appearance(appearance)
{
    s_drawing = this;
}

ScopedDrawingAppearance::~ScopedDrawingAppearance() { s_drawing = m_previous; }

} // namespace platform::ui
