#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Bytes a device double sends, and when they leave it.
struct TimedBytes
{
    qint64 dueMs = 0;
    QByteArray bytes;

    bool operator==(const TimedBytes &) const = default;
};

using DeviceReplies = QList<TimedBytes>;
