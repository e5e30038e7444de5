#pragma once

#include "BatchControl.h"
#include "BurstWrite.h"
#include "CvFields.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

#include <functional>

// A scripted Programmer for the CV commands: it acknowledges each command letter, takes the
// command's operand bytes (which may look like letters) and answers with the configured reply.
class ScriptedCvDevice
{
public:
    explicit ScriptedCvDevice(ScriptedPort &port) : m_port(port)
    {
        m_port.onWrite = [this](const QByteArray &bytes) {
            for (const char byte : bytes)
                take(quint8(byte));
        };
    }

    // Command letters acknowledged, with the delay of the acknowledgement.
    QByteArray acknowledged = "CWMDFRI";
    int ackDelayMs = 20;
    // Reply to the CV number of a read ('d', three bytes, value).
    std::function<QByteArray(int cv)> readReply = [](int) {
        return QByteArray("d\x01\x02\x03\x2A");
    };
    int readReplyDelayMs = 1600;
    QByteArray writeReply = "a";
    int writeReplyDelayMs = 400;

    // Burst bootloader answers.
    QByteArray bootloaderAck = "b";
    QByteArray prompt = ">";
    QByteArray openReply = ")!";
    // Answer to each record; the default accepts every one.
    std::function<QByteArray(const QByteArray &record)> recordReply = [](const QByteArray &) {
        return QByteArray("!");
    };

    QList<QByteArray> records;
    bool closed = false;

private:
    void take(quint8 byte)
    {
        if (m_inBurst) {
            takeBurstByte(byte);
            return;
        }
        if (m_operandsLeft > 0) {
            m_operands.append(char(byte));
            if (--m_operandsLeft == 0)
                finishCommand();
            return;
        }
        m_command = char(byte);
        m_operands.clear();
        if (m_command == 'B') {
            m_inBurst = true;
            m_port.reply(bootloaderAck, 20);
            m_port.reply(prompt, 500);
            return;
        }
        if (!acknowledged.contains(m_command))
            return;
        m_port.reply(QByteArray(1, char(m_command + ('a' - 'A'))), ackDelayMs);
        m_operandsLeft = m_command == 'C' ? 2 : m_command == 'W' ? 3 : m_command == 'M' ? 5 : 0;
    }

    void finishCommand()
    {
        if (m_command == 'C') {
            const int cv = quint8(m_operands.at(0)) * 256 + quint8(m_operands.at(1));
            m_port.reply(readReply(cv), readReplyDelayMs);
        } else if (m_command == 'W') {
            m_port.reply(writeReply, writeReplyDelayMs);
        }
    }

    void takeBurstByte(quint8 byte)
    {
        if (m_records.isEmpty() && byte == '(') {
            m_port.reply(openReply, 10);
            return;
        }
        m_records.append(char(byte));
        if (m_records == QByteArray("\xFF\xFF")) {
            closed = true;
            m_inBurst = false;
            m_records.clear();
            return;
        }
        if (m_records.size() == 4) {
            records << m_records;
            m_port.reply(recordReply(m_records), 30);
            m_records.clear();
        }
    }

    ScriptedPort &m_port;
    char m_command = 0;
    QByteArray m_operands;
    int m_operandsLeft = 0;
    bool m_inBurst = false;
    QByteArray m_records;
};

// The CV operations on a scripted Programmer, on virtual time, track power on.
struct CvFixture
{
    CvFixture()
    {
        link.openPort(QStringLiteral("SCRIPTED"));
        status.trackPowerOn = true;
    }

    // Bytes written from the first write of this letter on.
    QByteArray writtenFrom(char letter) const
    {
        const QByteArray all = port.writtenBytes();
        const qsizetype at = all.indexOf(letter);
        return at < 0 ? QByteArray() : all.mid(at);
    }

    VirtualLinkClock clock;
    ScriptedPort port{clock};
    ScriptedCvDevice device{port};
    RecordingPrompts prompts;
    ProgrammerLink link{port, clock};
    DeviceStatus status;
    MemoryLog locoLog;
    MemoryLog cvLog;
    TrackPower power{link, status};
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
    StatusPoll poll{link, status};
    CvTable table;
    CvFields fields;
    int locomotiveAddress = 3;
    int accessoryAddress = 5;
    CvOperations operations{link, status, power};
    CvSingleOperations single{
        operations, prompts,
        cvLog,      table,
        fields,     {[this] { return locomotiveAddress; }, [this] { return accessoryAddress; }}};
    BatchControl batch;
    CvRangeOperations range{link, status, prompts, cvLog, table, fields, single, batch};
    BurstWrite burst{link, power, poll, prompts, cvLog, table, fields, single, batch};
};
