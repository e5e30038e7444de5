#pragma once

#include <QString>
#include <QTextStream>

#include <optional>

// A yes/no question put to the user on the terminal. Without a terminal nobody can answer.
class CliQuestion
{
public:
    explicit CliQuestion(QTextStream &err) : m_err(err) {}

    // The terminal's input, or nullptr when nobody is there to answer.
    void setAnswers(QTextStream *answers) { m_answers = answers; }
    bool canAsk() const { return m_answers != nullptr; }
    // Yes only for "y" or "yes"; nothing when nobody can answer.
    std::optional<bool> ask(const QString &text);

private:
    QTextStream &m_err;
    QTextStream *m_answers = nullptr;
};
