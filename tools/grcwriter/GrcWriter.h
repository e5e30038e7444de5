#pragma once

#include "GrcDescription.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Where one 32-bit count, length or position was written, so tests can damage exactly that field.
struct GrcFieldSpan
{
    QString name;
    qint64 offset = 0;
};

struct GrcEncodedLibrary
{
    QByteArray bytes;
    std::vector<GrcFieldSpan> fields;
};

// Encodes a library description as a GRCLIB file.
GrcEncodedLibrary encodeGrcLibrary(const GrcDescLibrary &library);
