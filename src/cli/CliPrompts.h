#pragma once

#include "UserPrompts.h"

#include <QStringList>
#include <QTextStream>

// The operations' message boxes as lines on stderr. Nobody is there to answer a question, so
// every question is answered no; every message shown means the operation was refused.
class CliPrompts final : public UserPrompts
{
public:
    explicit CliPrompts(QTextStream &err) : m_err(err) {}

    void message(const QString &text, const QString &detail = {}) override
    {
        m_messages.append(text);
        m_err << "zub: " << text << (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail)
              << Qt::endl;
    }
    bool askYesNo(const QString &text) override
    {
        message(text);
        return false;
    }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void setOpenDialogDir(const QString &) override {}
    QString lastOpenedFile() const override { return {}; }

    const QStringList &messages() const { return m_messages; }

private:
    QTextStream &m_err;
    QStringList m_messages;
};
