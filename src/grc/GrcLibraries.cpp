/*
 * Finds library files under the program folders, loads each one, and keeps the libraries that
 * parse, in load order. A file that fails is logged, reported in the returned list, and dropped,
 * and the files after it are still loaded.
 */
#include "GrcLibraries.h"

#include "GrcLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList GrcLibraries::loadAll(const QStringList &filePaths)
{
    QStringList errors;
    for (const QString &path : filePaths) {
        auto library = std::make_unique<GrcLibrary>();
        // The library is built fresh for each file, so a failed load is discarded with its object.
        if (const auto error = library->loadFromFile(path)) {
            const QString message = QStringLiteral("The signal library %1 was not loaded: %2.")
                                        .arg(QDir::toNativeSeparators(path), *error);
            qCWarning(lcGrc).noquote() << message;
            errors << message;
            continue;
        }
        // The name is set only once the load has succeeded. findLibrary returns the first match,
        // so a later file with the same name is never found.
        library->name = grcLibraryName(path);
        qCDebug(lcGrc) << "loaded" << path << "with" << library->size() << "items";
        m_libraries.push_back(std::move(library));
    }
    return errors;
}

QStringList GrcLibraries::names() const
{
    QStringList result;
    for (const auto &library : m_libraries)
        result << library->name;
    return result;
}

GrcLibrary *GrcLibraries::findLibrary(const QString &name) const
{
    for (const auto &library : m_libraries) {
        if (library->name == name)
            return library.get();
    }
    return nullptr;
}

QString grcLibraryName(const QString &filePath)
{
    const QString fileName = QFileInfo(filePath).fileName();
    // Any last four characters are cut, so "Signals.dat" gives "Signals", while a four-character
    // name such as "x.da" stays whole.
    return fileName.size() > 4 ? fileName.chopped(4) : fileName;
}

QStringList findLibraryFiles(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        // Only the "Data" subfolder is searched; a folder without one contributes no files.
        const QDir dataDir(QDir(folder).filePath(QStringLiteral("Data")));
        const QFileInfoList entries = dataDir.entryInfoList({QStringLiteral("*.dat")}, QDir::Files,
                                                            QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &entry : entries)
            files << entry.absoluteFilePath();
    }
    return files;
}

QStringList defaultLibraryFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
    const QString installed = QStringLiteral(ZUB_INSTALLED_DATA_DIR);
    // Canonical paths are compared, so the same folder reached through a link is not listed twice.
    if (QFileInfo(installed).canonicalFilePath() != QFileInfo(folders.front()).canonicalFilePath())
        folders << installed;
    return folders;
}

QStringList loadLibrariesBelow(GrcLibraries &libraries, const QStringList &folders)
{
    return libraries.loadAll(findLibraryFiles(folders));
}
