#pragma once

#include <QLabel>
#include <QString>

namespace quenby {

/// A one-line label for a name someone else chose: plain text, elided to its width, aligned as the interface reads.
class NameLabel final : public QLabel {
public:
    explicit NameLabel(QWidget *parent = nullptr);

    /// Shows `name`; text() keeps it whole. The label asks for no width of its own; while the name does not
    /// fit, it ends in "…" and the whole name is the tooltip. It stands on the side the layout direction
    /// reads from, and runs in the direction of its own first letters.
    void setName(const QString &name);
    /// What is drawn: text(), elided to the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();
};

} // namespace quenby
