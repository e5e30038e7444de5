#include "ProgressLine.h"

#include "LinkClock.h"

void ProgressLine::begin(const QString &what)
{
    m_what = what;
    m_startMs = m_clock.nowMs();
}

void ProgressLine::advance(int position, int total, const QString &current)
{
    if (m_quiet)
        return;
    QString text = QStringLiteral("%1 %2 of %3").arg(m_what).arg(position).arg(total);
    if (!current.isEmpty())
        text += QStringLiteral(", ") + current;
    if (position > 1) {
        const qint64 spentMs = m_clock.nowMs() - m_startMs;
        // The time spent on the position - 1 items done is scaled to the items left, counting the
        // current one: 10 s at position 3 of 10 gives 10000 × 8 / 2 / 1000 = 40, shown as "0:40
        // left". Position 1 has no estimate yet.
        const qint64 leftS = spentMs * (total - position + 1) / (position - 1) / 1000;
        text +=
            QStringLiteral(", %1:%2 left").arg(leftS / 60).arg(leftS % 60, 2, 10, QLatin1Char('0'));
    }
    if (m_terminal) {
        // ESC [K clears whatever is left of an older, longer line.
        m_err << '\r' << text << "\x1b[K";
        m_lineOpen = true;
    } else {
        m_err << text << '\n';
    }
    m_err.flush();
}

void ProgressLine::finish()
{
    if (m_lineOpen)
        m_err << '\n';
    m_lineOpen = false;
    m_err.flush();
}
