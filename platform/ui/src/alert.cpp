/*
 * Shows a dialog with a bold message, wrapping informative text, an optional accessory widget and
 * a row of buttons, and reports which button ended it. Each button ends the dialog with
 * kFirstButtonResponse plus its index, and rejecting ends it with kCancelResponse. runModal blocks
 * in exec and returns that response, while beginSheetModalForWindow attaches the dialog to a
 * window, returns at once, later hands the response to a completion and then deletes the alert.
 * Both first add an OK button when there is none and list the alert in a shared list that active()
 * reads.
 */
#include "platform/ui/alert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::ui {

namespace {
    // Guarded pointers turn null when a listed alert is destroyed, and active() drops those before
    // answering.
    QList<QPointer<Alert>> s_shown;
}

Alert::Alert(QWidget *parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
    , m_informative(new QLabel(this))
    , m_accessoryArea(new QVBoxLayout)
    , m_buttonRow(new QHBoxLayout)
{
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_message->setWordWrap(true);
    m_informative->setWordWrap(true);
    // An alert's texts may carry what others wrote (a version a server offers): shown as written, never
    // as the rich text a label takes a tag for (a picture of any file, styling, links).
    m_message->setTextFormat(Qt::PlainText);
    m_informative->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_informative);
    layout->addLayout(m_accessoryArea);
    // This stretch stays at index 0 of the row and keeps the buttons against the right edge.
    m_buttonRow->addStretch();
    layout->addLayout(m_buttonRow);
    setSizeGripEnabled(false);
}

Alert::~Alert() = default;

QString Alert::messageText() const { return m_message->text(); }

void Alert::setMessageText(const QString &text)
{
    m_message->setText(text);
    setWindowTitle(text);
}

QString Alert::informativeText() const { return m_informative->text(); }

void Alert::setInformativeText(const QString &text) { m_informative->setText(text); }

QPushButton *Alert::addButtonWithTitle(const QString &title)
{
    auto *button = new QPushButton(title, this);
    // The third button added ends the dialog with kFirstButtonResponse + 2, whatever its place on
    // screen.
    const int response = kFirstButtonResponse + int(m_buttons.size());
    connect(button, &QPushButton::clicked, this, [this, response] { done(response); });
    button->setAutoDefault(false);
    // Only the first button is the default, so Return chooses it. With autoDefault off, focus
    // moving to another button does not take that role.
    if (m_buttons.isEmpty())
        button->setDefault(true);
    // Right to left: each new button goes left of the ones before it.
    m_buttonRow->insertWidget(1, button);
    m_buttons.append(button);
    return button;
}

void Alert::setAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    // The alert owns its accessory view, so a replaced view is deleted. Passing the current view
    // again returns early above, which keeps it from being deleted.
    delete m_accessoryView;
    m_accessoryView = view;
    if (view)
        m_accessoryArea->addWidget(view);
}

void Alert::ensureButton()
{
    // A panel without buttons could never be ended.
    if (m_buttons.isEmpty())
        addButtonWithTitle(QStringLiteral("OK"));
}

int Alert::runModal()
{
    ensureButton();
    // The alert is listed before exec, so active() returns it for as long as the modal loop runs.
    s_shown.append(this);
    if (m_accessoryView)
        m_accessoryView->setFocus();
    const int response = exec();
    s_shown.removeAll(this);
    return response;
}

void Alert::beginSheetModalForWindow(QWidget *window, std::function<void(int response)> completion)
{
    ensureButton();
    setParent(window, windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    s_shown.append(this);
    // The alert deletes itself after the completion runs, so it must live on the heap and must not
    // be used once it has finished.
    connect(this, &QDialog::finished, this, [this, completion = std::move(completion)](int response) {
        s_shown.removeAll(this);
        if (completion)
            completion(response);
        deleteLater();
    });
    open();
}

Alert *Alert::active()
{
    s_shown.removeAll(nullptr);
    return s_shown.isEmpty() ? nullptr : s_shown.last().data();
}

// Escape and closing the window give kCancelResponse instead of QDialog's Rejected code.
void Alert::reject() { done(kCancelResponse); }

} // namespace platform::ui
