#pragma once

#include <QString>

#include <optional>

class CvFields;
class UserPrompts;

struct CvRange
{
    int startCv = 0;
    int stopCv = 0;
};

// The "StartCV" / "StopCV" fields as a range, or nullopt after telling the user what is wrong
// (a field that is not a number, or a stop below the start).
std::optional<CvRange> readRangeBounds(const CvFields &fields, UserPrompts &prompts);
