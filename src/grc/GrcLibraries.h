#pragma once

#include "GrcLibrary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// All loaded library files, in load order.
class GrcLibraries
{
public:
    GrcLibraries() = default;
    GrcLibraries(const GrcLibraries &) = delete;
    GrcLibraries &operator=(const GrcLibraries &) = delete;

    // Loads each file in order and appends the sound ones. A bad file is skipped; the result holds
    // one message per skipped file, naming it.
    QStringList loadAll(const QStringList &filePaths);

    qsizetype size() const { return qsizetype(m_libraries.size()); }
    bool isEmpty() const { return m_libraries.empty(); }
    GrcLibrary &at(qsizetype index) const { return *m_libraries.at(std::size_t(index)); }
    auto begin() const { return m_libraries.begin(); }
    auto end() const { return m_libraries.end(); }

    QStringList names() const;
    // The first library of that name, or none.
    GrcLibrary *findLibrary(const QString &name) const;
    void clear() { m_libraries.clear(); }

private:
    std::vector<std::unique_ptr<GrcLibrary>> m_libraries;
};

// The library name of a file: its name without folder and, when longer than four characters,
// without its last four (the ".dat").
QString grcLibraryName(const QString &filePath);

// Every "*.dat" file in the "Data" folder below each of the given folders, folder by folder,
// sorted by name within a folder.
QStringList findLibraryFiles(const QStringList &folders);

// The folder of the program, then the installed data folder when it is another one.
QStringList defaultLibraryFolders();

// Finds and loads every library file below the folders; returns the messages to show, one per file
// that could not be loaded.
QStringList loadLibrariesBelow(GrcLibraries &libraries, const QStringList &folders);
