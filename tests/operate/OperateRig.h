#pragma once

#include "EmulatorRig.h"
#include "PageLog.h"

#include <QWidget>

// The emulator rig with the page log a page shows. A page that is given the log takes it over
// from the holder.
struct OperateRig : EmulatorRig
{
    OperateRig() { clock.processQtEvents = true; }

    // Track power switched on as the "Power On" button does, with its log lines dropped.
    void powerOn()
    {
        EmulatorRig::powerOn();
        log.clear();
    }

    QWidget logHolder;
    PageLog &log = *new PageLog(QStringLiteral("Log"), &logHolder);
};
