#pragma once

#include "WireEvent.h"

#include <QFile>

#include <optional>

// Writes every event it is told of to a trace file (see TraceFormat.h) as it happens, so the
// trace survives the program being killed in the middle of a session.
class TraceFileWriter final : public WireListener
{
public:
    // Starts a new file; times are written from originMs. Returns the error text on failure.
    std::optional<QString> open(const QString &path, qint64 originMs);
    bool isOpen() const { return m_file.isOpen(); }

    void wireEvent(const WireEvent &event) override;

private:
    QFile m_file;
    qint64 m_originMs = 0;
};
