#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// Reads a file the user or the system hands us, whole, without ever blocking or running out of
// memory: only regular files are opened (a named pipe would block in open(), a device such as
// /dev/zero never ends, opening a serial port pulses its lines), and a file larger than the
// caller's limit is refused before a byte is read. Files that report no size (/proc) or grow
// while read are cut off one byte past the limit and refused the same way.
namespace BoundedFile {

enum class Failure {
    Missing,
    NotRegular,
    TooLarge,
    CannotOpen,
    CannotRead,
};

struct Refusal
{
    Failure failure = Failure::CannotOpen;
    // The system's words for Missing, CannotOpen and CannotRead; what the path names instead of
    // a file for NotRegular ("a directory", "a named pipe", "a device", "a socket").
    QString detail;
    qint64 limit = 0;
};

using Result = std::variant<QByteArray, Refusal>;

Result read(const QString &path, qint64 maxBytes);
// The same checks, but a larger file gives its first maxBytes instead of a refusal: for files
// whose start is all that matters (a lock file's pid, a process name).
Result readStart(const QString &path, qint64 maxBytes);

// A size as people read it: "1 MiB", "512 KiB", "300 bytes" (whole units only when exact).
QString sizeText(qint64 bytes);

// One clause for a message: "No such file or directory", "it is a named pipe, not a file",
// "it is larger than 4 MiB, more than any firmware file" (with what = "firmware file").
QString reason(const Refusal &refusal, const QString &what);

} // namespace BoundedFile
