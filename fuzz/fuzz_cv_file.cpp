// libFuzzer entry for the CV file reader: any bytes give rows that save and load back the same,
// or a message.

#include "CvFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const CvFile::ParseResult result =
        CvFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const QString *message = std::get_if<QString>(&result)) {
        if (message->isEmpty())
            std::abort();
        return 0;
    }
    const QList<CvRow> &rows = std::get<QList<CvRow>>(result);
    if (rows.isEmpty() || rows.size() > CvFile::kMaxRecords)
        std::abort();
    const CvFile::ParseResult again = CvFile::parse(CvFile::serialize(rows));
    if (!std::holds_alternative<QList<CvRow>>(again) || std::get<QList<CvRow>>(again) != rows)
        std::abort();
    return 0;
}
