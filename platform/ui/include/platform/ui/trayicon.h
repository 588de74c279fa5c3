#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace platform::ui {

class Menu;

/// One icon in the desktop's tray, as a tray presenter shows a status item there: pictures of one
/// square at the sizes a host may ask for, a title, a tooltip, and the clicks the host passes on.
///
/// The base keeps what was handed over; each kind of tray (a StatusNotifierItem on the session bus,
/// an XEmbed window in an X11 tray, or none for tests) passes it on in `presented`. Of the pictures
/// it keeps one, the one last asked for (the size the tray shows), and draws the others when asked:
/// a hundred icons would otherwise hold four bitmaps each that no tray looks at. Main thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    /// The square's sides, in pixels, of the pictures an icon offers: hosts pick by their panel's
    /// thickness and scale (22 on an ordinary panel, 44 on a doubled one).
    static constexpr std::array<int, 4> kPictureSizes { 22, 32, 44, 64 };
    /// Draws the icon's picture `pixels` wide and high; a null image when there is nothing to draw.
    using PictureSource = std::function<QImage(int pixels)>;

    ~TrayIcon() override;

    /// What the icon stands for across runs (StatusItem::identifier), given when it is made: hosts
    /// learn it once. Empty: nothing lasting.
    QString identifier() const { return m_identifier; }
    /// The picture `pixels` wide: the one kept when it has that size, else drawn (and kept instead).
    /// Null before the first hand-over.
    QImage picture(int pixels) const;
    /// One picture per size of kPictureSizes, in that order, drawn now; empty before the first
    /// hand-over.
    QList<QImage> pictures() const;
    /// The picture kept (for tests of what an icon holds).
    QImage keptPicture() const { return m_kept; }
    QString title() const { return m_title; }
    /// The tooltip's text below the title.
    QString toolTip() const { return m_toolTip; }
    std::shared_ptr<Menu> menu() const { return m_menu; }

    /// Hands a new picture to the tray, drawn at kPictureSizes.front(); the source draws it at other sizes.
    void setPictures(const QImage &first);
    /// Where the pictures of any size come from from now on; what the tray shows stays as it is.
    void setPictureSource(PictureSource source);
    void setTitle(const QString &title);
    void setToolTip(const QString &toolTip);
    /// The menu the tray may offer itself (StatusNotifierItem hosts that show an exported menu).
    void setMenu(std::shared_ptr<Menu> menu);

    /// An icon that keeps what it is given and shows it nowhere: the tray of tests and benchmarks.
    static std::unique_ptr<TrayIcon> inMemory(const QString &identifier = {});

signals:
    /// The user clicked the icon; `globalPos` is the point the host gives (desktop pixels).
    void clicked(const QPoint &globalPos);

protected:
    explicit TrayIcon(const QString &identifier = {});
    enum class Change { pictures, title, toolTip, menu };
    /// Passes a change on to the tray.
    virtual void presented(Change change) = 0;

private:
    QString m_identifier;
    PictureSource m_source;
    mutable QImage m_kept;
    QString m_title;
    QString m_toolTip;
    std::shared_ptr<Menu> m_menu;
};

} // namespace platform::ui
