// The colours an X11 tray tells its icons: first without an X server (offscreen), then on a private Xvfb
// where another client plays the tray manager, owns its selection and sets (or mangles) the property.
#include "../../desktop/src/xcbconnection_p.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/traycolors.h"
#include "platform/ui/traystatusbarpresenter.h"
#include "../../desktop/tests/offscreenthenx.h"

#include <QTest>

#include <cstdlib>
#include <xcb/xcb.h>

using namespace platform::ui;

namespace {

/// Another X client acting as the tray manager of the first screen.
class FakeTrayManager {
public:
    FakeTrayManager()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        // The first screen's root hosts the manager window, matching the `_S0` selection that
        // names screen 0.
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    }
    // Closing the connection makes the server drop this client's window, and with it the selection
    // and the property, so every data row starts with no tray manager.
    ~FakeTrayManager() { xcb_disconnect(m_connection); }

    // The round trip makes the new owner visible to the program's own connection before it reads.
    void ownSelection()
    {
        xcb_set_selection_owner(m_connection, m_window, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        sync();
    }
    // Format 32 with `values.size()` items; passing `XCB_ATOM_ATOM` as `type` keeps the numbers
    // but gives the property a type that is not CARDINAL.
    void setColors(const QList<quint32> &values, xcb_atom_t type = XCB_ATOM_CARDINAL)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_SYSTEM_TRAY_COLORS"), type, 32,
            uint32_t(values.size()), values.constData());
        sync();
    }
    // Format 8: 48 bytes are as long as twelve 32-bit items, but the reader must still find no
    // colours.
    void setBytes(const QByteArray &bytes)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_SYSTEM_TRAY_COLORS"),
            XCB_ATOM_CARDINAL, 8, uint32_t(bytes.size()), bytes.constData());
        sync();
    }

private:
    xcb_atom_t atom(const char *name) { return platform::xcb::atom(m_connection, name); }
    // A round trip: everything sent before has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
};

// Twelve CARDINALs: foreground, error, warning, success.
QList<quint32> colors(quint32 r, quint32 g, quint32 b)
{
    // Only the first three items vary; `colors(0xeeee, 0xeeee, 0xecec)` gives `{0xeeee, 0xeeee,
    // 0xecec, 0xffff, 0, 0, 0xffff, 0x8000, 0, 0, 0x8000, 0}`.
    return { r, g, b, 0xffff, 0, 0, 0xffff, 0x8000, 0, 0, 0x8000, 0 };
}

} // namespace

class TrayColorsTest : public QObject {
    Q_OBJECT

public:
    explicit TrayColorsTest(bool onX)
        : m_onX(onX)
    {
    }

private slots:
    void foregroundFromProperty_data()
    {
        QTest::addColumn<QList<quint32>>("values");
        QTest::addColumn<QColor>("foreground"); // invalid: none
        QTest::newRow("light foreground") << colors(0xeeee, 0xeeee, 0xecec) << QColor::fromRgba64(0xeeee, 0xeeee, 0xecec);
        QTest::newRow("dark foreground") << colors(0x2e2e, 0x3434, 0x3636) << QColor::fromRgba64(0x2e2e, 0x3434, 0x3636);
        // Three items are enough for a foreground; the error, warning and success colours are not
        // required.
        QTest::newRow("the foreground alone") << QList<quint32> { 0, 0, 0 } << QColor(Qt::black);
        // Two items cannot hold the red, green and blue of a foreground, so nothing is read.
        QTest::newRow("too short") << QList<quint32> { 0xffff, 0xffff } << QColor();
        QTest::newRow("empty") << QList<quint32> {} << QColor();
        // 0x10000 is one past the largest 16-bit channel value, which makes the whole property
        // unusable.
        QTest::newRow("channel out of range") << colors(0x10000, 0, 0) << QColor();
    }

    void foregroundFromProperty()
    {
        QFETCH(QList<quint32>, values);
        QFETCH(QColor, foreground);
        const std::optional<QColor> read = TrayColors::foregroundFromProperty(values);
        // Presence is checked first, and the colour is compared only when both sides have one;
        // `rgba64` compares all 16 bits of each channel.
        QCOMPARE(read.has_value(), foreground.isValid());
        if (read)
            QCOMPARE(read->rgba64(), foreground.rgba64());
    }

    void aLightForegroundMeansADarkPanel()
    {
        // The foreground is the text colour on the panel, so a light one (0xee) means a dark
        // panel, and a dark one (0x2e) a light panel.
        QCOMPARE(TrayColors::panelAppearance(QColor(0xee, 0xee, 0xec)), Appearance::darkAqua());
        QCOMPARE(TrayColors::panelAppearance(QColor(0x2e, 0x34, 0x36)), Appearance::aqua());
    }

    void withoutXNothingIsTold()
    {
        // Only the offscreen pass has no X server to ask.
        if (m_onX)
            QSKIP("runs on X");
        QCOMPARE(TrayColors::xembedTrayForeground(), std::nullopt);
        StatusBar bar;
        // Even with the XEmbed protocol, a presenter without X leaves the bar's panel appearance
        // unset.
        TrayStatusBarPresenter tray(bar, TrayStatusBarPresenter::Protocol::xembed);
        QCOMPARE(bar.panelAppearance(), std::nullopt);
    }

    void readsTheTrayManagersProperty_data()
    {
        QTest::addColumn<QString>("tray");
        QTest::addColumn<QColor>("foreground"); // invalid: none
        QTest::newRow("no tray manager") << "none" << QColor();
        QTest::newRow("a manager that tells nothing") << "silent" << QColor();
        QTest::newRow("a dark panel's light foreground") << "light" << QColor::fromRgba64(0xeeee, 0xeeee, 0xecec);
        QTest::newRow("a light panel's dark foreground") << "dark" << QColor::fromRgba64(0x2e2e, 0x3434, 0x3636);
        QTest::newRow("bytes, not CARDINALs") << "bytes" << QColor();
        QTest::newRow("another type") << "atoms" << QColor();
        QTest::newRow("two values") << "short" << QColor();
    }

    void readsTheTrayManagersProperty()
    {
        if (!m_onX)
            QSKIP("needs Xvfb");
        QFETCH(QString, tray);
        QFETCH(QColor, foreground);
        FakeTrayManager manager;
        // "silent" owns the selection but sets no property; "none" leaves the selection without an
        // owner.
        if (tray != QLatin1String("none"))
            manager.ownSelection();
        if (tray == QLatin1String("light"))
            manager.setColors(colors(0xeeee, 0xeeee, 0xecec));
        else if (tray == QLatin1String("dark"))
            manager.setColors(colors(0x2e2e, 0x3434, 0x3636));
        else if (tray == QLatin1String("bytes"))
            manager.setBytes(QByteArray(48, '\xff'));
        else if (tray == QLatin1String("atoms"))
            manager.setColors(colors(0xeeee, 0xeeee, 0xecec), XCB_ATOM_ATOM);
        else if (tray == QLatin1String("short"))
            manager.setColors({ 0xeeee, 0xeeee });

        // The program reads through its own connection; the round trips in `FakeTrayManager`
        // ensure the server already holds the selection and the property.
        const std::optional<QColor> read = TrayColors::xembedTrayForeground();
        QCOMPARE(read.has_value(), foreground.isValid());
        if (read)
            QCOMPARE(read->rgba64(), foreground.rgba64());

        // The tray presenter that docks icons in that tray hands it to the bar while it shows the bar.
        StatusBar bar;
        {
            // The expected appearance is derived from the same foreground, so "light" gives
            // `darkAqua` and any row without a foreground expects none.
            TrayStatusBarPresenter presenter(bar, TrayStatusBarPresenter::Protocol::xembed);
            const std::optional<Appearance> expected = foreground.isValid()
                ? std::optional<Appearance>(TrayColors::panelAppearance(foreground))
                : std::nullopt;
            QCOMPARE(bar.panelAppearance(), expected);
        }
        // Destroying the presenter takes the appearance back off the bar.
        QCOMPARE(bar.panelAppearance(), std::nullopt);
        // StatusNotifierItems are shown by another host, which tells nothing of its panel.
        {
            // The tray manager's property may still be set here, yet a StatusNotifierItem
            // presenter must not apply it.
            TrayStatusBarPresenter presenter(bar, TrayStatusBarPresenter::Protocol::statusNotifierItem);
            QCOMPARE(bar.panelAppearance(), std::nullopt);
        }
    }

private:
    bool m_onX;
};

// The class runs twice, offscreen first and then on X, with `m_onX` telling each instance which
// pass it is in.
int main(int argc, char **argv) { return runOffscreenThenOnX<TrayColorsTest>(argc, argv); }

#include "traycolors_test.moc"
