/*
 * Decides where a settings file is read and written. forProgram probes once whether the program
 * folder may hold the file, and stores the answer with both folders. writePath follows that
 * answer. readPath also falls back to a file beside the program while the configuration folder has
 * none.
 */
#include "SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

SettingsLocation::SettingsLocation(QString programDir, QString configDir, bool programDirWritable)
    : m_programDir(std::move(programDir)), m_configDir(std::move(configDir)),
      m_programDirWritable(programDirWritable)
{}

SettingsLocation SettingsLocation::forProgram(const QString &programDir)
{
    // An installed program's folder counts as not writable even when the user could write it.
    return {programDir, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            !isInstalledProgramDir(programDir) && isDirectoryWritable(programDir)};
}

bool SettingsLocation::isInstalledProgramDir(const QString &dir)
{
    // Canonical paths, so /bin on a merged /usr and a trailing separator name the same folder.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // A folder that does not exist has no canonical path and is not treated as installed.
    if (canonical.isEmpty())
        return false;
    // ZUB_INSTALLED_BIN_DIR is defined at build time; each entry is compared by its own canonical
    // path.
    const QStringList systemDirs{QStringLiteral(ZUB_INSTALLED_BIN_DIR), QStringLiteral("/usr/bin"),
                                 QStringLiteral("/usr/local/bin"), QStringLiteral("/bin")};
    return std::any_of(systemDirs.cbegin(), systemDirs.cend(), [&canonical](const QString &system) {
        return QFileInfo(system).canonicalFilePath() == canonical;
    });
}

QString SettingsLocation::readPath(const QString &fileName) const
{
    const QString besideProgram = QDir(m_programDir).filePath(fileName);
    if (m_programDirWritable)
        return besideProgram;
    const QString inConfig = QDir(m_configDir).filePath(fileName);
    // For example, with ZubProgrammer.INI only beside the program, reads come from there until a
    // save has put one in the configuration folder.
    if (!QFileInfo::exists(inConfig) && QFileInfo::exists(besideProgram))
        return besideProgram;
    return inConfig;
}

QString SettingsLocation::writePath(const QString &fileName) const
{
    return QDir(m_programDirWritable ? m_programDir : m_configDir).filePath(fileName);
}

bool isDirectoryWritable(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    // The XXXXXX becomes unique characters, and the probe file is removed when it goes out of
    // scope.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("write-probe-XXXXXX")));
    return probe.open();
}
