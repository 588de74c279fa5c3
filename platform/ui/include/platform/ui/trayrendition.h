#pragma once

#include <QString>

namespace platform::ui {

class GraphicsContext;

/// Content of a status item that can show itself in a tray's square icon.
///
/// A tray host gives each item a square about as wide as the bar is thick. Content whose picture is
/// wider than that (texts, several levels side by side) shrinks below legibility when squeezed in, so
/// a hosted view that adopts this draws a rendition made for the square from the same data, and
/// describes what it stands for in text for the icon's tooltip. Main thread only.
class TrayRendition {
public:
    virtual ~TrayRendition();

    /// Draws into a square `side` points wide (origin bottom left, y up). Text and template shapes
    /// take the status bar's text colour, as the item's own picture does; never draws nothing. The
    /// square may cover fewer device pixels than `side` × the context's backing scale (a cell of a
    /// larger picture): the context's transform tells.
    virtual void drawTrayRendition(GraphicsContext &context, double side) const = 0;
    /// The name of the one thing shown ("Keyboard"); empty when it shows several things or none.
    virtual QString trayTitle() const = 0;
    /// What the tooltip says below that name ("85%, charging"); for several things one line each,
    /// with its name ("Keyboard: 85%"). Empty when there is nothing to say.
    virtual QString trayToolTip() const = 0;
};

} // namespace platform::ui
