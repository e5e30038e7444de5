/*
 * Loads one library from a file of bounded size or from bytes. The parsed items are handed to this
 * library, and each item's CV list is built.
 */
#include "GrcLibrary.h"

#include "BoundedFile.h"
#include "GrcFileParser.h"

std::optional<QString> GrcLibrary::loadFromFile(const QString &filePath)
{
    const BoundedFile::Result bytes = BoundedFile::read(filePath, kMaxFileBytes);
    if (const auto *refusal = std::get_if<BoundedFile::Refusal>(&bytes)) {
        // A missing file gets its own message; other refusals are worded by BoundedFile.
        if (refusal->failure == BoundedFile::Failure::Missing)
            return QStringLiteral("the file does not exist");
        return BoundedFile::reason(*refusal, QStringLiteral("signal library"));
    }
    if (const auto error = loadFromBytes(std::get<QByteArray>(bytes)))
        return error;
    // fileName is set only after a successful parse.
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
    // The items are appended after any items the library already holds.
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
