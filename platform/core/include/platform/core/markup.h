#pragma once

#include <QString>

namespace platform {

/// Text for a place that reads markup (a notification server's body, a tray host's tooltip text): "&",
/// "<" and ">" as their entities and everything else as it is, line breaks included, so that a reader
/// of markup shows the text as it was written, never as styling, a link or a picture.
QString markupEscaped(const QString &text);

/// Text for a Qt tooltip, which takes what looks like a tag for rich text: the text as it is where Qt
/// takes it for plain text, else rich text that shows it as written (the tags, spaces and line breaks as
/// they are, at the same size), whose lines a tooltip wraps at spaces, never inside a word.
QString plainToolTip(const QString &text);

} // namespace platform
