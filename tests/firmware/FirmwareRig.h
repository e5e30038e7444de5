#pragma once

#include "CodedFile.h"
#include "CvOperations.h"
#include "DecoderWrite.h"
#include "EmulatorRig.h"
#include "HexRecords.h"
#include "MemoryLog.h"
#include "ProgrammerUpdate.h"

#include <QStringList>

// The firmware operations against the emulated Programmer with both flash bootloaders, on
// virtual time.
struct FirmwareRig : EmulatorRig
{

    // HEX lines carrying bytes from address on, 16 to a record, then the end record.
    static QStringList hexText(const QByteArray &bytes, int address = 0)
    {
        QStringList lines;
        for (int at = 0; at < bytes.size(); at += 16)
            lines << HexRecords::data(address + at, bytes.mid(at, 16));
        lines << HexRecords::endOfFile();
        return lines;
    }

    static CodedFile::Content programmerFirmware(const QByteArray &bytes, const QString &version)
    {
        CodedFile::Content content;
        content.modelName = QStringLiteral("00000000");
        content.firmwareVersion = version;
        content.text = hexText(bytes).join(QLatin1Char('\n')).toLatin1();
        return content;
    }

    MemoryLog firmwareLog;
    CvOperations &cvs = session.cvOperations();
    DecoderWrite decoderWrite{link, power, cvs, firmwareLog};
    ProgrammerUpdate programmerUpdate{link, firmwareLog};
};
