/*
 * Builds and fills one menu row for a device with two battery units: its name, a status icon, and
 * a left and right unit icon each followed by its level. loadView takes the standard row from
 * MenuRow and adds the four unit views to its host view; viewDidLoad makes this controller the
 * content view's delegate. update copies the battery's name, levels, unit images and serial-based
 * status into those views, and a click on the row posts a notification carrying the device's
 * identifier hash.
 */
#include "quenby/doublebatteryviewcontroller.h"

#include "localization_p.h"
#include "menurow_p.h"
#include "quenby/appnotifications.h"
#include "quenby/customcontentview.h"

#include <fennic/doublebatterydevice.h>
#include <platform/core/format.h>
#include <platform/ui/imageview.h>
#include <platform/ui/textfield.h>
#include <tavrin/constants.h>
#include <tavrin/notifications.h>
#include <tavrin/stringextensions.h>

namespace quenby {

using platform::ui::Rect;

namespace {
    constexpr double kIconSize = 16;
}

DoubleBatteryViewController::DoubleBatteryViewController() = default;

DoubleBatteryViewController::~DoubleBatteryViewController() = default;

void DoubleBatteryViewController::loadView()
{
    const MenuRow row = MenuRow::make(kWidth, kHeight, 100);
    m_contentView = row.content;
    m_hostView = row.host;
    m_statusIcon = row.statusIcon;
    m_nameField = row.name;
    // Centres the 16 px icons vertically; each 42 px level field starts right after its icon, at x
    // 148 and 212.
    const double iconY = (kHeight - kIconSize) / 2;
    m_leftIcon = new platform::ui::ImageView(Rect(132, iconY, kIconSize, kIconSize));
    m_left = MenuRow::levelField(148, 42, kHeight);
    m_rightIcon = new platform::ui::ImageView(Rect(196, iconY, kIconSize, kIconSize));
    m_right = MenuRow::levelField(212, 42, kHeight);
    // What the units' pictures say, for whatever shows the row in words (a tray host's own menu, a
    // screen reader).
    m_leftIcon->setAccessibleName(localized(QStringLiteral("LEFT_UNIT")));
    m_rightIcon->setAccessibleName(localized(QStringLiteral("RIGHT_UNIT")));
    // Each view is cast up to View so the initializer list has one element type.
    for (platform::ui::View *view :
        { static_cast<platform::ui::View *>(m_leftIcon.data()), static_cast<platform::ui::View *>(m_left.data()),
            static_cast<platform::ui::View *>(m_rightIcon.data()), static_cast<platform::ui::View *>(m_right.data()) })
        m_hostView->addSubview(view);
    setView(m_contentView);
}

void DoubleBatteryViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!m_contentView)
        MenuRow::missingOutlet("content view");
    // A weak reference, so the delegate link does not keep the controller alive; weak_from_this is
    // empty unless a shared_ptr owns the controller.
    m_contentView->setDelegate(weak_from_this());
}

void DoubleBatteryViewController::update()
{
    // Nothing is filled before a battery is set.
    if (!m_battery)
        return;
    // Called for its effect only, before the outlets are checked.
    view();
    if (!m_nameField || !m_left || !m_right || !m_leftIcon || !m_rightIcon || !m_statusIcon)
        MenuRow::missingOutlet("label or icon");
    // A unit whose level is unknown shows no value; the row still names the device.
    const auto text = [](std::optional<std::uint8_t> level) {
        // A level of 85 shows as "85 %"; an unknown one as kNoValue.
        return level ? platform::format("%d %%", int(*level)) : QString(tavrin::kNoValue);
    };
    m_nameField->setStringValue(tavrin::StringExtensions::displayName(m_battery->name()));
    m_left->setStringValue(text(m_battery->firstLevel()));
    m_right->setStringValue(text(m_battery->secondLevel()));
    m_leftIcon->setImage(m_battery->leftImage());
    m_rightIcon->setImage(m_battery->rightImage());
    MenuRow::showStatus(*m_statusIcon, m_battery->serial());
}

void DoubleBatteryViewController::viewClicked(platform::ui::View *)
{
    if (!m_battery)
        return;
    // Sends the identifier hash of the serial so listeners can match the device; nothing is sent
    // without a battery.
    tavrin::Notifications::postWithObject(
        QString::fromLatin1(kMenuBarItemClicked), platform::Value(identifierHash(m_battery->serial())));
}

} // namespace quenby
