#pragma once

#include "DecoderCvs.h"

#include <QList>
#include <QString>

class Manufacturers;

// A CV whose value on the decoder is not the one of the file or table compared with.
struct CvDifference
{
    int cv = 0;
    quint8 reference = 0;
    quint8 decoder = 0;
    // For the identity CVs, what the difference means: "Address: 3 (short) → 4711 (long)".
    QString words;

    bool operator==(const CvDifference &) const = default;
};

// The CVs that both hold and that differ, in CV order. A CV only one side has is not compared.
QList<CvDifference> compareCvs(const CvValues &decoder, const CvValues &reference,
                               const Manufacturers &manufacturers);
