#pragma once

#include "LinkRig.h"
#include "ScriptedPort.h"

#include <map>

// A scripted port whose device answers single-letter commands from a table.
class ScriptedLine
{
public:
    static constexpr char kPortName[] = "SCRIPTED";

    explicit ScriptedLine(LinkClock &clock) : port(clock)
    {
        port.onWrite = [this](const QByteArray &bytes) { answerCommand(bytes); };
    }

    // Every later write of the letter alone is answered with reply, delayMs after the write.
    void answer(char command, const QByteArray &reply, int delayMs = 0)
    {
        m_answers[command] = {reply, delayMs};
    }

    // Time of the first write of the letter alone; -1 when it was never written.
    qint64 writeTime(char command) const
    {
        for (const ScriptedPort::Written &w : port.writes()) {
            if (w.bytes == QByteArray(1, command))
                return w.atMs;
        }
        return -1;
    }

    QList<QByteArray> writtenChunks() const
    {
        QList<QByteArray> chunks;
        for (const ScriptedPort::Written &w : port.writes())
            chunks << w.bytes;
        return chunks;
    }

    ScriptedPort port;

private:
    struct Answer
    {
        QByteArray reply;
        int delayMs = 0;
    };

    void answerCommand(const QByteArray &bytes)
    {
        if (bytes.size() != 1)
            return;
        const auto it = m_answers.find(bytes.at(0));
        if (it != m_answers.end())
            port.reply(it->second.reply, it->second.delayMs);
    }

    std::map<char, Answer> m_answers;
};

// The link on a scripted port, on virtual time.
using ScriptedRig = LinkRig<ScriptedLine>;
