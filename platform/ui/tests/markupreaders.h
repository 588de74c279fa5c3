#pragma once
// What the places that may read a text as markup show of it: a Qt label (a tooltip's too), which
// guesses, and a reader of markup, as a tray host reads a status item's tooltip text.

#include <QString>
#include <QTest>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <optional>

namespace platform::ui::test {

/// The rows of a table of names (column "name") that a reader of markup would take for styling, a
/// picture of a local file, an entity or a broken tag, and a plain name.
inline void addNamesWithMarkup()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("tags") << QStringLiteral("<b>Desk</b> Mouse");
    QTest::newRow("ampersand") << QStringLiteral("Mouse & Keys");
    QTest::newRow("picture of a local file") << QStringLiteral("<img src=\"file:///etc/passwd\">");
    QTest::newRow("lone less-than") << QStringLiteral("a<b");
    QTest::newRow("plain") << QStringLiteral("Desk Mouse");
}

/// The characters a Qt label in `format` shows of `text`: the text itself when it takes it as plain,
/// else the text of the document it makes of it (tags gone, a picture as U+FFFC, line breaks as "\n").
inline QString shownByLabel(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(text);
    else
        document.setHtml(text);
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

/// The characters a reader of markup shows of `text`, its entities read; nothing when the text does
/// not parse or holds an element (styling, a link, a picture).
inline std::optional<QString> shownByMarkupReader(const QString &text)
{
    QXmlStreamReader reader(QStringLiteral("<markup>") + text + QStringLiteral("</markup>"));
    QString shown;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++elements > 1)
                return std::nullopt;
            break;
        case QXmlStreamReader::Characters:
            shown += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return shown;
}

} // namespace platform::ui::test
