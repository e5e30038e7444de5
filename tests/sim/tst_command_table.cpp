#include "EmulatorRig.h"
#include "WireDecoder.h"

#include <QTest>

// The emulated Programmer and the Wire view must frame every letter the program sends as the
// command table does, or a test against the emulator would pass on bytes a Programmer reads
// differently, and the Wire view would show operands as commands.
class CommandTableTest : public QObject
{
    Q_OBJECT

private slots:
    void emulatorTakesEveryCommandAsTheTableSays_data() { commands(); }

    void emulatorTakesEveryCommandAsTheTableSays()
    {
        QFETCH(int, index);
        const ProgrammerCommand &command = ProgrammerCommands::kCommandSet.at(index);
        EmulatorRig rig;
        rig.powerOn();
        const qsizetype before = rig.emulator.commands().size();

        const QByteArray operands = operandsFor(command);
        if (command.ack && command.waitTicks) {
            QVERIFY(rig.link.exchange(command, operands));
        } else {
            rig.link.send(command);
            WaitFor answer;
            answer.timeLimitMs = 500;
            if (command.ack)
                answer.letters.append(*command.ack);
            const WaitResult result = rig.link.wait(answer);
            QCOMPARE(result.sawLetter(), command.ack.has_value());
        }
        // The Programmer waits for nothing more: the next letter is a command of its own ('B'
        // hands the line to the bootloader instead).
        const bool bootloader = command.letter == ProgrammerCommands::kEnterBootloader.letter;
        rig.link.pauseMs(ProgrammerEmulator::kOperandTimeoutMs / 2);
        if (!bootloader)
            rig.link.exchange(ProgrammerCommands::kPowerOn);

        const QList<ProgrammerEmulator::Command> received = rig.commandsFrom(before);
        QCOMPARE(received.size(), bootloader ? 1 : 2);
        QCOMPARE(received.at(0).letter, command.letter);
        QCOMPARE(received.at(0).operands, operands);
        QVERIFY(received.at(0).complete);
        if (!bootloader)
            QCOMPARE(received.at(1).letter, ProgrammerCommands::kPowerOn.letter);
    }

    void wireViewNamesEveryCommandAndCountsItsOperands_data() { commands(); }

    void wireViewNamesEveryCommandAndCountsItsOperands()
    {
        QFETCH(int, index);
        const ProgrammerCommand &command = ProgrammerCommands::kCommandSet.at(index);
        WireDecoder decoder;
        const auto out = [&decoder](char byte) {
            WireEvent event;
            event.kind = WireEvent::Kind::Out;
            event.byte = quint8(byte);
            return decoder.describe(event);
        };

        const QString name = QString::fromLatin1(command.name.data(), command.name.size());
        QCOMPARE(out(command.letter), QString(QLatin1Char(command.letter)) + ' ' + name);
        const QByteArray operands = operandsFor(command);
        for (qsizetype i = 0; i < operands.size(); ++i) {
            QCOMPARE(out(operands.at(i)), QStringLiteral("%1 operand %2 of %3")
                                              .arg(QLatin1Char(command.letter))
                                              .arg(i + 1)
                                              .arg(command.operands));
        }
        // 'B' hands the line to the bootloader: only its end bytes give it back.
        if (command.letter == ProgrammerCommands::kEnterBootloader.letter)
            return;
        QCOMPARE(out('D'), QStringLiteral("D Power On"));
    }

    // A letter listed twice is one command to the Programmer; only the program's wait differs.
    void lettersListedTwiceFrameAlike()
    {
        for (const ProgrammerCommand &command : ProgrammerCommands::kCommandSet) {
            const std::optional<ProgrammerCommand> first = ProgrammerCommands::find(command.letter);
            QVERIFY(first);
            QCOMPARE(first->operands, command.operands);
        }
    }

private:
    // One row per letter the Programmer knows, under its first entry in the table.
    static void commands()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(ProgrammerCommands::kCommandSet.size()); ++i) {
            const ProgrammerCommand &command = ProgrammerCommands::kCommandSet.at(i);
            if (ProgrammerCommands::find(command.letter)->name != command.name)
                continue;
            QTest::newRow(QByteArray(1, command.letter).constData()) << i;
        }
    }

    // Operands that leave the emulator in command mode: CV 3, value 5, address 3.
    static QByteArray operandsFor(const ProgrammerCommand &command)
    {
        return QByteArrayLiteral("\x00\x03\x05\x00\x03").left(command.operands);
    }
};

QTEST_GUILESS_MAIN(CommandTableTest)
#include "tst_command_table.moc"
