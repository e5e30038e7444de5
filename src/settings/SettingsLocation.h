#pragma once

#include <QString>

// Where a settings file lives: beside the program, or in the user's configuration folder when
// the program is installed or its folder is not writable. A file left beside the program is
// still read until the configuration folder has one of its own.
class SettingsLocation
{
public:
    SettingsLocation(QString programDir, QString configDir, bool programDirWritable);
    // Probes the program's folder and takes the platform's configuration folder.
    static SettingsLocation forProgram(const QString &programDir);
    // A folder the system installs programs into: nothing of one user belongs there, even when
    // that user is root and could write it.
    static bool isInstalledProgramDir(const QString &dir);

    QString readPath(const QString &fileName) const;
    QString writePath(const QString &fileName) const;

private:
    QString m_programDir;
    QString m_configDir;
    bool m_programDirWritable;
};

// Whether a file can be created in dir; tried for real, since permission bits do not tell
// the whole story (read-only mounts, access control lists).
bool isDirectoryWritable(const QString &dir);
