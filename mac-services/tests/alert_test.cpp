/*
 * Drives olvane::Alert's helpers through the real platform::ui::Alert. whenShown polls every
 * millisecond until Alert::active() reports a visible alert. It then copies the alert's texts,
 * style, buttons, field and default button into a Seen, and acts on the alert from inside its
 * modal loop. info, ask and input block until that action ends them, so the Seen is filled in by
 * the time they return. confirm returns at once, and the test clicks its sheet itself. cleanup
 * resets the preferred languages so one row's language does not leak into the next test.
 */
#include "../../platform/ui/tests/markupreaders.h"
#include "olvane/alert.h"
#include "platform/core/bundle.h"
#include "platform/ui/alert.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::ui::Alert;

namespace {

// When no alert was ever shown, every field keeps its default, so the comparisons fail instead of
// passing.
struct Seen {
    QString message;
    QString informative;
    Alert::Style style = Alert::Style::critical;
    QStringList buttons; // in the order they were added
    // Stays empty unless the accessory view is a QLineEdit.
    std::optional<QString> field;
    bool returnIsFirst = false;
};

/// Runs `act` on the alert as soon as one is shown (from inside its modal loop), after noting what it shows.
void whenShown(Seen &seen, std::function<void(Alert &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, act = std::move(act)] {
        Alert *alert = Alert::active();
        if (!alert || !alert->isVisible())
            return;
        // The timer is stopped before act runs, because act ends the modal loop and a later tick
        // would otherwise act on the next alert too.
        timer->deleteLater();
        timer->stop();
        seen.message = alert->messageText();
        seen.informative = alert->informativeText();
        seen.style = alert->alertStyle();
        for (QPushButton *button : alert->buttons())
            seen.buttons << button->text();
        if (auto *field = qobject_cast<QLineEdit *>(alert->accessoryView()))
            seen.field = field->text();
        // True only when the first button added is the default one, the button that Return
        // triggers.
        seen.returnIsFirst = !alert->buttons().isEmpty() && alert->buttons().first()->isDefault();
        act(*alert);
    });
    timer->start();
}

void clickButton(Alert &alert, int index) { QTest::mouseClick(alert.buttons().at(index), Qt::LeftButton); }

} // namespace

class AlertTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::Bundle::setPreferredLanguages({}); }

    void infoHasOneLiteralOkButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("German") << "de";
    }

    void infoHasOneLiteralOkButton()
    {
        QFETCH(QString, language);
        platform::Bundle::setPreferredLanguages({ language });
        Seen seen;
        // This is set up before info is called, because info does not return until the click ends
        // its loop.
        whenShown(seen, [](Alert &alert) { clickButton(alert, 0); });
        olvane::Alert::info(QStringLiteral("Battery low"), QString());
        QCOMPARE(seen.message, QStringLiteral("Battery low"));
        QCOMPARE(seen.informative, QString());
        QCOMPARE(seen.style, Alert::Style::warning);
        // The button reads "OK" even with German preferred.
        QCOMPARE(seen.buttons, QStringList { "OK" });
    }

    void ask_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        // Return picks the default button, which returnIsFirst shows is index 0, "Nein", so the
        // answer is false.
        QTest::newRow("Return takes the default No") << "return" << false;
        QTest::newRow("Yes button") << "yes" << true;
        QTest::newRow("No button") << "no" << false;
        QTest::newRow("Escape") << "escape" << false;
    }

    void ask()
    {
        QFETCH(QString, answer);
        QFETCH(bool, result);
        platform::Bundle::setPreferredLanguages({ "de" });
        Seen seen;
        whenShown(seen, [answer](Alert &alert) {
            if (answer == "return")
                QTest::keyClick(&alert, Qt::Key_Return);
            else if (answer == "escape")
                QTest::keyClick(&alert, Qt::Key_Escape);
            else
                clickButton(alert, answer == "yes" ? 1 : 0);
        });
        QCOMPARE(olvane::Alert::ask(QStringLiteral("Remove?"), QStringLiteral("It goes for good.")), result);
        QCOMPARE(seen.buttons, (QStringList { "Nein", "Ja" }));
        QVERIFY(seen.returnIsFirst);
        QCOMPARE(seen.informative, QStringLiteral("It goes for good."));
    }

    void confirmAnswersWhenTheSheetEnds_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("result");
        QTest::newRow("Yes") << 1 << true;
        QTest::newRow("No") << 0 << false;
    }

    void confirmAnswersWhenTheSheetEnds()
    {
        QFETCH(int, button);
        QFETCH(bool, result);
        QWidget window;
        window.show();
        std::optional<bool> answer;
        olvane::Alert::confirm(&window, QStringLiteral("Quit?"), QString(), [&answer](bool yes) { answer = yes; });
        // The callback runs only on the click, well after confirm has returned.
        QVERIFY(!answer); // returns at once

        QPointer<Alert> sheet = Alert::active();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->alertStyle(), Alert::Style::informational);
        QCOMPARE(sheet->parentWidget(), &window);
        clickButton(*sheet, button);
        QCOMPARE(answer, std::optional<bool>(result));
        // The sheet is released later from the event loop, so QTRY waits for that instead of
        // checking once.
        QTRY_VERIFY(sheet.isNull()); // released once ended
    }

    void input_data()
    {
        QTest::addColumn<std::optional<QString>>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<bool>("expectedOk");
        QTest::newRow("OK with typed text") << std::optional<QString>() << "Desk" << 0 << "Desk" << true;
        // Cancel still passes the field's text, here the untouched initial "Mouse", with confirmed
        // false.
        QTest::newRow("Cancel still passes the text") << std::optional<QString>("Mouse") << "" << 1 << "Mouse" << false;
        QTest::newRow("initial text extended") << std::optional<QString>("Key") << "board" << 0 << "Keyboard" << true;
    }

    void input()
    {
        QFETCH(std::optional<QString>, initial);
        QFETCH(QString, typed);
        QFETCH(int, button);
        QFETCH(QString, expectedText);
        QFETCH(bool, expectedOk);
        Seen seen;
        QSize fieldSize;
        whenShown(seen, [&](Alert &alert) {
            auto *field = qobject_cast<QLineEdit *>(alert.accessoryView());
            fieldSize = field->size();
            // Moves the cursor to the end without selecting, so typing extends the initial text:
            // "Key" plus "board" gives "Keyboard".
            field->end(false);
            QTest::keyClicks(field, typed);
            clickButton(alert, button);
        });
        int calls = 0;
        QString text;
        bool ok = false;
        olvane::Alert::input(
            QStringLiteral("Name"), QStringLiteral("A new name"), initial, [&](const QString &entered, bool confirmed) {
                ++calls;
                text = entered;
                ok = confirmed;
            });
        QCOMPARE(calls, 1);
        QCOMPARE(text, expectedText);
        QCOMPARE(ok, expectedOk);
        // An absent initial text shows as an empty field.
        QCOMPARE(seen.field, std::optional<QString>(initial.value_or(QString())));
        QCOMPARE(seen.buttons, (QStringList { "OK", "Cancel" }));
        QCOMPARE(fieldSize, QSize(192, 21));
    }

    // What an alert says may come from others (the version a server offers): its texts show as written,
    // never as the rich text a label takes a tag for (styling, a picture of a local file).
    void textsShowAsWritten_data() { platform::ui::test::addNamesWithMarkup(); }
    // Each row's name carries markup. shownByLabel gives what a label would display for its text
    // and format, and both the message and the informative text must display exactly as given.
    void textsShowAsWritten()
    {
        QFETCH(QString, name);
        QWidget window;
        window.show();
        olvane::Alert::confirm(&window, name, QStringLiteral("Sentrel %1 is available.").arg(name), {});
        QPointer<Alert> sheet = Alert::active();
        QVERIFY(sheet);
        QStringList shown;
        for (const QLabel *label : sheet->findChildren<QLabel *>())
            shown << platform::ui::test::shownByLabel(label->text(), label->textFormat());
        QCOMPARE(shown, (QStringList { name, QStringLiteral("Sentrel %1 is available.").arg(name) }));
        // Ends the sheet before the window goes out of scope.
        clickButton(*sheet, 0);
    }
};

QTEST_MAIN(AlertTest)
#include "alert_test.moc"
