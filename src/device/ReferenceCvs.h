#pragma once

#include "DecoderCvs.h"

#include <QList>

struct CvRow;

// The CV values a CV file or the CV table holds, to compare a decoder with: rows found by the
// number they show (the first of duplicates), values that are a byte; other rows are passed over.
CvValues referenceCvsOfRows(const QList<CvRow> &rows);
