#pragma once

#include "GrcItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One library file: a family of signal models, named after its file.
class GrcLibrary
{
public:
    GrcLibrary() = default;
    GrcLibrary(const GrcLibrary &) = delete;
    GrcLibrary &operator=(const GrcLibrary &) = delete;

    QString fileName;
    QString name;
    QDateTime libraryStamp;
    qint32 headerValue = 0;

    // The libraries shipped are tens of KiB; a file far beyond that is damage, and reading it
    // whole would hold up the start.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Reads the file whole; on failure returns why and leaves the library as it was.
    std::optional<QString> loadFromFile(const QString &filePath);
    std::optional<QString> loadFromBytes(const QByteArray &bytes);

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    GrcItem &at(qsizetype index) const { return *m_items.at(std::size_t(index)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The first item of that name, or none.
    GrcItem *findItem(const QString &name) const;

private:
    std::vector<std::unique_ptr<GrcItem>> m_items;
};
