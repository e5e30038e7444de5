#include "TraceFormat.h"

namespace {

// A port name or an error text must not break the line apart or end in blanks the reader drops.
QByteArray noteText(const QString &note)
{
    QByteArray text = note.toUtf8();
    for (char &c : text)
        if (quint8(c) < 0x20)
            c = ' ';
    return text.trimmed();
}

} // namespace

namespace TraceFormat {

QByteArray line(const WireEvent &event, qint64 originMs)
{
    QByteArray text = QByteArray::number(event.ms - originMs).rightJustified(kTimeColumns);
    text += ' ';
    switch (event.kind) {
    case WireEvent::Kind::Out:
        text += "out " + QByteArray::number(event.byte, 16).rightJustified(2, '0');
        break;
    case WireEvent::Kind::In:
        text += "in  " + QByteArray::number(event.byte, 16).rightJustified(2, '0');
        break;
    case WireEvent::Kind::Note:
        text += noteText(event.note);
        break;
    }
    text += '\n';
    return text;
}

} // namespace TraceFormat
