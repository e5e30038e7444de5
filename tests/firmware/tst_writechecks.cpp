/*
 * Table tests for two decisions made before a write: whether the decoder model read from three CVs
 * matches the firmware file's model, and which upgrade question, if any, is put to the user.
 * Neither touches a port: each takes plain values and returns a result that the test compares
 * field by field.
 */
#include "ModelCheck.h"
#include "UpgradeQuestion.h"

#include <QTest>

using Reads = QList<std::optional<quint8>>;

class TestWriteChecks : public QObject
{
    Q_OBJECT

private slots:
    void modelCheck_data()
    {
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<QString>("fileModel");
        QTest::addColumn<QString>("attached");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("matches");

        // CV 508 + 256 x CV 509 + 65536 x CV 510.
        QTest::newRow("same model") << Reads{0xE9, 0x03, 0x00} << "00001001"
                                    << "00001001"
                                    << "Attached device Model:00001001" << true;
        // 0xEA + 0x03 x 256 = 234 + 768 = 1002, shown in eight digits as 00001002, which differs
        // from the file's 00001001.
        QTest::newRow("other model") << Reads{0xEA, 0x03, 0x00} << "00001001"
                                     << "00001002"
                                     << "Attached device Model:00001002" << false;
        // 1 + 2 x 256 + 3 x 65536 = 197121: the third read carries the highest weight.
        QTest::newRow("high byte counts") << Reads{0x01, 0x02, 0x03} << "00197121"
                                          << "00197121"
                                          << "Attached device Model:00197121" << true;
        // All three reads at 255 give 16777215, which matches any file model.
        QTest::newRow("no model takes any file") << Reads{255, 255, 255} << "00001001"
                                                 << "16777215"
                                                 << "Attached device Model:16777215" << true;
        // Rows end at the first unanswered read; one missing answer from any CV gives the busy
        // line, an empty attached text and no match.
        QTest::newRow("no answer from CV 508") << Reads{std::nullopt} << "00001001"
                                               << ""
                                               << "Busy Read, try again" << false;
        QTest::newRow("no answer from CV 510") << Reads{255, 255, std::nullopt} << "00001001"
                                               << ""
                                               << "Busy Read, try again" << false;
        // An empty file model (after a Programmer update) must not pass for an unread decoder.
        QTest::newRow("no answer against an empty file model") << Reads{std::nullopt} << ""
                                                               << ""
                                                               << "Busy Read, try again" << false;
        // Zero is read as an ordinary model and matches 00000000.
        QTest::newRow("model zero") << Reads{0, 0, 0} << "00000000"
                                    << "00000000"
                                    << "Attached device Model:00000000" << true;
    }

    void modelCheck()
    {
        QFETCH(Reads, reads);
        QFETCH(QString, fileModel);
        const ModelCheck::Result result = ModelCheck::evaluate(reads, fileModel);
        QTEST(result.attachedText, "attached");
        QTEST(result.logLine, "log");
        QTEST(result.matches, "matches");
    }

    void upgradeQuestion_data()
    {
        QTest::addColumn<QString>("programmerVersion");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("standIn");
        QTest::addColumn<QString>("question"); // empty: nothing is asked

        // When the versions differ, the Programmer's version comes first, then the file's.
        const QString differ = "Programmer ver.:04.00, Update Firmware ver.:04.01 Proceed Upgrade?";
        const QString same = "Same Firmware version:04.01 detected! Proceed Upgrade?";
        const QString standInNote = "\n\nThe embedded image is a demonstration image, not "
                                    "Programmer firmware: the Programmer will not work after it.";

        // At start-up an equal version asks nothing.
        QTest::newRow("start-up, equal") << "04.01" << true << true << true << false << "";
        QTest::newRow("start-up, older") << "04.00" << true << true << true << false << differ;
        QTest::newRow("button, equal") << "04.01" << true << false << false << false << same;
        QTest::newRow("button, older") << "04.00" << true << false << false << false << differ;
        // silent with an equal version asks nothing, even from the button.
        QTest::newRow("button while still silent, equal")
            << "04.01" << true << true << false << false << "";
        // With no Programmer, start-up asks nothing, while the button asks with an empty
        // Programmer version.
        QTest::newRow("start-up, no Programmer") << "" << false << true << true << false << "";
        QTest::newRow("button, no Programmer")
            << "" << false << false << false << false
            << "Programmer ver.:, Update Firmware ver.:04.01 Proceed Upgrade?";
        // With standIn set, start-up asks nothing even for an older Programmer, while the button
        // adds the note to either question.
        QTest::newRow("start-up, stand-in image, older")
            << "04.00" << true << true << true << true << "";
        QTest::newRow("button, stand-in image, older")
            << "04.00" << true << false << false << true << differ + standInNote;
        QTest::newRow("button, stand-in image, equal")
            << "04.01" << true << false << false << true << same + standInNote;
    }

    void upgradeQuestion()
    {
        QFETCH(QString, programmerVersion);
        QFETCH(bool, connected);
        QFETCH(bool, silent);
        QFETCH(bool, automatic);
        QFETCH(bool, standIn);
        QFETCH(QString, question);
        // Values are passed by position: file version 04.01, then the Programmer version,
        // connected, silent, automatic and standIn.
        const auto asked = UpgradeQuestion::question(
            {"04.01", programmerVersion, connected, silent, automatic, standIn});
        QCOMPARE(asked.value_or(QString()), question);
        // An empty question means no question at all, so a value holding an empty string fails
        // here.
        QCOMPARE(asked.has_value(), !question.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWriteChecks)
#include "tst_writechecks.moc"
