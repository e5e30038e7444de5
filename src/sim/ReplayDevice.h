#pragma once

#include "TraceReader.h"
#include "WireDevice.h"

#include <QList>

#include <deque>
#include <functional>
#include <optional>

// A device that answers as the one in a wire trace did: each byte the program sends must be the
// trace's next "out" byte, and once it is, the "in" bytes that followed it in the trace are sent
// back (at once, or as long after it as in the trace when timed). The first byte that differs
// is reported and the device goes silent for good: the program must see a dead device, never
// answers that belong to another conversation.
class ReplayDevice final : public WireDevice
{
public:
    struct Mismatch
    {
        // 1 for the first byte the program sent.
        qint64 position = 0;
        // The trace line of the byte expected; 0 when the trace had no more bytes.
        int line = 0;
        std::optional<quint8> expected;
        quint8 received = 0;

        QString text() const;
    };

    ReplayDevice(const QList<TraceEntry> &trace, bool timed);

    // Called once, on the first byte that differs from the trace.
    void setMismatchHandler(std::function<void(const Mismatch &)> handler);
    const std::optional<Mismatch> &mismatch() const { return m_mismatch; }
    // Every byte of the trace was heard or sent.
    bool isFinished() const;

    void receive(const QByteArray &bytes, qint64 nowMs) override;
    std::optional<qint64> nextReplyDueMs() const override;
    std::optional<quint8> takeReply(qint64 nowMs) override;
    void discardRepliesDueBy(qint64 nowMs) override;
    // A pseudo-terminal has no speed and the trace's own baud lines say what the program did.
    void setLineBaud(int) override {}
    bool disappeared() const override { return false; }

private:
    struct Step
    {
        bool fromProgram = false;
        quint8 byte = 0;
        qint64 ms = 0;
        int line = 0;
    };
    struct Reply
    {
        qint64 dueMs = 0;
        quint8 byte = 0;
    };

    void receiveByte(quint8 byte, qint64 nowMs);
    // Queues the device's bytes that follow in the trace, timed from a step heard at nowMs.
    void queueReplies(qint64 fromTraceMs, qint64 nowMs);
    void fail(const Mismatch &mismatch);

    QList<Step> m_steps;
    qsizetype m_next = 0;
    qint64 m_received = 0;
    bool m_timed = false;
    std::deque<Reply> m_replies;
    std::optional<Mismatch> m_mismatch;
    std::function<void(const Mismatch &)> m_onMismatch;
};
