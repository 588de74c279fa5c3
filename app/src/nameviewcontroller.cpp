/*
 * NameViewController is a dialog for renaming a battery device, made of a prompt, a text field and
 * a save button. Each non-spontaneous show places it at the top centre of its parent and fills the
 * field with the device's displayed custom name. Saving writes the name through Settings and posts
 * "ModeChanged". The dialog deletes itself when closed.
 */
#include "quenby/nameviewcontroller.h"

#include "localization_p.h"
#include "quenby/settings.h"

#include <fennic/batterydevice.h>
#include <fennic/devicetype.h>
#include <tavrin/notifications.h>
#include <tavrin/stringextensions.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quenby {

NameViewController::NameViewController(std::shared_ptr<fennic::BatteryDevice> device, QWidget *parent)
    : QDialog(parent)
    , m_device(std::move(device))
    , m_textField(new QLineEdit(this))
    , m_button(new QPushButton(localized(QStringLiteral("SAVE")), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto *prompt = new QLabel(localized(QStringLiteral("RENAME_DEVICE")), this);
    QFont bold = prompt->font();
    bold.setBold(true);
    prompt->setFont(bold);
    layout->addWidget(prompt);
    layout->addWidget(m_textField);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    setMinimumWidth(340);
    setWindowTitle(localized(QStringLiteral("RENAME_DEVICE")));
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, &NameViewController::buttonClicked);
    setAttribute(Qt::WA_DeleteOnClose);
}

NameViewController::~NameViewController() = default;

void NameViewController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system shows skip repositioning and refilling, so text the user has typed is not
    // overwritten.
    if (event->spontaneous())
        return;
    // A sheet comes down from the top edge of its window, centred.
    if (QWidget *owner = parentWidget()) {
        // adjustSize runs first so width() is final; for example, an owner 500 wide and a dialog
        // 340 wide give x 80.
        adjustSize();
        move(owner->mapToGlobal(QPoint((owner->width() - width()) / 2, 0)));
    }
    if (!m_device)
        return;
    // The placeholder, a description of the device type, shows while the field is empty.
    m_textField->setPlaceholderText(fennic::description(m_device->type()));
    // The field shows the name as it is shown everywhere else; the stored one stays as it is unless the
    // user changes the text.
    const QString name
        = tavrin::StringExtensions::displayName(Settings::customName(m_device->serial()).value_or(QString()));
    m_textField->setText(name);
    m_initialName = name;
}

void NameViewController::buttonClicked()
{
    if (!m_device)
        return;
    const QString text = m_textField->text();
    // An unchanged, non-empty name closes the dialog without writing or posting. An empty initial
    // name always writes, and an empty text makes setCustomName drop the stored name.
    if (m_initialName && !m_initialName->isEmpty() && *m_initialName == text) {
        accept();
        return;
    }
    Settings::setCustomName(m_device->serial(), text);
    // The post follows the store, so anything that reacts to it reads the new name.
    tavrin::Notifications::post(QStringLiteral("ModeChanged"));
    accept();
}

} // namespace quenby
