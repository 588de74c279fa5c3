#pragma once

#include <QString>

namespace platform {

/// Text for a place that reads markup (a notification server's body, a tray host's tooltip text): "&",
/// "<" and ">" as their entities and everything else as it is, line breaks included, so that a reader
/// of markup shows the text as it was written, never as styling, a link or a picture.
QString markupEscaped(const QString &text);

/// Text for a Qt tooltip, which takes what looks like a tag for rich text: the text as it is where Qt
/// takes it for plain text, else the rich text of its plain lines (Qt::convertFromPlainText: the same
/// lines at the same size, the tags as written).
QString plainToolTip(const QString &text);

} // namespace platform
