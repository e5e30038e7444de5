#include "DeviceStatus.h"
#include "StatusReply.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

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
        QTest::addColumn<QColor>("voltageColour");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("protection");
        QTest::addColumn<QColor>("protectionColour");

        QTest::newRow("normal operation")
            << QByteArray() << kNormal << true << "14.50" << kGreen << "0.25"
            << " Normal Op." << kGreen;
        QTest::newRow("11.99 V is low")
            << QByteArray() << statusReply("1199", "100", '0') << true << "11.99" << kRed << "1.00"
            << " Normal Op." << kGreen;
        QTest::newRow("12.00 V is enough") << QByteArray() << statusReply("1200", "100", '0')
                                           << true << "12.00" << kGreen << "1.00"
                                           << " Normal Op." << kGreen;
        QTest::newRow("high load")
            << kNormal << statusReply("1450", "312", '1') << true << "14.50" << kGreen << "3.12"
            << " HIGH Load" << kRed;
        QTest::newRow("no hardware keeps the red of a high load")
            << statusReply("1450", "312", '1') << statusReply("1450", "000", '2') << true << "14.50"
            << kGreen << "0.00"
            << "NO Hardware Detect" << kRed;
        QTest::newRow("no hardware keeps the green of normal operation")
            << kNormal << statusReply("1450", "000", '2') << true << "14.50" << kGreen << "0.00"
            << "NO Hardware Detect" << kGreen;
        QTest::newRow("unparsable voltage")
            << kNormal << statusReply("1x50", "025", '0') << true << "-" << kRed << "0.25"
            << " Normal Op." << kGreen;
        QTest::newRow("unparsable current")
            << kNormal << statusReply("1450", "0?5", '0') << true << "14.50" << kGreen << "-"
            << " Normal Op." << kGreen;
        QTest::newRow("11 bytes change nothing")
            << kNormal << statusReply("1100", "312", '1').left(11) << false << "14.50" << kGreen
            << "0.25"
            << " Normal Op." << kGreen;
        QTest::newRow("11 bytes leave the start-up state")
            << QByteArray() << kNormal.left(11) << false << "0.0" << kYellow << "0.000"
            << "Normal" << kGreen;
    }

    void appliesReply()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, reply);
        QFETCH(bool, applied);
        QFETCH(QString, voltage);
        QFETCH(QColor, voltageColour);
        QFETCH(QString, current);
        QFETCH(QString, protection);
        QFETCH(QColor, protectionColour);

        DeviceStatus status;
        if (!previous.isEmpty())
            QVERIFY(status.applyStatusReply(previous));
        QSignalSpy changed(&status, &DeviceStatus::changed);

        QCOMPARE(status.applyStatusReply(reply), applied);

        QCOMPARE(changed.count(), applied ? 1 : 0);
        QCOMPARE(status.panelText(DeviceStatus::VoltagePanel), voltage);
        QCOMPARE(status.panelStyle(DeviceStatus::VoltagePanel).background, voltageColour);
        QCOMPARE(status.panelStyle(DeviceStatus::VoltagePanel).text,
                 voltageColour == kYellow ? kNavy : kYellow);
        QCOMPARE(status.panelText(DeviceStatus::CurrentPanel), current);
        QCOMPARE(status.panelStyle(DeviceStatus::CurrentPanel).background, kYellow);
        QCOMPARE(status.panelStyle(DeviceStatus::CurrentPanel).text, kNavy);
        QCOMPARE(status.panelText(DeviceStatus::ProtectionPanel), protection);
        QCOMPARE(status.panelStyle(DeviceStatus::ProtectionPanel).background, protectionColour);
    }
};

QTEST_GUILESS_MAIN(DeviceStatusTest)
#include "tst_devicestatus.moc"
