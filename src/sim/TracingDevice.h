#pragma once

#include "WireDevice.h"
#include "WireEvent.h"

// The device's side of a wire trace: passes everything to the device it wraps and tells the
// listener of each byte the device received from the program ("in") and sent to it ("out"),
// the mirror of the program's own trace.
class TracingDevice final : public WireDevice
{
public:
    TracingDevice(WireDevice &inner, WireListener &listener) : m_inner(inner), m_listener(listener)
    {}

    void receive(const QByteArray &bytes, qint64 nowMs) override;
    std::optional<qint64> nextReplyDueMs() const override { return m_inner.nextReplyDueMs(); }
    std::optional<quint8> takeReply(qint64 nowMs) override;
    void discardRepliesDueBy(qint64 nowMs) override { m_inner.discardRepliesDueBy(nowMs); }
    void setLineBaud(int baud) override { m_inner.setLineBaud(baud); }
    bool disappeared() const override { return m_inner.disappeared(); }

private:
    WireDevice &m_inner;
    WireListener &m_listener;
};
