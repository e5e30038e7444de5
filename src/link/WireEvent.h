#pragma once

#include <QString>
#include <QtGlobal>

// One thing that happened on the serial line: a byte the program sent ("out") or received
// ("in"), or a note about the port itself (opened, closed, speed changed, read failed).
struct WireEvent
{
    enum class Kind { Out, In, Note };

    qint64 ms = 0;
    Kind kind = Kind::Out;
    quint8 byte = 0;
    // Notes only: "open NAME", "close", "baud N", "read error".
    QString note;

    bool isByte() const { return kind != Kind::Note; }
    bool operator==(const WireEvent &) const = default;
};

// Told of every wire event as it happens, on the thread that runs the link.
class WireListener
{
public:
    virtual ~WireListener() = default;
    virtual void wireEvent(const WireEvent &event) = 0;
};
