#pragma once

#include "UserPrompts.h"

#include <QList>
#include <QPointer>
#include <QString>

class QDialog;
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
    bool messageOffering(const QString &text, const QString &detail,
                         const QString &action) override;
    QString openFileName(const QString &filter, const QString &dir) override;
    QString saveFileName(const QString &filter, const QString &defaultSuffix,
                         const QString &dir = {}) override;
    void setOpenDialogDir(const QString &dir) override { m_initialDir = dir; }
    QString lastOpenedFile() const override { return m_lastOpenedFile; }

    // Closes every box and dialog shown now and answers any later one at once (logging its
    // text), so a request to end the program is never held up by a question nobody sees.
    void dismissAll();
    bool isDismissing() const { return m_dismissing; }

private:
    QString startDir(const QString &requested) const;
    // Runs the dialog unless dismissing; false when it was not accepted.
    int run(QDialog &dialog);

    QWidget *m_parent;
    QString m_initialDir;
    QString m_lastOpenedFile;
    QList<QPointer<QDialog>> m_shown;
    bool m_dismissing = false;
};
