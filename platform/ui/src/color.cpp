/*
 * Builds colours that are either fixed RGBA values, each component clamped to 0…1, or dynamic: a
 * name plus a shared provider that picks a colour for an Appearance. resolved() runs the provider,
 * applies any alpha set through withAlphaComponent and returns a fixed colour. Equality follows
 * the same split, so dynamic colours compare by name and alpha override and fixed ones by their
 * components. The system palette accessors build dynamic light/dark pairs through a cache shared
 * by all threads, keyed by name, so every call with one name returns the same colour.
 */
#include "platform/ui/color.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform::ui {

namespace {
    double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

    // System colours are created once and shared, so each keeps its identity (equal by name). Text
    // measured and drawn on a worker thread asks for them too.
    Color systemColor(const char *name, Color light, Color dark)
    {
        // Function-local statics are built on the first call. The mutex guards the hash because
        // worker threads look colours up too.
        static QHash<QString, Color> s_colors;
        static std::mutex s_mutex;
        const QString key = QString::fromLatin1(name);
        const std::lock_guard lock(s_mutex);
        auto it = s_colors.find(key);
        if (it == s_colors.end())
            it = s_colors.insert(key, Color::dynamic(key, light, dark));
        return *it;
    }
} // namespace

Color Color::fromRGBA(double red, double green, double blue, double alpha)
{
    // For example, fromRGBA(1.2, -0.1, 0.5, 1) gives (1, 0, 0.5, 1).
    return Color(clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha));
}

Color Color::fromRGB255(int red, int green, int blue, double alpha)
{
    // For example, (255, 59, 48) becomes about (1.0, 0.231, 0.188). Values above 255 or below 0
    // clamp to 1 or 0.
    return fromRGBA(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

Color Color::fromWhite(double white, double alpha) { return fromRGBA(white, white, white, alpha); }

Color Color::fromQColor(const QColor &c)
{
    // Converting first means a colour given as HSV or CMYK still yields its RGB components.
    const QColor rgb = c.toRgb();
    return fromRGBA(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

Color Color::dynamic(const QString &name, const Color &light, const Color &dark)
{
    // The provider captures both colours by value, so later changes to the arguments do not reach
    // it.
    return dynamic(name, [light, dark](const Appearance &a) { return a.isDark() ? dark : light; });
}

Color Color::dynamic(const QString &name, std::function<Color(const Appearance &)> provider)
{
    Color c;
    c.m_name = name;
    // Copies of the colour share this one provider object instead of copying the function.
    c.m_provider = std::make_shared<const std::function<Color(const Appearance &)>>(std::move(provider));
    return c;
}

Color Color::resolved(const Appearance &appearance) const
{
    if (!m_provider)
        return *this;
    // A provider may return another dynamic colour, so the result is resolved again until it is
    // fixed.
    Color c = (*m_provider)(appearance).resolved(appearance);
    // Only a non-negative override replaces the alpha, which applies the withAlphaComponent value
    // on top of whatever the provider chose.
    if (m_alphaOverride >= 0)
        c.m_a = m_alphaOverride;
    // Clearing the name makes the result a plain fixed colour for comparison and debug text.
    c.m_name.clear();
    return c;
}

Color Color::withAlphaComponent(double alpha) const
{
    Color c = *this;
    // A dynamic colour has no alpha of its own until it is resolved, so the alpha is stored as an
    // override. label().withAlphaComponent(0.5) resolves to white at 0.5 in a dark appearance
    // instead of 0.85.
    if (m_provider)
        c.m_alphaOverride = clamp01(alpha);
    else
        c.m_a = clamp01(alpha);
    return c;
}

QColor Color::toQColor() const
{
    const Color c = resolved();
    return QColor::fromRgbF(float(c.m_r), float(c.m_g), float(c.m_b), float(c.m_a));
}

bool operator==(const Color &a, const Color &b)
{
    // A dynamic and a fixed colour are never equal, even when they resolve to the same components.
    // Two dynamic colours with the same name and override are equal whatever their providers
    // return.
    if (a.m_provider || b.m_provider)
        return a.m_provider && b.m_provider && a.m_name == b.m_name && a.m_alphaOverride == b.m_alphaOverride;
    return a.m_r == b.m_r && a.m_g == b.m_g && a.m_b == b.m_b && a.m_a == b.m_a;
}

QString Color::debugText() const
{
    if (m_provider)
        return QStringLiteral("Color(%1%2)")
            .arg(m_name, m_alphaOverride >= 0 ? QStringLiteral(", alpha %1").arg(m_alphaOverride) : QString());
    return QStringLiteral("Color(%1, %2, %3, %4)").arg(m_r).arg(m_g).arg(m_b).arg(m_a);
}

QDebug operator<<(QDebug d, const Color &c)
{
    QDebugStateSaver s(d);
    d.noquote() << c.debugText();
    return d;
}

char *toString(const Color &c)
{
    const QByteArray text = c.debugText().toUtf8();
    // The copy includes the terminating NUL. The caller owns the buffer and frees it with
    // delete[].
    char *out = new char[size_t(text.size()) + 1];
    std::memcpy(out, text.constData(), size_t(text.size()) + 1);
    return out;
}

// The values follow the usual desktop palettes: label texts are black or white at reduced opacity,
// accents are the saturated system hues, slightly lighter in the dark appearance.
Color Color::label() { return systemColor("labelColor", fromWhite(0, 0.85), fromWhite(1, 0.85)); }
Color Color::secondaryLabel() { return systemColor("secondaryLabelColor", fromWhite(0, 0.5), fromWhite(1, 0.55)); }
Color Color::tertiaryLabel() { return systemColor("tertiaryLabelColor", fromWhite(0, 0.26), fromWhite(1, 0.25)); }
Color Color::quaternaryLabel() { return systemColor("quaternaryLabelColor", fromWhite(0, 0.1), fromWhite(1, 0.1)); }
Color Color::text() { return systemColor("textColor", fromWhite(0), fromWhite(1)); }
Color Color::textBackground() { return systemColor("textBackgroundColor", fromWhite(1), fromRGB255(30, 30, 30)); }
Color Color::controlText() { return systemColor("controlTextColor", fromWhite(0, 0.85), fromWhite(1, 0.85)); }
Color Color::disabledControlText()
{
    return systemColor("disabledControlTextColor", fromWhite(0, 0.25), fromWhite(1, 0.25));
}
Color Color::windowBackground()
{
    return systemColor("windowBackgroundColor", fromRGB255(236, 236, 236), fromRGB255(50, 50, 50));
}
Color Color::controlBackground() { return systemColor("controlBackgroundColor", fromWhite(1), fromRGB255(30, 30, 30)); }
Color Color::underPageBackground()
{
    return systemColor("underPageBackgroundColor", fromRGB255(150, 150, 150, 0.9), fromRGB255(40, 40, 40));
}
Color Color::separator() { return systemColor("separatorColor", fromWhite(0, 0.1), fromWhite(1, 0.1)); }
Color Color::grid() { return systemColor("gridColor", fromRGB255(230, 230, 230), fromRGB255(26, 26, 26)); }
Color Color::controlAccent()
{
    return systemColor("controlAccentColor", fromRGB255(0, 122, 255), fromRGB255(10, 132, 255));
}
Color Color::selectedContentBackground()
{
    return systemColor("selectedContentBackgroundColor", fromRGB255(0, 99, 225), fromRGB255(0, 88, 208));
}
Color Color::unemphasizedSelectedContentBackground()
{
    return systemColor("unemphasizedSelectedContentBackgroundColor", fromRGB255(220, 220, 220), fromRGB255(70, 70, 70));
}
Color Color::link() { return systemColor("linkColor", fromRGB255(0, 104, 218), fromRGB255(65, 156, 255)); }
// Shadow is black in both appearances, yet it is still a dynamic colour and compares by name.
Color Color::shadow() { return systemColor("shadowColor", fromWhite(0), fromWhite(0)); }
Color Color::systemRed() { return systemColor("systemRedColor", fromRGB255(255, 59, 48), fromRGB255(255, 69, 58)); }
Color Color::systemOrange()
{
    return systemColor("systemOrangeColor", fromRGB255(255, 149, 0), fromRGB255(255, 159, 10));
}
Color Color::systemYellow()
{
    return systemColor("systemYellowColor", fromRGB255(255, 204, 0), fromRGB255(255, 214, 10));
}
Color Color::systemGreen() { return systemColor("systemGreenColor", fromRGB255(40, 205, 65), fromRGB255(50, 215, 75)); }
Color Color::systemMint() { return systemColor("systemMintColor", fromRGB255(0, 199, 190), fromRGB255(102, 212, 207)); }
Color Color::systemTeal()
{
    return systemColor("systemTealColor", fromRGB255(89, 173, 196), fromRGB255(106, 196, 220));
}
Color Color::systemCyan() { return systemColor("systemCyanColor", fromRGB255(85, 190, 240), fromRGB255(90, 205, 250)); }
// Its values match controlAccent, but the names differ, so the two compare unequal.
Color Color::systemBlue() { return systemColor("systemBlueColor", fromRGB255(0, 122, 255), fromRGB255(10, 132, 255)); }
Color Color::systemIndigo()
{
    return systemColor("systemIndigoColor", fromRGB255(88, 86, 214), fromRGB255(94, 92, 230));
}
Color Color::systemPurple()
{
    return systemColor("systemPurpleColor", fromRGB255(175, 82, 222), fromRGB255(191, 90, 242));
}
Color Color::systemPink() { return systemColor("systemPinkColor", fromRGB255(255, 45, 85), fromRGB255(255, 55, 95)); }
Color Color::systemBrown()
{
    return systemColor("systemBrownColor", fromRGB255(162, 132, 94), fromRGB255(172, 142, 104));
}
Color Color::systemGray()
{
    return systemColor("systemGrayColor", fromRGB255(142, 142, 147), fromRGB255(152, 152, 157));
}

} // namespace platform::ui
