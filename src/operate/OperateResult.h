#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class LineLog;
class UserPrompts;

// How a locomotive or accessory operation ended.
enum class OperateStatus {
    Acknowledged,
    NotAcknowledged,
    // Track power is off where the operation needs it on.
    PowerRequired,
    // The typed address cannot be sent.
    InvalidAddress,
};

// An operation's outcome, for the caller to show: nothing of it has been shown yet.
struct OperateResult
{
    OperateStatus status = OperateStatus::NotAcknowledged;
    // The command letter and every operand byte that went out, in order.
    QByteArray sent;
    // The lines for the page's log, in order.
    QStringList lines;
    // Why the operation was refused before anything was sent, in the user's words.
    QString refusal;

    bool isAcknowledged() const { return status == OperateStatus::Acknowledged; }
};

// Shows the outcome as the pages do: the log lines, then the refusal as a message.
void showOperateResult(const OperateResult &result, LineLog &log, UserPrompts &prompts);
