#pragma once

#include <QString>

namespace platform {

/// Text for a place that reads markup (a notification server's body, a tray host's tooltip text): "&",
/// "<" and ">" as their entities and everything else as it is, line breaks included, so that a reader
/// of markup shows the text as it was written, never as styling, a link or a picture.
QString markupEscaped(const QString &text);

} // namespace platform
