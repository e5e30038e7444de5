#pragma once

#include "WireEvent.h"

#include <QFile>
#include <QStringList>

#include <optional>

// Writes every event it is told of to a trace file (see TraceFormat.h) as it happens, so the
// trace survives the program being killed in the middle of a session.
class TraceFileWriter final : public WireListener
{
public:
    // Starts a new file; times are written from originMs. A path that is the same file as one
    // of otherFiles (the files the program reads or writes besides) is refused untouched.
    // Returns the error text on failure.
    std::optional<QString> open(const QString &path, qint64 originMs,
                                const QStringList &otherFiles = {});
    bool isOpen() const { return m_file.isOpen(); }
    // Why the trace stopped being written (a full disk, a lost drive); the file is closed then.
    const std::optional<QString> &writeError() const { return m_writeError; }

    void wireEvent(const WireEvent &event) override;

private:
    QFile m_file;
    qint64 m_originMs = 0;
    std::optional<QString> m_writeError;
};
