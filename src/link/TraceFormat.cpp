#include "TraceFormat.h"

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
        // A port name or an error text must not break the line apart.
        text += event.note.toUtf8().replace('\n', ' ').replace('\r', ' ');
        break;
    }
    text += '\n';
    return text;
}

} // namespace TraceFormat
