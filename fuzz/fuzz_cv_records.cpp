// libFuzzer entry for the CV records of CV files and CSV and their values: the first byte picks
// the format. Every record must stand for the first row showing its CV, once, and every value
// read must be a byte that reads back the same.

#include "CvCsv.h"
#include "CvFile.h"
#include "CvRecords.h"
#include "CvValueText.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto parsed = (data[0] & 1) != 0 ? CvCsv::parse(bytes) : CvFile::parse(bytes);
    if (!std::holds_alternative<QList<CvRow>>(parsed))
        return 0;
    const CvRecordSet set = CvRecords::fromRows(std::get<QList<CvRow>>(parsed));
    QSet<int> cvs;
    for (const CvRecord &record : set.records) {
        const std::optional<int> row = set.index.rowOfCv(record.cv);
        if (cvs.contains(record.cv) || !row || set.rows.at(*row).caption.toInt() != record.cv)
            std::abort();
        for (int earlier = 0; earlier < *row; ++earlier)
            if (set.rows.at(earlier).caption == set.rows.at(*row).caption)
                std::abort();
        cvs.insert(record.cv);
        if (const std::optional<int> value = CvValueText::value(record.value)) {
            if (*value < 0 || *value > CvValueText::kLargestValue ||
                CvValueText::value(QString::number(*value)) != value)
                std::abort();
        }
    }
    return 0;
}
