/*
 * Checks range read, range write and burst write over the table's checked rows, driven through
 * CvFixture's emulated Programmer and virtual clock. Each test sets rows, Start and Stop CV and
 * mode on the fixture, runs one range call, then checks the bytes from f.written(), the table
 * values, the prompts and the CV log. As the expected bytes show, a read is "C" with the CV in two
 * bytes, high byte first. A programming-track write is "W", the CV and the value, followed by "F"
 * and "D". Only checked rows whose shown number lies within Start..Stop are sent, in rising CV
 * order.
 */
#include "CvFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// QByteArray::count returns qsizetype; the cast lets QCOMPARE match it against int expectations.
int count(const QByteArray &bytes, char letter)
{
    return int(bytes.count(letter));
}

// The decoder holds twice its number in each of the CVs the tests read.
void doubleEachCv(CvFixture &f)
{
    // Covers CV 29, which the reordered tables use; the largest value, 58, fits in a byte.
    for (int cv = 1; cv <= 29; ++cv)
        f.emulator.decoder().setCv(cv, quint8(cv * 2));
}

} // namespace

// Range read and write over the checked rows, with their retries, refusals and Cancel.
class CvRangeTest : public QObject
{
    Q_OBJECT

private slots:
    void attemptsPerCvWithAFailingDecoder_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("attempts");
        QTest::newRow("read") << true << 4;
        QTest::newRow("write") << false << 3;
    }

    // With every reply busy, each checked CV uses all its attempts. Only CVs 2 and 4 are checked
    // within 1..5, so a read must send 2 × 4 = 8 "C" commands, four with each CV.
    void attemptsPerCvWithAFailingDecoder()
    {
        QFETCH(bool, read);
        QFETCH(int, attempts);

        CvFixture f;
        f.emulator.faults().busyCvReplies = 1000;
        f.table.setChecked(2, true);
        f.table.setChecked(4, true);
        f.fields.setStartCvText("1");
        f.fields.setStopCvText("5");
        read ? f.range.readCvRange() : f.range.writeCvRange();

        const QByteArray wire = f.written();
        const char command = read ? 'C' : 'W';
        QCOMPARE(count(wire, command), 2 * attempts);
        QCOMPARE(wire.count(QByteArray(1, command) + QByteArray("\x00\x02", 2)), attempts);
        QCOMPARE(wire.count(QByteArray(1, command) + QByteArray("\x00\x04", 2)), attempts);
        QVERIFY(!f.batch.isRunning());
    }

    // Rows 3..5 are checked but Stop is 4, so only CVs 3 and 4 are read (two "C" commands) and CV
    // 5 keeps "0". Progress fires once for each CV read; the second signal must carry 2, 2 and 4.
    void successMovesOn()
    {
        CvFixture f;
        doubleEachCv(f);
        f.table.setCheckedRange(3, 5, true);
        f.fields.setStartCvText("1");
        f.fields.setStopCvText("4");
        QSignalSpy progress(&f.batch, &BatchControl::progress);
        f.range.readCvRange();

        QCOMPARE(count(f.written(), 'C'), 2);
        QCOMPARE(f.table.value(3), QStringLiteral("6"));
        QCOMPARE(f.table.value(4), QStringLiteral("8"));
        QCOMPARE(f.table.value(5), QStringLiteral("0"));
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(1), (QVariantList{2, 2, 4}));
    }

    // The table's text values become single bytes on the wire: "3" is 0x03 and "255" is 0xFF.
    void writeSendsTheTableValues()
    {
        CvFixture f;
        f.table.setCheckedRange(1, 2, true);
        f.table.setValue(1, "3");
        f.table.setValue(2, "255");
        f.fields.setStartCvText("1");
        f.fields.setStopCvText("2");
        f.range.writeCvRange();
        const QByteArray wire = f.written();
        QVERIFY(wire.contains(QByteArray("W\x00\x01\x03", 4)));
        QVERIFY(wire.contains(QByteArray("W\x00\x02\xFF", 4)));
    }

    // A value no CV can hold, from a loaded file or the table, stops the whole range before
    // anything is sent, rather than reaching the decoder as some other number.
    void valuesBeyondAByteRefuseTheWholeRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("burst");

        for (const bool burst : {false, true}) {
            const char *how = burst ? "burst" : "range";
            for (const char *value : {"256", "-1", "300", "+5", "1000"})
                QTest::addRow("%s %s", how, value) << QString::fromLatin1(value) << burst;
        }
    }

    // Every case must refuse before any byte is sent, with one prompt naming CV 2 and the text as
    // typed. "+5" is refused even though it could read as 5. Row 1's value must stay untouched.
    void valuesBeyondAByteRefuseTheWholeRange()
    {
        QFETCH(QString, value);
        QFETCH(bool, burst);

        CvFixture f;
        f.table.setCheckedRange(1, 3, true);
        f.table.setValue(1, "3");
        f.table.setValue(2, value);
        f.table.setValue(3, "7");
        f.fields.setStartCvText("1");
        f.fields.setStopCvText("3");
        // Both branches of the conditional must have the same type, so the burst call's result is
        // cast to void.
        burst ? void(f.burst.burstWriteRange()) : f.range.writeCvRange();
        QVERIFY(f.written().isEmpty());
        QCOMPARE(f.prompts.messages,
                 QStringList{QStringLiteral("CV 2: value \"%1\" is not a number from 0 to 255; "
                                            "nothing written")
                                 .arg(value)});
        QCOMPARE(f.table.value(1), QStringLiteral("3"));
        QVERIFY(!f.batch.isRunning());
        QVERIFY(!f.link.isLinkBusy());
    }

    // Rows are found by the number they show, not by their position.
    void rangesGoByTheCvNumberShown_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QByteArray>("wire");

        // Each write on the programming track ends with power off ("F") and reset ("D").
        QTest::newRow("write 1..2") << false << "2"
                                    << QByteArray("W\x00\x01\x03"
                                                  "FD",
                                                  6);
        // 0x1D is CV 29: though its row comes first in the table, it is sent after CV 1 with its
        // row value 6, since ranges go in rising CV order.
        QTest::newRow("write 1..29") << false << "29"
                                     << QByteArray("W\x00\x01\x03"
                                                   "FDW\x00\x1D\x06"
                                                   "FD",
                                                   12);
        QTest::newRow("read 1..2") << true << "2" << QByteArray("C\x00\x01", 3);
        QTest::newRow("read 1..29") << true << "29"
                                    << QByteArray("C\x00\x01"
                                                  "C\x00\x1D",
                                                  6);
    }

    void rangesGoByTheCvNumberShown()
    {
        QFETCH(bool, read);
        QFETCH(QString, stop);
        QFETCH(QByteArray, wire);

        // Rows show CVs 29 and 1 checked and CV 2 unchecked, so CV 2 is never sent and keeps "9",
        // while the read stores 29 × 2 = 58 only when Stop reaches 29.
        CvFixture f;
        doubleEachCv(f);
        f.table.replaceRows({{"29", true, "Configuration", "6"},
                             {"1", true, "Address", "3"},
                             {"2", false, "Start voltage", "9"}});
        f.fields.setStartCvText("1");
        f.fields.setStopCvText(stop);
        read ? f.range.readCvRange() : f.range.writeCvRange();

        QCOMPARE(f.written(), wire);
        if (read) {
            QCOMPARE(f.table.rows().at(0).value, stop == "29" ? QStringLiteral("58") : "6");
            QCOMPARE(f.table.rows().at(1).value, QStringLiteral("2"));
            QCOMPARE(f.table.rows().at(2).value, QStringLiteral("9"));
        }
    }

    // The default table shows row i as CV i + 1: its ranges send what they always did.
    void defaultTableSendsTheSameBytes()
    {
        // CV 3 is unchecked after the range is checked, so its value 1 never goes out; the wire
        // holds only CVs 2 and 4, each with its "F" and "D".
        CvFixture f;
        f.table.setCheckedRange(2, 4, true);
        f.table.setChecked(3, false);
        f.table.setValue(2, "7");
        f.table.setValue(4, "255");
        f.table.setValue(3, "1");
        f.fields.setStartCvText("1");
        f.fields.setStopCvText("1024");
        f.range.writeCvRange();
        QCOMPARE(f.written(), QByteArray("W\x00\x02\x07"
                                         "FDW\x00\x04\xFF"
                                         "FD",
                                         12));
    }

    void rowsWithoutACvNumberAreNeverSent()
    {
        CvFixture f;
        // Start 0 and Stop 70000 take in every number, so only the caption check keeps rows out.
        // Captions must be plain digits from 1 to 65535, so " 4" and "+4" are skipped. Only the
        // row showing "4" is written, with value 8, and each skipped caption gets its own log
        // line.
        f.table.replaceRows({{"abc", true, "", "5"},
                             {"0", true, "", "5"},
                             {"65536", true, "", "5"},
                             {" 4", true, "", "5"},
                             {"+4", true, "", "5"},
                             {"4", true, "", "8"}});
        f.fields.setStartCvText("0");
        f.fields.setStopCvText("70000");
        f.range.writeCvRange();
        QCOMPARE(f.written(), QByteArray("W\x00\x04\x08"
                                         "FD",
                                         6));
        for (const QString caption : {"abc", "0", "65536", " 4", "+4"}) {
            QVERIFY2(f.cvLog.lines.contains(
                         QStringLiteral("CV Number \"%1\" skipped: not a number from 1 to 65535")
                             .arg(caption)),
                     qPrintable(f.cvLog.lines.join('\n')));
        }
    }

    void onMainRangeWritesEveryCheckedCv()
    {
        CvFixture f;
        // On the main track each checked CV goes out as one six-byte "M" command, with no "F" or
        // "D" after it. The two writes must take at least 2000 ms of virtual time.
        f.fields.setProgrammingTrackMode(false);
        f.table.setCheckedRange(5, 6, true);
        f.fields.setStartCvText("5");
        f.fields.setStopCvText("6");
        const qint64 start = f.clock.nowMs();
        f.range.writeCvRange();
        QCOMPARE(f.written(), QByteArray("M\x00\x03\x00\x05\x00M\x00\x03\x00\x06\x00", 12));
        QVERIFY(f.clock.nowMs() - start >= 2000);
    }

    void onMainRangeReadIsRefusedForEveryAttempt()
    {
        CvFixture f;
        f.fields.setProgrammingTrackMode(false);
        f.table.setChecked(1, true);
        // A read on the main track is refused at each of its four attempts, with one prompt each,
        // and no byte goes out.
        f.range.readCvRange();
        QCOMPARE(f.prompts.messages,
                 QStringList(4, QStringLiteral("In POM mode CV Read not available")));
        QVERIFY(f.written().isEmpty());
    }

    void nothingIsSent_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("power");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("unchecked rows only") << "1"
                                             << "10" << true << false << QStringList{};
        QTest::newRow("rows beyond the table") << "1020"
                                               << "1100" << true << false << QStringList{};
        QTest::newRow("reversed") << "5"
                                  << "4" << true << false
                                  << QStringList{"Stop CV smaller then Start CV!!!"};
        QTest::newRow("power off") << "1"
                                   << "3" << false << false << QStringList{"First Enable DCC"};
        QTest::newRow("engine running") << "1"
                                        << "3" << true << true << QStringList{"Press STOP before"};
        QTest::newRow("not a number")
            << "1"
            << "" << true << false << QStringList{"'' is not a valid integer value"};
    }

    void nothingIsSent()
    {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(bool, power);
        QFETCH(bool, engine);
        QFETCH(QStringList, messages);

        // Each case runs once as a read and once as a write, each time with a fresh fixture.
        for (const bool read : {true, false}) {
            CvFixture f;
            f.table.setCheckedRange(1000, 1024, messages.isEmpty() && start == "1025");
            // Rows 1..3 are checked only when a prompt is expected, so each of those cases is
            // refused for its own stated cause and not because no row is checked.
            f.table.setCheckedRange(1, 3, !messages.isEmpty());
            f.status.trackPowerOn = power;
            f.status.engineRunning = engine;
            f.fields.setStartCvText(start);
            f.fields.setStopCvText(stop);
            read ? f.range.readCvRange() : f.range.writeCvRange();
            QVERIFY(f.written().isEmpty());
            QCOMPARE(f.prompts.messages, messages);
        }
    }

    void rowsWithoutANumberAreNotWritten()
    {
        // An empty value skips only that row, with a log line and no prompt, so CV 2 is still
        // written; the whole range is refused only when a value lies beyond a byte.
        CvFixture f;
        f.table.setCheckedRange(1, 2, true);
        f.table.setValue(1, QString());
        f.table.setValue(2, "5");
        f.fields.setStopCvText("2");
        f.range.writeCvRange();
        QCOMPARE(count(f.written(), 'W'), 1);
        QVERIFY(f.cvLog.lines.contains("CV 1 skipped: value is not a number"));
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void cancelStopsBetweenCvs()
    {
        CvFixture f;
        f.emulator.decoder().setCv(1, 42);
        f.table.setCheckedRange(1, 10, true);
        // Cancel is requested once the log holds two lines. The read of CV 1 still finishes and
        // stores 42, and no later CV is sent.
        f.clock.onPump = [&] {
            if (f.cvLog.lines.size() == 2)
                f.link.requestCancel();
        };
        f.range.readCvRange();
        // The CV under way finishes; none after it starts.
        QCOMPARE(count(f.written(), 'C'), 1);
        QCOMPARE(f.table.value(1), QStringLiteral("42"));
        QVERIFY(!f.batch.isRunning());
    }
};

QTEST_GUILESS_MAIN(CvRangeTest)
#include "tst_cvrange.moc"
