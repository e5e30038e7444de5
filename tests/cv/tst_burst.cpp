/*
 * Exercises BurstWrite over the emulated Programmer on virtual time. It reads the decoder's maker
 * CV, logs a power-off and reset, and sends one four-byte record per checked CV row after the
 * bootloader opens, ending with two 0xFF bytes. Each test arms emulator faults, or an onPump hook
 * that runs as virtual time advances, then calls burstWriteRange. It then compares the bytes from
 * the first 'B' on, the CV and loco log lines, and the prompts. Both successful and failing paths
 * must hand the line back, with the poll active again and the link no longer busy.
 */
#include "BurstRows.h"
#include "CvFixture.h"

#include <QTest>

namespace {

// An own-make decoder with CVs 1 to 3 checked; CV 8 reads back maker.
struct BurstFixture : CvFixture
{
    // The maker goes into the emulated decoder's CV 8, which the burst reads for identity; 13 is
    // the value these tests treat as the own make. The poll is started so tests can check that the
    // burst restores it.
    explicit BurstFixture(int maker = 13)
    {
        emulator.decoder().setCv(8, quint8(maker));
        table.setCheckedRange(1, 3, true);
        table.setValue(1, "3");
        table.setValue(2, "44");
        table.setValue(3, "7");
        fields.setStartCvText("1");
        fields.setStopCvText("3");
        poll.start();
    }

    // What followed the power-off and reset the burst starts with.
    QByteArray bootloaderTraffic() const { return writtenFrom('B'); }
    // The decoder's bootloader was closed, not left by falling silent.
    bool closed() const
    {
        // Closed means out of the bootloader with the closing pair as the last bytes received.
        return !emulator.inBootloader() && bootloaderTraffic().endsWith(bytes({0xFF, 0xFF}));
    }
    // Counts every record the emulator received, refused ones included; onPump hooks use it to
    // time faults and cancels.
    qsizetype records() const { return emulator.burstRecords().size(); }
};

// Rows from a plain list, with no table or fields behind them; the identity answer is given.
class ListedRows final : public BurstRows
{
public:
    ListedRows(QList<BurstRow> rows, QString identity)
        : m_rows(std::move(rows)), m_identity(std::move(identity))
    {}

    bool begin() override { return true; }
    // Records which CV the burst asked about, for comparison with kIdentityCv, and answers with
    // the fixed text.
    QString readIdentity(int cv) override
    {
        identityCv = cv;
        return m_identity;
    }
    bool takeRows() override { return true; }
    // Hands out the rows in list order, one per call, then nullopt on every later call.
    std::optional<BurstRow> nextRow() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return m_rows.at(m_next++);
    }
    void finish() override { finished = true; }

    int identityCv = 0;
    bool finished = false;

private:
    QList<BurstRow> m_rows;
    QString m_identity;
    qsizetype m_next = 0;
};

} // namespace

// The burst write through the decoder's bootloader.
class BurstTest : public QObject
{
    Q_OBJECT

private slots:
    void record_data()
    {
        QTest::addColumn<int>("cv");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("record");

        // A record holds the CV as a zero-based index, high byte then low, then the value's low
        // byte, then the low byte of the sum of those three bytes. For CV 29, the index is 28 =
        // 0x1C, and 0x00 + 0x1C + 0x06 = 0x22.
        QTest::newRow("CV 29 value 6") << 29 << 6 << bytes({0x00, 0x1C, 0x06, 0x22});
        QTest::newRow("CV 1 goes as index 0") << 1 << 0 << bytes({0x00, 0x00, 0x00, 0x00});
        // CV 300 becomes index 299 = 0x012B; 0x01 + 0x2B + 0xFF = 0x12B, which keeps 0x2B. In the
        // next row, value 300 sends 0x2C.
        QTest::newRow("checksum wraps") << 300 << 255 << bytes({0x01, 0x2B, 0xFF, 0x2B});
        QTest::newRow("value keeps its low byte") << 2 << 300 << bytes({0x00, 0x01, 0x2C, 0x2D});
    }

    void record()
    {
        QFETCH(int, cv);
        QFETCH(int, value);
        QFETCH(QByteArray, record);
        QCOMPARE(BurstWrite::record(cv, value), record);
    }

    void writesTheCheckedRows()
    {
        BurstFixture f;
        // With row 2 unchecked, only CV 1 with value 3 and CV 3 with value 7 are sent; CV 3 is
        // index 2, giving a checksum of 0 + 2 + 7 = 9.
        f.table.setChecked(2, false);
        f.burst.burstWriteRange();

        // The traffic opens with 'C' then 0x00 0x08, which is CV 8 in two bytes, matching the
        // "Read CV 8" log line.
        QCOMPARE(f.written().left(4), QByteArray("C\x00\x08", 3) + 'F');
        QCOMPARE(f.bootloaderTraffic(), QByteArray("B(") + bytes({0, 0, 3, 3}) +
                                            bytes({0, 2, 7, 9}) + bytes({0xFF, 0xFF}));
        QCOMPARE(f.cvLog.lines, (QStringList{"Read CV 8", "Done", "Wait For Device", "CV 1 Val:3",
                                             "CV 3 Val:7", "Write DONE !!!"}));
        QCOMPARE(f.locoLog.lines, (QStringList{"POWER OFF", "RESET uC"}));
        QVERIFY(f.closed());
        QVERIFY(f.poll.isActive());
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(!f.batch.isRunning());
        QVERIFY(f.prompts.messages.isEmpty());
    }

    // Records carry the CV number each row shows, in CV order, whatever the rows' order.
    void writesByTheCvNumberShown()
    {
        BurstFixture f;
        // These rows are out of CV order and include an unchecked CV 8, a non-number and CV 1
        // twice. Only one record goes out for CV 1, carrying 3 from the first of those rows, and
        // it precedes CV 29.
        f.table.replaceRows({{"29", true, "Configuration", "6"},
                             {"8", false, "Maker", "13"},
                             {"x", true, "", "9"},
                             {"1", true, "Address", "3"},
                             {"1", true, "Second address", "4"}});
        f.fields.setStopCvText("29");
        f.burst.burstWriteRange();

        QCOMPARE(f.bootloaderTraffic(), QByteArray("B(") + bytes({0, 0, 3, 3}) +
                                            bytes({0, 0x1C, 6, 0x22}) + bytes({0xFF, 0xFF}));
        QVERIFY(f.cvLog.lines.contains("CV 1 Val:3"));
        QVERIFY(f.cvLog.lines.contains("CV 29 Val:6"));
        QVERIFY(f.cvLog.lines.contains("CV Number \"x\" skipped: not a number from 1 to 65535"));
    }

    // The poll must stay away from the line for the whole exchange.
    void holdsTheLinkThroughout()
    {
        BurstFixture f;
        bool pollWasActive = false;
        // onPump runs whenever virtual time passes, so it sees the poll state at every wait of the
        // exchange.
        f.clock.onPump = [&] { pollWasActive |= f.poll.isActive(); };
        f.burst.burstWriteRange();
        QVERIFY(!pollWasActive);
        QVERIFY(f.closed());
    }

    // CV 8 answering 13 lets the burst continue, while 145 stops it. When the read gets no reply,
    // the table's CV 8 text decides in the same way.
    void identity_data()
    {
        QTest::addColumn<int>("maker");
        QTest::addColumn<bool>("readAnswered");
        QTest::addColumn<QString>("tableValue");
        QTest::addColumn<bool>("goesOn");

        QTest::newRow("own make") << 13 << true << "0" << true;
        QTest::newRow("other make") << 145 << true << "13" << false;
        QTest::newRow("unanswered read uses the table") << 0 << false << "13" << true;
        QTest::newRow("unanswered read, other value") << 0 << false << "99" << false;
    }

    void identity()
    {
        QFETCH(int, maker);
        QFETCH(bool, readAnswered);
        QFETCH(QString, tableValue);
        QFETCH(bool, goesOn);

        BurstFixture f(maker);
        f.table.setValue(8, tableValue);
        if (!readAnswered)
            f.emulator.faults().unansweredCvReplies = 1;
        f.burst.burstWriteRange();

        QCOMPARE(f.written().contains('B'), goesOn);
        // A refusal sends no 'B' and prompts once.
        QCOMPARE(f.prompts.messages, goesOn ? QStringList() : QStringList{"Zub Device not found!"});
        QVERIFY(f.poll.isActive());
        QVERIFY(!f.link.isLinkBusy());
    }

    // Four openings that fail: 'B' is not acknowledged, the bootloader stays silent, the reply is
    // "?", or ")" arrives without the following "!". Only the first and third cases prompt. In
    // every case nothing follows the opening bytes, not even the closing pair.
    void openingFails_data()
    {
        QTest::addColumn<bool>("bootloaderAcknowledges");
        QTest::addColumn<bool>("prompts");
        QTest::addColumn<QByteArray>("openReply");
        QTest::addColumn<QByteArray>("traffic");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("no b") << false << true << QByteArray(")!") << QByteArray("B")
                              << QStringList{"Decoder bootloader did not answer"};
        QTest::newRow("no prompt")
            << true << false << QByteArray(")!") << QByteArray("B") << QStringList{};
        QTest::newRow("wrong decoder") << true << true << QByteArray("?") << QByteArray("B(")
                                       << QStringList{"Decoder don't match !!!"};
        QTest::newRow("no ready sign")
            << true << true << QByteArray(")") << QByteArray("B(") << QStringList{};
    }

    void openingFails()
    {
        QFETCH(bool, bootloaderAcknowledges);
        QFETCH(bool, prompts);
        QFETCH(QByteArray, openReply);
        QFETCH(QByteArray, traffic);
        QFETCH(QStringList, messages);

        BurstFixture f;
        if (!bootloaderAcknowledges)
            f.emulator.faults().unacknowledgedLetters = "B";
        f.emulator.decoderFlash().faults().silent = !prompts;
        f.emulator.faults().burstOpenReply = openReply;
        f.burst.burstWriteRange();

        QCOMPARE(f.bootloaderTraffic(), traffic);
        QCOMPARE(f.prompts.messages, messages);
        QVERIFY(f.poll.isActive());
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(!f.batch.isRunning());
    }

    void bootloaderWaitEndsAfterTenSeconds()
    {
        BurstFixture f;
        f.emulator.faults().unacknowledgedLetters = "B";
        f.burst.burstWriteRange();
        const qint64 sentAt = f.lastByteTime();
        // The wait for the bootloader gives up between 10 and 10.1 seconds of virtual time after
        // the last byte sent.
        QVERIFY(f.clock.nowMs() - sentAt >= 10000);
        QVERIFY(f.clock.nowMs() - sentAt < 10100);
    }

    void threeFailuresInARowEndTheBurst()
    {
        BurstFixture f;
        // Every record is refused, so the first one goes out three times; the burst then closes
        // and still logs completion.
        f.emulator.faults().refusedBurstRecords = 1000;
        f.burst.burstWriteRange();
        const QByteArray first = bytes({0, 0, 3, 3});
        QCOMPARE(f.bootloaderTraffic(),
                 QByteArray("B(") + first + first + first + bytes({0xFF, 0xFF}));
        QCOMPARE(f.cvLog.lines.count("Write NOT Done"), 3);
        QCOMPARE(f.cvLog.lines.last(), QStringLiteral("Write DONE !!!"));
    }

    void successResetsTheFailureCount()
    {
        BurstFixture f;
        // Every CV needs a second try: two failures never add up to three.
        f.emulator.faults().refusedBurstRecords = 1;
        qsizetype refusedAt = 0;
        // A new refusal is armed each time the record count first reaches an even number. Records
        // 1, 3 and 5 are refused and 2, 4 and 6 accepted, so the three CVs take six records
        // without three failures in a row.
        f.clock.onPump = [&] {
            if (f.records() % 2 == 0 && f.records() > refusedAt) {
                refusedAt = f.records();
                f.emulator.faults().refusedBurstRecords = 1;
            }
        };
        f.burst.burstWriteRange();
        QCOMPARE(f.records(), 6);
        QCOMPARE(f.cvLog.lines.count("Write NOT Done"), 3);
        QVERIFY(f.cvLog.lines.contains("CV 3 Val:7"));
    }

    void cancelStopsBetweenRecordsAndCloses()
    {
        BurstFixture f;
        // With a hundred checked rows, only the cancel can end the burst early.
        f.table.setCheckedRange(1, 100, true);
        f.fields.setStopCvText("100");
        f.clock.onPump = [&] {
            // The cancel lands after two records; the burst stops before a third and still sends
            // the closing pair.
            if (f.records() == 2)
                f.link.requestCancel();
        };
        f.burst.burstWriteRange();
        QCOMPARE(f.records(), 2);
        QVERIFY(f.closed());
        QCOMPARE(f.cvLog.lines.last(), QStringLiteral("Write DONE !!!"));
        QVERIFY(f.poll.isActive());
    }

    void uncheckedSingleRowSendsOpeningAndClosingOnly()
    {
        BurstFixture f;
        // CV 5 is not among the checked rows 1 to 3.
        f.fields.setStartCvText("5");
        f.fields.setStopCvText("5");
        f.burst.burstWriteRange();
        QCOMPARE(f.bootloaderTraffic(), QByteArray("B(") + bytes({0xFF, 0xFF}));
    }

    // The burst needs no CV page: any source of rows will do.
    void writesTheRowsItIsGiven_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QByteArray>("traffic");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("own make") << "13"
                                  << QByteArray("B(") + bytes({0, 4, 9, 13}) +
                                         bytes({1, 0x2B, 1, 0x2D}) + bytes({0xFF, 0xFF})
                                  << QStringList{};
        QTest::newRow("other make")
            << "145" << QByteArray() << QStringList{"Zub Device not found!"};
    }

    void writesTheRowsItIsGiven()
    {
        QFETCH(QString, identity);
        QFETCH(QByteArray, traffic);
        QFETCH(QStringList, messages);

        // A bare CvFixture has no table or fields; the listed rows are the only source.
        CvFixture f;
        // CV 5 becomes index 4, giving 0 + 4 + 9 = 13; CV 300 becomes 0x012B with value 1, giving
        // 0x01 + 0x2B + 0x01 = 0x2D.
        ListedRows rows({{5, 9, "5", "9"}, {300, 1, "300", "1"}}, identity);
        BurstWrite burst(f.link, f.power, f.poll, f.prompts, f.cvLog, rows);
        burst.burstWriteRange();

        QCOMPARE(rows.identityCv, BurstWrite::kIdentityCv);
        QCOMPARE(f.writtenFrom('B'), traffic);
        QCOMPARE(f.prompts.messages, messages);
        QVERIFY(rows.finished);
        QVERIFY(!f.link.isLinkBusy());
        if (messages.isEmpty()) {
            QCOMPARE(int(f.emulator.decoder().cv(5)), 9);
            QCOMPARE(int(f.emulator.decoder().cv(300)), 1);
            // There is no "Read CV 8" line because the row source answers the identity, not the
            // decoder.
            QCOMPARE(f.cvLog.lines, (QStringList{"Wait For Device", "CV 5 Val:9", "CV 300 Val:1",
                                                 "Write DONE !!!"}));
        }
    }

    // A record sent again after a refusal carries what the row showed when it was first sent,
    // whatever the user typed into the fields meanwhile.
    void retriesSendTheRowAsShown()
    {
        BurstFixture f;
        f.table.setChecked(2, false);
        f.table.setChecked(3, false);
        // Only CV 1 is sent, and its first try is refused. The value field changes to 99 between
        // that refusal and the retry.
        f.emulator.faults().refusedBurstRecords = 1;
        f.clock.onPump = [&] {
            if (f.records() == 1)
                f.fields.setValueText(QStringLiteral("99"));
        };
        f.burst.burstWriteRange();
        const QByteArray first = bytes({0, 0, 3, 3});
        // Both tries carry value 3, and the decoder ends with 3.
        QCOMPARE(f.bootloaderTraffic(), QByteArray("B(") + first + first + bytes({0xFF, 0xFF}));
        QCOMPARE(int(f.emulator.decoder().cv(1)), 3);
    }

    void reversedRangeSendsNothing()
    {
        BurstFixture f;
        // Start 4 over stop 3 is rejected before any byte reaches the Programmer.
        f.fields.setStartCvText("4");
        f.burst.burstWriteRange();
        QCOMPARE(f.prompts.messages, QStringList{"Stop CV smaller then Start CV!!!"});
        QVERIFY(f.written().isEmpty());
    }
};

// No widgets are built, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BurstTest)
#include "tst_burst.moc"
