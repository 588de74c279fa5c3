#include "platform/core/markup.h"

#include <QTextDocument>

namespace platform {

QString markupEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Not Qt::convertFromPlainText: it turns every space into a no-break space, so a tooltip, which wraps
    // rich text, broke a long name inside its words. "pre-wrap" keeps spaces and line breaks as written
    // and still lets a line break at a space.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + markupEscaped(text) + QStringLiteral("</p>");
}

} // namespace platform
