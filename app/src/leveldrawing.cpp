#include "quenby/leveldrawing.h"

#include "localization_p.h"
#include "quenby/settings.h"
#include "quenby/utilities.h"

#include <fennic/batterydevice.h>
#include <olvane/imageextensions.h>
#include <olvane/menubar.h>
#include <olvane/textutilities.h>
#include <platform/core/format.h>
#include <platform/ui/graphicscontext.h>
#include <platform/ui/strokestyle.h>
#include <platform/ui/text.h>
#include <tavrin/constants.h>
#include <tavrin/images.h>
#include <tavrin/stringextensions.h>

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quenby {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

void LevelDrawing::paintBar(
    platform::ui::GraphicsContext &context, const Rect &track, std::uint8_t level, const Color &color, bool vertical)
{
    context.fillRoundedRect(track, kBarCornerRadius, kBarCornerRadius, color.withAlphaComponent(kTrackAlpha));
    const double share = std::min<double>(level, 100) / 100.0;
    if (share <= 0)
        return;
    Rect part = track;
    if (vertical)
        part.size.height = track.height() * share;
    else
        part.size.width = track.width() * share;
    context.fillRoundedRect(part, kBarCornerRadius, kBarCornerRadius, color);
}

Color LevelDrawing::barColor(std::uint8_t level, bool useLevelColors, bool charging)
{
    return Color::fromQColor(Utilities::levelColor(level, useLevelColors, olvane::MenuBar::isDark(), charging));
}

Color LevelDrawing::barColor(std::optional<std::uint8_t> level, bool useLevelColors, bool charging)
{
    return level ? barColor(*level, useLevelColors, charging) : olvane::MenuBar::textColor();
}

Color LevelDrawing::levelTextColor(std::uint8_t level)
{
    return level <= kWarningLevel ? Color::systemOrange() : olvane::MenuBar::textColor();
}

QString LevelDrawing::percentText(std::uint8_t level) { return platform::format("%d%%", int(level)); }

QString LevelDrawing::percentText(std::optional<std::uint8_t> level)
{
    return level ? percentText(*level) : QString(tavrin::kNoValue);
}

void LevelDrawing::drawNoValue(platform::ui::GraphicsContext &context, const platform::ui::Rect &rect, double fontSize,
    platform::ui::TextAlignment alignment)
{
    tavrin::StringExtensions::drawVerticallyCentered(context, QString(tavrin::kNoValue),
        olvane::TextUtilities::colorAttributes(olvane::MenuBar::textColor(), fontSize, alignment), rect);
}

namespace {
    // Pictures are kept per symbol, colour and size: a new picture would be rasterised again on every
    // redraw of every status item.
    Image cachedIcon(const QString &symbolName, std::optional<platform::ui::Size> size)
    {
        static QHash<QString, Image> s_icons;
        const Color color = olvane::MenuBar::textColor();
        QString key = symbolName + QLatin1Char('|') + color.debugText();
        if (size)
            key += QStringLiteral("|%1x%2").arg(size->width).arg(size->height);
        if (const auto found = s_icons.constFind(key); found != s_icons.cend())
            return *found;
        const Image symbol = tavrin::Images::symbol(symbolName);
        Image shown = symbol.isTemplate() ? olvane::ImageExtensions::tinted(symbol, color) : symbol;
        if (size)
            shown = olvane::ImageExtensions::resized(shown, size->width, size->height);
        s_icons.insert(key, shown);
        return shown;
    }
}

Image LevelDrawing::icon(const QString &symbolName) { return cachedIcon(symbolName, std::nullopt); }

Image LevelDrawing::icon(const QString &symbolName, platform::ui::Size size) { return cachedIcon(symbolName, size); }

Image LevelDrawing::deviceIcon(const fennic::BatteryDevice &device) { return icon(device.imageName()); }

bool LevelDrawing::hasImage(const fennic::BatteryDevice &device) { return !device.image().isBlank(); }

void LevelDrawing::drawIcon(platform::ui::GraphicsContext &context, const Image &image, double x, double height)
{
    const platform::ui::Size size = image.size();
    context.drawImage(image, Rect(x, height * 0.5 - size.height * 0.5, size.width, size.height));
}

} // namespace quenby

namespace quenby {

namespace {
    // The largest bold text from `largest` points down whose width fits `width` and whose cap height
    // fits `height` (when given).
    platform::ui::TextAttributes trayTextAttributes(
        const QString &text, const Color &color, double largest, double width, std::optional<double> height)
    {
        platform::ui::TextAttributes attributes;
        attributes.foregroundColor = color;
        platform::ui::ParagraphStyle paragraph;
        paragraph.alignment = platform::ui::TextAlignment::center;
        paragraph.lineBreakMode = platform::ui::LineBreakMode::clipping;
        attributes.paragraphStyle = paragraph;
        for (double size = largest; size >= 5; size -= 0.5) {
            attributes.font = platform::ui::Font::systemFont(size, platform::ui::FontWeight::bold);
            if (platform::ui::Text::size(text, attributes).width <= width
                && (!height || attributes.font->capHeight() <= *height))
                break;
        }
        return attributes;
    }

    // The text's line across `area`, its baseline at `baseline`: a line is drawn from its top, the
    // baseline an ascender below it.
    void drawLine(platform::ui::GraphicsContext &context, const QString &text,
        const platform::ui::TextAttributes &attributes, const Rect &area, double baseline)
    {
        const double lineHeight = platform::ui::Text::size(text, attributes).height;
        context.drawText(text,
            Rect(area.minX(), baseline + attributes.font->ascender() - lineHeight, area.width(), lineHeight),
            attributes);
    }

    // The largest digits that fit `area`, centred by their ink: digits stand on the baseline and are as
    // high as capitals.
    void drawDigits(platform::ui::GraphicsContext &context, const QString &text, const Color &color, const Rect &area)
    {
        const platform::ui::TextAttributes attributes = trayTextAttributes(text, color, 16, area.width(), area.height());
        drawLine(context, text, attributes, area, area.minY() + (area.height() - attributes.font->capHeight()) / 2);
    }

    // The no-value text where digits or a bar would be. A dash is a short thin stroke lying at half the
    // x-height: it is sized by the width alone (up to larger than digits, so that it reads on its own)
    // and centred by that.
    void drawNoValueIn(platform::ui::GraphicsContext &context, const Rect &area)
    {
        const QString text(tavrin::kNoValue);
        const platform::ui::TextAttributes attributes
            = trayTextAttributes(text, olvane::MenuBar::textColor(), 24, area.width(), std::nullopt);
        drawLine(context, text, attributes, area, area.midY() - attributes.font->xHeight() / 2);
    }

    // The symbol as large as it fits in `box`, keeping its proportions, centred on whole points so that
    // its strokes stay sharp; false (nothing drawn) for an unknown symbol.
    bool drawSymbolIn(platform::ui::GraphicsContext &context, const QString &symbolName, const Rect &box)
    {
        const Image natural = LevelDrawing::icon(symbolName);
        const platform::ui::Size size = natural.size();
        if (natural.isBlank() || !(size.width > 0) || !(size.height > 0) || !(box.width() > 0) || !(box.height() > 0))
            return false;
        const double factor = std::min(box.width() / size.width, box.height() / size.height);
        const platform::ui::Size fitted { std::max(1.0, std::floor(size.width * factor)),
            std::max(1.0, std::floor(size.height * factor)) };
        const Image image = LevelDrawing::icon(symbolName, fitted);
        const double x = std::round(box.minX() + (box.width() - fitted.width) / 2);
        const double y = std::round(box.minY() + (box.height() - fitted.height) / 2);
        context.drawImage(image, Rect(x, y, fitted.width, fitted.height));
        return true;
    }

    void drawBolt(platform::ui::GraphicsContext &context, const Rect &box)
    {
        drawSymbolIn(context, QStringLiteral("bolt.fill"), box);
    }

    // What a rendition draws in: the square less kTrayInset at every edge. The plate of a tray picture
    // ends at the square's top and bottom with rounded corners: digits or bars that reach it there merge
    // with the panel and the tile loses its border.
    Rect trayArea(double side)
    {
        const double inset = LevelDrawing::kTrayInset;
        return Rect(inset, inset, side - 2 * inset, side - 2 * inset);
    }

    void drawDash(platform::ui::GraphicsContext &context, double side) { drawNoValueIn(context, trayArea(side)); }

    // The level's digits (orange when low and `warns`), or the no-value text in their place: a tray
    // icon is never blank.
    void drawLevel(platform::ui::GraphicsContext &context, std::optional<std::uint8_t> level, bool warns, const Rect &area)
    {
        if (!level) {
            drawNoValueIn(context, area);
            return;
        }
        const Color color = warns && *level <= LevelDrawing::kWarningLevel ? LevelDrawing::trayWarningColor()
                                                                           : olvane::MenuBar::textColor();
        drawDigits(context, QString::number(int(*level)), color, area);
    }

    // A bar's track with its level's share, and "-" over the empty track when the level is unknown.
    void drawTrayBar(platform::ui::GraphicsContext &context, const Rect &track, std::optional<std::uint8_t> level,
        const Color &color, bool vertical, const Rect &dashArea)
    {
        LevelDrawing::paintBar(context, track, level.value_or(0), color, vertical);
        if (!level)
            drawNoValueIn(context, dashArea);
    }

    // A battery lying on its side in `box`: an outline, the terminal at the right, and inside it a fill
    // as long as the charge.
    void drawBattery(platform::ui::GraphicsContext &context, const Rect &box, std::optional<std::uint8_t> charge)
    {
        const Color color = olvane::MenuBar::textColor();
        const double height = std::min(std::round(box.height()), std::round(box.width() * 0.55));
        const double terminal = std::max(1.0, std::round(height * 0.2));
        const double width = std::round(std::min(box.width() - terminal, height * 2));
        const double x = std::round(box.minX() + (box.width() - width - terminal) / 2);
        const double y = std::round(box.minY() + (box.height() - height) / 2);
        platform::ui::StrokeStyle outline;
        outline.color = color;
        outline.lineWidth = 1;
        context.strokePath(platform::ui::Path::roundedRect(Rect(x + 0.5, y + 0.5, width - 1, height - 1), 2, 2), outline);
        const double knob = std::round(height * 0.4);
        context.fillRect(Rect(x + width, y + (height - knob) / 2, terminal, knob), color);
        if (charge && *charge > 0) {
            const Rect inside(x + 2, y + 2, width - 4, height - 4);
            context.fillRect(Rect(inside.minX(), inside.minY(), inside.width() * std::min<int>(*charge, 100) / 100.0,
                                 inside.height()),
                color);
        }
    }

    // How many device pixels a square `side` points wide covers where it is drawn now.
    double pixelsAcross(platform::ui::GraphicsContext &context, double side)
    {
        return side * context.backingScale() * std::sqrt(std::abs(context.transform().determinant()));
    }

    // The height of the bolt below a symbol.
    double boltHeight(double side) { return std::round(side * 0.4); }
    // The height of the bolt's band above digits or bars: less than below a symbol, since the digits
    // need the height more than a symbol does.
    double boltBandHeight(double side) { return std::round(side * 0.32); }
    // The width of the bolt's column beside two rows of digits.
    double boltWidth(double side) { return std::round(side * 0.27); }

    // Two rows of digits (first above second) in `area`, a point between them.
    void drawRows(
        platform::ui::GraphicsContext &context, const LevelDrawing::TrayDevice &device, bool warns, const Rect &area)
    {
        const double row = (area.height() - 1) / 2;
        drawLevel(context, device.levels[0], warns, Rect(area.minX(), area.maxY() - row, area.width(), row));
        drawLevel(context, device.levels[1], warns, Rect(area.minX(), area.minY(), area.width(), row));
    }

    // Compact: digits (two rows for two units), or with bars on one bar per level across the square; a
    // charging device's bolt above a single level or the bars, in a column at the right of two rows.
    void paintCompact(platform::ui::GraphicsContext &context, double side, const LevelDrawing::TrayDevice &device)
    {
        const Rect area = trayArea(side);
        const bool two = device.levels.size() > 1;
        const bool bars = Settings::barMode();
        if (two && !bars) {
            // The rows are as high as half the square whatever their width: the bolt's column beside them
            // costs them little. Two units' digits are never orange here, as the item writes them.
            const double column = device.charging ? boltWidth(side) : 0;
            drawRows(context, device, false,
                Rect(area.minX(), area.minY(), area.width() - (device.charging ? column + 1 : 0), area.height()));
            if (device.charging)
                drawBolt(context, Rect(area.maxX() - column, area.minY(), column, area.height()));
            return;
        }
        // The bolt's band at the top, a point above what stays below it.
        const double bolt = device.charging ? boltBandHeight(side) : 0;
        const Rect below(area.minX(), area.minY(), area.width(), area.height() - (device.charging ? bolt + 1 : 0));
        if (device.charging)
            drawBolt(context, Rect(area.minX(), area.maxY() - bolt, area.width(), bolt));
        if (!bars) {
            // A single level: its digits are orange when low, as the item draws them (not the computer's).
            drawLevel(context, device.levels.front(), !device.computer, below);
            return;
        }
        // A stack that does not fit (two bars under the bolt) gets a narrower gap and thinner bars
        // rather than reach the edge.
        const double count = double(device.levels.size());
        double thickness = std::round(side * (two ? 0.23 : 0.3));
        double gap = two ? std::round(side * 0.14) : 0;
        if (count * thickness + gap * (count - 1) > below.height()) {
            const double factor = below.height() / (count * thickness + gap * (count - 1));
            gap = two ? std::max(1.0, std::floor(gap * factor)) : 0;
            thickness = std::max(1.0, std::floor((below.height() - gap * (count - 1)) / count));
        }
        const double stack = count * thickness + gap * (count - 1);
        double y = std::round(below.minY() + (below.height() + stack) / 2);
        for (const std::optional<std::uint8_t> &level : device.levels) {
            y -= thickness;
            const Rect track(area.minX(), y, area.width(), thickness);
            drawTrayBar(context, track, level,
                LevelDrawing::barColor(level, Settings::useLevelColors(), device.charging), false, track);
            y -= gap;
        }
    }

    // Icon and text: the symbol (the computer's battery filled to its charge) in the upper part with the
    // bolt beside it, the digits below. Two units: two rows of digits beside a column with the symbol
    // and the bolt below it; in a small square the bolt stands in the symbol's place.
    void paintIconAndText(platform::ui::GraphicsContext &context, double side, const LevelDrawing::TrayDevice &device)
    {
        const Rect area = trayArea(side);
        const bool warns = !device.computer;
        const auto drawSymbol = [&](const Rect &box) {
            if (device.computer) {
                drawBattery(context, box, device.levels.front());
                return true;
            }
            return drawSymbolIn(context, device.symbolName, box);
        };
        if (device.levels.size() > 1) {
            const double column = std::round(side * 0.3);
            const Rect columnBox(area.minX(), area.minY(), column, area.height());
            bool symbol = true;
            if (!device.charging) {
                symbol = drawSymbol(columnBox);
            } else if (pixelsAcross(context, side) < LevelDrawing::kRoomyTrayPixels - 0.5) {
                drawBolt(context, columnBox);
            } else {
                const double bolt = boltHeight(side);
                drawBolt(context, Rect(area.minX(), area.minY(), column, bolt));
                drawSymbol(Rect(area.minX(), area.minY() + bolt + 1, column, area.height() - bolt - 1));
            }
            const double x = symbol ? area.minX() + column + 1 : area.minX();
            drawRows(context, device, warns, Rect(x, area.minY(), area.maxX() - x, area.height()));
            return;
        }
        // The digits' band at the bottom, a point below the symbol's.
        const double digits = std::round(area.height() * 0.45);
        const Rect upper(area.minX(), area.minY() + digits + 1, area.width(), area.height() - digits - 1);
        Rect symbolBox = upper;
        if (device.charging) {
            const double bolt = boltWidth(side);
            symbolBox.size.width -= bolt + 1;
            drawBolt(context, Rect(upper.maxX() - bolt, upper.minY(), bolt, upper.height()));
        }
        // Without a symbol the digits take the whole square.
        const bool symbol = drawSymbol(symbolBox);
        drawLevel(context, device.levels.front(), warns,
            symbol || device.charging ? Rect(area.minX(), area.minY(), area.width(), digits) : area);
    }

    // Vertical bars: one bar per level at the right, the symbol at the left with the bolt below it.
    void paintVerticalBars(platform::ui::GraphicsContext &context, double side, const LevelDrawing::TrayDevice &device)
    {
        const Rect area = trayArea(side);
        const double gap = std::round(side / 14);
        const double width = device.levels.size() > 1 ? std::round(side * 0.14) : std::round(side * 0.2);
        double x = area.maxX() - width;
        for (auto level = device.levels.rbegin(); level != device.levels.rend(); ++level) {
            // "-" over the empty track, reaching half into the gaps (two of them must not read as one line)
            // and never into the margin.
            const double left = std::max(x - gap / 2, area.minX());
            const double right = std::min(x + width + gap / 2, area.maxX());
            drawTrayBar(context, Rect(x, area.minY(), width, area.height()), *level,
                LevelDrawing::barColor(*level, Settings::useVerticalColors(), device.charging), true,
                Rect(left, area.minY(), right - left, area.height()));
            x -= width + gap;
        }
        const double column = x + width - area.minX();
        Rect symbolBox(area.minX(), area.minY(), column, area.height());
        if (device.charging) {
            const double bolt = boltHeight(side);
            drawBolt(context, Rect(area.minX(), area.minY(), column, bolt));
            symbolBox = Rect(area.minX(), area.minY() + bolt + 1, column, area.height() - bolt - 1);
        }
        if (!drawSymbolIn(context, device.symbolName, symbolBox) && device.levels.empty() && !device.charging)
            drawDash(context, side);
    }
}

void LevelDrawing::paintTray(platform::ui::GraphicsContext &context, double side, const TrayDevice &device)
{
    if (device.levels.empty()) {
        paintTraySymbol(context, side, device.symbolName);
        return;
    }
    switch (Settings::appMode()) {
    case 1:
        paintIconAndText(context, side, device);
        return;
    case 3:
        paintVerticalBars(context, side, device);
        return;
    default:
        paintCompact(context, side, device);
        return;
    }
}

void LevelDrawing::paintTraySymbol(platform::ui::GraphicsContext &context, double side, const QString &symbolName)
{
    const double extent = std::min(std::round(side * 0.75), side - 2 * kTrayInset);
    const double offset = (side - extent) / 2;
    if (!drawSymbolIn(context, symbolName, Rect(offset, offset, extent, extent)))
        drawDash(context, side);
}

Color LevelDrawing::trayWarningColor()
{
    // The system's orange reads on a dark panel; on a light one it stands out less than 2:1 from the
    // panel, too faint for digits a few pixels high.
    return olvane::MenuBar::isDark() ? Color::systemOrange() : Color::fromRGB255(200, 80, 0);
}

QString LevelDrawing::trayState(const std::vector<std::optional<std::uint8_t>> &levels, bool charging)
{
    QStringList parts;
    for (const std::optional<std::uint8_t> &level : levels)
        parts << (level ? percentText(*level) : QStringLiteral("\u2013"));
    QString state = parts.join(QStringLiteral(" / "));
    if (charging)
        state += QStringLiteral(", ") + localized(QStringLiteral("CHARGING"));
    return state;
}

QString LevelDrawing::trayLine(const QString &name, const QString &state)
{
    return QStringLiteral("%1: %2").arg(name, state);
}

} // namespace quenby
