// Load times of the largest CV files the program accepts, and how fast the ones past the limits
// are refused; the time the table takes to give the view a row with a long description.
#include "CvFile.h"
#include "CvTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRounds = 3;

// Builds count records of four CRLF-ended lines each: the CV number, "0", the description and "0".
// For CV 1 with a 16-character description that is 5 + 16 + 5 = 27 bytes, since each "\r\n0\r\n"
// adds 5. The 20 extra bytes reserved per record cover a CV number of up to five digits plus both
// separators, which is at most 15 bytes.
QByteArray records(int count, qsizetype descriptionLength)
{
    const QByteArray description(descriptionLength, 'd');
    QByteArray bytes;
    bytes.reserve(count * (descriptionLength + 20));
    for (int cv = 1; cv <= count; ++cv)
        bytes += QByteArray::number(cv) + "\r\n0\r\n" + description + "\r\n0\r\n";
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes, qint64 sparseSize = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // A sparseSize of zero skips the resize. Any other value grows the file to that many bytes
    // after the written content, so a large size is reached without writing the bytes.
    return sparseSize == 0 || file.resize(sparseSize);
}

void measureLoad(const char *label, const QString &path)
{
    QElapsedTimer timer;
    qint64 totalNs = 0;
    QString outcome;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        // Building the table sits inside the timed span. Accepted files are timed through
        // replaceRows, while refused ones are timed only up to the refusal.
        CvTable table;
        CvFile::ParseResult result = CvFile::load(path);
        if (auto *rows = std::get_if<QList<CvRow>>(&result)) {
            // The outcome is overwritten on every round, so only the last round's result is
            // printed.
            outcome = QStringLiteral("%1 rows").arg(rows->size());
            table.replaceRows(std::move(*rows));
        } else {
            outcome = QStringLiteral("refused");
        }
        totalNs += timer.nsecsElapsed();
    }
    std::printf("%-44s %10.2f MB  %9.2f ms  %s (mean of %d)\n", label,
                QFile(path).size() / 1048576.0, totalNs / 1e6 / kRounds, qPrintable(outcome),
                kRounds);
}

void measureLongDescription(qsizetype length)
{
    CvTable table;
    table.replaceRows(
        {{QStringLiteral("1"), false, QString(length, QLatin1Char('d')), QStringLiteral("0")}});
    QElapsedTimer timer;
    timer.start();
    constexpr int kCalls = 1000;
    qsizetype shown = 0;
    for (int call = 0; call < kCalls; ++call)
        shown += table.data(table.index(0, CvTable::DescriptionColumn)).toString().size();
    std::printf("description of %.1f MB: %8.3f us per view request, %lld characters shown\n",
                length / 1048576.0, timer.nsecsElapsed() / 1e3 / kCalls,
                static_cast<long long>(shown / kCalls));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ccv"));

    if (!writeFile(path, records(CvFile::kMaxRecords, 16)))
        return 1;
    measureLoad("65,536 records, short descriptions", path);

    // This description length keeps each record below kMaxFileSize / kMaxRecords bytes. The 24
    // bytes taken off exceed the at most 15 that records() adds for the number and separators, so
    // the whole file stays under kMaxFileSize.
    const qsizetype longest = CvFile::kMaxFileSize / CvFile::kMaxRecords - 24;
    if (!writeFile(path, records(CvFile::kMaxRecords, longest)))
        return 1;
    measureLoad("65,536 records, file just under 64 MB", path);

    if (!writeFile(path, records(1, 5 * 1024 * 1024)))
        return 1;
    measureLoad("one record with a 5 MB description", path);

    // This file has one record past kMaxRecords and empty descriptions, so it is refused for its
    // count and not for its size.
    if (!writeFile(path, records(CvFile::kMaxRecords + 1, 0)))
        return 1;
    measureLoad("65,537 records (refused)", path);

    // Writes no content, then resizes the file to 4 << 30 bytes, which is 4 GiB.
    if (!writeFile(path, {}, qint64(4) << 30))
        return 1;
    measureLoad("4 GB sparse file (refused)", path);

    measureLongDescription(5 * 1024 * 1024);
    return 0;
}
