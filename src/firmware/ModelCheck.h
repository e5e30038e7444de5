#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether a coded file may go into the attached decoder: its model number sits in CVs 508..510.
namespace ModelCheck {

inline const QList<int> kModelCvs{508, 509, 510};
// All three CVs reading 255: a decoder that names no model takes any file.
constexpr quint32 kAnyModel = 0xFFFFFF;
inline const QString kReadingLog = QStringLiteral("Readind Model ...");
inline const QString kBusyLog = QStringLiteral("Busy Read, try again");
inline const QString kMismatchMessage = QStringLiteral("Different model type, No match!");

struct Result
{
    quint32 attachedModel = 0;
    QString attachedText; // eight digits, empty unless all three CVs were read
    QString logLine;
    bool matches = false;
};

// reads: the values of CVs 508, 509 and 510 in that order, up to and including the first that
// did not answer (nullopt). fileModel: the model field of the loaded file.
Result evaluate(const QList<std::optional<quint8>> &reads, const QString &fileModel);

} // namespace ModelCheck
