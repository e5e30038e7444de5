#pragma once

#include "GrcItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One library file: a family of signal models, named after its file.
class TGrcLibrary
{
public:
    TGrcLibrary() = default;
    TGrcLibrary(const TGrcLibrary &) = delete;
    TGrcLibrary &operator=(const TGrcLibrary &) = delete;

    QString FileName;
    QString Name;
    QDateTime LibraryStamp;
    qint32 HeaderValue = 0;

    // Reads the file whole; on failure returns why and leaves the library as it was.
    std::optional<QString> LoadFromFile(const QString &filePath);
    std::optional<QString> LoadFromBytes(const QByteArray &bytes);

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TGrcItem &at(qsizetype index) const { return *m_items.at(std::size_t(index)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The first item of that name, or none.
    TGrcItem *findItem(const QString &name) const;

private:
    std::vector<std::unique_ptr<TGrcItem>> m_items;
};
