/*
 * Runs the decoder programming plans and identity reads against an emulated Programmer and a
 * simulated decoder. It checks both the exact command sequence on the line and the decoder's CVs
 * afterwards. Bench powers the rig on and wraps its jobs in the CvJobsChannel used by
 * setDecoderAddress, changeConfiguration and readIdentityCvs. mark takes the command count before
 * an action, and sentSince renders the commands sent after it. In these cases each plan reads CV
 * 29 first, sends every write as a verified write, and stops at the first failure.
 */
#include "CvJobsChannel.h"
#include "CvRig.h"
#include "DecoderIdentityDecoding.h"
#include "DecoderProgramming.h"
#include "EmulatorRig.h"
#include "IdentityRead.h"
#include "Manufacturers.h"

#include <QTest>

namespace {

// The decoder plans on the device's CV jobs against the emulated Programmer, on virtual
// time.
struct Bench : CvRig<EmulatedLine>
{
    // Power is on before any test action; busyRepliesMapToBusy turns it off to provoke a refusal.
    Bench() { powerOn(); }

    SimulatedDecoder &decoder() { return emulator.decoder(); }
    // The commands sent from now on, one a line: the letter and its operands in hex.
    qsizetype mark() const { return emulator.commands().size(); }
    // Operands become hex bytes separated by spaces. trimmed drops the space left behind when a
    // command has no operands, so such commands show as a bare letter such as "F".
    QStringList sentSince(qsizetype first) const
    {
        QStringList lines;
        for (const ProgrammerEmulator::Command &command : commandsFrom(first))
            lines << (QString(QLatin1Char(command.letter)) + QLatin1Char(' ') +
                      QString::fromLatin1(command.operands.toHex(' ')))
                         .trimmed();
        return lines;
    }

    // jobs belongs to the CvRig base, which is constructed before this member, so the channel
    // wraps a ready job queue.
    CvJobsChannel channel{jobs};
};

// A verified write on the programming track: the write, the power cycle that makes the decoder
// take it, the read back.
QStringList verifiedWrite(const QString &cvAndValue, const QString &cv)
{
    // CV numbers go as two bytes, so "00 11" is CV 17. The write carries the CV and the value, and
    // the read back carries only the CV.
    return {"W " + cvAndValue, "F", "D", "C " + cv};
}

} // namespace

class TestDecoderProgrammingEmulator : public QObject
{
    Q_OBJECT

private slots:
    void setAddressOnTheWire_data()
    {
        QTest::addColumn<int>("configuration");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("longForm");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("configurationAfter");
        QTest::addColumn<QString>("addressShown");

        // Every address plan starts by reading CV 29 (00 1d), because the bits it does not change
        // must be written back as they were.
        const QStringList readConfiguration = {"C 00 1d"};
        // 4711 gives CV 17 = 0xd2 (210) and CV 18 = 0x67 (103), and CV 29 becomes 0x06 | 0x20 =
        // 0x26. CV 17 is written before CV 18, and CV 29 last.
        QTest::newRow("4711") << 0x06 << 4711 << true
                              << readConfiguration + verifiedWrite("00 11 d2", "00 11") +
                                     verifiedWrite("00 12 67", "00 12") +
                                     verifiedWrite("00 1d 26", "00 1d")
                              << 0x26 << "4711 (long)";
        // 0x1D | 0x20 = 0x3D keeps the other bits, and 10239 splits into CV 17 = 0xe7 (231) and CV
        // 18 = 0xff.
        QTest::newRow("other CV 29 bits kept")
            << 0x1D << 10239 << true
            << readConfiguration + verifiedWrite("00 11 e7", "00 11") +
                   verifiedWrite("00 12 ff", "00 12") + verifiedWrite("00 1d 3d", "00 1d")
            << 0x3D << "10239 (long)";
        // A short address writes CV 1 and then CV 29 with 0x20 cleared: 0x3F & ~0x20 = 0x1F.
        QTest::newRow("back to short 3") << 0x3F << 3 << false
                                         << readConfiguration + verifiedWrite("00 01 03", "00 01") +
                                                verifiedWrite("00 1d 1f", "00 1d")
                                         << 0x1F << "3 (short)";
        // CV 29 already has 0x20 clear, so its write is skipped and only CV 1 is sent.
        QTest::newRow("short, bit 5 already clear")
            << 0x06 << 127 << false << readConfiguration + verifiedWrite("00 01 7f", "00 01")
            << 0x06 << "127 (short)";
        // The long form of 3 puts 0xc0 (192) in CV 17 and 3 in CV 18.
        QTest::newRow("long form of 3")
            << 0x06 << 3 << true
            << readConfiguration + verifiedWrite("00 11 c0", "00 11") +
                   verifiedWrite("00 12 03", "00 12") + verifiedWrite("00 1d 26", "00 1d")
            << 0x26 << "3 (long)";
    }

    void setAddressOnTheWire()
    {
        QFETCH(int, configuration);
        QFETCH(int, address);
        QFETCH(bool, longForm);
        QFETCH(QStringList, sent);
        QFETCH(int, configurationAfter);
        QFETCH(QString, addressShown);

        Bench b;
        b.decoder().setCv(29, quint8(configuration));
        const qsizetype first = b.mark();
        const ProgrammingResult result = setDecoderAddress(
            b.channel, address, longForm ? AddressPlan::Form::Long : AddressPlan::Form::Short);
        // On failure, the report lines are printed as the message.
        QVERIFY2(result.isOk(), qPrintable(result.report.lines().join('\n')));
        QCOMPARE(b.sentSince(first), sent);
        QCOMPARE(int(b.decoder().cv(29)), configurationAfter);

        // Reading the decoder again shows the new address.
        const IdentityReadResult read = readIdentityCvs(b.channel);
        QVERIFY(read.unread.isEmpty());
        const DecoderIdentity identity = decodeIdentity(read.values, Manufacturers::shipped());
        QCOMPARE(identity.address, std::optional<int>(address));
        const auto shown = std::find_if(
            identity.fields.begin(), identity.fields.end(),
            [](const IdentityField &field) { return field.key == QLatin1String("address"); });
        QVERIFY(shown != identity.fields.end());
        QCOMPARE(shown->text, addressShown);
    }

    void readDecoderOfAnotherMake()
    {
        Bench b;
        // CV 1 is not set here, but with 0x20 in CV 29 the address comes from CVs 17 and 18.
        for (const auto &[cv, value] :
             {std::pair{8, 145}, {7, 36}, {17, 210}, {18, 103}, {19, 0x85}, {29, 0x2F}})
            b.decoder().setFactoryCv(cv, quint8(value));
        const qsizetype first = b.mark();
        const IdentityReadResult read = readIdentityCvs(b.channel);
        // The read follows identityCvsFor's order 7, 8, 1, 17, 18, 19, 29, with no CV 9 because
        // 0x2F lacks bit 0x80.
        QCOMPARE(b.sentSince(first), (QStringList{"C 00 07", "C 00 08", "C 00 01", "C 00 11",
                                                  "C 00 12", "C 00 13", "C 00 1d"}));
        const DecoderIdentity identity = decodeIdentity(read.values, Manufacturers::shipped());
        QStringList shown;
        for (const IdentityField &field : identity.fields)
            shown << field.label + ": " + field.text;
        // Fields come in a fixed order. 0x2F gives reversed, 28/128, analog on, RailCom on, the
        // standard table and the long address on.
        QCOMPARE(shown, (QStringList{"Manufacturer: Zimo", "Manufacturer id: 145", "Version: 36",
                                     "Address: 4711 (long)", "Consist address: 5, reversed",
                                     "Decoder type: multi-function", "Direction: reversed",
                                     "Speed steps: 28/128", "Analog operation: on", "RailCom: on",
                                     "Speed table: standard", "Long address: on"}));
    }

    void readAccessoryDecoder()
    {
        Bench b;
        b.decoder().setCv(29, 0x80);
        b.decoder().setCv(1, 10);
        b.decoder().setCv(9, 1);
        const qsizetype first = b.mark();
        const IdentityReadResult read = readIdentityCvs(b.channel);
        // CV 9 is read last, once CV 29 has shown the accessory bit, and the address is 1 × 64 +
        // 10 = 74.
        QCOMPARE(b.sentSince(first).constLast(), QStringLiteral("C 00 09"));
        const DecoderIdentity identity = decodeIdentity(read.values, Manufacturers::shipped());
        QVERIFY(identity.accessory);
        QCOMPARE(identity.accessoryAddress, std::optional<int>(74));
    }

    // The decoder acknowledges the write of a read-only CV but keeps its value: the verify
    // finds it, the plan stops there and says what the decoder holds.
    void verifyFailsOnAReadOnlyCv()
    {
        Bench b;
        // CV 18 acknowledges the write but keeps its value, so the mismatch shows only in the read
        // back.
        b.decoder().setReadOnly(18, true);
        const qsizetype first = b.mark();
        const ProgrammingResult result =
            setDecoderAddress(b.channel, 4711, AddressPlan::Form::Long);

        QCOMPARE(result.status, ProgrammingResult::Status::WriteFailed);
        QCOMPARE(result.summary(), QStringLiteral("Verify failed at CV 18"));
        // The report has one line per planned CV: verified, written but reading back differently,
        // or not written along with the value it holds.
        QCOMPARE(result.report.lines(),
                 (QStringList{"CV 17 = 210, verified", "CV 18: 103 written, reads back 3",
                              "CV 29: not written, holds 6"}));
        // The sequence ends after CV 18's read back, and no write of CV 29 is sent.
        QCOMPARE(b.sentSince(first), QStringList{"C 00 1d"} + verifiedWrite("00 11 d2", "00 11") +
                                         verifiedWrite("00 12 67", "00 12"));
        // CV 17 keeps the new 210, so a failed plan leaves earlier verified writes in place.
        QCOMPARE(int(b.decoder().cv(17)), 210);
        QCOMPARE(int(b.decoder().cv(18)), int(SimulatedDecoder::kDefaultLongAddressLow));
        QCOMPARE(int(b.decoder().cv(29)), int(SimulatedDecoder::kDefaultConfiguration));
    }

    void noDecoderOnTheTrack()
    {
        Bench b;
        // The first CV reply goes unanswered, and that reply belongs to the CV 29 read the plan
        // starts with.
        b.emulator.faults().unansweredCvReplies = 1;
        const ProgrammingResult result =
            setDecoderAddress(b.channel, 4711, AddressPlan::Form::Long);
        QCOMPARE(result.status, ProgrammingResult::Status::ConfigurationUnread);
        QCOMPARE(result.readStatus, CvAnswerStatus::NoAnswer);
        // No write is sent when CV 29 cannot be read.
        QCOMPARE(b.letters().count('W'), 0);
    }

    void switchesWriteCv29()
    {
        Bench b;
        b.decoder().setCv(29, 0x26);
        const qsizetype first = b.mark();
        // {0x09, 0x02} sets 0x01 and 0x08 and clears 0x02: (0x26 | 0x09) & ~0x02 = 0x2D, sent as
        // one verified write of CV 29.
        const ProgrammingResult result = changeConfiguration(b.channel, {0x09, 0x02});
        QVERIFY(result.isOk());
        QCOMPARE(b.sentSince(first), QStringList{"C 00 1d"} + verifiedWrite("00 1d 2d", "00 1d"));
        QCOMPARE(int(b.decoder().cv(29)), 0x2D);
    }

    void busyRepliesMapToBusy()
    {
        Bench b;
        b.emulator.faults().busyCvReplies = 1;
        // One busy reply maps to Busy, and the next read of the same CV succeeds with the
        // decoder's value 6.
        QCOMPARE(b.channel.read(29).status, CvAnswerStatus::Busy);
        QCOMPARE(b.channel.read(29), (CvAnswer{CvAnswerStatus::Ok, 6}));
        // With track power off, a write comes back Refused.
        b.power.powerOff();
        QCOMPARE(b.channel.write(29, 7).status, CvAnswerStatus::Refused);
    }
};

QTEST_GUILESS_MAIN(TestDecoderProgrammingEmulator)
#include "tst_decoderprogramming_emulator.moc"
