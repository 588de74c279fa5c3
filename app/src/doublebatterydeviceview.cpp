/*
 * Draws a menu bar item for a device with two battery units, in the layout chosen by
 * Settings::appMode. Mode 0 shows the name over either two bars or two percentages, mode 1 shows
 * each unit's icon with its percentage, mode 2 draws nothing beyond the base view, and any other
 * mode shows the device icon with two vertical bars. itemWidth gives the matching width, and
 * drawRect uses that same width to split the item into halves. The tray methods give the lowest
 * level, the tray picture, title and tooltip from the same device. The mode 0 and 1 drawings and
 * every tray method except trayTitle go through a cast to DoubleBatteryDevice, and another device
 * gets only the base drawing or a plain fallback.
 */
#include "quenby/doublebatterydeviceview.h"

#include "quenby/leveldrawing.h"
#include "quenby/settings.h"

#include <fennic/doublebatterydevice.h>
#include <olvane/menubar.h>
#include <olvane/textutilities.h>
#include <platform/core/format.h>
#include <platform/ui/graphicscontext.h>
#include <tavrin/stringextensions.h>

#include <algorithm>

namespace quenby {

using olvane::TextUtilities;
using platform::ui::Rect;
using platform::ui::TextAlignment;

DoubleBatteryDeviceView::DoubleBatteryDeviceView(const Rect &frame, QWidget *parent)
    : BaseView(frame, parent)
{
}

double DoubleBatteryDeviceView::itemWidth() const
{
    switch (Settings::appMode()) {
    case 0:
        // Mode 0 is as wide as the measured name but never narrower than kMinimumCompactWidth; the
        // default case is the icon width plus 20, or 20 without a device.
        return std::max(measuredNameWidth(), kMinimumCompactWidth);
    case 1:
        return 104;
    case 2:
        return 68;
    default:
        return (device() ? LevelDrawing::deviceIcon(*device()).size().width : 0) + 20;
    }
}

void DoubleBatteryDeviceView::drawRect(platform::ui::GraphicsContext &context, const Rect &dirtyRect)
{
    BaseView::drawRect(context, dirtyRect);
    const auto *pair = dynamic_cast<const fennic::DoubleBatteryDevice *>(device().get());
    // Any other kind of device gets only what BaseView drew.
    if (!pair)
        return;
    const double thickness = olvane::MenuBar::thickness();
    // The same width itemWidth reports, so the halves below split the item exactly.
    const double width = itemWidth();
    const std::optional<std::uint8_t> first = pair->firstLevel();
    const std::optional<std::uint8_t> second = pair->secondLevel();
    const bool both = first && second;

    switch (Settings::appMode()) {
    // A level a unit does not report shows as "-": an item is never blank.
    case 0:
        context.drawText(customNameOr(pair->name()), nameLineRect(width),
            TextUtilities::labelAttributes(9, true, TextAlignment::center));
        // Bars need both levels; a pair missing one falls back to the text line.
        if (Settings::barMode() && both) {
            // Each bar takes half the width less 4: at width 80 both are 36 long, at x 2 and x 42.
            const double length = width * 0.5 - 4;
            const bool colours = Settings::useLevelColors();
            LevelDrawing::paintBar(
                context, Rect(2, 4, length, 5), *first, LevelDrawing::barColor(*first, colours, pair->isCharging()));
            LevelDrawing::paintBar(context, Rect(width * 0.5 + 2, 4, length, 5), *second,
                LevelDrawing::barColor(*second, colours, pair->isCharging()));
        } else {
            // "70% 60%", or "70% -" when a unit does not tell.
            context.drawText(
                QStringLiteral("%1 %2").arg(LevelDrawing::percentText(first), LevelDrawing::percentText(second)),
                Rect(0, 1.5, width, 12), TextUtilities::labelAttributes(11, false, TextAlignment::center));
        }
        return;
    case 1: {
        const platform::ui::Image left = LevelDrawing::icon(pair->leftImageName());
        const platform::ui::Image right = LevelDrawing::icon(pair->rightImageName());
        LevelDrawing::drawIcon(context, left, 0, bounds().height());
        LevelDrawing::drawIcon(context, right, width * 0.5, bounds().height());
        // The icons are taken as 16 wide: at width 104 each text rect is 36 wide, starting 3 px
        // after its icon.
        const double textWidth = width * 0.5 - 16;
        const auto level = [&](std::optional<std::uint8_t> value, const Rect &rect) {
            if (!value) {
                LevelDrawing::drawNoValue(context, rect, 12, TextAlignment::left);
                return;
            }
            tavrin::StringExtensions::drawVerticallyCentered(context, LevelDrawing::percentText(*value),
                TextUtilities::colorAttributes(LevelDrawing::levelTextColor(*value), 12, TextAlignment::left), rect);
        };
        level(first, Rect(left.size().width + 3, 0, textWidth, thickness));
        level(second, Rect(width * 0.5 + right.size().width + 3, 0, textWidth, thickness));
        return;
    }
    case 2:
        // Mode 2 shows only what BaseView drew, in the 68 px itemWidth reserves.
        return;
    default: {
        const platform::ui::Image image = LevelDrawing::deviceIcon(*pair);
        LevelDrawing::drawIcon(context, image, 0, bounds().height());
        const double imageWidth = image.size().width;
        const bool colours = Settings::useVerticalColors();
        // An unknown level shows "-" in an 8 px slot centred on where its 5 px bar would stand.
        const auto bar = [&](std::optional<std::uint8_t> value, double x) {
            if (!value) {
                LevelDrawing::drawNoValue(context, Rect(x - 1, 0, 8, thickness), 11, TextAlignment::center);
                return;
            }
            LevelDrawing::paintBar(context, Rect(x, 2, 5, thickness - 4), *value,
                LevelDrawing::barColor(*value, colours, pair->isCharging()), true);
        };
        // Two 5 px bars with a 3 px gap, right of the device icon.
        bar(first, imageWidth + 5);
        bar(second, imageWidth + 13);
        return;
    }
    }
}

} // namespace quenby

namespace quenby {

namespace {
    const fennic::DoubleBatteryDevice *pairOf(const std::shared_ptr<fennic::BatteryDevice> &device)
    {
        return dynamic_cast<const fennic::DoubleBatteryDevice *>(device.get());
    }
}

// Both levels known gives the smaller (70 and 40 give 40), one known gives that one, none or a
// non-pair gives nothing.
std::optional<std::uint8_t> DoubleBatteryDeviceView::lowestLevel() const
{
    const fennic::DoubleBatteryDevice *pair = pairOf(device());
    if (!pair)
        return std::nullopt;
    if (pair->firstLevel() && pair->secondLevel())
        return std::min(*pair->firstLevel(), *pair->secondLevel());
    return pair->firstLevel() ? pair->firstLevel() : pair->secondLevel();
}

void DoubleBatteryDeviceView::drawTrayRendition(platform::ui::GraphicsContext &context, double side) const
{
    const fennic::DoubleBatteryDevice *pair = pairOf(device());
    if (!pair) {
        // A device that is not a pair gets only its symbol, and no device gets an empty image
        // name.
        LevelDrawing::paintTraySymbol(context, side, device() ? device()->imageName() : QString());
        return;
    }
    LevelDrawing::paintTray(
        context, side, { pair->imageName(), { pair->firstLevel(), pair->secondLevel() }, pair->isCharging(), false });
}

// Unlike the other tray methods, this works for any device, not just a pair.
QString DoubleBatteryDeviceView::trayTitle() const { return device() ? customNameOr(device()->name()) : QString(); }

QString DoubleBatteryDeviceView::trayToolTip() const
{
    const fennic::DoubleBatteryDevice *pair = pairOf(device());
    if (!pair)
        return {};
    // No tooltip for a device that is not a pair.
    return LevelDrawing::trayState({ pair->firstLevel(), pair->secondLevel() }, pair->isCharging());
}

} // namespace quenby
