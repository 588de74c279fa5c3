#pragma once

#include <platform/ui/color.h>
#include <platform/ui/geometry.h>
#include <platform/ui/image.h>
#include <platform/ui/textattributes.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::ui {
class GraphicsContext;
}
namespace fennic {
class BatteryDevice;
}

namespace quenby {

/// The pieces the status-item views draw levels with: bars, level texts and their colours, and the
/// device pictures in the status bar's text colour.
///
/// Colours that depend on the status bar read `olvane::MenuBar` at the time of the call, so a view
/// that draws through these follows a change of the bar's look on its next redraw. Main thread only.
class LevelDrawing {
public:
    LevelDrawing() = delete;

    static constexpr double kBarCornerRadius = 2;
    /// The alpha of the track behind a level.
    static constexpr double kTrackAlpha = 0.25;
    /// Level texts at or below this are drawn in orange.
    static constexpr std::uint8_t kWarningLevel = 10;

    /// A bar: the whole track in the colour at kTrackAlpha, then the level's share of it (growing to
    /// the right, or upward when `vertical`) at full colour. A level of 0 leaves only the track; a level
    /// above 100 fills the track and no more.
    static void paintBar(platform::ui::GraphicsContext &context, const platform::ui::Rect &track, std::uint8_t level,
        const platform::ui::Color &color, bool vertical = false);

    /// The colour of a bar (`quenby::Utilities::levelColor` for the status bar's current look).
    static platform::ui::Color barColor(std::uint8_t level, bool useLevelColors, bool charging);
    /// The same for a level that may be unknown: the bar's text colour without one (for its empty track).
    static platform::ui::Color barColor(std::optional<std::uint8_t> level, bool useLevelColors, bool charging);
    /// The colour of a level text: orange at kWarningLevel or below, else the status bar's text colour.
    static platform::ui::Color levelTextColor(std::uint8_t level);
    /// "85%"
    static QString percentText(std::uint8_t level);
    /// "85%", or the no-value text "-" without a level.
    static QString percentText(std::optional<std::uint8_t> level);
    /// The no-value text "-" in the status bar's text colour, vertically centred in `rect`: what a view
    /// draws where a level it does not know would stand, so that no item is ever blank.
    static void drawNoValue(platform::ui::GraphicsContext &context, const platform::ui::Rect &rect, double fontSize,
        platform::ui::TextAlignment alignment);

    /// The picture of a symbol as the status bar shows it: a template tinted in the bar's text colour,
    /// anything else as it is. Blank for an unknown symbol.
    static platform::ui::Image icon(const QString &symbolName);
    /// `icon` scaled to `size`.
    static platform::ui::Image icon(const QString &symbolName, platform::ui::Size size);
    /// The device's picture (`BatteryDevice::imageName`) as `icon` gives it.
    static platform::ui::Image deviceIcon(const fennic::BatteryDevice &device);
    /// Whether the device has a picture at all (its symbol is known).
    static bool hasImage(const fennic::BatteryDevice &device);
    // Tray renditions: a tray host gives each status item a square about as wide as the bar is
    // thick, too small for the item's own picture. A rendition shows in the square what the item's
    // view draws, after the app mode and the bar switches: compact the level's digits as large as the
    // square allows (orange when low), or with bars on a bar in the level's colour; icon and text the
    // device's symbol above its digits (the computer: a battery filled to its charge); vertical bars
    // the symbol beside a vertical bar in the level's colour. A two-unit device shows both levels in
    // every mode, a charging device a bolt. Digits, symbols and the bolt take the bar's text colour
    // (the digits orange where the item's view draws them orange). Nothing is drawn within kTrayInset
    // of the square's edges: trays set their icons side by side with no gap, and two neighbours' digits
    // ("69" and "88") must not read as one number; at the top and bottom the tile a tray picture lies
    // on keeps its border (round digits may overshoot by what their font gives them).

    /// The empty margin at every edge of a tray rendition, in points.
    static constexpr double kTrayInset = 2;
    /// From this many device pixels across, a rendition has room for all it shows; below it, a
    /// two-unit device in icon and text shows the bolt in place of its symbol while charging (both
    /// levels and the bolt stay).
    static constexpr double kRoomyTrayPixels = 32;

    // A level that is not known shows as the no-value text "-" where its digits would be, over or on
    // an empty track where its bar would be, with the symbol the mode shows: a tray icon is never blank.

    /// What a tray rendition shows of one device.
    struct TrayDevice {
        /// The symbol of icon and text and of vertical bars.
        QString symbolName;
        /// One level, or a two-unit device's first and second; an unknown one is empty.
        std::vector<std::optional<std::uint8_t>> levels;
        bool charging = false;
        /// The computer's battery: in icon and text a battery filled to its charge in place of the
        /// symbol, and digits that never turn orange (as its item draws them).
        bool computer = false;
    };
    /// The device's rendition in a square `side` points wide, for the current app mode and switches.
    static void paintTray(platform::ui::GraphicsContext &context, double side, const TrayDevice &device);
    /// No device to show: the symbol centred in the square, tinted like the bar's icons; the no-value
    /// text when the symbol is unknown.
    static void paintTraySymbol(platform::ui::GraphicsContext &context, double side, const QString &symbolName);
    /// The colour of low digits in a tray picture: orange, deep enough to read on a light panel.
    static platform::ui::Color trayWarningColor();
    /// What a tooltip says of a device below its name: "80%", "70% / 60%" ("–" for a level not known),
    /// with ", charging" while it charges.
    static QString trayState(const std::vector<std::optional<std::uint8_t>> &levels, bool charging);
    /// "Name: state", a device's line in a tooltip that lists several.
    static QString trayLine(const QString &name, const QString &state);

    /// Draws the picture at its own size at `x`, vertically centred in a view `height` high.
    static void drawIcon(
        platform::ui::GraphicsContext &context, const platform::ui::Image &image, double x, double height);
};

} // namespace quenby
