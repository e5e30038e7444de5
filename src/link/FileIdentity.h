#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Whether two names reach the same file: through a symbolic link, a hard link, "..", or a
// relative and an absolute path. A program that writes one file while it reads another must
// not be given one file for both: opening the output empties the input.
namespace FileIdentity {

// Existing files are compared by device and inode; a name not there yet by the full path of
// the file it would create.
bool same(const QString &first, const QString &second);

// The first of others that is the same file as path; empty names are no file.
std::optional<QString> sameAsAny(const QString &path, const QStringList &others);

} // namespace FileIdentity
