/*
 * Checks DeviceStatus::applyStatusReply, which turns a reply built by statusReply(voltage digits,
 * current digits, protection code) into display text, a voltage state and a high-load flag,
 * emitting changed once for each reply it applies. Rows may apply a previous reply first, so they
 * show what a new reply keeps from the last one. A second test shows showProgrammerLost blanking
 * the readings and the next reply bringing them back.
 */
#include "DeviceStatus.h"
#include "StatusReply.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// voltageState: 0 not measured, 1 low or unreadable, 2 enough.
constexpr int kUnmeasured = 0;
// The 11.99 V and 12.00 V rows put the line between kLow and kEnough at 12.00 V.
constexpr int kLow = 1;
constexpr int kEnough = 2;
constexpr bool kHighLoad = true;
constexpr bool kNormalLoad = false;

// Reads as 14.50 and 0.25: four voltage digits split two and two, three current digits split one
// and two; protection code '0' is normal operation.
const QByteArray kNormal = statusReply("1450", "025", '0');

} // namespace

class DeviceStatusTest : public QObject
{
    Q_OBJECT

private slots:
    void appliesReply_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<int>("voltageState");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("protection");
        QTest::addColumn<bool>("highLoad");

        QTest::newRow("normal operation")
            << QByteArray() << kNormal << true << "14.50" << kEnough << "0.25"
            << " Normal Op." << kNormalLoad;
        QTest::newRow("11.99 V is low")
            << QByteArray() << statusReply("1199", "100", '0') << true << "11.99" << kLow << "1.00"
            << " Normal Op." << kNormalLoad;
        QTest::newRow("12.00 V is enough") << QByteArray() << statusReply("1200", "100", '0')
                                           << true << "12.00" << kEnough << "1.00"
                                           << " Normal Op." << kNormalLoad;
        // Code '1' sets highLoad; code '2' shows no hardware and keeps whatever highLoad the
        // previous reply left.
        QTest::newRow("high load")
            << kNormal << statusReply("1450", "312", '1') << true << "14.50" << kEnough << "3.12"
            << " HIGH Load" << kHighLoad;
        QTest::newRow("no hardware keeps the high load")
            << statusReply("1450", "312", '1') << statusReply("1450", "000", '2') << true << "14.50"
            << kEnough << "0.00"
            << "NO Hardware Detect" << kHighLoad;
        QTest::newRow("no hardware keeps normal operation")
            << kNormal << statusReply("1450", "000", '2') << true << "14.50" << kEnough << "0.00"
            << "NO Hardware Detect" << kNormalLoad;
        // A reading that does not parse shows as '-', and an unreadable voltage also counts as
        // low.
        QTest::newRow("unparsable voltage")
            << kNormal << statusReply("1x50", "025", '0') << true << "-" << kLow << "0.25"
            << " Normal Op." << kNormalLoad;
        QTest::newRow("unparsable current")
            << kNormal << statusReply("1450", "0?5", '0') << true << "14.50" << kEnough << "-"
            << " Normal Op." << kNormalLoad;
        // A reply cut to 11 bytes is refused: nothing changes and no signal fires.
        QTest::newRow("11 bytes change nothing")
            << kNormal << statusReply("1100", "312", '1').left(11) << false << "14.50" << kEnough
            << "0.25"
            << " Normal Op." << kNormalLoad;
        // The start-up text is '0.0', '0.000' and 'Normal', unlike the empty strings a lost
        // programmer leaves.
        QTest::newRow("11 bytes leave the start-up state")
            << QByteArray() << kNormal.left(11) << false << "0.0" << kUnmeasured << "0.000"
            << "Normal" << kNormalLoad;
    }

    void appliesReply()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, reply);
        QFETCH(bool, applied);
        QFETCH(QString, voltage);
        QFETCH(int, voltageState);
        QFETCH(QString, current);
        QFETCH(QString, protection);
        QFETCH(bool, highLoad);

        DeviceStatus status;
        // The previous reply must itself apply, and the spy is made after it so only the reply
        // under test is counted.
        if (!previous.isEmpty())
            QVERIFY(status.applyStatusReply(previous));
        QSignalSpy changed(&status, &DeviceStatus::changed);

        QCOMPARE(status.applyStatusReply(reply), applied);

        // changed fires once for an applied reply and never for a refused one.
        QCOMPARE(changed.count(), applied ? 1 : 0);
        QCOMPARE(status.voltageText, voltage);
        QCOMPARE(status.voltageState, voltageState);
        QCOMPARE(status.currentText, current);
        QCOMPARE(status.protectionText, protection);
        QCOMPARE(status.highLoad, highLoad);
    }

    // A lost port clears what the Programmer last said; its next reply brings the line back
    // as the power operations left it.
    void lostProgrammerUntilTheNextReply_data()
    {
        QTest::addColumn<bool>("lineOn");
        QTest::addColumn<QString>("lineAfterReply");
        // Both rows expect OFF: the loss has already cleared lineIndicator, so the line state from
        // before the loss is not brought back.
        QTest::newRow("line was off") << false << "OFF";
        QTest::newRow("line was on") << true << "OFF";
    }

    void lostProgrammerUntilTheNextReply()
    {
        QFETCH(bool, lineOn);
        QFETCH(QString, lineAfterReply);
        DeviceStatus status;
        status.lineIndicator = lineOn;
        // Protection code '1' sets highLoad first, so the test can see the loss clear it.
        QVERIFY(status.applyStatusReply(statusReply("1450", "025", '1')));
        QSignalSpy changed(&status, &DeviceStatus::changed);

        status.showProgrammerLost();

        QCOMPARE(changed.count(), 1);
        QVERIFY(status.programmerLost);
        QCOMPARE(status.lineText, QStringLiteral("No Programmer"));
        QVERIFY(!status.lineIndicator);
        QCOMPARE(status.voltageState, 0);
        QVERIFY(!status.highLoad);
        for (const QString &text : {status.voltageText, status.currentText, status.protectionText})
            QVERIFY2(text.isEmpty(), qPrintable(text));

        QVERIFY(status.applyStatusReply(statusReply("1450", "025", '0')));
        QVERIFY(!status.programmerLost);
        QCOMPARE(status.lineText, lineAfterReply);
        QCOMPARE(status.voltageText, QStringLiteral("14.50"));
    }
};

QTEST_GUILESS_MAIN(DeviceStatusTest)
#include "tst_devicestatus.moc"
