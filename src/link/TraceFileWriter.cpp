/*
 * Appends one trace line for each wire event to a file that open() truncates, flushing after every
 * line. A failed write or flush records m_writeError and closes the file, so later events are
 * dropped until the next open().
 */
#include "TraceFileWriter.h"

#include "FileIdentity.h"
#include "TraceFormat.h"

std::optional<QString> TraceFileWriter::open(const QString &path, qint64 originMs,
                                             const QStringList &otherFiles)
{
    m_file.close();
    m_writeError.reset();
    // The clash is checked before setFileName() and the truncating open, so the other file is
    // never emptied.
    if (const std::optional<QString> other = FileIdentity::sameAsAny(path, otherFiles))
        return QStringLiteral("cannot write the trace %1: it is the same file as %2")
            .arg(path, *other);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write the trace %1: %2").arg(path, m_file.errorString());
    m_originMs = originMs;
    return std::nullopt;
}

void TraceFileWriter::wireEvent(const WireEvent &event)
{
    if (!m_file.isOpen())
        return;
    const QByteArray line = TraceFormat::line(event, m_originMs);
    // A full disk fails the flush, not the buffered write.
    if (m_file.write(line) == line.size() && m_file.flush())
        return;
    m_writeError = QStringLiteral("cannot write the trace %1: %2")
                       .arg(m_file.fileName(), m_file.errorString());
    m_file.close();
}
