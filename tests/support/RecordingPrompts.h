/*
 * Stands in for the user in tests. It records each message, question and file dialog it receives,
 * and answers them from deques filled in beforehand, front first. When a deque runs empty, it
 * falls back to a fixed answer.
 */
#pragma once

#include "UserPrompts.h"

#include <QStringList>

#include <deque>

// Records every text shown and answers questions and file dialogs from a script.
class RecordingPrompts final : public UserPrompts
{
public:
    void message(const QString &text, const QString &detail = {}) override
    {
        messages << text;
        details << detail;
    }
    bool messageOffering(const QString &text, const QString &detail, const QString &action) override
    {
        // Goes through message(), so the offered text also lands in messages and details.
        message(text, detail);
        offeredActions << action;
        if (actionAnswers.empty())
            return false;
        const bool taken = actionAnswers.front();
        actionAnswers.pop_front();
        return taken;
    }
    bool askYesNo(const QString &text) override
    {
        questions << text;
        // When no scripted answer is left, the question gets defaultAnswer, which starts as true.
        if (answers.empty())
            return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString openFileName(const QString &filter, const QString &dir) override
    {
        fileFilters << filter;
        // An empty dir records whatever setOpenDialogDir stored last.
        fileDirs << (dir.isEmpty() ? openDialogDir : dir);
        const QString file = nextFile();
        // An empty answer leaves lastOpened at the previous file.
        if (!file.isEmpty())
            lastOpened = file;
        return file;
    }
    // The second argument is ignored. The save dialog records dir as given and never touches
    // lastOpened.
    QString saveFileName(const QString &filter, const QString &, const QString &dir) override
    {
        fileFilters << filter;
        fileDirs << dir;
        return nextFile();
    }

    void setOpenDialogDir(const QString &dir) override { openDialogDir = dir; }
    QString lastOpenedFile() const override { return lastOpened; }

    QStringList messages;
    QStringList details;
    QStringList questions;
    // One entry per message that offered an action; its answer comes from actionAnswers (none
    // left: OK).
    QStringList offeredActions;
    std::deque<bool> actionAnswers;
    QStringList fileFilters;
    QStringList fileDirs;
    std::deque<bool> answers;
    bool defaultAnswer = true;
    std::deque<QString> fileAnswers;
    QString openDialogDir;
    QString lastOpened;

private:
    QString nextFile()
    {
        // With no file answers left, both dialogs return an empty name.
        if (fileAnswers.empty())
            return {};
        const QString file = fileAnswers.front();
        fileAnswers.pop_front();
        return file;
    }
};
