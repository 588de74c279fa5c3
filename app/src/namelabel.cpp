#include "namelabel_p.h"

#include <platform/core/markup.h>

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace quenby {

NameLabel::NameLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // A name of 248 characters would otherwise widen its cell, and with it every cell of the grid, past
    // the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void NameLabel::setName(const QString &name)
{
    if (name == text())
        return;
    setText(name);
    updateToolTip();
}

QString NameLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void NameLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    // QLabel aligns a text by the direction of its first letters, so a Hebrew name stood right in a
    // grid of names standing left. The side is the interface's; the name still runs in its own direction.
    const QString shown = shownText();
    painter.setLayoutDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
        palette(), isEnabled(), shown, foregroundRole());
}

void NameLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void NameLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        updateToolTip();
}

void NameLabel::updateToolTip()
{
    // A tooltip guesses rich text as a label does: the whole name goes as written.
    setToolTip(shownText() == text() ? QString() : platform::plainToolTip(text()));
}

} // namespace quenby
