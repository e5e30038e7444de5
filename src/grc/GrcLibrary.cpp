#include "GrcLibrary.h"

#include "GrcFileParser.h"

#include <QFile>

#include <limits>

std::optional<QString> GrcLibrary::loadFromFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return QStringLiteral("the file does not exist");
    // The format stores its length as a signed 32-bit number: anything larger is not a library.
    if (file.size() > std::numeric_limits<qint32>::max())
        return QStringLiteral("the file is too large to be a signal library");
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.readAll();
    file.close();
    if (const auto error = loadFromBytes(bytes))
        return error;
    fileName = filePath;
    return std::nullopt;
}

std::optional<QString> GrcLibrary::loadFromBytes(const QByteArray &bytes)
{
    GrcLibraryContents contents;
    if (const auto error = parseGrcLibrary(bytes, this, contents))
        return error;
    libraryStamp = contents.libraryStamp;
    headerValue = contents.headerValue;
    for (auto &item : contents.items) {
        item->buildCvList();
        m_items.push_back(std::move(item));
    }
    return std::nullopt;
}

GrcItem *GrcLibrary::findItem(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name == name)
            return item.get();
    }
    return nullptr;
}
