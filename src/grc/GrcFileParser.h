#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class GrcItem;
class GrcLibrary;

// Everything a library file holds, read in one go so a failure leaves nothing half-built.
struct GrcLibraryContents
{
    QDateTime libraryStamp;
    qint32 headerValue = 0;
    std::vector<std::unique_ptr<GrcItem>> items;
};

// Parses a whole library file. Returns the reason, with its byte offset, when the bytes are not a
// sound library; the items are owned by `owner` (which may be null).
std::optional<QString> parseGrcLibrary(const QByteArray &bytes, const GrcLibrary *owner,
                                       GrcLibraryContents &contents);
