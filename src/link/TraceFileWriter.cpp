#include "TraceFileWriter.h"

#include "TraceFormat.h"

std::optional<QString> TraceFileWriter::open(const QString &path, qint64 originMs)
{
    m_file.close();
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
    m_file.write(TraceFormat::line(event, m_originMs));
    m_file.flush();
}
