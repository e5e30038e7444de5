#pragma once

#include "UserPrompts.h"

#include <QString>

class QWidget;

// The real message boxes and file dialogs. The open-file dialog remembers the folder it starts
// in and the last file chosen, which the settings keep across runs.
class DialogPrompts final : public UserPrompts
{
public:
    explicit DialogPrompts(QWidget *parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text, const QString &detail = {}) override;
    bool askYesNo(const QString &text) override;
    QString openFileName(const QString &filter, const QString &dir) override;
    QString saveFileName(const QString &filter, const QString &defaultSuffix,
                         const QString &dir = {}) override;
    void setOpenDialogDir(const QString &dir) override { m_initialDir = dir; }
    QString lastOpenedFile() const override { return m_lastOpenedFile; }

private:
    QString startDir(const QString &requested) const;

    QWidget *m_parent;
    QString m_initialDir;
    QString m_lastOpenedFile;
};
