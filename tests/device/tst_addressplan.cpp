/*
 * Tests the address plan and the programming routines that carry it out against a ScriptedDecoder.
 * AddressPlan::writesFor turns an address, a form and the current CV 29 into a list of CV writes,
 * and usualForm picks short or long by address. setDecoderAddress and changeConfiguration first
 * read CV 29, then write each planned CV and read it back, stopping at the first CV that fails to
 * verify. The tests compare the decoder's recorded calls, its final CVs and the result's report
 * lines, status and summary.
 */
#include "AddressPlan.h"
#include "DecoderProgramming.h"
#include "ScriptedDecoder.h"
#include "VerifiedWrites.h"

#include <QTest>

namespace {

// Renders planned writes in the same "W<cv>=<value>" form that ScriptedDecoder records, so plans
// and real calls compare as the same strings.
QStringList written(const QList<CvWrite> &writes)
{
    QStringList texts;
    for (const CvWrite &write : writes)
        texts << QStringLiteral("W%1=%2").arg(write.cv).arg(write.value);
    return texts;
}

using Form = AddressPlan::Form;
// Scripted answers by CV.
using Statuses = QHash<int, CvAnswerStatus>;
using Status = ProgrammingResult::Status;

// A locomotive decoder at short address 3 with the usual configuration.
ScriptedDecoder usualDecoder(quint8 configuration = 0x06)
{
    ScriptedDecoder decoder;
    // CV 17 and 18 start at 192 and 3 so that long-form verify failures have old values to report;
    // CV 29 defaults to 0x06, with bit 5 clear.
    decoder.cvs = {{1, 3}, {17, 192}, {18, 3}, {29, configuration}};
    return decoder;
}

} // namespace

// Needed so these types can be columns in QTest data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(AddressPlan::Form)
Q_DECLARE_METATYPE(CvAnswerStatus)
Q_DECLARE_METATYPE(ProgrammingResult::Status)

class TestAddressPlan : public QObject
{
    Q_OBJECT

private slots:
    void writes_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("configuration");
        QTest::addColumn<QStringList>("writes");

        // The short form writes CV 1 and clears bit 5 (0x20) of CV 29 only when it is set: 0x26
        // becomes 0x06 (6) and 0x3F becomes 0x1F (31), while with bit 5 already clear CV 29 is not
        // written.
        QTest::newRow("short 3, bit 5 already clear")
            << 3 << Form::Short << 0x06 << QStringList{"W1=3"};
        QTest::newRow("short 3 from long")
            << 3 << Form::Short << 0x26 << QStringList{"W1=3", "W29=6"};
        QTest::newRow("short edge 1") << 1 << Form::Short << 0x00 << QStringList{"W1=1"};
        QTest::newRow("short edge 127")
            << 127 << Form::Short << 0x3F << QStringList{"W1=127", "W29=31"};
        // The long form writes CV 17 = 192 + address / 256 and CV 18 = address % 256, then sets
        // bit 5 of CV 29. For 4711, 4711 / 256 = 18 gives 210, 4711 − 4608 = 103, and 0x06 | 0x20
        // = 38.
        QTest::newRow("long edge 128")
            << 128 << Form::Long << 0x06 << QStringList{"W17=192", "W18=128", "W29=38"};
        QTest::newRow("long 4711")
            << 4711 << Form::Long << 0x06 << QStringList{"W17=210", "W18=103", "W29=38"};
        // 10239 is the largest long address: 10239 / 256 = 39 gives 231, and the remainder is 255.
        QTest::newRow("long edge 10239")
            << 10239 << Form::Long << 0x06 << QStringList{"W17=231", "W18=255", "W29=38"};
        // CV 29 is 0x26 with bit 5 already set, so only CV 17 and 18 are written; no long plan
        // touches CV 1.
        QTest::newRow("long 256") << 256 << Form::Long << 0x26 << QStringList{"W17=193", "W18=0"};
        QTest::newRow("long form of 5")
            << 5 << Form::Long << 0x06 << QStringList{"W17=192", "W18=5", "W29=38"};
        // Only bit 5 changes: 0xDF | 0x20 = 0xFF (255) here and 0xFF & ~0x20 = 0xDF (223) below;
        // 300 gives 192 + 1 = 193 and 300 − 256 = 44.
        QTest::newRow("other bits kept")
            << 300 << Form::Long << 0xDF << QStringList{"W17=193", "W18=44", "W29=255"};
        QTest::newRow("other bits kept, short")
            << 9 << Form::Short << 0xFF << QStringList{"W1=9", "W29=223"};
        // Out-of-range addresses give an empty plan rather than an error.
        QTest::newRow("0 is no address") << 0 << Form::Short << 0x06 << QStringList{};
        QTest::newRow("0 long") << 0 << Form::Long << 0x06 << QStringList{};
        QTest::newRow("128 has no short form") << 128 << Form::Short << 0x06 << QStringList{};
        QTest::newRow("beyond 10239") << 10240 << Form::Long << 0x06 << QStringList{};
        QTest::newRow("negative") << -1 << Form::Long << 0x06 << QStringList{};
    }

    void writes()
    {
        QFETCH(int, address);
        QFETCH(Form, form);
        QFETCH(int, configuration);
        QFETCH(QStringList, writes);
        QCOMPARE(written(AddressPlan::writesFor(address, form, quint8(configuration))), writes);
    }

    void usualForm_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<Form>("form");
        // The usual form switches at 128: 1 to 127 are short, and 128 and up are long.
        QTest::newRow("1") << 1 << Form::Short;
        QTest::newRow("127") << 127 << Form::Short;
        QTest::newRow("128") << 128 << Form::Long;
        QTest::newRow("10239") << 10239 << Form::Long;
    }

    void usualForm()
    {
        QFETCH(int, address);
        QFETCH(Form, form);
        QCOMPARE(AddressPlan::usualForm(address), form);
    }

    void setAddressReadsWritesAndVerifies_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("report");

        // CV 29 is read once up front, then each planned write is followed at once by a read back
        // of the same CV, in plan order 17, 18, 29.
        QTest::newRow("long 4711")
            << 4711 << Form::Long
            << QStringList{"R29", "W17=210", "R17", "W18=103", "R18", "W29=38", "R29"}
            << QStringList{"CV 17 = 210, verified", "CV 18 = 103, verified",
                           "CV 29 = 38, verified"};
        QTest::newRow("short 5") << 5 << Form::Short << QStringList{"R29", "W1=5", "R1"}
                                 << QStringList{"CV 1 = 5, verified"};
    }

    void setAddressReadsWritesAndVerifies()
    {
        QFETCH(int, address);
        QFETCH(Form, form);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, report);

        ScriptedDecoder decoder = usualDecoder();
        const ProgrammingResult result = setDecoderAddress(decoder, address, form);
        QCOMPARE(decoder.calls, calls);
        QCOMPARE(result.report.lines(), report);
        QVERIFY(result.isOk());
        QCOMPARE(result.summary(), QStringLiteral("Done"));
        // The CV 29 value read before any write is kept in the result.
        QCOMPARE(result.configurationBefore, std::optional<quint8>(0x06));
    }

    // A failed verify stops the plan: what was written stays written, what was not stays as it
    // was, and the report says which is which.
    void failedVerifyReportsWhatTheDecoderHolds_data()
    {
        QTest::addColumn<QSet<int>>("readOnly");
        QTest::addColumn<Statuses>("readStatus");
        QTest::addColumn<Statuses>("writeStatus");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<int>("failedCv");
        QTest::addColumn<QString>("summary");

        using S = CvAnswerStatus;
        // A read-only CV answers the write with Ok but keeps its old value, so only the read back
        // shows the failure. Lines after the failed CV say "not written", and CV 29 adds the value
        // read at the start, which CV 18 has no counterpart for.
        QTest::newRow("CV 18 keeps its value")
            << QSet<int>{18} << Statuses{} << Statuses{}
            << QStringList{"R29", "W17=210", "R17", "W18=103", "R18"}
            << QStringList{"CV 17 = 210, verified", "CV 18: 103 written, reads back 3",
                           "CV 29: not written, holds 6"}
            << 18 << "Verify failed at CV 18";
        QTest::newRow("CV 17 keeps its value")
            << QSet<int>{17} << Statuses{} << Statuses{} << QStringList{"R29", "W17=210", "R17"}
            << QStringList{"CV 17: 210 written, reads back 192", "CV 18: not written",
                           "CV 29: not written, holds 6"}
            << 17 << "Verify failed at CV 17";
        QTest::newRow("CV 29 keeps its value")
            << QSet<int>{29} << Statuses{} << Statuses{}
            << QStringList{"R29", "W17=210", "R17", "W18=103", "R18", "W29=38", "R29"}
            << QStringList{"CV 17 = 210, verified", "CV 18 = 103, verified",
                           "CV 29: 38 written, reads back 6"}
            << 29 << "Verify failed at CV 29";
        QTest::newRow("read back unanswered")
            << QSet<int>{} << Statuses{{17, S::NoAnswer}} << Statuses{}
            << QStringList{"R29", "W17=210", "R17"}
            << QStringList{"CV 17: 210 written, read back got no answer, value unknown",
                           "CV 18: not written", "CV 29: not written, holds 6"}
            << 17 << "Verify failed at CV 17";
        // Busy on both the write and the read back leaves the value unknown and still fails the
        // verify at that CV.
        QTest::newRow("write busy, read back busy")
            << QSet<int>{} << Statuses{{18, S::Busy}} << Statuses{{18, S::Busy}}
            << QStringList{"R29", "W17=210", "R17", "W18=103", "R18"}
            << QStringList{"CV 17 = 210, verified",
                           "CV 18: write of 103 answered busy, read back answered busy, value "
                           "unknown",
                           "CV 29: not written, holds 6"}
            << 18 << "Verify failed at CV 18";
        // A write with no answer is still read back; here the read shows the old 192, so the
        // report gives that value.
        QTest::newRow("write unanswered yet taken")
            << QSet<int>{} << Statuses{} << Statuses{{17, S::NoAnswer}}
            << QStringList{"R29", "W17=210", "R17"}
            << QStringList{"CV 17: write of 210 got no answer, reads back 192",
                           "CV 18: not written", "CV 29: not written, holds 6"}
            << 17 << "Verify failed at CV 17";
        // A cancelled write is not read back, and the summary says "Cancelled" rather than "Verify
        // failed", though the status is still WriteFailed.
        QTest::newRow("cancelled write is not read back")
            << QSet<int>{} << Statuses{} << Statuses{{18, S::Cancelled}}
            << QStringList{"R29", "W17=210", "R17", "W18=103"}
            << QStringList{"CV 17 = 210, verified",
                           "CV 18: write of 103 was cancelled, value unknown",
                           "CV 29: not written, holds 6"}
            << 18 << "Cancelled at CV 18";
        QTest::newRow("cancelled read back")
            << QSet<int>{} << Statuses{{17, S::Cancelled}} << Statuses{}
            << QStringList{"R29", "W17=210", "R17"}
            << QStringList{"CV 17: 210 written, read back was cancelled, value unknown",
                           "CV 18: not written", "CV 29: not written, holds 6"}
            << 17 << "Cancelled at CV 17";
    }

    void failedVerifyReportsWhatTheDecoderHolds()
    {
        QFETCH(QSet<int>, readOnly);
        QFETCH(Statuses, readStatus);
        QFETCH(Statuses, writeStatus);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, report);
        QFETCH(int, failedCv);
        QFETCH(QString, summary);

        ScriptedDecoder decoder = usualDecoder();
        decoder.readOnly = readOnly;
        decoder.readStatus = readStatus;
        decoder.writeStatus = writeStatus;

        const ProgrammingResult result = setDecoderAddress(decoder, 4711, Form::Long);
        QCOMPARE(decoder.calls, calls);
        QCOMPARE(result.report.lines(), report);
        QCOMPARE(result.status, Status::WriteFailed);
        QCOMPARE(result.report.failedCv(), std::optional<int>(failedCv));
        QCOMPARE(result.summary(), summary);
    }

    // After the failure at CV 18, CV 17 keeps the new 210 and CV 29 its old 6, so nothing is
    // rolled back; CV 18 stays 3 because it is read-only.
    void writtenBytesStayWritten()
    {
        ScriptedDecoder decoder = usualDecoder();
        decoder.readOnly = {18};
        setDecoderAddress(decoder, 4711, Form::Long);
        QCOMPARE(int(decoder.cvs.value(17)), 210);
        QCOMPARE(int(decoder.cvs.value(18)), 3);
        QCOMPARE(int(decoder.cvs.value(29)), 6);
    }

    void nothingIsWrittenWhen_data()
    {
        QTest::addColumn<int>("configuration");
        QTest::addColumn<CvAnswerStatus>("configurationRead");
        QTest::addColumn<int>("address");
        QTest::addColumn<Form>("form");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("summary");

        // A failed first read of CV 29 stops before any write, and the summary names the answer
        // status.
        QTest::newRow("CV 29 unanswered")
            << 0x06 << CvAnswerStatus::NoAnswer << 4711 << Form::Long << Status::ConfigurationUnread
            << QStringList{"R29"} << "CV 29 could not be read (no answer); nothing was written";
        QTest::newRow("CV 29 busy")
            << 0x06 << CvAnswerStatus::Busy << 3 << Form::Short << Status::ConfigurationUnread
            << QStringList{"R29"} << "CV 29 could not be read (busy); nothing was written";
        QTest::newRow("read refused")
            << 0x06 << CvAnswerStatus::Refused << 3 << Form::Short << Status::ConfigurationUnread
            << QStringList{"R29"} << "CV 29 could not be read (refused); nothing was written";
        // 0x80 sets bit 7 of CV 29, which the routine takes as an accessory decoder and refuses
        // after the read.
        QTest::newRow("accessory decoder")
            << 0x80 << CvAnswerStatus::Ok << 3 << Form::Short << Status::AccessoryDecoder
            << QStringList{"R29"}
            << "The decoder is an accessory decoder (CV 29 bit 7); nothing was written";
        // Bad addresses are refused before CV 29 is read, so no call is made at all.
        QTest::newRow("short form above 127")
            << 0x06 << CvAnswerStatus::Ok << 128 << Form::Short << Status::BadAddress
            << QStringList{}
            << "An address is 1 to 10239, a short one 1 to 127; nothing was written";
        QTest::newRow("beyond 10239")
            << 0x06 << CvAnswerStatus::Ok << 10240 << Form::Long << Status::BadAddress
            << QStringList{}
            << "An address is 1 to 10239, a short one 1 to 127; nothing was written";
    }

    void nothingIsWrittenWhen()
    {
        QFETCH(int, configuration);
        QFETCH(CvAnswerStatus, configurationRead);
        QFETCH(int, address);
        QFETCH(Form, form);
        QFETCH(Status, status);
        QFETCH(QStringList, calls);
        QFETCH(QString, summary);

        ScriptedDecoder decoder = usualDecoder(quint8(configuration));
        if (configurationRead != CvAnswerStatus::Ok)
            decoder.readStatus.insert(29, configurationRead);
        const ProgrammingResult result = setDecoderAddress(decoder, address, form);
        QCOMPARE(result.status, status);
        QCOMPARE(decoder.calls, calls);
        QCOMPARE(result.summary(), summary);
        // With nothing written, the report has no CV lines.
        QVERIFY(result.report.cvs.isEmpty());
    }

    void configurationChange_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("setBits");
        QTest::addColumn<int>("clearBits");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("after");

        // changeConfiguration ORs in the set bits and masks out the clear bits of the CV 29 value
        // it read: 0x26 | 0x01 = 0x27 (39), and 0x2E | 0x08 = 0x2E, then & ~0x02 = 0x2C (44).
        QTest::newRow("reverse") << 0x26 << 0x01 << 0x00 << QStringList{"R29", "W29=39", "R29"}
                                 << 0x27;
        QTest::newRow("14 steps, RailCom")
            << 0x2E << 0x08 << 0x02 << QStringList{"R29", "W29=44", "R29"} << 0x2C;
        // When the result equals the value read, no write or read back happens.
        QTest::newRow("already so") << 0x27 << 0x01 << 0x00 << QStringList{"R29"} << 0x27;
    }

    void configurationChange()
    {
        QFETCH(int, before);
        QFETCH(int, setBits);
        QFETCH(int, clearBits);
        QFETCH(QStringList, calls);
        QFETCH(int, after);

        ScriptedDecoder decoder = usualDecoder(quint8(before));
        const ProgrammingResult result =
            changeConfiguration(decoder, {quint8(setBits), quint8(clearBits)});
        QVERIFY(result.isOk());
        QCOMPARE(decoder.calls, calls);
        QCOMPARE(int(decoder.cvs.value(29)), after);
    }

    void configurationChangeOnAReadOnlyCv29()
    {
        ScriptedDecoder decoder = usualDecoder(0x06);
        decoder.readOnly = {29};
        // The read-only CV 29 takes the write of 0x06 | 0x01 = 7 but reads back 6, which fails the
        // change.
        const ProgrammingResult result = changeConfiguration(decoder, {0x01, 0x00});
        QCOMPARE(result.status, Status::WriteFailed);
        QCOMPARE(result.report.lines(), QStringList{"CV 29: 7 written, reads back 6"});
    }
};

QTEST_GUILESS_MAIN(TestAddressPlan)
#include "tst_addressplan.moc"
