/*
 * Checks that NumericEdit takes only digits and reports each refused key to its prompts as
 * "Invalid key". It also checks that editing and non-typing keys pass without a message, that both
 * Return keys emit enterPressed, and that an empty field has no value. Finally it checks that
 * PageLog keeps lines in order and is read-only.
 */
#include "NumericEdit.h"
#include "PageLog.h"
#include "RecordingPrompts.h"

#include <QSignalSpy>
#include <QTest>

class NumericEditTest : public QObject
{
    Q_OBJECT

private slots:
    void keyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // The number of prompt messages expected, one per refused character, so "-3.5" yields two:
        // the minus and the point.
        QTest::addColumn<int>("refusals");
        QTest::newRow("digits") << "0123456789"
                                << "0123456789" << 0;
        QTest::newRow("letter refused") << "1a2"
                                        << "12" << 1;
        QTest::newRow("minus and point refused") << "-3.5"
                                                 << "35" << 2;
        QTest::newRow("space refused") << "4 2"
                                       << "42" << 1;
    }

    void keyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refusals);
        RecordingPrompts prompts;
        NumericEdit edit(prompts);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), text);
        // QStringList(n, s) holds n copies, so the message count must match exactly, and zero
        // means no message at all.
        QCOMPARE(prompts.messages, QStringList(refusals, QStringLiteral("Invalid key")));
    }

    void backspaceAndEnter()
    {
        RecordingPrompts prompts;
        NumericEdit edit(prompts, QStringLiteral("123"));
        edit.setCursorPosition(3);
        QSignalSpy enter(&edit, &NumericEdit::enterPressed);
        // With the cursor at the end, Backspace removes the 3 and leaves "12".
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Return);
        // Return and the keypad Enter each emit enterPressed, hence two signals.
        QTest::keyClick(&edit, Qt::Key_Enter);
        QCOMPARE(edit.text(), QStringLiteral("12"));
        QCOMPARE(enter.count(), 2);
        QCOMPARE(edit.value(), std::optional<int>(12));
        QVERIFY(prompts.messages.isEmpty());
    }

    void keysThatTypeNothingPassSilently()
    {
        RecordingPrompts prompts;
        NumericEdit edit(prompts, QStringLiteral("56"));
        edit.setCursorPosition(0);
        // With the cursor at 0, Delete removes the 5. F5 and Shift type no character, so they must
        // not count as refusals.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClick(&edit, Qt::Key_F5);
        QTest::keyClick(&edit, Qt::Key_Shift);
        QCOMPARE(edit.text(), QStringLiteral("6"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void emptyFieldHasNoValue()
    {
        RecordingPrompts prompts;
        NumericEdit edit(prompts);
        QCOMPARE(edit.value(), std::nullopt);
    }

    void pageLogKeepsLinesInOrder()
    {
        PageLog log(QStringLiteral("Log"));
        QVERIFY(log.lines().isEmpty());
        log.addLine(QStringLiteral("POWER ON"));
        log.addLine(QStringLiteral("NACK"));
        QCOMPARE(log.lines(), QStringList({"POWER ON", "NACK"}));
        QVERIFY(log.isReadOnly());
    }
};

QTEST_MAIN(NumericEditTest)
#include "tst_numericedit.moc"
