#pragma once

#include "CvTable.h"

#include <QString>

#include <algorithm>
#include <optional>

class CvFields;
class UserPrompts;

struct CvRange
{
    int startCv = 0;
    int stopCv = 0;

    // The part of the range a table row can show; walking the rest would only take time.
    int firstTableCv() const { return std::max(startCv, CvTable::kFirstCv); }
    int lastTableCv() const { return std::min(stopCv, CvTable::kLastCv); }
};

// The "StartCV" / "StopCV" fields as a range, or nullopt after telling the user what is wrong
// (a field that is not a number, or a stop below the start).
std::optional<CvRange> readRangeBounds(const CvFields &fields, UserPrompts &prompts);
