/*
 * Turns trace text into TraceEntry values, all or nothing. The first line that is neither blank
 * nor a valid event discards every entry read so far and names its line number. parseLine() reads
 * the padded time and then either an out/in byte or one of the notes isNote() accepts. readFile()
 * reads through BoundedFile under the size cap and puts the path in front of any error.
 */
#include "TraceReader.h"

#include "BoundedFile.h"

#include <optional>

namespace {

// Enough for any session: more digits could overflow the time.
constexpr int kMaxTimeDigits = 15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly two hex digits are required, in either case. "3f" and "3F" both give 63.
std::optional<quint8> hexByte(QByteArrayView text)
{
    if (text.size() != 2)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        int digit = 0;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return quint8(value);
}

bool isNote(QByteArrayView text)
{
    // A note holding a control byte is refused. Past that, it must be "close", "read error", "open
    // " with some text (which also covers "open NAME failed: …"), or "baud " followed by one to
    // ten digits.
    for (const char c : text)
        if (quint8(c) < 0x20)
            return false;
    if (text == "close" || text == "read error")
        return true;
    if (text.startsWith("open ") && text.size() > 5)
        return true;
    if (!text.startsWith("baud ") || text.size() == 5 || text.size() > 5 + 10)
        return false;
    for (const char c : text.sliced(5))
        if (!isDigit(c))
            return false;
    return true;
}

std::optional<WireEvent> parseLine(QByteArrayView line)
{
    qsizetype at = 0;
    // The leading spaces are the right-justification padding of the time column.
    while (at < line.size() && line[at] == ' ')
        ++at;
    const qsizetype timeStart = at;
    while (at < line.size() && isDigit(line[at]))
        ++at;
    const qsizetype digits = at - timeStart;
    // The time must be followed by a space. At most 15 digits keeps toLongLong() below the qint64
    // limit.
    if (digits == 0 || digits > kMaxTimeDigits || at == line.size() || line[at] != ' ')
        return std::nullopt;
    WireEvent event;
    event.ms = line.sliced(timeStart, digits).toLongLong();
    const QByteArrayView rest = line.sliced(at + 1).trimmed();
    // The writer pads "in" with two spaces; slicing at 3 and trimming gives the hex "30" from "in
    // 30".
    if (rest.startsWith("out ") || rest.startsWith("in ")) {
        const bool out = rest.startsWith("out ");
        const std::optional<quint8> byte = hexByte(rest.sliced(out ? 4 : 3).trimmed());
        if (!byte)
            return std::nullopt;
        event.kind = out ? WireEvent::Kind::Out : WireEvent::Kind::In;
        event.byte = *byte;
        return event;
    }
    if (!isNote(rest))
        return std::nullopt;
    event.kind = WireEvent::Kind::Note;
    event.note = QString::fromUtf8(rest);
    return event;
}

} // namespace

namespace TraceReader {

TraceReadResult parse(QByteArrayView text)
{
    TraceReadResult result;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // A last line without a line feed is still read.
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // The counter advances for blank lines too, so reported numbers match the file's own
        // lines.
        ++lineNumber;
        // Lines ending in CRLF are accepted.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<WireEvent> event = parseLine(line);
        if (!event) {
            result.entries.clear();
            result.error = QStringLiteral("line %1 is not a trace line").arg(lineNumber);
            return result;
        }
        result.entries.append({*event, lineNumber});
    }
    return result;
}

TraceReadResult readFile(const QString &path)
{
    const BoundedFile::Result bytes = BoundedFile::read(path, kMaxFileBytes);
    if (const auto *refusal = std::get_if<BoundedFile::Refusal>(&bytes)) {
        if (refusal->failure == BoundedFile::Failure::TooLarge) {
            return {{},
                    QStringLiteral("the trace %1 is larger than %2 MiB")
                        .arg(path)
                        .arg(kMaxFileBytes / (1024 * 1024))};
        }
        return {{},
                QStringLiteral("cannot read the trace %1: %2")
                    .arg(path, BoundedFile::reason(*refusal, QStringLiteral("trace")))};
    }
    TraceReadResult result = parse(std::get<QByteArray>(bytes));
    if (!result.isOk())
        result.error = QStringLiteral("%1: %2").arg(path, result.error);
    return result;
}

} // namespace TraceReader
