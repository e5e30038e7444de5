/*
 * A read-only, non-wrapping text view holding one log line per text block. It is capped at
 * kMaximumLines blocks, so the oldest lines drop out first.
 */
#include "PageLog.h"

#include <QTextBlock>

PageLog::PageLog(const QString &accessibleName, QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setMaximumBlockCount(kMaximumLines);
    setAccessibleName(accessibleName);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void PageLog::addLine(const QString &line)
{
    // Each call starts a new block; a line containing newlines becomes several lines.
    appendPlainText(line);
}

QStringList PageLog::lines() const
{
    QStringList result;
    // An empty document still has one empty block, so without this check an empty log would return
    // one empty line.
    if (document()->isEmpty())
        return result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}
