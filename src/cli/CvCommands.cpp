#include "CvCommands.h"

#include "CliSession.h"
#include "CvBatchReport.h"
#include "DataTable.h"

#include <algorithm>

namespace {

QString failureText(const CvOutcome &outcome)
{
    switch (outcome.status) {
    case CvStatus::NoAnswer:
        return QStringLiteral("no answer (NACK)");
    case CvStatus::Busy:
        return QStringLiteral("Busy");
    case CvStatus::Cancelled:
        return QStringLiteral("cancelled");
    case CvStatus::NotSent:
        return QStringLiteral("not sent");
    case CvStatus::PowerRequired:
        return QStringLiteral("track power off or a locomotive running");
    default:
        return QStringLiteral("not acknowledged");
    }
}

QStringList cvNames(const QList<int> &cvs)
{
    QStringList names;
    for (const int cv : cvs)
        names.append(QString::number(cv));
    return names;
}

QList<int> cvsOf(const QList<CvEntry> &entries)
{
    QList<int> cvs;
    for (const CvEntry &entry : entries)
        cvs.append(entry.cv);
    return cvs;
}

} // namespace

CvCommands::CvCommands(CliSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_burstRows(*this),
      m_burst(session.link, session.power, session.poll, session.prompts, m_cvLog, m_burstRows)
{
    connect(&m_session.device.cvJobs(), &CvJobRunner::progress, this,
            [this](int position, int total, const CvJob &job) {
                m_session.progress.advance(position, total, QStringLiteral("CV %1").arg(job.cv));
            });
}

QString CvCommands::EntryRows::readIdentity(int cv)
{
    const CvOutcome outcome = m_commands.m_session.device.cvJobs().runOne(CvJob::read(cv));
    if (outcome.isOk())
        return QString::number(outcome.value);
    // Without an answer the value given for the CV counts, as in the window.
    for (const CvEntry &entry : std::as_const(entries)) {
        if (entry.cv == cv)
            return entry.value;
    }
    return {};
}

std::optional<BurstRow> CvCommands::EntryRows::nextRow()
{
    if (next >= entries.size())
        return std::nullopt;
    const CvEntry &entry = entries.at(next++);
    m_commands.m_session.progress.advance(int(next), int(entries.size()),
                                          QStringLiteral("CV %1").arg(entry.cv));
    const quint8 value = byteValueOf(entry.value).value_or(0);
    return BurstRow{entry.cv, value, QString::number(entry.cv), QString::number(value)};
}

std::optional<CvBatchOutcome> CvCommands::runBatch(const QString &verb, const QList<CvJob> &jobs)
{
    if (!m_session.ensurePower())
        return std::nullopt;
    if (m_session.status.engineRunning) {
        m_session.fail(QStringLiteral("Press STOP before"));
        return std::nullopt;
    }
    m_session.progress.begin(verb);
    CvBatchOutcome batch = m_session.device.cvJobs().runBatch(jobs);
    m_session.progress.finish();
    return batch;
}

std::optional<CvBatchOutcome> CvCommands::readBatch(const QList<int> &cvs)
{
    QList<CvJob> jobs;
    for (const int cv : cvs)
        jobs.append(CvJob::read(cv));
    return runBatch(QStringLiteral("reading"), jobs);
}

CvMode CvCommands::writeMode() const
{
    const CliOptions &options = m_session.options;
    if (!options.onMain)
        return CvMode::programmingTrack();
    return CvMode::main(options.mainAddress, options.accessoryDecoder ? DecoderType::Accessory
                                                                      : DecoderType::MultiFunction);
}

std::optional<int> CvCommands::reportBatchEnd(const CvBatchOutcome &batch, const QString &notDone)
{
    return reportBatchEnd(batch.end, notDone, batch.failedCvs());
}

std::optional<int> CvCommands::reportBatchEnd(CvBatchEnd end, const QString &notDone,
                                              const QList<int> &cvs)
{
    if (const std::optional<QString> report = batchEndReport(end, notDone, cvs)) {
        m_session.fail(*report);
        return CliSession::NoProgrammer;
    }
    return std::nullopt;
}

QMap<int, int> CvCommands::valuesRead(const std::optional<CvBatchOutcome> &batch, bool &complete)
{
    QMap<int, int> values;
    complete = batch.has_value();
    if (!batch)
        return values;
    const bool endedEarly = batchEndReport(*batch, QString()).has_value();
    for (const CvOutcome &outcome : batch->outcomes) {
        if (outcome.isOk()) {
            values.insert(outcome.cv, outcome.value);
            continue;
        }
        complete = false;
        if (!endedEarly && !m_session.interrupted)
            m_session.fail(
                QStringLiteral("CV %1 not read: %2").arg(outcome.cv).arg(failureText(outcome)));
    }
    return values;
}

int CvCommands::read()
{
    const QString &outFile = m_session.options.outFile;
    if (const auto error = outFile.isEmpty() ? std::nullopt : CvSource::checkSavable(outFile)) {
        m_session.fail(*error);
        return CliSession::Failed;
    }
    const std::optional<CvBatchOutcome> batch = readBatch(m_session.options.cvs);
    bool complete = false;
    const QMap<int, int> values = valuesRead(batch, complete);
    DataTable table{{QStringLiteral("cv"), QStringLiteral("value")}, {}};
    QList<CvEntry> entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        table.rows.append({QString::number(it.key()), QString::number(it.value())});
        entries.append({it.key(), {}, QString::number(it.value())});
    }
    if (!m_session.options.outFile.isEmpty()) {
        if (const auto error = CvSource::save(m_session.options.outFile, entries)) {
            m_session.fail(*error);
            m_session.out << table.render(m_session.options.format);
            return CliSession::Failed;
        }
        m_session.say(QStringLiteral("%1 CVs written to %2")
                          .arg(entries.size())
                          .arg(m_session.options.outFile));
    } else {
        m_session.out << table.render(m_session.options.format);
    }
    if (batch) {
        if (const std::optional<int> exitCode = reportBatchEnd(*batch, QStringLiteral("not read")))
            return *exitCode;
    }
    return complete ? CliSession::Done : CliSession::Failed;
}

std::optional<QList<CvEntry>> CvCommands::entriesToWrite(int &exitCode)
{
    QList<CvEntry> entries;
    if (m_session.options.fromFile.isEmpty()) {
        for (const CvList::Assignment &assignment : m_session.options.assignments)
            entries.append({assignment.cv, {}, QString::number(assignment.value)});
    } else {
        auto loaded = CvSource::load(m_session.options.fromFile);
        if (const QString *error = std::get_if<QString>(&loaded)) {
            m_session.fail(*error);
            exitCode = CliSession::Failed;
            return std::nullopt;
        }
        auto checked =
            CvSource::checkedValues(std::get<QList<CvEntry>>(loaded), m_session.options.fromFile);
        if (const QString *error = std::get_if<QString>(&checked)) {
            m_session.fail(*error);
            exitCode = CliSession::Usage;
            return std::nullopt;
        }
        entries = std::get<QList<CvEntry>>(checked);
        if (entries.isEmpty()) {
            m_session.fail(
                QStringLiteral("%1 holds no CVs to write").arg(m_session.options.fromFile));
            exitCode = CliSession::Failed;
            return std::nullopt;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const CvEntry &a, const CvEntry &b) { return a.cv < b.cv; });
    for (CvEntry &entry : entries)
        entry.value = QString::number(entry.value.trimmed().toInt());
    return entries;
}

int CvCommands::write()
{
    int exitCode = CliSession::Done;
    std::optional<QList<CvEntry>> entries = entriesToWrite(exitCode);
    if (!entries)
        return exitCode;

    if (m_session.options.onlyChanged) {
        bool complete = false;
        const std::optional<CvBatchOutcome> batch = readBatch(cvsOf(*entries));
        const QMap<int, int> before = valuesRead(batch, complete);
        if (batch) {
            if (const std::optional<int> code = reportBatchEnd(*batch, QStringLiteral("not read")))
                return *code;
        }
        if (!complete || m_session.interrupted) {
            m_session.fail(
                QStringLiteral("nothing written: the decoder's CVs could not all be read"));
            return CliSession::Failed;
        }
        entries->removeIf([&before](const CvEntry &entry) {
            return before.value(entry.cv) == entry.value.toInt();
        });
        if (entries->isEmpty()) {
            m_session.say(
                QStringLiteral("the decoder already holds these values; nothing written"));
            return CliSession::Done;
        }
    }

    CvBatchOutcome written;
    if (m_session.options.burst) {
        m_burstRows.entries = *entries;
        m_burstRows.next = 0;
        m_session.progress.begin(QStringLiteral("burst writing"));
        written = m_burst.burstWriteRange();
        m_session.progress.finish();
    } else {
        QList<CvJob> jobs;
        for (const CvEntry &entry : std::as_const(*entries))
            jobs.append(CvJob::write(entry.cv, byteValueOf(entry.value).value_or(0), writeMode()));
        const std::optional<CvBatchOutcome> batch = runBatch(QStringLiteral("writing"), jobs);
        if (!batch)
            return CliSession::Failed;
        written = *batch;
    }
    if (m_session.interrupted)
        return CliSession::Failed;
    QList<int> failed;
    for (const CvEntry &entry : std::as_const(*entries)) {
        const auto taken = std::find_if(written.outcomes.cbegin(), written.outcomes.cend(),
                                        [&entry](const CvOutcome &outcome) {
                                            return outcome.cv == entry.cv && outcome.isOk();
                                        });
        if (taken == written.outcomes.cend())
            failed.append(entry.cv);
    }
    if (!failed.isEmpty()) {
        const QString list = cvNames(failed).join(QStringLiteral(", "));
        if (const std::optional<int> code =
                reportBatchEnd(written.end, QStringLiteral("not written"), failed))
            return *code;
        m_session.fail(QStringLiteral("not written: CV %1").arg(list));
        return CliSession::Failed;
    }
    m_session.say(QStringLiteral("%1 CVs written").arg(entries->size()));
    if (!m_session.options.verify)
        return CliSession::Done;

    bool complete = false;
    const std::optional<CvBatchOutcome> readBack = readBatch(cvsOf(*entries));
    const QMap<int, int> after = valuesRead(readBack, complete);
    if (readBack) {
        if (const std::optional<int> code = reportBatchEnd(*readBack, QStringLiteral("not read")))
            return *code;
    }
    QList<int> mismatched;
    for (const CvEntry &entry : std::as_const(*entries))
        if (after.contains(entry.cv) && after.value(entry.cv) != entry.value.toInt())
            mismatched.append(entry.cv);
    if (!mismatched.isEmpty())
        m_session.fail(QStringLiteral("verify failed: CV %1 read back other values")
                           .arg(cvNames(mismatched).join(QStringLiteral(", "))));
    if (!complete || !mismatched.isEmpty())
        return CliSession::Failed;
    m_session.say(QStringLiteral("verified"));
    return CliSession::Done;
}

int CvCommands::diff()
{
    auto first = CvSource::load(m_session.options.diffFirst);
    if (const QString *error = std::get_if<QString>(&first)) {
        m_session.fail(*error);
        return CliSession::Failed;
    }
    QMap<int, QString> a;
    for (const CvEntry &entry : std::get<QList<CvEntry>>(first))
        a.insert(entry.cv, entry.value.trimmed());
    QMap<int, QString> b;
    bool complete = true;
    if (m_session.options.diffSecond == QLatin1String(kDecoderSource)) {
        if (!a.isEmpty()) {
            const std::optional<CvBatchOutcome> batch = readBatch(a.keys());
            const QMap<int, int> values = valuesRead(batch, complete);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                b.insert(it.key(), QString::number(it.value()));
            if (batch) {
                if (const std::optional<int> code =
                        reportBatchEnd(*batch, QStringLiteral("not read")))
                    return *code;
            }
        }
    } else {
        auto second = CvSource::load(m_session.options.diffSecond);
        if (const QString *error = std::get_if<QString>(&second)) {
            m_session.fail(*error);
            return CliSession::Failed;
        }
        for (const CvEntry &entry : std::get<QList<CvEntry>>(second))
            b.insert(entry.cv, entry.value.trimmed());
    }
    QList<int> cvs = a.keys() + b.keys();
    std::sort(cvs.begin(), cvs.end());
    cvs.erase(std::unique(cvs.begin(), cvs.end()), cvs.end());
    DataTable table{{QStringLiteral("cv"), QStringLiteral("a"), QStringLiteral("b")}, {}};
    for (const int cv : cvs)
        if (a.value(cv) != b.value(cv))
            table.rows.append({QString::number(cv), a.value(cv), b.value(cv)});
    m_session.out << table.render(m_session.options.format);
    return table.rows.isEmpty() && complete ? CliSession::Done : CliSession::Failed;
}
