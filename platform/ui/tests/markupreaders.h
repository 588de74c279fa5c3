#pragma once
// What the places that may read a text as markup show of it: a Qt label (a tooltip's too), which
// guesses, and where it breaks its lines; and a reader of markup, as a tray host reads a status item's
// tooltip text.

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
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

/// Whether a Qt label in `format` takes `text` for plain text.
inline bool isPlainForLabel(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
}

/// The document a Qt label in `format` makes of `text`.
inline void fillAsLabel(QTextDocument &document, const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (isPlainForLabel(text, format))
        document.setPlainText(text);
    else if (format == Qt::MarkdownText)
        document.setMarkdown(text);
    else
        document.setHtml(text);
}

/// The characters a Qt label in `format` shows of `text`: the text itself when it takes it as plain,
/// else the text of the document it makes of it (tags gone, a picture as U+FFFC, line breaks as "\n",
/// a no-break space as itself: it is not the space a name was written with).
inline QString shownByLabel(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (isPlainForLabel(text, format))
        return text;
    QTextDocument document;
    fillAsLabel(document, text, format);
    return document.toRawText()
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

/// The lines a word-wrapping Qt label in `format` and `font`, `width` pixels wide, shows of `text`
/// (a tooltip wraps what it takes for rich text), each with the spaces it ends with.
inline QStringList linesByLabel(
    const QString &text, const QFont &font, qreal width, Qt::TextFormat format = Qt::AutoText)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap); // as QLabel wraps
    document.setDefaultTextOption(option);
    fillAsLabel(document, text, format);
    document.setTextWidth(width);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return lines;
}

/// The width of the widest word (between spaces and line breaks) of `text` in `font`: a label that wide
/// has room for every word, so it need not break one where it may break between words.
inline qreal widestWord(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return std::ceil(widest) + 1;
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
