#pragma once

#include "platform/ui/trayicon.h"

#include <QTimer>
#include <QWindow>

#include <array>
#include <memory>

namespace platform::ui {

/// The window an X11 system tray embeds for one icon (XEmbed): it shows the picture of the icon's
/// size, centred, over the tray's own background, shows the tooltip while the pointer rests on it,
/// and turns presses into clicks.
///
/// Qt's X11 platform treats a window named "QSystemTrayIconSysWindow" as a tray icon: it gives it the
/// tray's visual and maps it only once the tray has taken it in. The window sends the dock request.
///
/// The picture is composited by the X server (RENDER) onto what the window shows: where the tray's
/// visual has an alpha channel, onto transparency; otherwise onto the window's own background, which
/// is its parent's (ParentRelative), so the server paints the panel's current background there. Nothing
/// is read back from the screen: a copy of the screen taken before the panel had painted kept black
/// corners or an earlier picture behind every later one. A panel tells its icons nothing when it paints
/// its background, and may do so seconds after it took them in, so the picture is drawn again on every
/// expose, embedding and resize, and again a little later (kLaterRedraws).
class XEmbedTrayWindow : public QWindow {
    Q_OBJECT
public:
    static constexpr int kToolTipDelayMilliseconds = 700;
    /// After an expose, an embedding or a resize, the picture is drawn again this many milliseconds
    /// after it.
    static constexpr std::array<int, 4> kLaterRedraws { 250, 1000, 3000, 10000 };

    explicit XEmbedTrayWindow(TrayIcon &icon);
    ~XEmbedTrayWindow() override;

    /// Draws the icon's current picture at the next turn of the event loop (once for any number of
    /// calls in one turn).
    void scheduleRedraw();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void redraw();
    void scheduleLaterRedraws();

    TrayIcon &m_icon;
    bool m_alpha = false;
    // The window's size in device pixels, as the X server last told it.
    QSize m_pixels;
    // Mapped (by the tray that took it in): drawing before would show nowhere.
    bool m_mapped = false;
    QTimer m_toolTip;
    QTimer m_redraw;
    QTimer m_later;
    std::size_t m_laterStep = 0;
    // What the server says of the window, asked at the first drawing.
    quint32 m_visual = 0;
    quint8 m_depth = 0;
};

/// A tray icon in an X11 system tray.
class XEmbedTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit XEmbedTrayIcon(const QString &identifier = {});
    ~XEmbedTrayIcon() override;

    XEmbedTrayWindow *window() const { return m_window.get(); }

protected:
    void presented(Change change) override;

private:
    std::unique_ptr<XEmbedTrayWindow> m_window;
};

} // namespace platform::ui
