/*
 * Tests DialogPrompts against real Qt dialogs: dismissAll must close a prompt that is showing and
 * make every later prompt return at once with an empty answer, and messageOffering's action must
 * be taken only through its own button. A Watchdog rejects any dialog still visible after five
 * seconds, so a prompt that blocks becomes a failed check rather than a hung run. Presses are made
 * from single-shot timers, which fire while the prompt call is still waiting for its modal answer.
 */
#include "DialogPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Closes whatever dialog is still up after a while, so a prompt that blocks fails the test
// instead of hanging it.
class Watchdog
{
public:
    // The timer starts in the constructor, so the five seconds count from when the Watchdog is
    // made.
    Watchdog()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                // Every visible dialog among the top-level widgets is rejected, and any one found
                // marks the watchdog as fired.
                if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible()) {
                    m_fired = true;
                    dialog->reject();
                }
            }
        });
        m_timer.start(5000);
    }

    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace

// A request to end the program must never wait on a box nobody answers.
class DialogPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void dismissingClosesWhatIsShownAndAnswersLaterPromptsAtOnce_data()
    {
        // Five prompt kinds, each in two rows: dismissed 50 ms after the prompt is called, or
        // dismissed before it is called.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("dismissWhileShown");
        for (const char *prompt :
             {"message", "message offering", "question", "open file", "save file"}) {
            QTest::addRow("%s, shown when dismissed", prompt) << prompt << true;
            QTest::addRow("%s, after dismissing", prompt) << prompt << false;
        }
    }

    void dismissingClosesWhatIsShownAndAnswersLaterPromptsAtOnce()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, dismissWhileShown);
        QWidget window;
        window.show();
        DialogPrompts prompts(&window);
        // The 50 ms timer fires while the prompt is waiting, so dismissAll meets a dialog actually
        // on screen.
        if (dismissWhileShown)
            QTimer::singleShot(50, &window, [&prompts] { prompts.dismissAll(); });
        else
            prompts.dismissAll();
        // Made after the dismiss is arranged, so its five seconds cover only the prompt call.
        Watchdog watchdog;

        QString answer;
        if (prompt == QLatin1String("message"))
            prompts.message(QStringLiteral("Programmer not attached!!!"));
        else if (prompt == QLatin1String("message offering"))
            answer = prompts.messageOffering(QStringLiteral("Wrong port"), QString(),
                                             QStringLiteral("Com. Setup"))
                         ? QStringLiteral("taken")
                         : QString();
        else if (prompt == QLatin1String("question"))
            answer = prompts.askYesNo(QStringLiteral("Write?")) ? QStringLiteral("yes") : QString();
        else if (prompt == QLatin1String("open file"))
            answer = prompts.openFileName(QStringLiteral("*.ccv"), QDir::tempPath());
        else
            answer = prompts.saveFileName(QStringLiteral("*.ccv"), QStringLiteral("ccv"),
                                          QDir::tempPath());

        QVERIFY2(!watchdog.fired(), "the prompt waited for an answer");
        QVERIFY(prompts.isDismissing());
        // Whichever prompt ran, a dismissed one gives false or an empty string, which the test
        // turns into an empty answer.
        QVERIFY2(answer.isEmpty(), qPrintable(answer));
        // A dismissed open or save prompt must not record a file either.
        QVERIFY(prompts.lastOpenedFile().isEmpty());
    }

    // The offered action is a button of its own beside OK; only that button takes it.
    void offeredActionIsTakenByItsButtonOnly_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("taken");
        // Three rows: the action button, OK and Escape; only the first may return true.
        QTest::newRow("action button") << "Com. Setup" << true;
        QTest::newRow("OK") << "OK" << false;
        QTest::newRow("Escape") << "Escape" << false;
    }

    void offeredActionIsTakenByItsButtonOnly()
    {
        QFETCH(QString, press);
        QFETCH(bool, taken);
        QWidget window;
        window.show();
        DialogPrompts prompts(&window);
        QStringList buttonTexts;
        QString detail;
        QTimer::singleShot(50, &window, [&] {
            // The box is taken as the active modal widget; if none is up yet the timer does
            // nothing and the watchdog ends the prompt.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            detail = box->informativeText();
            // The texts and the detail are read before any press, while the box is still there.
            for (QAbstractButton *button : box->buttons())
                buttonTexts << button->text();
            if (press == QLatin1String("Escape")) {
                // Escape goes in as a key press, so the box's own escape handling picks the
                // answer.
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == press)
                    button->click();
            }
        });
        Watchdog watchdog;
        const bool answer = prompts.messageOffering(QStringLiteral("Wrong port"),
                                                    QStringLiteral("/dev/ttyUSB0 is not there."),
                                                    QStringLiteral("Com. Setup"));
        QVERIFY2(!watchdog.fired(), "the box was not answered");
        QCOMPARE(answer, taken);
        QCOMPARE(detail, QStringLiteral("/dev/ttyUSB0 is not there."));
        // Sorted so the check does not depend on the order the style lays the buttons out in.
        buttonTexts.sort();
        QCOMPARE(buttonTexts, (QStringList{"Com. Setup", "OK"}));
    }
};

QTEST_MAIN(DialogPromptsTest)
#include "tst_dialogprompts.moc"
