#pragma once

#include "CvChannel.h"
#include "DecoderCvs.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A decoder behind CvChannel for the plan tests: it keeps its CVs, ignores writes to read-only
// ones, answers a CV's reads or writes with a scripted status, and records each call ("R29",
// "W17=210").
class ScriptedDecoder final : public CvChannel
{
public:
    CvAnswer read(int cv) override
    {
        calls << QStringLiteral("R%1").arg(cv);
        if (const auto status = readStatus.constFind(cv); status != readStatus.constEnd())
            return {*status};
        return {CvAnswerStatus::Ok, cvs.value(cv)};
    }

    CvAnswer write(int cv, quint8 value) override
    {
        calls << QStringLiteral("W%1=%2").arg(cv).arg(value);
        if (const auto status = writeStatus.constFind(cv); status != writeStatus.constEnd())
            return {*status};
        if (!readOnly.contains(cv))
            cvs.insert(cv, value);
        return {CvAnswerStatus::Ok};
    }

    CvValues cvs;
    QSet<int> readOnly;
    QHash<int, CvAnswerStatus> readStatus;
    QHash<int, CvAnswerStatus> writeStatus;
    QStringList calls;
};
