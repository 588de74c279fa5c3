#pragma once

#include "platform/ui/trayicon.h"

#include <QAbstractNativeEventFilter>
#include <QSize>
#include <QTimer>
#include <qwindowdefs.h>

#include <array>
#include <memory>
#include <vector>

namespace platform::ui {

/// A run of X requests sent for one piece of work, by sequence number: the first and the last.
struct SentRequests {
    unsigned first = 0;
    unsigned last = 0;
    bool any = false;
    /// Counts in a request by its cookie.
    template <typename Cookie> void operator()(Cookie cookie)
    {
        if (!any)
            first = cookie.sequence;
        last = cookie.sequence;
        any = true;
    }
};

/// The window an X11 system tray embeds for one icon (XEmbed): it shows the picture of the icon's
/// size, centred, shows the tooltip while the pointer rests on it, and turns presses into clicks.
///
/// The window is made here, on the application's X connection, in the visual the tray asks for
/// (`_NET_SYSTEM_TRAY_VISUAL`, read when the icon is made: a tray that takes over gets new icons):
/// Qt's own tray windows take the screen's visual unless something asked Qt's private interface for
/// the tray first. Its events come through the application's native event filter.
///
/// The picture is composited by the X server (RENDER) onto what the window shows. In a visual with an
/// alpha channel (a compositing panel), the window is transparent around the picture and the panel
/// composes it. Otherwise the window's background is its parent's (ParentRelative), so the server
/// paints the panel's current background there. Nothing is read back from the screen. A panel tells
/// its icons nothing when it paints its background, and may do so seconds after it took them in, so
/// the picture is drawn again on every expose, embedding and resize, when the desktop picture changes
/// (which a panel showing the desktop through itself paints again), when a window between the icon and
/// the root moves or the tray's own properties change, and again a little later (kLaterRedraws).
class XEmbedTrayWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr int kToolTipDelayMilliseconds = 700;
    /// After an expose, an embedding, a resize or a change of the background, the picture is drawn
    /// again this many milliseconds after it.
    static constexpr std::array<int, 4> kLaterRedraws { 250, 1000, 3000, 10000 };

    /// The later redraws of the icons made from now on: kLaterRedraws, or others a test chooses (none, to
    /// see that a change of the background alone brings a redraw).
    static void setLaterRedraws(std::vector<int> milliseconds);

    explicit XEmbedTrayWindow(TrayIcon &icon);
    ~XEmbedTrayWindow() override;

    /// The X window; 0 off X.
    WId winId() const { return m_window; }
    /// The window's name (WM_NAME, _NET_WM_NAME): trays that list their icons name them by it.
    void setTitle(const QString &title);
    /// Draws the icon's current picture at the next turn of the event loop (once for any number of
    /// calls in one turn).
    void scheduleRedraw();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void create();
    void redraw();
    void scheduleLaterRedraws();
    void backgroundChanged();
    void followAncestors();
    void click(int button, QPoint rootPixels);
    bool takeError(const void *message);

    TrayIcon &m_icon;
    unsigned m_window = 0;
    unsigned m_visual = 0;
    unsigned char m_depth = 0;
    bool m_alpha = false;
    // The server refused a RENDER request: the picture's pixels are put as they are from then on.
    bool m_withoutRender = false;
    // The server no longer knows the window.
    bool m_gone = false;
    // The window's size in device pixels, as the X server last told it.
    QSize m_pixels;
    // Mapped (by the tray that took it in): drawing before would show nowhere.
    bool m_mapped = false;
    // The tray the icon asked to dock in, and the windows between the icon and the root.
    unsigned m_tray = 0;
    std::vector<unsigned> m_ancestors;
    // Requests the icon sent that the server may still answer with an error: those errors are the icon's
    // to handle.
    std::vector<SentRequests> m_sent;
    QTimer m_toolTip;
    QTimer m_redraw;
    QTimer m_later;
    std::vector<int> m_laterRedraws;
    std::size_t m_laterStep = 0;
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
