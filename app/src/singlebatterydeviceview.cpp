/*
 * Draws one device's battery state as a menu bar item and as a tray rendition, and picks the
 * layout from Settings::appMode(): mode 0 is a name line over a percentage or bar, mode 1 an icon
 * with percentage text, mode 2 nothing beyond the base view, and any other mode an icon beside a
 * bar. itemWidth() and drawRect() switch on the same mode, so a width changed for one mode must
 * still fit the rectangles drawn for it. Methods that read the device check device() first and
 * fall back to an empty string, a zero icon width or no drawing. level() supplies the optional
 * value that decides between drawing a level and the no-value mark.
 */
#include "quenby/singlebatterydeviceview.h"

#include "quenby/leveldrawing.h"
#include "quenby/settings.h"

#include <fennic/singlebatterydevice.h>
#include <olvane/menubar.h>
#include <olvane/textutilities.h>
#include <platform/ui/graphicscontext.h>
#include <tavrin/stringextensions.h>

namespace quenby {

using olvane::TextUtilities;
using platform::ui::Rect;
using platform::ui::TextAlignment;

SingleBatteryDeviceView::SingleBatteryDeviceView(const Rect &frame, QWidget *parent)
    : BaseView(frame, parent)
{
}

// Empty both when no device is attached and when the device reports no level; every caller treats
// the two cases alike.
std::optional<std::uint8_t> SingleBatteryDeviceView::level() const
{
    return device() ? device()->batteryLevel() : std::nullopt;
}

QString SingleBatteryDeviceView::shownName() const
{
    if (!device())
        return {};
    // A device of the concrete single-battery type is named by kindName() rather than its own
    // name; a custom name still takes precedence through customNameOr() in both branches.
    if (dynamic_cast<const fennic::SingleBatteryDevice *>(device().get()))
        return customNameOr(kindName());
    return customNameOr(device()->name());
}

// These widths must match what drawRect lays out. For example, in the default mode with an icon 20
// wide, the item is 20 + 14 = 34, or 20 + 22 = 42 when Settings::singleItem() is set.
double SingleBatteryDeviceView::itemWidth() const
{
    switch (Settings::appMode()) {
    case 0:
        return measuredNameWidth();
    case 1:
        return 54;
    case 2:
        return 44;
    default: {
        // Without a device the icon width counts as 0, so the item is only its padding.
        const double imageWidth = device() ? LevelDrawing::deviceIcon(*device()).size().width : 0;
        return imageWidth + (Settings::singleItem() ? 22 : 14);
    }
    }
}

void SingleBatteryDeviceView::drawRect(platform::ui::GraphicsContext &context, const Rect &dirtyRect)
{
    // The base view draws first, so the level content drawn below lands on top of it.
    BaseView::drawRect(context, dirtyRect);
    if (!device())
        return;
    const double thickness = olvane::MenuBar::thickness();
    const double width = itemWidth();
    const std::optional<std::uint8_t> shown = level();

    // A level the device does not report shows as "-": an item is never blank.
    switch (Settings::appMode()) {
    case 0:
        context.drawText(
            shownName(), nameLineRect(width), TextUtilities::labelAttributes(9, true, TextAlignment::center));
        if (!shown) {
            LevelDrawing::drawNoValue(context, Rect(0, 1.5, width, 12), 11, TextAlignment::center);
        } else if (Settings::barMode()) {
            // The bar is inset 2 on each side (x = 2, width - 4 wide) and sits at y 4 with height
            // 5, under the name line drawn above.
            LevelDrawing::paintBar(context, Rect(2, 4, width - 4, 5), *shown,
                LevelDrawing::barColor(*shown, Settings::useLevelColors(), device()->isCharging()));
        } else {
            context.drawText(LevelDrawing::percentText(*shown), Rect(0, 1.5, width, 12),
                TextUtilities::colorAttributes(LevelDrawing::levelTextColor(*shown), 11, TextAlignment::center));
        }
        return;
    case 1: {
        const platform::ui::Image image = LevelDrawing::deviceIcon(*device());
        // The icon is drawn at x 0 over the view's full height; the text starts 3 points past its
        // right edge and fills the rest of the item width.
        LevelDrawing::drawIcon(context, image, 0, bounds().height());
        const double x = image.size().width + 3;
        if (!shown) {
            LevelDrawing::drawNoValue(context, Rect(x, 0, width - x, thickness), 12, TextAlignment::left);
            return;
        }
        tavrin::StringExtensions::drawVerticallyCentered(context, LevelDrawing::percentText(*shown),
            TextUtilities::colorAttributes(LevelDrawing::levelTextColor(*shown), 12, TextAlignment::left),
            Rect(x, 0, width - x, thickness));
        return;
    }
    case 2:
        // Mode 2 adds nothing to what BaseView::drawRect already drew.
        return;
    default: {
        const platform::ui::Image image = LevelDrawing::deviceIcon(*device());
        LevelDrawing::drawIcon(context, image, 0, bounds().height());
        if (!shown) {
            // The no-value mark starts 4 past the icon here, 1 more than in mode 1, and uses a
            // smaller font size.
            const double x = image.size().width + 4;
            LevelDrawing::drawNoValue(context, Rect(x, 0, width - x, thickness), 11, TextAlignment::left);
            return;
        }
        // The bar is 5 wide and starts 8 past the icon's right edge. It is inset 2 from the top
        // and is 4 shorter than the menu bar thickness. Its colour comes from
        // Settings::useVerticalColors() rather than the useLevelColors setting used in mode 0.
        LevelDrawing::paintBar(context, Rect(image.size().width + 8, 2, 5, thickness - 4), *shown,
            LevelDrawing::barColor(*shown, Settings::useVerticalColors(), device()->isCharging()), true);
        return;
    }
    }
}

} // namespace quenby

namespace quenby {

// With no device the tray gets the plain symbol with an empty string. Otherwise it gets one bundle
// of the image name, the single optional level, the charging flag and a false flag.
void SingleBatteryDeviceView::drawTrayRendition(platform::ui::GraphicsContext &context, double side) const
{
    if (!device()) {
        LevelDrawing::paintTraySymbol(context, side, QString());
        return;
    }
    LevelDrawing::paintTray(context, side, { device()->imageName(), { level() }, device()->isCharging(), false });
}

// Unlike shownName(), the tray title never substitutes kindName(): it uses the custom name or the
// device's own name.
QString SingleBatteryDeviceView::trayTitle() const { return device() ? customNameOr(device()->name()) : QString(); }

QString SingleBatteryDeviceView::trayToolTip() const
{
    // The tooltip text is built from the same optional level and charging flag that the tray
    // picture uses.
    return device() ? LevelDrawing::trayState({ level() }, device()->isCharging()) : QString();
}

} // namespace quenby
