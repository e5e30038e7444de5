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

QByteArray TracingDevice::takeRepliesDueBy(qint64 nowMs)
{
    const QByteArray due = m_inner.takeRepliesDueBy(nowMs);
    for (const char byte : due)
        m_listener.wireEvent({nowMs, WireEvent::Kind::Out, quint8(byte), {}});
    return due;
}
