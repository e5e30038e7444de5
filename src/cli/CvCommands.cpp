/*
 * Drives the window's CV page objects from the command line. It fills the CV table and fields as a
 * user would, starts a range read, a range write or a burst write, and gathers each answer by CV
 * through the answered signal into m_results. The answered handler files each result under
 * whatever CV number the fields hold when the answer arrives. runRange compares the count of
 * prompt messages before and after a run to tell a refused operation from one with failed CVs.
 * read, write and diff turn the gathered values into a table on stdout and an exit code.
 */
#include "CvCommands.h"

#include "CliSession.h"
#include "DataTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The reason printed after "not read": a CV never answered and any status not listed both give
// "not acknowledged".
QString failureText(const std::optional<CvResult> &result)
{
    if (!result)
        return QStringLiteral("not acknowledged");
    switch (result->status) {
    case CvStatus::NoAnswer:
        return QStringLiteral("no answer (NACK)");
    case CvStatus::Busy:
        return QStringLiteral("Busy");
    case CvStatus::Cancelled:
        return QStringLiteral("cancelled");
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

} // namespace

// Both address callbacks read the main address from the options when called, so they see the
// options that run() stores after construction.
CvCommands::CvCommands(CliSession &session, QObject *parent)
    : QObject(parent), m_session(session),
      m_cv(session.link, session.status, session.power, session.poll, session.prompts, m_cvLog,
           DecoderAddresses{[this] { return m_session.options.mainAddress; },
                            [this] { return m_session.options.mainAddress; }})
{
    // Answers while the fields name no CV are dropped; a later answer for the same CV replaces the
    // earlier one.
    connect(&m_cv.operations, &CvOperations::answered, this, [this](const CvResult &result) {
        if (const std::optional<int> cv = m_cv.fields.cvNumber())
            m_results.insert(*cv, result);
    });
    // Each batch step moves the progress line, labelled with the CV at that position.
    connect(&m_cv.batch, &BatchControl::progress, this, [this](int position, int total, int cv) {
        m_session.progress.advance(position, total, QStringLiteral("CV %1").arg(cv));
    });
}

// Only requests the stop; the range call still returns normally and runRange collects the answers
// that came in.
void CvCommands::interrupt()
{
    m_cv.batch.requestStop();
}

// Expects cvs non-empty and ascending, since first() and last() become the start and stop CVs. The
// table gets rows for max(kDefaultRowCount, highest CV), with only the given CVs checked.
// m_results is cleared so a previous range's answers cannot count for this one. For example, the
// read before a write with onlyChanged must not pass for the write.
void CvCommands::prepareTable(const QList<int> &cvs)
{
    m_cv.table.replaceRows(CvTable::defaultRows(std::max(CvTable::kDefaultRowCount, cvs.last())));
    for (const int cv : cvs)
        m_cv.table.setChecked(cv, true);
    m_cv.fields.setStartCvText(QString::number(cvs.first()));
    m_cv.fields.setStopCvText(QString::number(cvs.last()));
    m_results.clear();
}

CvCommands::RangeOutcome CvCommands::readRange(const QList<int> &cvs)
{
    prepareTable(cvs);
    // Reads always use the programming track.
    m_cv.fields.setProgrammingTrackMode(true);
    return runRange(QStringLiteral("reading"), &CvRangeOperations::readCvRange);
}

// Without track power it returns refused with no results. Otherwise any new prompt message marks
// the run refused, because CliPrompts records every message and each one means the operation was
// refused. Results are copied out either way.
CvCommands::RangeOutcome CvCommands::runRange(const QString &verb, void (CvRangeOperations::*run)())
{
    RangeOutcome outcome;
    if (!m_session.ensurePower()) {
        outcome.refused = true;
        return outcome;
    }
    const qsizetype messages = m_session.prompts.messages().size();
    m_session.progress.begin(verb);
    (m_cv.range.*run)();
    m_session.progress.finish();
    outcome.refused = m_session.prompts.messages().size() != messages;
    outcome.results = m_results;
    return outcome;
}

// complete starts false when refused, and each CV lacking an ok answer makes it false. Per-CV
// failures are printed only when not refused and not interrupted, since those causes are reported
// elsewhere. Example: cvs 1 and 2, with CV 1 answered ok with 3 and CV 2 never answered, gives {1:
// 3}, complete false and "CV 2 not read: not acknowledged".
QMap<int, int> CvCommands::valuesRead(const RangeOutcome &outcome, const QList<int> &cvs,
                                      bool &complete)
{
    QMap<int, int> values;
    complete = !outcome.refused;
    for (const int cv : cvs) {
        const auto found = outcome.results.constFind(cv);
        if (found != outcome.results.cend() && found->isOk()) {
            values.insert(cv, found->value);
            continue;
        }
        complete = false;
        if (!outcome.refused && !m_session.interrupted)
            m_session.fail(QStringLiteral("CV %1 not read: %2")
                               .arg(cv)
                               .arg(failureText(found == outcome.results.cend()
                                                    ? std::nullopt
                                                    : std::optional<CvResult>(*found))));
    }
    return values;
}

int CvCommands::read()
{
    const QString &outFile = m_session.options.outFile;
    // The output file is checked before reading, so an unsavable path fails without talking to the
    // decoder.
    if (const auto error = outFile.isEmpty() ? std::nullopt : CvSource::checkSavable(outFile)) {
        m_session.fail(*error);
        return CliSession::Failed;
    }
    const RangeOutcome outcome = readRange(m_session.options.cvs);
    bool complete = false;
    const QMap<int, int> values = valuesRead(outcome, m_session.options.cvs, complete);
    // Rows follow QMap order, ascending by CV, and hold only the CVs read successfully; entries
    // carry the same values for the file.
    DataTable table{{QStringLiteral("cv"), QStringLiteral("value")}, {}};
    QList<CvEntry> entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        table.rows.append({QString::number(it.key()), QString::number(it.value())});
        entries.append({it.key(), {}, QString::number(it.value())});
    }
    if (!m_session.options.outFile.isEmpty()) {
        // When saving fails, the values still go to stdout so the read is not lost, and the exit
        // code is Failed.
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
    // A partial read exits Failed even when output was written.
    return complete ? CliSession::Done : CliSession::Failed;
}

// Returns nothing with exitCode set: Failed when the file cannot be loaded or holds no CVs, Usage
// when its values fail checking. Command-line assignments skip those checks.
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
    // Sorted ascending so that prepareTable takes the lowest and highest CV as the range ends.
    std::sort(entries.begin(), entries.end(),
              [](const CvEntry &a, const CvEntry &b) { return a.cv < b.cv; });
    // Values become plain decimal text: " 007" turns into "7", and text that is not a number turns
    // into "0".
    for (CvEntry &entry : entries)
        entry.value = QString::number(entry.value.trimmed().toInt());
    return entries;
}

CvCommands::RangeOutcome CvCommands::writeRange(const QList<CvEntry> &entries)
{
    QList<int> cvs;
    for (const CvEntry &entry : entries)
        cvs.append(entry.cv);
    prepareTable(cvs);
    for (const CvEntry &entry : entries)
        m_cv.table.setValue(entry.cv, entry.value);
    // The main track is used only with onMain, and the accessory-decoder mode only with
    // accessoryDecoder; otherwise it writes a multi-function decoder on the programming track.
    m_cv.fields.setProgrammingTrackMode(!m_session.options.onMain);
    m_cv.fields.setMultiFunctionDecoder(!m_session.options.accessoryDecoder);
    return runRange(QStringLiteral("writing"), &CvRangeOperations::writeCvRange);
}

// Success is judged from the CV log, not from m_results. The log is cleared first so only this
// burst's lines count, and each whole line "CV n Val:v" yields n; for example, "CV 29 Val:6" adds
// 29.
QList<int> CvCommands::burstWrite(const QList<CvEntry> &entries)
{
    QList<int> cvs;
    for (const CvEntry &entry : entries)
        cvs.append(entry.cv);
    prepareTable(cvs);
    for (const CvEntry &entry : entries)
        m_cv.table.setValue(entry.cv, entry.value);
    m_cv.fields.setProgrammingTrackMode(true);
    m_cvLog.lines.clear();
    m_session.progress.begin(QStringLiteral("burst writing"));
    m_cv.burst.burstWriteRange();
    m_session.progress.finish();
    // The burst logs each CV the decoder took.
    static const QRegularExpression kWritten(QStringLiteral("^CV (\\d+) Val:\\d+$"));
    QList<int> written;
    for (const QString &line : std::as_const(m_cvLog.lines))
        if (const QRegularExpressionMatch match = kWritten.match(line); match.hasMatch())
            written.append(match.captured(1).toInt());
    return written;
}

int CvCommands::write()
{
    int exitCode = CliSession::Done;
    std::optional<QList<CvEntry>> entries = entriesToWrite(exitCode);
    if (!entries)
        return exitCode;
    QList<int> cvs;
    for (const CvEntry &entry : *entries)
        cvs.append(entry.cv);

    // Reads the current values first and drops entries that already match; any unread CV aborts
    // before anything is written. Example: wanting CV 1 = 3 and CV 29 = 6 while the decoder holds
    // 3 and 14 leaves only CV 29.
    if (m_session.options.onlyChanged) {
        bool complete = false;
        const QMap<int, int> before = valuesRead(readRange(cvs), cvs, complete);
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
        // cvs is rebuilt so the failure check, the count message and the verify read cover only
        // the CVs actually written.
        cvs.clear();
        for (const CvEntry &entry : *entries)
            cvs.append(entry.cv);
    }

    QList<int> failed;
    if (m_session.options.burst) {
        const QList<int> written = burstWrite(*entries);
        // In a burst, a CV counts as failed when no log line names it.
        for (const int cv : cvs)
            if (!written.contains(cv))
                failed.append(cv);
    } else {
        const RangeOutcome outcome = writeRange(*entries);
        // A refusal is already on stderr, from ensurePower or from CliPrompts.
        if (outcome.refused)
            return CliSession::Failed;
        for (const int cv : cvs)
            if (!outcome.results.value(cv).isOk())
                failed.append(cv);
    }
    // An interrupted write prints no per-CV failures; the cancellation is reported after the
    // command returns.
    if (m_session.interrupted)
        return CliSession::Failed;
    if (!failed.isEmpty()) {
        m_session.fail(
            QStringLiteral("not written: CV %1").arg(cvNames(failed).join(QStringLiteral(", "))));
        return CliSession::Failed;
    }
    m_session.say(QStringLiteral("%1 CVs written").arg(cvs.size()));
    if (!m_session.options.verify)
        return CliSession::Done;

    bool complete = false;
    // Only CVs read back are compared; unread ones already make complete false and were reported
    // by valuesRead.
    const QMap<int, int> after = valuesRead(readRange(cvs), cvs, complete);
    QList<int> mismatched;
    for (const CvEntry &entry : *entries)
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

// Values are compared as trimmed text, so "06" and "6" differ. A CV present on one side only shows
// an empty cell on the other.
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
    // With the decoder as second source, only CVs named in the first file are read; an empty first
    // file reads nothing.
    if (m_session.options.diffSecond == QLatin1String(kDecoderSource)) {
        if (!a.isEmpty()) {
            const QList<int> cvs = a.keys();
            const QMap<int, int> values = valuesRead(readRange(cvs), cvs, complete);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                b.insert(it.key(), QString::number(it.value()));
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
    // The union of both sides' CVs, sorted with duplicates removed, so each CV is compared once.
    QList<int> cvs = a.keys() + b.keys();
    std::sort(cvs.begin(), cvs.end());
    cvs.erase(std::unique(cvs.begin(), cvs.end()), cvs.end());
    DataTable table{{QStringLiteral("cv"), QStringLiteral("a"), QStringLiteral("b")}, {}};
    for (const int cv : cvs)
        if (a.value(cv) != b.value(cv))
            table.rows.append({QString::number(cv), a.value(cv), b.value(cv)});
    m_session.out << table.render(m_session.options.format);
    // Done only when nothing differs and every decoder CV was read; any difference gives Failed
    // (1).
    return table.rows.isEmpty() && complete ? CliSession::Done : CliSession::Failed;
}
