#pragma once

#include <QString>

// One row of the CV table: the CV number caption, the check mark that picks the row for range
// and burst operations, a free description and the value as decimal text.
struct CvRow
{
    QString caption;
    bool checked = false;
    QString description;
    QString value;

    bool operator==(const CvRow &) const = default;
};
