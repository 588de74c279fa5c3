#include "apptestsupport.h"
#include "quenby/leveldrawing.h"
#include "quenby/menubarview.h"

#include <platform/ui/recordingcontext.h>
#include <platform/ui/statusbarbutton.h>
#include <platform/ui/statusitem.h>
#include <platform/ui/trayrendition.h>
#include <platform/ui/trayicon.h>
#include <platform/ui/traystatusbarpresenter.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

using namespace apptest;
using platform::ui::Appearance;
using quenby::Settings;

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG 2 contrast ratio.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark panel (GNOME's top bar, a dark XFCE or LXQt panel) and a light one.
const QColor kDarkPanel(0x1f, 0x1f, 0x1f);
const QColor kLightPanel(0xed, 0xed, 0xed);

QImage onPanel(const QImage &picture, const QColor &panel)
{
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    return shown;
}

// How many pixels of the picture, as the panel shows it, stand out at least 3:1 (WCAG) from a
// neighbour: the edges of the strokes of digits and symbols, against the panel or against an outline
// drawn around them. Pixels in the outermost two columns and rows do not count, so a frame or badge
// around nothing would not pass.
constexpr int kLegibleEdges = 30;

int legibleEdges(const QImage &shown)
{
    int edges = 0;
    for (int y = 2; y < shown.height() - 2; ++y) {
        for (int x = 2; x < shown.width() - 2; ++x) {
            const QColor here = shown.pixelColor(x, y);
            for (const QPoint step : { QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1) }) {
                if (contrast(here, shown.pixelColor(x + step.x(), y + step.y())) >= 3) {
                    ++edges;
                    break;
                }
            }
        }
    }
    return edges;
}

// How many pixels two pictures of the same size differ in (by more than a rounding).
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.alpha() - q.alpha()) > 24 || std::abs(p.lightness() - q.lightness()) > 24)
                ++differing;
        }
    }
    return differing;
}

// The devices of a case: "one battery" (a keyboard), "trackpad", "two batteries", "internal battery",
// "combined item" (the keyboard, the earbuds and the computer in one item), "app icon"; each but the
// last also with ", no level" (none of its levels known), and "two batteries, one level" (the second
// earbud's unknown).
struct Scene {
    Scene(QString shown, int mode = 0, bool darkScheme = false, std::optional<Appearance> told = std::nullopt)
        : content(std::move(shown))
        , appMode(mode)
        , dark(darkScheme)
        , panel(std::move(told))
    {
    }
    QString content;
    int appMode = 0;
    bool dark = false;
    std::optional<Appearance> panel;
    bool charging = false;
    bool bars = false; // "Show level bars"
    bool levelColors = false; // bars in the level's colour, in compact and in vertical bars
    // In place of the scene's levels: a single device's or the computer's, a two-unit device's first
    // (its second 5 more).
    std::optional<std::uint8_t> level;
};

// Runs `look` on the first status item of the application showing the scene.
void withFirstItem(const Scene &scene, const std::function<void(const olvane::MenuBarItem &)> &look)
{
    const QString content = scene.content.section(QStringLiteral(", "), 0, 0);
    const QString levels = scene.content.section(QStringLiteral(", "), 1);
    const bool combined = content == QStringLiteral("combined item");
    AppRig rig([&] {
        platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kAppModeKey), scene.appMode);
        platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kSingleItemKey), combined);
        platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kBarModeKey), scene.bars);
        platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kUseLevelColorsKey), scene.levelColors);
        platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kUseVerticalColorsKey), scene.levelColors);
        quenby::Settings::reload();
    });
    platform::ui::ScopedAppearance appearance(scene.dark ? Appearance::darkAqua() : Appearance::aqua());
    rig.bar.setPanelAppearance(scene.panel);
    const bool none = levels == QStringLiteral("no level");
    if (content == QStringLiteral("internal battery") || combined) {
        rig.internal->battery = battery(scene.level.value_or(9), scene.charging);
        if (scene.charging)
            rig.internal->battery->setTimeToFull(48);
        if (none)
            rig.internal->battery->setCurrentCapacity(std::nullopt);
    }
    const int level = scene.level ? int(*scene.level) : -1;
    const bool charging = scene.charging;
    rig.accessories = [content, levels, none, combined, level, charging] {
        std::vector<std::shared_ptr<fennic::BatteryDevice>> found;
        if (content == QStringLiteral("one battery") || content == QStringLiteral("app icon") || combined) {
            found.push_back(single(QStringLiteral("Magic Keyboard"), kKeyboard, std::uint8_t(level < 0 ? 80 : level)));
            if (none)
                found.back()->setBatteryLevel(std::nullopt);
        }
        if (content == QStringLiteral("trackpad"))
            found.push_back(single(QStringLiteral("Magic Trackpad"), kKeyboard, std::uint8_t(level < 0 ? 71 : level),
                QStringLiteral("Trackpad")));
        if (content == QStringLiteral("two batteries") || combined) {
            std::optional<std::uint8_t> first;
            std::optional<std::uint8_t> second;
            if (!none)
                first = std::uint8_t(level < 0 ? 70 : level);
            if (!none && levels != QStringLiteral("one level"))
                second = std::uint8_t(level < 0 ? 60 : level + 5);
            found.push_back(pair(QStringLiteral("AirPods Pro"), kPods, first, second));
        }
        for (const auto &device : found)
            device->setCharging(charging);
        return found;
    };
    rig.launch();
    if (const auto item = rig.menuBar().firstItem())
        look(*item);
}

// The first status item's tray picture for the scene, at `scale` (22 points: 22 pixels at 1, 44 at 2).
QImage trayPicture(const Scene &scene, double scale = 1.0, QString *toolTip = nullptr)
{
    QImage picture;
    withFirstItem(scene, [&](const olvane::MenuBarItem &item) {
        if (toolTip)
            *toolTip = item.item()->toolTip();
        picture = item.item()->trayPicture(scale);
    });
    return picture;
}

// What the first item's first view draws as its rendition in a 22-point square, `scale` pixels a
// point; `bolts` counts the bolts among its pictures.
std::vector<platform::ui::DrawCall> renditionCalls(const Scene &scene, double scale = 1.0, int *bolts = nullptr)
{
    std::vector<platform::ui::DrawCall> calls;
    withFirstItem(scene, [&](const olvane::MenuBarItem &item) {
        if (const auto *rendition = dynamic_cast<const platform::ui::TrayRendition *>(item.views().value(0))) {
            platform::ui::RecordingContext recorder(scale);
            rendition->drawTrayRendition(recorder, 22);
            calls = recorder.calls();
        }
        if (bolts) {
            *bolts = 0;
            for (const auto &call : calls) {
                if (call.kind == platform::ui::DrawCall::Kind::image
                    && call.image.isSameObject(
                        quenby::LevelDrawing::icon(QStringLiteral("bolt.fill"), call.image.size())))
                    ++*bolts;
            }
        }
    });
    return calls;
}

// How many pixels are orange ink: saturated, neither dark nor red nor yellow.
int orangePixels(const QImage &picture)
{
    int orange = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y).toHsv();
            orange += c.alpha() > 200 && c.hsvHue() >= 15 && c.hsvHue() <= 45 && c.hsvSaturation() > 150
                && c.value() > 120;
        }
    }
    return orange;
}

// The lengths of the bars' level parts (drawn at full colour) as shares of their tracks, in order.
QList<int> barShares(const std::vector<platform::ui::DrawCall> &calls)
{
    QList<int> shares;
    std::optional<platform::ui::Rect> track;
    for (const auto &call : calls) {
        if (call.kind != platform::ui::DrawCall::Kind::fillRoundedRect)
            continue;
        if (std::abs(call.color.alphaComponent() - quenby::LevelDrawing::kTrackAlpha) < 0.01) {
            track = call.rect;
        } else if (track) {
            const bool vertical = track->height() > track->width();
            shares << int(std::lround(100 * (vertical ? call.rect.height() / track->height()
                                                      : call.rect.width() / track->width())));
        }
    }
    return shares;
}

QStringList texts(const std::vector<platform::ui::DrawCall> &calls)
{
    QStringList found;
    for (const auto &call : calls)
        if (call.kind == platform::ui::DrawCall::Kind::text)
            found << call.text;
    return found;
}

std::vector<platform::ui::DrawCall> callsOf(
    const std::vector<platform::ui::DrawCall> &calls, platform::ui::DrawCall::Kind kind)
{
    std::vector<platform::ui::DrawCall> kept;
    std::copy_if(
        calls.begin(), calls.end(), std::back_inserter(kept), [kind](const auto &c) { return c.kind == kind; });
    return kept;
}

// The rectangles of the bars' tracks (drawn at the track's alpha), or of the symbols.
QList<platform::ui::Rect> rects(const std::vector<platform::ui::DrawCall> &calls, platform::ui::DrawCall::Kind kind)
{
    QList<platform::ui::Rect> found;
    for (const auto &call : callsOf(calls, kind)) {
        if (kind != platform::ui::DrawCall::Kind::fillRoundedRect
            || std::abs(call.color.alphaComponent() - quenby::LevelDrawing::kTrackAlpha) < 0.01)
            found << call.rect;
    }
    return found;
}

// Where a call of a rendition puts ink, in the square's points: a text's glyphs as the font draws them
// (from the top of its rectangle, cut at the rectangle's edges), a stroke half its width beyond its
// path, anything else its rectangle.
platform::ui::Rect inkOf(const platform::ui::DrawCall &call)
{
    using platform::ui::Rect;
    if (call.kind == platform::ui::DrawCall::Kind::strokePath) {
        const Rect path = call.baseRect();
        const double half = call.stroke.lineWidth / 2;
        return Rect(path.minX() - half, path.minY() - half, path.width() + 2 * half, path.height() + 2 * half);
    }
    if (call.kind != platform::ui::DrawCall::Kind::text)
        return call.baseRect();
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFont font = call.attributes.effectiveFont().toQFont(device.logicalDpiY());
    const QFontMetricsF metrics(font, &device);
    QPainterPath outline;
    outline.addText(0, 0, font, call.text);
    const QRectF glyphs = outline.boundingRect(); // y down from the baseline
    const double advance = metrics.horizontalAdvance(call.text);
    double x = call.rect.minX();
    switch (call.attributes.effectiveParagraphStyle().alignment) {
    case platform::ui::TextAlignment::center:
        x += (call.rect.width() - advance) / 2;
        break;
    case platform::ui::TextAlignment::right:
        x += call.rect.width() - advance;
        break;
    default:
        break;
    }
    const double baseline = call.rect.maxY() - metrics.ascent();
    const QRectF ink
        = QRectF(x + glyphs.left(), baseline - glyphs.bottom(), glyphs.width(), glyphs.height())
              .intersected(QRectF(call.rect.minX(), call.rect.minY(), call.rect.width(), call.rect.height()));
    return call.transform.mapRect(Rect(ink.x(), ink.y(), ink.width(), ink.height()));
}

// How far the painted pixels of `picture` (its plate's colour where it is transparent) reach into the rows
// within `rows` pixels of its top and bottom edges: the most any of them differs from the plate in a
// colour channel, as a share of how much the text colour differs from the plate.
double inkAtTopAndBottom(const QImage &picture, bool dark, int rows)
{
    const QColor plate
        = QColor::fromRgba(dark ? platform::ui::StatusItem::kDarkTrayPlate : platform::ui::StatusItem::kLightTrayPlate);
    const QColor text = dark ? Qt::white : Qt::black;
    QImage pixels = picture; // laid on the plate pixel for pixel, whatever its device-pixel ratio
    pixels.setDevicePixelRatio(1);
    const QImage shown = onPanel(pixels, plate);
    const double full = std::abs(text.red() - plate.red());
    double most = 0;
    for (int y = 0; y < shown.height(); ++y) {
        if (y >= rows && y < shown.height() - rows)
            continue;
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            const int channel = std::max({ std::abs(c.red() - plate.red()), std::abs(c.green() - plate.green()),
                std::abs(c.blue() - plate.blue()) });
            most = std::max(most, channel / full);
        }
    }
    return most;
}

const char *modeName(int mode)
{
    switch (mode) {
    case 0:
        return "compact";
    case 1:
        return "icon and text";
    case 2:
        return "app icon";
    default:
        return "vertical bars";
    }
}

} // namespace

class TrayRenditionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::Bundle::setPreferredLanguages({ QStringLiteral("en") }); }

    void eachRenditionReadsOnDarkAndLightPanels_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("appMode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("toolTip");
        struct Case {
            const char *content;
            const char *toolTip;
        };
        // The item's title (the device's name, or the program's for an item of several), then what it says.
        const Case cases[] = {
            { "one battery", "Magic Keyboard\n80%" },
            { "two batteries", "AirPods Pro\n70% / 60%" },
            { "internal battery", "Battery\n9% (Time until empty: 03:05)" },
            { "combined item",
                "%1\nAirPods Pro: 70% / 60%\nMagic Keyboard: 80%\nBattery: 9% (Time until empty: 03:05)" },
            { "one battery, no level", "Magic Keyboard\n\u2013" },
            { "two batteries, one level", "AirPods Pro\n70% / \u2013" },
            { "two batteries, no level", "AirPods Pro\n\u2013 / \u2013" },
            { "internal battery, no level", "Battery\n\u2013 (Time until empty: 03:05)" },
            { "combined item, no level",
                "%1\nAirPods Pro: \u2013 / \u2013\nMagic Keyboard: \u2013\nBattery: \u2013 (Time until empty: 03:05)" },
        };
        const QString application = QCoreApplication::applicationName();
        for (const Case &c : cases) {
            const QString toolTip = QString::fromUtf8(c.toolTip).replace(QStringLiteral("%1"), application);
            for (int mode : { 0, 1, 3 }) {
                for (bool dark : { false, true }) {
                    QTest::addRow("%s, %s, %s scheme", c.content, modeName(mode), dark ? "dark" : "light")
                        << QString::fromLatin1(c.content) << mode << dark << toolTip;
                }
            }
        }
        for (bool dark : { false, true }) {
            QTest::addRow("app icon, %s scheme", dark ? "dark" : "light")
                << QStringLiteral("app icon") << 2 << dark << application + QStringLiteral("\nMagic Keyboard: 80%");
        }
    }

    // Trays tell no panel colour (StatusNotifierItem hosts never, most XEmbed trays neither), and a
    // dark panel under a light scheme is common: every picture must read on both kinds of panel.
    void eachRenditionReadsOnDarkAndLightPanels()
    {
        QFETCH(QString, content);
        QFETCH(int, appMode);
        QFETCH(bool, dark);
        QFETCH(QString, toolTip);
        QString shownToolTip;
        const QImage picture = trayPicture({ content, appMode, dark, std::nullopt }, 1.0, &shownToolTip);
        QCOMPARE(picture.size(), QSize(22, 22));
        QCOMPARE(shownToolTip, toolTip);
        for (const QColor &panel : { kDarkPanel, kLightPanel }) {
            const int edges = legibleEdges(onPanel(picture, panel));
            QVERIFY2(edges >= kLegibleEdges,
                qPrintable(QStringLiteral("%1 legible edge pixels on %2").arg(edges).arg(panel.name())));
        }
        // Trays put icons edge to edge: the outermost columns stay empty, so neighbours read apart.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x : { 0, picture.width() - 1 })
                QVERIFY2(picture.pixelColor(x, y).alpha() == 0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }

        // What the pictures were before: drawn for the scheme alone, black on a dark panel under a light
        // scheme, white on a light one under a dark scheme. The measure must find those illegible.
        const QImage forScheme
            = trayPicture({ content, appMode, dark, dark ? Appearance::darkAqua() : Appearance::aqua() });
        QVERIFY(legibleEdges(onPanel(forScheme, dark ? kLightPanel : kDarkPanel)) < kLegibleEdges / 3);
        // Drawn for a panel the tray told: nothing within the margin at the left and right.
        const int margin = int(quenby::LevelDrawing::kTrayInset);
        for (int y = 0; y < forScheme.height(); ++y) {
            for (int x : { 0, margin - 1, forScheme.width() - margin, forScheme.width() - 1 }) {
                QVERIFY2(forScheme.pixelColor(x, y).alpha() < 48,
                    qPrintable(QStringLiteral("drawn at the edge: (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    void theNoValueTextStandsWhereTheLevelWould_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("known"); // the same devices with their levels
        QTest::addColumn<int>("appMode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("shares"); // bars filled to a level
        struct Case {
            const char *content;
            const char *known;
            int appMode;
            QStringList texts;
            int shares = 0;
        };
        const Case cases[] = {
            { "one battery, no level", "one battery", 0, { "-" } },
            { "one battery, no level", "one battery", 1, { "-" } },
            { "one battery, no level", "one battery", 3, { "-" } },
            { "two batteries, one level", "two batteries", 0, { "70", "-" } },
            { "two batteries, one level", "two batteries", 1, { "70", "-" } },
            { "two batteries, one level", "two batteries", 3, { "-" }, 1 },
            { "two batteries, no level", "two batteries", 0, { "-", "-" } },
            { "two batteries, no level", "two batteries", 1, { "-", "-" } },
            { "two batteries, no level", "two batteries", 3, { "-", "-" } },
            { "internal battery, no level", "internal battery", 0, { "-" } },
            { "internal battery, no level", "internal battery", 1, { "-" } },
            { "internal battery, no level", "internal battery", 3, { "-" } },
        };
        for (const Case &c : cases) {
            QTest::addRow("%s, %s", c.content, modeName(c.appMode))
                << QString::fromLatin1(c.content) << QString::fromLatin1(c.known) << c.appMode << c.texts << c.shares;
        }
    }

    // A level that is not known shows as "-" where its digits stand, or on its bar's empty track; the
    // symbol and the tracks stay where they are with a level.
    void theNoValueTextStandsWhereTheLevelWould()
    {
        QFETCH(QString, content);
        QFETCH(QString, known);
        QFETCH(int, appMode);
        QFETCH(QStringList, texts);
        QFETCH(int, shares);
        using Kind = platform::ui::DrawCall::Kind;
        const auto unknown = renditionCalls({ content, appMode, false, std::nullopt });
        const auto withLevels = renditionCalls({ known, appMode, false, std::nullopt });
        QVERIFY(!unknown.empty());

        const auto drawnTexts = callsOf(unknown, Kind::text);
        QStringList shown;
        for (const auto &call : drawnTexts)
            shown << call.text;
        QCOMPARE(shown, texts);
        QCOMPARE(rects(unknown, Kind::image), rects(withLevels, Kind::image));
        const QList<platform::ui::Rect> tracks = rects(withLevels, Kind::fillRoundedRect);
        QCOMPARE(rects(unknown, Kind::fillRoundedRect), tracks);
        // An unknown level's track stays empty.
        QCOMPARE(callsOf(unknown, Kind::fillRoundedRect).size(), std::size_t(tracks.size() + shares));

        const auto digits = callsOf(withLevels, Kind::text);
        if (appMode != 3) {
            QCOMPARE(drawnTexts.size(), digits.size());
            for (std::size_t i = 0; i < digits.size(); ++i) {
                QCOMPARE(drawnTexts[i].rect.minX(), digits[i].rect.minX());
                QCOMPARE(drawnTexts[i].rect.width(), digits[i].rect.width());
                QVERIFY(digits[i].rect.minY() < drawnTexts[i].rect.midY());
                QVERIFY(drawnTexts[i].rect.midY() < digits[i].rect.maxY());
            }
            return;
        }
        // Vertical bars: each "-" on a track of its own (centred on it, unless the margin is in the way).
        QSet<int> onTracks;
        for (const auto &dash : drawnTexts) {
            for (int t = 0; t < tracks.size(); ++t) {
                if (tracks[t].contains(dash.rect.center()))
                    onTracks.insert(t);
            }
        }
        QCOMPARE(onTracks.size(), drawnTexts.size());
    }

    void theModesGiveDifferentPictures_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("dark");
        for (const char *content : { "one battery", "two batteries", "internal battery", "combined item" }) {
            for (bool dark : { false, true }) {
                QTest::addRow("%s, %s scheme", content, dark ? "dark" : "light")
                    << QString::fromLatin1(content) << dark;
            }
        }
    }

    // Compact shows bare digits, icon and text the device's symbol with them, vertical bars the symbol
    // beside a bar: which accessory a number belongs to shows without hovering.
    void theModesGiveDifferentPictures()
    {
        QFETCH(QString, content);
        QFETCH(bool, dark);
        std::map<int, QImage> pictures;
        for (int mode : { 0, 1, 3 })
            pictures[mode] = trayPicture({ content, mode, dark, std::nullopt });
        for (auto [a, b] : { std::pair(0, 1), std::pair(0, 3), std::pair(1, 3) }) {
            const int differing = differingPixels(pictures[a], pictures[b]);
            QVERIFY2(differing > 40,
                qPrintable(QStringLiteral("%1 and %2: %3 pixels differ").arg(modeName(a), modeName(b)).arg(differing)));
        }
    }

    void theTrayTellsWhatTheItemTells_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("appMode");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<double>("scale"); // 22 points: 22 pixels at 1, 44 at 2
        const char *contents[] = { "one battery", "two batteries", "internal battery" };
        for (double scale : { 1.0, 2.0 }) {
            const int pixels = int(22 * scale);
            for (const char *content : contents) {
                for (int mode : { 0, 1, 3 }) {
                    QTest::addRow("charging: %s, %s, %d px", content, modeName(mode), pixels)
                        << "charging" << content << mode << false << scale;
                }
                QTest::addRow("bars: %s, %d px", content, pixels) << "bars" << content << 0 << false << scale;
            }
            for (const char *content : { "one battery", "two batteries" }) {
                for (int mode : { 0, 1 }) {
                    QTest::addRow("low: %s, %s, %d px", content, modeName(mode), pixels)
                        << "low" << content << mode << false << scale;
                }
            }
            for (int mode : { 0, 1, 3 }) {
                QTest::addRow("both levels: two batteries, %s, %d px", modeName(mode), pixels)
                    << "levels" << "two batteries" << mode << false << scale;
            }
            QTest::addRow("both levels: two batteries, compact with bars, %d px", pixels)
                << "levels" << "two batteries" << 0 << true << scale;
        }
    }

    // What the item's own view tells at a glance, its tray picture tells too: a bolt while charging, a
    // bar or the digits as "Show level bars" says, orange digits where the view draws them orange
    // (single devices; two units in icon and text), and both levels of a two-unit device.
    void theTrayTellsWhatTheItemTells()
    {
        QFETCH(QString, check);
        QFETCH(QString, content);
        QFETCH(int, appMode);
        QFETCH(bool, bars);
        QFETCH(double, scale);
        Scene scene { content, appMode, false, std::nullopt };
        scene.bars = bars;
        const auto picture = [scale](const Scene &s) { return trayPicture(s, scale); };

        if (check == QStringLiteral("charging")) {
            Scene charging = scene;
            charging.charging = true;
            QVERIFY(differingPixels(picture(scene), picture(charging)) >= 8);
            int bolts = -1;
            renditionCalls(charging, scale, &bolts);
            QCOMPARE(bolts, 1);
            renditionCalls(scene, scale, &bolts);
            QCOMPARE(bolts, 0);
            // The tooltip says so, and which way the time runs.
            QString toolTip;
            trayPicture(charging, scale, &toolTip);
            QVERIFY2(toolTip.contains(QStringLiteral(", charging")), qPrintable(toolTip));
            if (content == QStringLiteral("internal battery")) {
                QVERIFY2(toolTip.endsWith(QStringLiteral("(Time to full: 00:48)")), qPrintable(toolTip));
                trayPicture(scene, scale, &toolTip);
                QVERIFY2(toolTip.endsWith(QStringLiteral("(Time until empty: 03:05)")), qPrintable(toolTip));
            }
        } else if (check == QStringLiteral("bars")) {
            Scene withBars = scene;
            withBars.bars = true;
            QVERIFY(differingPixels(picture(scene), picture(withBars)) > 40);
            const int levels = content == QStringLiteral("two batteries") ? 2 : 1;
            // Digits without bars, bars without digits.
            QCOMPARE(texts(renditionCalls(scene, scale)).size(), levels);
            QCOMPARE(barShares(renditionCalls(scene, scale)).size(), 0);
            QCOMPARE(texts(renditionCalls(withBars, scale)).size(), 0);
            QCOMPARE(barShares(renditionCalls(withBars, scale)).size(), levels);
        } else if (check == QStringLiteral("low")) {
            // Two units are orange in icon and text only: the compact view writes them in the label colour.
            const bool orange = content == QStringLiteral("one battery") || appMode == 1;
            for (bool dark : { false, true }) {
                Scene low = scene;
                low.dark = dark;
                low.level = 5;
                Scene fair = low;
                fair.level = 50;
                QCOMPARE(orangePixels(picture(fair)), 0);
                const int ink = orangePixels(picture(low));
                QVERIFY2(orange ? ink >= 8 : ink == 0, qPrintable(QStringLiteral("%1 orange pixels").arg(ink)));
            }
        } else {
            scene.level = 18; // and 23
            const auto calls = renditionCalls(scene, scale);
            if (appMode == 3 || bars) {
                QList<int> shares = barShares(calls);
                std::sort(shares.begin(), shares.end());
                QCOMPARE(shares, (QList<int> { 18, 23 }));
            } else {
                const QStringList shown = texts(calls);
                QVERIFY2(shown.contains(QStringLiteral("18")) && shown.contains(QStringLiteral("23")),
                    qPrintable(shown.join(QLatin1Char(' '))));
            }
        }
    }

    void everyRenditionKeepsInsideTheTile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("appMode");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<bool>("charging");
        struct Case {
            const char *content;
            int appMode;
            bool bars;
            bool charging;
        };
        // Compact digits of one level and bars without a bolt have room enough: they were never near the edge.
        const Case cases[] = {
            { "trackpad", 0, false, true },
            { "trackpad", 0, true, true },
            { "trackpad", 1, false, true },
            { "trackpad", 1, false, false },
            { "trackpad", 3, false, true },
            { "trackpad", 3, false, false },
            { "two batteries", 0, false, false },
            { "two batteries", 0, true, true },
            { "two batteries", 1, false, true },
            { "two batteries", 3, false, true },
            { "two batteries", 3, false, false },
            { "internal battery", 0, false, true },
            { "internal battery", 0, true, true },
            { "internal battery", 1, false, true },
            { "internal battery", 1, false, false },
            { "internal battery", 3, false, true },
            { "internal battery", 3, false, false },
        };
        for (const Case &c : cases) {
            QTest::addRow("%s, %s%s, %s", c.content, modeName(c.appMode), c.bars ? " with bars" : "",
                c.charging ? "charging" : "not charging")
                << c.content << c.appMode << c.bars << c.charging;
        }
    }

    // The picture's plate ends at the square's top and bottom with rounded corners: digits, symbols and
    // bars that reach its edge merge with the panel there and the tile loses its border. Nothing is
    // drawn within the margin that keeps neighbours apart, at the top and bottom as at the sides.
    void everyRenditionKeepsInsideTheTile()
    {
        QFETCH(QString, content);
        QFETCH(int, appMode);
        QFETCH(bool, bars);
        QFETCH(bool, charging);
        Scene scene { content, appMode, false, std::nullopt };
        scene.bars = bars;
        scene.charging = charging;
        const double inset = quenby::LevelDrawing::kTrayInset;
        const platform::ui::Rect inner(inset, inset, 22 - 2 * inset, 22 - 2 * inset);
        // 22 pixels, and 44, where a two-unit device's column has room for its symbol and the bolt.
        for (double scale : { 1.0, 2.0 }) {
            const auto calls = renditionCalls(scene, scale);
            QVERIFY(!calls.empty());
            for (const platform::ui::DrawCall &call : calls) {
                const platform::ui::Rect ink = inkOf(call);
                // Round digits reach a little below the baseline and above the capitals' height, as
                // fonts draw them to look as high as flat ones.
                const double overshoot = call.kind == platform::ui::DrawCall::Kind::text
                    ? 0.04 * call.attributes.effectiveFont().pointSize()
                    : 0;
                const double e = overshoot + 1e-9;
                QVERIFY2(ink.minX() >= inner.minX() - e && ink.maxX() <= inner.maxX() + e
                        && ink.minY() >= inner.minY() - e && ink.maxY() <= inner.maxY() + e,
                    qPrintable(QStringLiteral("at %1 px: \"%2\" (call %3) at x %4 to %5, y %6 to %7")
                                   .arg(22 * scale)
                                   .arg(call.text)
                                   .arg(int(call.kind))
                                   .arg(ink.minX())
                                   .arg(ink.maxX())
                                   .arg(ink.minY())
                                   .arg(ink.maxY())));
            }
        }
    }

    void theTileKeepsItsTopAndBottomEdges_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("appMode");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<bool>("levelColors");
        QTest::addColumn<bool>("dark");
        struct Case {
            const char *name;
            const char *content;
            int appMode;
            bool bars;
            bool levelColors;
        };
        const Case cases[] = {
            { "trackpad, compact", "trackpad", 0, false, false },
            { "trackpad, icon and text", "trackpad", 1, false, false },
            { "trackpad, vertical bars", "trackpad", 3, false, false },
            { "trackpad, vertical bars in level colours", "trackpad", 3, false, true },
            { "two batteries, compact with bars", "two batteries", 0, true, false },
            { "two batteries, compact with bars in level colours", "two batteries", 0, true, true },
            { "internal battery, compact", "internal battery", 0, false, false },
            { "internal battery, icon and text", "internal battery", 1, false, false },
            { "internal battery, vertical bars in level colours", "internal battery", 3, false, true },
        };
        for (const Case &c : cases) {
            for (bool dark : { false, true }) {
                QTest::addRow("%s, %s scheme", c.name, dark ? "dark" : "light")
                    << c.content << c.appMode << c.bars << c.levelColors << dark;
            }
        }
    }

    // As trays show the picture, at the sizes they ask for (trayer 22 pixels high gives its icons 20):
    // the rows wholly within the margin at the tile's top and bottom are the plate's, with at most a
    // faint edge of what stands within.
    void theTileKeepsItsTopAndBottomEdges()
    {
        QFETCH(QString, content);
        QFETCH(int, appMode);
        QFETCH(bool, bars);
        QFETCH(bool, levelColors);
        QFETCH(bool, dark);
        Scene scene { content, appMode, dark, std::nullopt };
        scene.charging = true;
        scene.bars = bars;
        scene.levelColors = levelColors;
        scene.level = 76; // and 81: digits that stand on the baseline and one that is round below
        for (const int pixels : { 16, 20, 22, 24, 32, 44 }) {
            const QImage picture = trayPicture(scene, pixels / 22.0);
            QCOMPARE(picture.height(), pixels);
            const int margin = int(std::floor(quenby::LevelDrawing::kTrayInset * pixels / 22.0 + 1e-9));
            const double ink = inkAtTopAndBottom(picture, dark, margin);
            QVERIFY2(ink < 0.5, qPrintable(QStringLiteral("%1 px: ink of %2 at the edge").arg(pixels).arg(ink)));
        }
    }

    void theCombinedItemShowsTheDevicesInSmallWhereThereIsRoom_data()
    {
        QTest::addColumn<int>("appMode");
        for (int mode : { 0, 1, 3 })
            QTest::addRow("%s", modeName(mode)) << mode;
    }

    void theCombinedItemShowsTheDevicesInSmallWhereThereIsRoom()
    {
        QFETCH(int, appMode);
        // 22 pixels: room for one device, the one with the lowest level (the computer at 9 %).
        const QImage small = trayPicture({ QStringLiteral("combined item"), appMode, false, std::nullopt });
        const QImage lowest = trayPicture({ QStringLiteral("internal battery"), appMode, false, std::nullopt });
        QCOMPARE(differingPixels(small, lowest), 0);

        // 44 pixels: each device in a cell of 20 within the plate, two above, one centred below.
        const QImage large = trayPicture({ QStringLiteral("combined item"), appMode, false, std::nullopt }, 2.0);
        QCOMPARE(large.size(), QSize(44, 44));
        const QColor plate = QColor::fromRgba(platform::ui::StatusItem::kLightTrayPlate);
        const auto drawnIn = [&](const QRect &area) {
            int drawn = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    drawn += large.pixelColor(x, y).alpha() == 255 && large.pixelColor(x, y) != plate ? 1 : 0;
            return drawn;
        };
        QVERIFY(drawnIn(QRect(2, 2, 20, 20)) > 20);
        QVERIFY(drawnIn(QRect(22, 2, 20, 20)) > 20);
        QVERIFY(drawnIn(QRect(12, 22, 20, 20)) > 20);
        QCOMPARE(drawnIn(QRect(0, 22, 12, 22)), 0);
        QCOMPARE(drawnIn(QRect(32, 22, 12, 22)), 0);
        QCOMPARE(drawnIn(QRect(0, 0, 44, 2)) + drawnIn(QRect(0, 42, 44, 2)), 0);
    }

    void withMoreDevicesThanCellsTheLowestLevelsShow()
    {
        AppRig rig([] {
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kAppModeKey), 0);
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kSingleItemKey), true);
            quenby::Settings::reload();
        });
        rig.internal->battery = battery(9);
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("Keyboard"), kKeyboard, 80),
                single(QStringLiteral("Mouse"), QStringLiteral("AA-00-00-00-00-05"), 34, QStringLiteral("Mouse")),
                pair(QStringLiteral("Pods"), kPods, 70, 60),
                single(QStringLiteral("Trackpad"), QStringLiteral("AA-00-00-00-00-06"), 33, QStringLiteral("Trackpad")),
            };
        };
        rig.launch();
        const auto item = rig.menuBar().firstItem();
        QVERIFY(item);
        const auto *combined = qobject_cast<const quenby::MenuBarView *>(item->views().value(0));
        QVERIFY(combined);
        const auto textsAt = [combined](double scale) {
            platform::ui::RecordingContext recorder(scale);
            combined->drawTrayRendition(recorder, 22);
            QStringList texts;
            for (const platform::ui::DrawCall &call : recorder.calls(platform::ui::DrawCall::Kind::text))
                texts << call.text;
            return texts;
        };
        QCOMPARE(textsAt(1.0), QStringList { "9" });
        QCOMPARE(textsAt(1.5), QStringList { "9" }); // 33 pixels
        // Four cells: the keyboard at 80 % has the highest level and stays out; the others keep their order.
        QCOMPARE(textsAt(2.0), (QStringList { "34", "70", "60", "33", "9" }));
        // Nine cells: all of them.
        QCOMPARE(textsAt(3.0).size(), 6);
    }

    // Hosts list items by title and keep what the user chose for one by its identifier: an item stands
    // for its device by the device's identifier, under the name its tooltip gives, and no two items
    // share a title.
    void itemsStandForTheirDevicesByIdentifierAndName_data()
    {
        QTest::addColumn<int>("appMode");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QStringList>("items"); // identifier = title, in the items' order
        const QString application = QCoreApplication::applicationName();
        QTest::newRow("an item a device") << 0 << false
                                          << QStringList { "device-AA-00-00-00-00-02 = Running buds",
                                                 "device-AA-00-00-00-00-01 = Magic Mouse",
                                                 "device-AA-00-00-00-00-07 = Magic Mouse (2)",
                                                 "computer-battery = Battery" };
        QTest::newRow("one item for all") << 0 << true << QStringList { "all-devices = " + application };
        QTest::newRow("application icon") << 2 << false << QStringList { "app-icon = " + application };
    }

    void itemsStandForTheirDevicesByIdentifierAndName()
    {
        QFETCH(int, appMode);
        QFETCH(bool, combined);
        QFETCH(QStringList, items);
        AppRig rig([&] {
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kAppModeKey), appMode);
            platform::UserDefaults::standard().set(QString::fromLatin1(quenby::kSingleItemKey), combined);
            quenby::Settings::reload();
            quenby::Settings::setCustomName(kPods, QStringLiteral("Running buds"));
        });
        rig.internal->battery = battery(50);
        // Two mice of one name; the earbuds renamed by the user.
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("Magic Mouse"), QStringLiteral("AA-00-00-00-00-07"), 60, QStringLiteral("Mouse")),
                single(QStringLiteral("Magic Mouse"), kKeyboard, 40, QStringLiteral("Mouse")),
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60),
            };
        };
        rig.launch();
        const auto shown = [&rig] {
            QStringList list;
            for (const auto &item : rig.menuBar().items())
                list << item->item()->identifier() + QStringLiteral(" = ") + item->item()->title();
            return list;
        };
        QCOMPARE(shown(), items);
        // The tooltip is headed by the title.
        for (const auto &item : rig.menuBar().items())
            QVERIFY(item->item()->toolTip().startsWith(item->item()->title() + QLatin1Char('\n')));
        // Made anew for a device found later, the items keep what they stand for.
        rig.accessories = [previous = rig.accessories] {
            auto found = previous();
            found.push_back(single(QStringLiteral("Keyboard"), QStringLiteral("AA-00-00-00-00-08"), 90));
            return found;
        };
        rig.tick();
        QStringList after = shown();
        after.removeAll(QStringLiteral("device-AA-00-00-00-00-08 = Keyboard"));
        QCOMPARE(after, items);
    }

    void aTickWithUnchangedDevicesSetsNoTrayIcon()
    {
        AppRig rig;
        rig.addThreeAccessories();
        rig.internal->battery = battery(50);
        platform::ui::TrayStatusBarPresenter tray(rig.bar, platform::ui::TrayStatusBarPresenter::Protocol::inMemory);
        rig.launch();
        QCoreApplication::processEvents();
        const int shown = tray.iconUpdates();
        QVERIFY(shown >= rig.menuBar().count());
        QList<QImage> keys;
        for (const auto &item : rig.menuBar().items())
            keys << tray.trayIcon(item->item().get())->pictures().front();

        for (int tick = 0; tick < 3; ++tick) {
            rig.tick();
            QCoreApplication::processEvents();
        }
        QCOMPARE(tray.iconUpdates(), shown);
        QList<QImage> after;
        for (const auto &item : rig.menuBar().items())
            after << tray.trayIcon(item->item().get())->pictures().front();
        QCOMPARE(after, keys);

        // A level that changes is handed over, once.
        rig.accessories = [] {
            return std::vector<std::shared_ptr<fennic::BatteryDevice>> {
                single(QStringLiteral("Magic Keyboard"), kKeyboard, 79),
                pair(QStringLiteral("AirPods Pro"), kPods, 70, 60),
            };
        };
        rig.tick();
        QCoreApplication::processEvents();
        QCOMPARE(tray.iconUpdates(), shown + 1);
        rig.tick();
        QCoreApplication::processEvents();
        QCOMPARE(tray.iconUpdates(), shown + 1);
    }
};

QTEST_MAIN(TrayRenditionTest)
#include "trayrendition_test.moc"
