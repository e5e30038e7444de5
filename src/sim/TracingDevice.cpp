/*
 * Reports each byte the program sent as an "in" event before passing the bytes on, all stamped
 * with the same time. A reply byte is reported as "out" only when the wrapped device actually
 * returns one, stamped with the time it was asked for.
 */
#include "TracingDevice.h"

void TracingDevice::receive(const QByteArray &bytes, qint64 nowMs)
{
    for (const char byte : bytes)
        m_listener.wireEvent({nowMs, WireEvent::Kind::In, quint8(byte), {}});
    m_inner.receive(bytes, nowMs);
}

std::optional<quint8> TracingDevice::takeReply(qint64 nowMs)
{
    const std::optional<quint8> byte = m_inner.takeReply(nowMs);
    if (byte)
        m_listener.wireEvent({nowMs, WireEvent::Kind::Out, *byte, {}});
    return byte;
}
