/*
 * Builds the application's real CV stack (Qt serial port, real clock, link, power, CV operations,
 * job runner, channel) over zub-sim on a pseudo-terminal, started with fixed values for CVs 8, 17
 * and 29 and with CV 29 read-only.
 */
#include "CvJobRunner.h"
#include "CvJobsChannel.h"
#include "CvOperations.h"
#include "DecoderProgramming.h"
#include "DeviceStatus.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "SimProcess.h"
#include "TrackPower.h"

#include <QTest>

// zub-sim's decoder options seen through the application's real serial path.
class TestDecoderE2e : public QObject
{
    Q_OBJECT

private slots:
    void givenCvsAndAReadOnlyCv()
    {
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--cv", "8=145", "--cv", "17=210", "--cv",
                                                      "29=38", "--read-only-cv", "29"});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

        QtSerialPort port;
        RealLinkClock clock;
        ProgrammerLink link(port, clock);
        QVERIFY(link.openPort(sim.portPath()));
        DeviceStatus status;
        TrackPower power(link, status);
        CvOperations operations(link, status, power);
        CvJobRunner jobs(link, operations);
        CvJobsChannel channel(jobs);

        QCOMPARE(channel.read(8), (CvAnswer{CvAnswerStatus::Ok, 145}));
        QCOMPARE(channel.read(17), (CvAnswer{CvAnswerStatus::Ok, 210}));
        // The change is expected to write 39 to CV 29; as the simulator keeps CV 29 at 38, the
        // read-back differs and the result reports a verify failure.
        const ProgrammingResult result = changeConfiguration(channel, {0x01, 0x00});
        QCOMPARE(result.summary(), QStringLiteral("Verify failed at CV 29"));
        QCOMPARE(result.report.lines(), QStringList{"CV 29: 39 written, reads back 38"});
        link.closePort();
        QVERIFY(sim.stop());
    }
};

QTEST_GUILESS_MAIN(TestDecoderE2e)
#include "tst_decoder_e2e.moc"
