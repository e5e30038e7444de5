#include "DialogPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

void DialogPrompts::message(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, m_parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.exec();
}

bool DialogPrompts::askYesNo(const QString &text)
{
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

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
    const QString chosen = QFileDialog::getOpenFileName(m_parent, {}, startDir(dir), filter);
    if (!chosen.isEmpty()) {
        m_lastOpenedFile = chosen;
        m_initialDir = QFileInfo(chosen).absolutePath();
    }
    return chosen;
}

QString DialogPrompts::saveFileName(const QString &filter, const QString &defaultSuffix,
                                    const QString &dir)
{
    QFileDialog dialog(m_parent, {}, startDir(dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
