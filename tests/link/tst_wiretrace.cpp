/*
 * Tests the wire trace of a serial link. A tracing port passes each call through to the port it
 * wraps and reports opens, baud changes, bytes, read errors and closes to its listeners as events
 * timed by the link clock. A file writer turns those events into text lines, and a reader parses
 * such lines back into events with their line numbers, refusing the whole text at its first bad
 * line. A decoder names each byte for someone watching the wire. The data-driven slots pair each
 * `_data` table with the test of the same name.
 */
#include "ByteMutator.h"
#include "ScriptedPort.h"
#include "TraceChecks.h"
#include "TraceFileWriter.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireDecoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Keeps every event it hears, in arrival order, so a test can compare the whole sequence at once.
struct RecordingListener final : WireListener
{
    void wireEvent(const WireEvent &event) override { events.append(event); }
    QList<WireEvent> events;
};

// Builds a byte sent to the device, with no text.
WireEvent out(qint64 ms, quint8 byte)
{
    return {ms, WireEvent::Kind::Out, byte, {}};
}
// Builds a byte received from the device, with no text.
WireEvent in(qint64 ms, quint8 byte)
{
    return {ms, WireEvent::Kind::In, byte, {}};
}
// Builds a note event; its byte is always 0, so notes compare equal by time and text alone.
WireEvent note(qint64 ms, const QString &text)
{
    return {ms, WireEvent::Kind::Note, 0, text};
}

// Drops the line numbers from a read, leaving only the events to compare with an expected list.
QList<WireEvent> eventsOf(const TraceReadResult &result)
{
    QList<WireEvent> events;
    for (const TraceEntry &entry : result.entries)
        events.append(entry.event);
    return events;
}

// The exact bytes the writer must produce for the events in writerWritesTheTraceFormat: times
// right-aligned in eight columns, "in" padded to the width of "out", and bytes as two lower-case
// hex digits. It is also a seed for the mutation test.
const QByteArray kSession = "       0 open /dev/ttyUSB0\n"
                            "       0 baud 9600\n"
                            "      12 out 43\n"
                            "      15 in  63\n"
                            "      15 out 00\n"
                            "      15 out 08\n"
                            "    1804 in  64\n"
                            "    2210 read error\n"
                            "    2250 close\n";

} // namespace

// Lets QList<WireEvent> be a column type in the data tables and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<WireEvent>)

class WireTraceTest : public QObject
{
    Q_OBJECT

private slots:
    // Every call through the port reaches the listeners once, timed by the link clock, and a
    // listener that left hears nothing more.
    void tracingPortReportsEveryEvent()
    {
        VirtualLinkClock clock;
        ScriptedPort scripted(clock);
        TracingPort port(scripted, clock);
        RecordingListener listener;
        port.addListener(&listener);
        // The listener is added twice, but the expected list holds each event once, so a second
        // add of the same listener adds nothing.
        port.addListener(&listener);

        // open returns an error only on failure, so an empty result means the port opened.
        QVERIFY(!port.open(QStringLiteral("SCRIPTED")));
        QVERIFY(port.setBaudRate(115200));
        clock.sleep(7);
        QVERIFY(port.write(QByteArray("C\x00\x08", 3)));
        // Queues the reply 5 ms ahead, so it arrives at 7 + 5 = 12, which is the time of the 'c'
        // event.
        scripted.reply("c", 5);
        QCOMPARE(port.readByte(10).status, SerialPort::ReadStatus::Byte);
        // The silent read waits its full 10 ms, moving the clock from 12 to 22, and produces no
        // event; that is why both the read error and the close are at 22.
        QCOMPARE(port.readByte(10).status, SerialPort::ReadStatus::Silence);
        scripted.failReads = true;
        QCOMPARE(port.readByte(10).status, SerialPort::ReadStatus::Error);
        port.close();
        port.removeListener(&listener);
        // After removeListener these calls still reach the scripted port, as writtenBytes shows,
        // but the listener records nothing more.
        QVERIFY(!port.open(QStringLiteral("SCRIPTED")));
        QVERIFY(port.write("V"));

        const QList<WireEvent> expected{note(0, "open SCRIPTED"),
                                        note(0, "baud 115200"),
                                        out(7, 'C'),
                                        out(7, 0x00),
                                        out(7, 0x08),
                                        in(12, 'c'),
                                        note(22, "read error"),
                                        note(22, "close")};
        QCOMPARE(listener.events, expected);
        QCOMPARE(scripted.writtenBytes(), QByteArray("C\x00\x08V", 4));
    }

    void failedOpenIsTraced()
    {
        VirtualLinkClock clock;
        ScriptedPort scripted(clock);
        // With an open error set, the traced note carries the error text after "failed:".
        scripted.openError = SerialPort::OpenError{QStringLiteral("Permission denied"), true};
        TracingPort port(scripted, clock);
        RecordingListener listener;
        port.addListener(&listener);
        QVERIFY(port.open(QStringLiteral("/dev/ttyUSB0")));
        QCOMPARE(listener.events,
                 QList<WireEvent>{note(0, "open /dev/ttyUSB0 failed: Permission denied")});
    }

    // The file holds exactly the lines users already have in their traces, and reads back.
    void writerWritesTheTraceFormat()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("wire.trace");
        TraceFileWriter writer;
        // The second argument is the start time, subtracted from each event's time: 1000 is
        // written as 0 and 1012 as 12.
        QVERIFY(!writer.open(path, 1000));
        const QList<WireEvent> events{note(1000, "open /dev/ttyUSB0"),
                                      note(1000, "baud 9600"),
                                      out(1012, 'C'),
                                      in(1015, 'c'),
                                      out(1015, 0x00),
                                      out(1015, 0x08),
                                      in(2804, 'd'),
                                      note(3210, "read error"),
                                      note(3250, "close")};
        for (const WireEvent &event : events)
            writer.wireEvent(event);
        // Each line is on disk as soon as it is written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read while the writer is still open, so this check needs each line to be on
        // disk already.
        QCOMPARE(file.readAll(), kSession);

        const TraceReadResult read = TraceReader::readFile(path);
        QVERIFY2(read.isOk(), qPrintable(read.error));
        QList<WireEvent> timedFromZero = events;
        for (WireEvent &event : timedFromZero)
            event.ms -= 1000;
        // Reading gives back the times as written, which are the event times minus the start time.
        QCOMPARE(eventsOf(read), timedFromZero);
        QCOMPARE(read.entries.at(2).line, 3);
    }

    void writerReportsAnUnwritableFile()
    {
        TraceFileWriter writer;
        const std::optional<QString> error = writer.open(QStringLiteral("/nonexistent/t"), 0);
        QVERIFY(error);
        QVERIFY(error->startsWith(QLatin1String("cannot write the trace /nonexistent/t")));
        // A failed open leaves the writer closed.
        QVERIFY(!writer.isOpen());
    }

    // A trace named like a file the program reads is refused before that file is touched.
    void writerRefusesAnotherFile_data()
    {
        // Each name is resolved below a fresh temporary folder in which the test also creates a
        // sub folder, a symbolic link and a hard link to the input file.
        QTest::addColumn<QString>("traceName"); // below the folder; "input" is the input file
        QTest::addColumn<bool>("refused");
        QTest::newRow("the same name") << "input.ccv" << true;
        QTest::newRow("through dot-dot") << "sub/../input.ccv" << true;
        // Refusing the dot-dot and link rows means the writer compares the files themselves, not
        // only their names.
        QTest::newRow("through a symbolic link") << "link.ccv" << true;
        QTest::newRow("through a hard link") << "hard.ccv" << true;
        QTest::newRow("another file") << "wire.trace" << false;
    }
    void writerRefusesAnotherFile()
    {
        QFETCH(QString, traceName);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString input = dir.filePath("input.ccv");
        const QByteArray content("29\r\n1\r\n\r\n6\r\n");
        {
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(QFile::link(input, dir.filePath("link.ccv")));
        // POSIX link makes a hard link and returns 0 on success. Qt has no call for it.
        QCOMPARE(::link(QFile::encodeName(input).constData(),
                        QFile::encodeName(dir.filePath("hard.ccv")).constData()),
                 0);
        TraceFileWriter writer;
        const QString trace = dir.filePath(traceName);
        const std::optional<QString> error =
            writer.open(trace, 0, {dir.filePath("other.hex"), QString(), input});
        QCOMPARE(bool(error), refused);
        QCOMPARE(writer.isOpen(), !refused);
        // A write after a refused open must not reach the input file; the checks below also hold
        // for the row that opens.
        writer.wireEvent(out(1, 'V'));
        QFile file(input);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        if (refused)
            QCOMPARE(*error, QStringLiteral("cannot write the trace %1: it is the same file as %2")
                                 .arg(trace, input));
    }

    // A trace that cannot be written (a full disk) says so instead of staying silently empty.
    void writerReportsAFullDisk()
    {
        // /dev/full accepts an open but fails every write with "no space left", so the error can
        // only appear on the first write.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        TraceFileWriter writer;
        QVERIFY(!writer.open(QStringLiteral("/dev/full"), 0));
        // No error is reported before anything has been written.
        QVERIFY(!writer.writeError());
        writer.wireEvent(out(1, 'V'));
        QVERIFY(writer.writeError());
        QVERIFY2(
            writer.writeError()->startsWith(QLatin1String("cannot write the trace /dev/full:")),
            qPrintable(*writer.writeError()));
        // A failed write also closes the writer.
        QVERIFY(!writer.isOpen());
        // Opening another trace starts afresh.
        QTemporaryDir dir;
        // A new open clears the earlier write error.
        QVERIFY(!writer.open(dir.filePath("wire.trace"), 0));
        writer.wireEvent(out(1, 'V'));
        QVERIFY(!writer.writeError());
    }

    // A line break in a port's error text must not produce a line the reader refuses.
    void notesStayOnOneLine()
    {
        // The second argument is the start time, 0 here. The line feed becomes a space and the
        // trailing carriage return leaves nothing behind.
        const QByteArray line = TraceFormat::line(note(5, "open X failed: first\nsecond\r"), 0);
        QCOMPARE(line, QByteArray("       5 open X failed: first second\n"));
        QVERIFY(TraceReader::parse(line).isOk());
    }

    void readerAccepts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<WireEvent>>("events");
        // Empty text is a valid trace with no events.
        QTest::newRow("empty") << QByteArray() << QList<WireEvent>{};
        QTest::newRow("CR LF and blank lines")
            << QByteArray("\r\n       1 out 56\r\n\r\n       2 in  30\r\n")
            << QList<WireEvent>{out(1, 'V'), in(2, '0')};
        QTest::newRow("no final line feed, upper-case hex, no padding")
            << QByteArray("3 out FF\n4 in 0A") << QList<WireEvent>{out(3, 0xFF), in(4, 0x0A)};
        // Nine digits are still accepted, while the sixteen-digit time in readerRefuses_data is
        // not, so the column width is no limit.
        QTest::newRow("time wider than its column")
            << QByteArray("123456789 close\n") << QList<WireEvent>{note(123456789, "close")};
        QTest::newRow("notes") << QByteArray("0 open SIM failed: no\n0 baud 115200\n")
                               << QList<WireEvent>{note(0, "open SIM failed: no"),
                                                   note(0, "baud 115200")};
    }
    void readerAccepts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<WireEvent>, events);
        const TraceReadResult result = TraceReader::parse(text);
        QVERIFY2(result.isOk(), qPrintable(result.error));
        QCOMPARE(eventsOf(result), events);
    }

    // Anything else is refused at its first bad line, so a replay never runs on half a trace.
    void readerRefuses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // Every message names the first bad line, counted from 1 with blank lines included.
        QTest::newRow("no time") << QByteArray("out 56\n") << "line 1 is not a trace line";
        QTest::newRow("negative time") << QByteArray("-5 out 56\n") << "line 1 is not a trace line";
        QTest::newRow("time too long")
            << QByteArray("1 close\n1234567890123456 out 56\n") << "line 2 is not a trace line";
        QTest::newRow("three hex digits")
            << QByteArray("1 out 56\n\n2 out 563\n") << "line 3 is not a trace line";
        // A byte needs exactly two hex digits, after the two spaces that follow "in".
        QTest::newRow("one hex digit") << QByteArray("1 in  5\n") << "line 1 is not a trace line";
        QTest::newRow("not hex") << QByteArray("1 in  zz\n") << "line 1 is not a trace line";
        QTest::newRow("two bytes") << QByteArray("1 out 56 57\n") << "line 1 is not a trace line";
        QTest::newRow("unknown word") << QByteArray("1 sent 56\n") << "line 1 is not a trace line";
        QTest::newRow("baud without number")
            << QByteArray("1 baud fast\n") << "line 1 is not a trace line";
        QTest::newRow("open without name")
            << QByteArray("1 open \n") << "line 1 is not a trace line";
        QTest::newRow("a CV file") << QByteArray("[CV]\n1=3\n") << "line 1 is not a trace line";
        QTest::newRow("time alone") << QByteArray("12\n") << "line 1 is not a trace line";
        QTest::newRow("control character in a note")
            << QByteArray("1 open a\rb\n") << "line 1 is not a trace line";
    }
    void readerRefuses()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const TraceReadResult result = TraceReader::parse(text);
        QCOMPARE(result.error, error);
        // A refused text yields no entries at all, not the lines before the bad one.
        QVERIFY(result.entries.isEmpty());
    }

    void readFileNamesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.trace");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1 out 56\nrubbish\n");
        file.close();
        // readFile puts the path and a colon in front of the parse error.
        QCOMPARE(TraceReader::readFile(path).error, path + ": line 2 is not a trace line");
        // A file that cannot be opened gets its own message, with the path after "cannot read the
        // trace".
        QVERIFY(TraceReader::readFile(dir.filePath("missing"))
                    .error.startsWith("cannot read the trace " + dir.filePath("missing")));
    }

    // Damaged traces are read or refused cleanly, and what is read survives a write and re-read.
    void mutatedTracesAreReadSoundly()
    {
        const QList<QByteArray> seeds{kSession,
                                      "0 open SIM failed: x\r\n\r\n99 in  0a\r\n7 out ff"};
        // The second argument holds the characters trace lines are made of: spaces, line ends,
        // digits, hex letters and the letters of the words, plus one byte outside those.
        ByteMutator mutator(20261213, QByteArrayLiteral(" \n\r\t0123456789abcdefABCDEFoutin\xff"));
        int read = 0;
        for (int round = 0; round < 20000; ++round) {
            // below(n) picks an index under n, so each round mutates one of the two seeds.
            const QByteArray bytes = mutator.mutate(seeds.at(mutator.below(seeds.size())));
            // On failure the mutated bytes are printed in hex so that the case can be repeated.
            QVERIFY2(TraceChecks::readSound(bytes), bytes.toHex().constData());
            read += TraceReader::parse(bytes).isOk() ? 1 : 0;
        }
        qInfo("%d of 20000 mutated traces were still traces", read);
        // At least one mutated text must still parse, so the sound checks are not only run on
        // refused input.
        QVERIFY(read > 0);
    }

    // A person watching the wire sees which command each letter is and which bytes are its
    // operands; reply bytes show as the characters they are.
    void decoderNamesTheBytes_data()
    {
        QTest::addColumn<QList<WireEvent>>("events");
        QTest::addColumn<QStringList>("descriptions");
        // The received 0x91 is not a printable character and is described as an empty string.
        QTest::newRow("CV read") << QList<WireEvent>{out(0, 'C'),  in(0, 'c'), out(0, 0x00),
                                                     out(0, 0x08), in(0, 'd'), in(0, 0x91)}
                                 << QStringList{"C CV Read",        "'c'", "C operand 1 of 2",
                                                "C operand 2 of 2", "'d'", ""};
        QTest::newRow("reply-only requests")
            << QList<WireEvent>{out(0, 'V'), in(0, '0'), out(0, 'I'), out(0, 'D')}
            << QStringList{"V Version", "'0'", "I Status", "D Power On"};
        // After 'S' the next two bytes are counted as its operands, even though they are the
        // letters 'C' and 'D'. Only the fourth byte is read as a command.
        QTest::newRow("operand that looks like a letter")
            << QList<WireEvent>{out(0, 'S'), out(0, 'C'), out(0, 'D'), out(0, 'F')}
            << QStringList{"S Speed, 128 steps", "S operand 1 of 2", "S operand 2 of 2",
                           "F Power Off"};
        QTest::newRow("unknown byte")
            << QList<WireEvent>{out(0, 'q'), out(0, 0x01)} << QStringList{"'q'", ""};
        // After 'B', every byte counts as bootloader data up to and including two 0xFF bytes in a
        // row. The 'V' after them is a command again.
        QTest::newRow("burst data until its end bytes")
            << QList<WireEvent>{out(0, 'B'),  out(0, '('),  out(0, 'C'),
                                out(0, 0xFF), out(0, 0xFF), out(0, 'V')}
            << QStringList{"B Bootloader",    "bootloader data", "bootloader data",
                           "bootloader data", "bootloader data", "V Version"};
        // After 'R', a change to 115200 baud makes each byte bootloader data until the baud
        // returns to 9600. Notes are described by their own text.
        QTest::newRow("the Programmer's bootloader speed")
            << QList<WireEvent>{out(0, 'R'), note(0, "baud 115200"), out(0, 'D'),
                                note(0, "baud 9600"), out(0, 'D')}
            << QStringList{"R Reset", "baud 115200", "bootloader data", "baud 9600", "D Power On"};
        // The close drops the 'W' command that was cut after its first operand, so 'I' after the
        // re-open is named as a command.
        QTest::newRow("a re-open forgets a cut command")
            << QList<WireEvent>{out(0, 'W'), out(0, 0x00), note(0, "close"), note(0, "open SIM"),
                                out(0, 'I')}
            << QStringList{"W CV Write", "W operand 1 of 3", "close", "open SIM", "I Status"};
    }
    void decoderNamesTheBytes()
    {
        QFETCH(QList<WireEvent>, events);
        QFETCH(QStringList, descriptions);
        WireDecoder decoder;
        QStringList described;
        for (const WireEvent &event : events)
            described.append(decoder.describe(event));
        QCOMPARE(described, descriptions);
    }
};

// Runs the tests with a core application only, since no widgets are used.
QTEST_GUILESS_MAIN(WireTraceTest)
#include "tst_wiretrace.moc"
