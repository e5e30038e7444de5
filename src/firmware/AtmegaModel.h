#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One row of the microcontroller model table (TATmega): what the bootloader answers when asked
// who it is, and how its flash is paged.
struct AtmegaModel
{
    quint8 signatureByte1 = 0;
    QString chipName;
    quint8 signatureByte2 = 0;
    QString flashText;
    quint8 signatureByte3 = 0;
    int pageSize = 0;
    quint8 pageShift = 0;
    // Flash below the boot section: the only bytes a firmware file may fill. The boot section
    // holds the bootloader that does the writing.
    int applicationFlashBytes = 0;
};

namespace AtmegaModels {

const QList<AtmegaModel> &table();
// Both the decoder write and the Programmer update use this row; nothing changes it.
const AtmegaModel &current();

} // namespace AtmegaModels
