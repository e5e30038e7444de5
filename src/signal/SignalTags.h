#pragma once

#include <QString>

// The lamp a path tag stands for: "Out" followed by a whole number 1..8; 0 for any other tag.
int lampNumberOfTag(const QString &tag);
