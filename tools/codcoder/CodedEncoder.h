#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Makes coded firmware files (.cod): the program itself only ever decodes them.
namespace CodedEncoder {

constexpr int kModelLength = 8;
constexpr int kVersionLength = 5;

QByteArray encode(QByteArrayView plain);

// The 23-byte header: model at characters 5..12, version at 18..22, ending in a line break so
// that a reader taking only 22 header bytes sees a blank first line.
std::optional<QByteArray> header(const QString &model, const QString &version);

// The whole coded file, or nothing when model or version do not fit their fields.
std::optional<QByteArray> codedFile(const QString &model, const QString &version,
                                    QByteArrayView hexText);

} // namespace CodedEncoder
