#pragma once

#include <QString>
#include <QTextStream>

class LinkClock;

// Progress of a run over several CVs or pages on stderr: one live line rewritten in place on a
// terminal, plain lines otherwise, with n of m, the current item and the time left.
class ProgressLine
{
public:
    ProgressLine(QTextStream &err, LinkClock &clock, bool terminal, bool quiet)
        : m_err(err), m_clock(clock), m_terminal(terminal), m_quiet(quiet)
    {}

    void setQuiet(bool quiet) { m_quiet = quiet; }
    void begin(const QString &what);
    // current names the item under way ("CV 29"), or nothing.
    void advance(int position, int total, const QString &current = {});
    void finish();

private:
    QTextStream &m_err;
    LinkClock &m_clock;
    bool m_terminal;
    bool m_quiet;
    QString m_what;
    qint64 m_startMs = 0;
    bool m_lineOpen = false;
};
