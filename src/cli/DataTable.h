#pragma once

#include "CliOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

// Data a command prints on stdout, in the format the user chose.
struct DataTable
{
    QStringList headers;
    QList<QStringList> rows;

    QString render(CliOptions::Format format) const;
};
