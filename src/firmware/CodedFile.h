#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Coded firmware files (.cod) and the embedded image: a header naming the model and the firmware
// version, then Intel HEX text, the whole run through a running-key XOR.
namespace CodedFile {

constexpr quint16 kKey = 5829;
// A loaded file has a 23-byte header; the embedded image is read with 22, so its 23rd byte starts
// the text.
constexpr int kFileHeaderLength = 23;
constexpr int kEmbeddedHeaderLength = 22;

QByteArray decode(QByteArrayView coded);

// The key advances with the coded byte, so the inverse needs the byte it has just produced.
inline quint16 nextKey(quint16 key, quint8 codedByte)
{
    return quint16((quint32(key) + codedByte) * 18074u + 87476u);
}

struct Content
{
    QString header;
    QString modelName;       // header characters 5..12
    QString firmwareVersion; // header characters 18..22
    QByteArray text;         // the Intel HEX text after the header
};

// Splits decoded bytes; a stream shorter than the header gives what it holds.
Content split(const QByteArray &decoded, int headerLength);

} // namespace CodedFile
