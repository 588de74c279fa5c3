/*
 * A framed widget showing one battery device: its symbol, maker and model names, a gear button,
 * and one or two gradient bars for its levels. The constructor fixes the layout once, and the bar
 * count passed to it decides whether an upper bar and a charging bolt exist. showSingle and
 * showDouble both go through showCommon to store the device and the maker name, then set the model
 * line, repaint the symbols and set the bars. paintSymbols keeps the last painted state in
 * m_painted, so a refresh that changes nothing makes no new pixmaps. The gear opens a window-modal
 * rename sheet for the stored device.
 */
#include "quenby/devicecell.h"

#include "localization_p.h"
#include "namelabel_p.h"
#include "quenby/idatamodel.h"
#include "quenby/nameviewcontroller.h"
#include "symbolpixmap_p.h"
#include "viewhost_p.h"

#include <fennic/batterydevice.h>
#include <fennic/lowenergydevice.h>
#include <pirrow/gradientprogressview.h>
#include <tavrin/images.h>
#include <tavrin/stringextensions.h>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace quenby {

namespace {

    // Wraps the bar in a ViewHost 8 px tall spanning columns 1–2 of the given row, with the cell
    // as its parent, and hands back the inner view that the show methods set values on.
    pirrow::GradientProgressView *addBar(QGridLayout *layout, int row, QWidget *parent)
    {
        auto *host = new ViewHost<pirrow::GradientProgressView>(parent);
        host->setFixedHeight(8);
        layout->addWidget(host, row, 1, 1, 2);
        return host->view();
    }

} // namespace

DeviceCell::DeviceCell(int bars, QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_manufacturer(new NameLabel(this))
    , m_model(new NameLabel(this))
    , m_gear(new QToolButton(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(kHeight - 10);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_icon->setFixedSize(64, 64);
    m_icon->setAlignment(Qt::AlignCenter);
    // The symbol spans rows 0–3 of column 0, so the names and bars stack beside it in columns 1–2
    // and the gear sits in column 3.
    layout->addWidget(m_icon, 0, 0, 4, 1);
    QFont small = m_manufacturer->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_manufacturer->setFont(small);
    layout->addWidget(m_manufacturer, 0, 1);
    QFont bold = m_model->font();
    bold.setBold(true);
    m_model->setFont(bold);
    layout->addWidget(m_model, 1, 1);
    m_gear->setAutoRaise(true);
    layout->addWidget(m_gear, 0, 3);
    // With 2 bars the upper bar takes row 2 and the lower row 3; with any other count only the
    // lower bar in row 3 exists.
    if (bars == 2)
        m_upper = addBar(layout, 2, this);
    m_lower = addBar(layout, 3, this);
    // The bolt exists only in one-bar cells, next to the lower bar; paintSymbols skips it when
    // m_bolt is unset.
    if (bars == 1) {
        m_bolt = new QLabel(this);
        m_bolt->setFixedSize(16, 16);
        layout->addWidget(m_bolt, 3, 3);
    }
    layout->setColumnStretch(1, 1);
    connect(m_gear, &QToolButton::clicked, this, [this] { gearClicked(); });
    // m_painted starts empty, so this first call counts the ink as changed and makes the gear icon
    // before any device is shown.
    paintSymbols();
}

void DeviceCell::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // A palette change can change the WindowText ink, which is part of the cached state, so every
    // symbol is redrawn in the new colour.
    if (event->type() == QEvent::PaletteChange)
        paintSymbols();
}

void DeviceCell::paintSymbols()
{
    // A refresh shows the same pictures nearly always: each is made again only when what it shows (the
    // device's symbol, charging, the ink) changed.
    const QColor ink = palette().color(QPalette::WindowText);
    const Painted painted { m_device ? std::optional<QString>(m_device->imageName()) : std::nullopt, m_isCharging,
        ink.rgba() };
    // No earlier paint counts as an ink change; the short-circuit also keeps the m_painted-> reads
    // below from running on an empty optional.
    const bool inkChanged = !m_painted || m_painted->ink != painted.ink;
    if (inkChanged)
        m_gear->setIcon(QIcon(symbolPixmap(tavrin::Images::symbol(QStringLiteral("gear")), 16, ink)));
    if (inkChanged || m_painted->image != painted.image)
        m_icon->setPixmap(painted.image ? symbolPixmap(tavrin::Images::symbol(*painted.image), 64, ink) : QPixmap());
    if (m_bolt && (inkChanged || m_painted->charging != painted.charging))
        m_bolt->setPixmap(
            m_isCharging ? symbolPixmap(tavrin::Images::symbol(QStringLiteral("bolt.fill")), 16, ink) : QPixmap());
    // Stored only after all three comparisons, so each one compares against the previous paint.
    m_painted = painted;
}

DeviceCell::~DeviceCell() = default;

QLabel *DeviceCell::manufacturer() const { return m_manufacturer; }

QLabel *DeviceCell::model() const { return m_model; }

void DeviceCell::showCommon(const std::shared_ptr<fennic::BatteryDevice> &device)
{
    // Kept for the gear: gearClicked opens its sheet on whatever device was shown last.
    m_device = device;
    // The maker's and the model's names are the device's own texts: shown as any name of a device is.
    m_manufacturer->setName(tavrin::StringExtensions::displayName(
        device->manufacturer().value_or(localized(QStringLiteral("UNKNOWN_MANUFACTURER")))));
}

void DeviceCell::showSingle(const std::shared_ptr<fennic::BatteryDevice> &device)
{
    showCommon(device);
    // A Low Energy device's line is its model (fallbackName); any other's is its name, or what stands for it
    // where that shows as nothing.
    m_model->setName(
        dynamic_cast<const fennic::LowEnergyDevice *>(device.get()) ? fallbackName(*device) : shownName(*device));
    // Only showSingle sets the charging flag; two-bar cells have no bolt, so showDouble leaves it
    // alone.
    m_isCharging = device->isCharging();
    paintSymbols();
    // A level of 75 fills 0.75 of the bar; a device that reports no level shows an empty bar.
    m_lower->setValue(device->batteryLevel() ? *device->batteryLevel() / 100.0 : 0.0);
}

void DeviceCell::showDouble(const std::shared_ptr<fennic::BatteryDevice> &device, double upper, double lower)
{
    showCommon(device);
    m_model->setName(shownName(*device));
    // Called after showCommon has stored the new device, so a change of its image is seen.
    paintSymbols();
    if (m_upper)
        m_upper->setValue(upper);
    m_lower->setValue(lower);
}

NameViewController *DeviceCell::gearClicked()
{
    // Returns null and opens nothing when no device has been shown yet.
    if (!m_device)
        return nullptr;
    auto *sheet = new NameViewController(m_device, window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    return sheet;
}

} // namespace quenby
