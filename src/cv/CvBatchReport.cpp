/*
 * Builds the texts shown when a batch ends early or a value is refused, and parses byte values.
 * batchEndReport stays silent for completed or cancelled batches. Otherwise it joins a reason, the
 * caller's words and the list of CVs not done.
 */
#include "CvBatchReport.h"

namespace {

constexpr int kHighestByte = 255;

QString cvList(const QList<int> &cvs)
{
    QStringList names;
    for (const int cv : cvs)
        names.append(QString::number(cv));
    // For example, {3, 17} gives "CV 3, 17", and an empty list gives just "CV ".
    return QStringLiteral("CV ") + names.join(QStringLiteral(", "));
}

} // namespace

std::optional<QString> batchEndReport(const CvBatchOutcome &batch, const QString &notDone)
{
    return batchEndReport(batch.end, notDone, batch.failedCvs());
}

std::optional<QString> batchEndReport(CvBatchEnd end, const QString &notDone, const QList<int> &cvs)
{
    QString reason;
    switch (end) {
    case CvBatchEnd::Completed:
    case CvBatchEnd::Cancelled:
        return std::nullopt;
    case CvBatchEnd::PortLost:
        reason = QStringLiteral("the port to the Programmer was lost");
        break;
    case CvBatchEnd::ProgrammerSilent:
        reason = QStringLiteral("the Programmer stopped answering");
        break;
    }
    // For example, PortLost with "not written" and {5} gives "the port to the Programmer was lost;
    // not written: CV 5".
    return QStringLiteral("%1; %2: %3").arg(reason, notDone, cvList(cvs));
}

std::optional<quint8> byteValueOf(const QString &text)
{
    const QString digits = text.trimmed();
    // Refusing more than three characters keeps the sum small, so leading zeros pass as "007" but
    // "0007" fails; signs, spaces between digits and other characters fail too.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const QChar digit : digits) {
        // Only the ASCII digits '0' to '9' pass; digits from other scripts are refused.
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (digit.unicode() - '0');
    }
    if (value > kHighestByte)
        return std::nullopt;
    return quint8(value);
}

QString valueRefusal(int cv, const QString &text)
{
    return QStringLiteral("CV %1: value \"%2\" is not a number from 0 to 255; nothing written")
        .arg(cv)
        .arg(text);
}
