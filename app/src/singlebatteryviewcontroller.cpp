/*
 * Controls one menu row for whichever single-battery source it holds: a battery device, the
 * machine's internal battery, or a Low Energy peripheral. update() and identifier() check these
 * sources in that same order. loadView() builds the row through MenuRow and keeps its outlets, and
 * show() forces the view to load before writing the name, the level text and the status into them.
 * A click on the row posts kMenuBarItemClicked carrying the hash of the row's identifier.
 */
#include "quenby/singlebatteryviewcontroller.h"

#include "batterycopy_p.h"
#include "localization_p.h"
#include "menurow_p.h"
#include "quenby/appnotifications.h"
#include "quenby/customcontentview.h"
#include "quenby/settings.h"

#include <ammerl/internalbattery.h>
#include <fennic/lowenergydevice.h>
#include <fennic/singlebatterydevice.h>
#include <platform/core/format.h>
#include <platform/ui/imageview.h>
#include <platform/ui/textfield.h>
#include <tavrin/constants.h>
#include <tavrin/notifications.h>
#include <tavrin/stringextensions.h>

#include <algorithm>

namespace quenby {

SingleBatteryViewController::SingleBatteryViewController() = default;

SingleBatteryViewController::~SingleBatteryViewController() = default;

void SingleBatteryViewController::setInternalBattery(const ammerl::InternalBattery *battery)
{
    // Stores the result of copyOf(*battery), not the caller's pointer; passing null clears the
    // internal battery.
    m_internalBattery = battery ? copyOf(*battery) : nullptr;
}

void SingleBatteryViewController::loadView()
{
    const MenuRow row = MenuRow::make(kWidth, kHeight, 150);
    m_contentView = row.content;
    m_hostView = row.host;
    m_statusIcon = row.statusIcon;
    m_nameField = row.name;
    // The level field is made separately, at x 180 and 48 wide, and added to the host view next to
    // the name field.
    m_batteryField = MenuRow::levelField(180, 48, kHeight);
    m_hostView->addSubview(m_batteryField);
    setView(m_contentView);
}

void SingleBatteryViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!m_contentView)
        MenuRow::missingOutlet("content view");
    // The content view holds the controller weakly as its delegate, which is how clicks reach
    // viewClicked. weak_from_this only yields a live pointer when the controller is owned by a
    // shared_ptr.
    m_contentView->setDelegate(weak_from_this());
}

void SingleBatteryViewController::update()
{
    // A device whose level is unknown still has its row: it names the device and shows no value.
    if (m_battery) {
        // A battery device takes precedence; the internal battery and the peripheral are only
        // shown when no device is set.
        show(m_battery->name(), m_battery->batteryLevel(), m_battery->serial());
    } else if (m_internalBattery) {
        // The charge is a wider integer, so it is clamped to 0..255 before narrowing. For example,
        // 300 shows as 255 and -5 as 0; an absent charge stays absent.
        const auto charge = m_internalBattery->charge();
        show(localized(QStringLiteral("INTERNAL_BATTERY")),
            charge ? std::optional<std::uint8_t>(std::clamp<std::int64_t>(*charge, 0, 255)) : std::nullopt,
            QString::fromLatin1(kInternalIdentifier));
    } else if (m_lowEnergyDevice) {
        show(m_lowEnergyDevice->name(), m_lowEnergyDevice->batteryLevel(), m_lowEnergyDevice->serial());
    }
}

void SingleBatteryViewController::show(
    const QString &name, std::optional<std::uint8_t> level, const QString &identifier)
{
    // Calling view() runs loadView if it has not run yet, so the outlets checked next exist.
    view();
    if (!m_nameField)
        MenuRow::missingOutlet("name field");
    if (!m_batteryField)
        MenuRow::missingOutlet("battery field");
    if (!m_statusIcon)
        MenuRow::missingOutlet("status icon");
    m_nameField->setStringValue(tavrin::StringExtensions::displayName(name));
    // A known level reads like "80 %"; an unknown one shows kNoValue instead of leaving the field
    // blank.
    m_batteryField->setStringValue(level ? platform::format("%d %%", int(*level)) : QString(tavrin::kNoValue));
    MenuRow::showStatus(*m_statusIcon, identifier);
}

// The order matches update(), so the identifier always belongs to the source the row shows.
QString SingleBatteryViewController::identifier() const
{
    if (m_battery)
        return m_battery->serial();
    if (m_internalBattery)
        return QString::fromLatin1(kInternalIdentifier);
    if (m_lowEnergyDevice)
        return m_lowEnergyDevice->serial();
    return {};
}

void SingleBatteryViewController::viewClicked(platform::ui::View *)
{
    // A row with no source posts nothing.
    if (!m_battery && !m_internalBattery && !m_lowEnergyDevice)
        return;
    // The hash of the identifier goes out as the notification's object; the delegate test posts
    // the same hash to bring a hidden device back.
    tavrin::Notifications::postWithObject(
        QString::fromLatin1(kMenuBarItemClicked), platform::Value(identifierHash(identifier())));
}

} // namespace quenby
