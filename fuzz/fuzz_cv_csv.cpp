// libFuzzer entry for the CSV reader of CV tables: any bytes give rows that save and parse back
// the same, or a message.

#include "CvCsv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const CvCsv::ParseResult result =
        CvCsv::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const QString *message = std::get_if<QString>(&result)) {
        if (message->isEmpty())
            std::abort();
        return 0;
    }
    const QList<CvRow> &rows = std::get<QList<CvRow>>(result);
    if (rows.size() > CvCsv::kMaxRecords)
        std::abort();
    const CvCsv::ParseResult again = CvCsv::parse(CvCsv::serialize(rows));
    if (!std::holds_alternative<QList<CvRow>>(again) || std::get<QList<CvRow>>(again) != rows)
        std::abort();
    return 0;
}
