/*
 * Shows message boxes and file dialogs through one run() helper that tracks each dialog on screen.
 * This lets dismissAll() reject them and turn every later prompt into an immediate answer:
 * messages are logged to the zub.prompts category, questions are answered No and file choices come
 * back empty. The open dialog records the chosen file and its folder for the next start.
 */
#include "DialogPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

namespace {

Q_LOGGING_CATEGORY(lcPrompts, "zub.prompts", QtInfoMsg)

} // namespace

int DialogPrompts::run(QDialog &dialog)
{
    if (m_dismissing)
        return QDialog::Rejected;
    // Tracked by QPointer, so a dialog destroyed meanwhile becomes null in the list instead of
    // dangling.
    m_shown.append(&dialog);
    const int result = dialog.exec();
    m_shown.removeAll(&dialog);
    return result;
}

void DialogPrompts::dismissAll()
{
    // Set first and never cleared, so every later run() returns Rejected without showing anything.
    m_dismissing = true;
    for (const QPointer<QDialog> &dialog : std::as_const(m_shown)) {
        if (dialog)
            dialog->reject();
    }
}

void DialogPrompts::message(const QString &text, const QString &detail)
{
    if (m_dismissing) {
        qCInfo(lcPrompts).noquote() << text << detail;
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, m_parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    run(box);
}

bool DialogPrompts::messageOffering(const QString &text, const QString &detail,
                                    const QString &action)
{
    if (m_dismissing) {
        qCInfo(lcPrompts).noquote() << text << detail;
        return false;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, m_parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    QPushButton *actionButton = box.addButton(action, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    run(box);
    // Escape and the default both give Ok, so only a click on the extra button returns true.
    return box.clickedButton() == actionButton;
}

bool DialogPrompts::askYesNo(const QString &text)
{
    // There is no early return here: run() will not show the box, clickedButton() stays null and
    // the answer is No.
    if (m_dismissing)
        qCInfo(lcPrompts).noquote() << text << "(answered No)";
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    run(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

// An explicit folder wins, then the remembered one if it still exists as a folder, then the home
// folder.
QString DialogPrompts::startDir(const QString &requested) const
{
    if (!requested.isEmpty())
        return requested;
    // A folder saved on another system (such as "c:\") is no help here.
    if (QFileInfo(m_initialDir).isDir())
        return m_initialDir;
    return QDir::homePath();
}

QString DialogPrompts::openFileName(const QString &filter, const QString &dir)
{
    QFileDialog dialog(m_parent, {}, startDir(dir), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    // Only the open dialog updates the remembered file and folder; saveFileName leaves both as
    // they were.
    m_lastOpenedFile = chosen;
    m_initialDir = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString DialogPrompts::saveFileName(const QString &filter, const QString &defaultSuffix,
                                    const QString &dir)
{
    QFileDialog dialog(m_parent, {}, startDir(dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
