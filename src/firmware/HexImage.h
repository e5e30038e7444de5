#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// The flat flash image built from Intel HEX text: every data byte at its address relative to the
// first data record, 0xFF wherever no record wrote.
struct FirmwareImage
{
    static constexpr int kSize = 65536;

    QByteArray bytes = QByteArray(kSize, char(0xFF));
    int length = 0;           // one past the highest byte written
    quint32 startAddress = 0; // full address of the first data record
};

namespace HexImage {

enum class Error { None, Format, Empty };

struct Result
{
    FirmwareImage image;
    Error error = Error::None;
    int errorLine = -1; // 0-based index of the line that stopped the parse
};

// Lines split at CR LF, LF or CR, as a text file is read; a final line break adds no line.
QStringList splitLines(QByteArrayView text);

// Parses until the first bad line; bytes placed by earlier lines stay in the image.
Result parse(const QStringList &lines);

} // namespace HexImage
