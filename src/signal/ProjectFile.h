#pragma once

#include "SignalLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <variant>

class GrcLibraries;

// What a signal project file (".spj") holds: the controller, the placed signals by family and item
// name, and the wiring of outputs 1..8.
struct ProjectContents
{
    struct SlotRecord
    {
        int slot = 0; // 0 = empty
        QString family;
        QString item;
        qint32 left = 0;
        qint32 top = 0;
    };
    struct WiringRecord
    {
        WireEntry output;
        WireEntry common1;
        WireEntry common2;
    };

    qint32 version = 1;
    qint32 outputs = 8;
    qint32 controllerLeft = 0;
    qint32 controllerTop = 0;
    std::array<SlotRecord, SignalLayout::kSlots> slotRecords;
    std::array<WiringRecord, SignalLayout::kSlots> wiring;
};

namespace ProjectFile {

inline constexpr char kMagic[] = "SPJ";
inline constexpr qint32 kVersion = 1;
// Eight slots of names and numbers take a few KiB; a larger file is refused before it is read.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

// Why a file was refused; wrongType marks a file that is not a project at all.
struct ReadError
{
    QString reason;
    bool wrongType = false;
};

ProjectContents contentsOf(const SignalLayout &layout);
QByteArray encode(const ProjectContents &contents);

// Reads the whole file before anything is used, so a damaged one is refused as a whole. Every
// count and length is checked against the bytes present before anything is allocated.
std::variant<ProjectContents, ReadError> decode(const QByteArray &bytes);

// Rebuilds the layout from the contents: the controller (re-created for its output count), each
// signal whose family and item the libraries still hold, then the stored wiring. Returns the
// slots left empty because their model was not found, as messages.
QStringList apply(const ProjectContents &contents, const GrcLibraries &libraries,
                  SignalLayout &layout);

} // namespace ProjectFile
