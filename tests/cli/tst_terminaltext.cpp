#include "TerminalText.h"

#include <QTest>

// Text from files reaches the terminal with its control characters shown, not obeyed.
class TerminalTextTest : public QObject
{
    Q_OBJECT

private slots:
    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "ATmega168 v1.2"
                               << "ATmega168 v1.2";
        QTest::newRow("accents and symbols") << QString::fromUtf8("Gr\u00f6\u00dfe \u20ac")
                                             << QString::fromUtf8("Gr\u00f6\u00dfe \u20ac");
        QTest::newRow("colour escape") << "\x1b[31mred\x1b[0m"
                                       << "\\x1b[31mred\\x1b[0m";
        QTest::newRow("window title") << "\x1b]0;owned\x07"
                                      << "\\x1b]0;owned\\x07";
        // Left raw, the newline would start a fresh line that reads like the program's own output.
        QTest::newRow("forged line") << "v1\nzub: written"
                                     << "v1\\nzub: written";
        QTest::newRow("carriage return and tab") << "a\rb\tc"
                                                 << "a\\rb\\tc";
        // The backslash is doubled so that text already spelling \x1b stays distinct from a real
        // escape shown the same way.
        QTest::newRow("backslash") << "a\\x1b"
                                   << "a\\\\x1b";
        QTest::newRow("NUL and DEL") << QString(QChar(0)) + QChar(0x7f) << "\\x00\\x7f";
        QTest::newRow("C1 control sequence introducer") << QString(QChar(0x9b)) + "2J"
                                                        << "\\x9b2J";
        QTest::newRow("direction override") << QString(QChar(0x202e)) + "doc.exe"
                                            << "\\u202edoc.exe";
        QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
        QTest::newRow("empty") << ""
                               << "";
    }
    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TerminalText::escaped(text), shown);
    }
};

QTEST_GUILESS_MAIN(TerminalTextTest)
#include "tst_terminaltext.moc"
