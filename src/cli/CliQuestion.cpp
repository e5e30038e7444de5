/*
 * Asks on stderr and reads one answer line from the terminal; only y or yes, in any case, counts
 * as yes.
 */
#include "CliQuestion.h"

std::optional<bool> CliQuestion::ask(const QString &text)
{
    if (!m_answers)
        return std::nullopt;
    m_err << text << " [y/N] ";
    m_err.flush();
    const QString answer = m_answers->readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}
