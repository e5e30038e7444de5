#pragma once

#include "CvJob.h"

#include <QString>

#include <optional>

// What the user is told when a batch ended early: why, and which CVs were not done ("not
// written" or "not read", after verb); nullopt for a batch that ran its course.
std::optional<QString> batchEndReport(const CvBatchOutcome &batch, const QString &notDone);
// The same for the CVs given.
std::optional<QString> batchEndReport(CvBatchEnd end, const QString &notDone,
                                      const QList<int> &cvs);

// A value as a table row or a file gives it: ASCII decimal digits only, 0 to 255.
std::optional<quint8> byteValueOf(const QString &text);

// Why a batch with a value no CV can hold was refused before anything was sent.
QString valueRefusal(int cv, const QString &text);
