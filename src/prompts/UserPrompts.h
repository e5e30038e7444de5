#pragma once

#include <QString>

// Every message box and file dialog goes through here, so tests can record and answer them.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    virtual void message(const QString &text, const QString &detail = {}) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    // A message with a second way out beside OK, named by action: true when the user took it.
    // Where no one can answer, it is told like any message and nothing is taken.
    virtual bool messageOffering(const QString &text, const QString &detail, const QString &action)
    {
        Q_UNUSED(action);
        message(text, detail);
        return false;
    }
    // Empty result: the user cancelled.
    virtual QString openFileName(const QString &filter, const QString &dir) = 0;
    virtual QString saveFileName(const QString &filter, const QString &defaultSuffix,
                                 const QString &dir = {}) = 0;

    // The open-file dialog starts in this folder when the caller names none; the settings
    // remember the folder of the last file chosen in it.
    virtual void setOpenDialogDir(const QString &dir) = 0;
    virtual QString lastOpenedFile() const = 0;
};
