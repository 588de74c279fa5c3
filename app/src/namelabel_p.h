#pragma once

#include <QLabel>
#include <QString>

namespace quenby {

/// A one-line label for a text someone else chose (a device's name, its maker): plain text that asks for
/// no width of its own, elided to the width it gets with the whole text as its tooltip, and aligned by
/// the interface's direction, whatever the direction of the text's own letters.
class NameLabel final : public QLabel {
public:
    explicit NameLabel(QWidget *parent = nullptr);

    /// Shows `name`; text() keeps it whole.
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
