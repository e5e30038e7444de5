#include "CliRunner.h"

#include "AccessoryControl.h"
#include "DataTable.h"
#include "LocomotiveControl.h"
#include "PortDiagnosis.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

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

CliRunner::CliRunner(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
                     bool errIsTerminal, QObject *parent)
    : QObject(parent), m_out(out), m_err(err), m_link(port, clock), m_prompts(err),
      m_power(m_link, m_status), m_poll(m_link, m_status), m_operations(m_link, m_status, m_power),
      m_single(m_operations, m_prompts, m_cvLog, m_table, m_fields,
               DecoderAddresses{[this] { return m_options.mainAddress; },
                                [this] { return m_options.mainAddress; }}),
      m_range(m_link, m_status, m_prompts, m_cvLog, m_table, m_fields, m_single, m_batch),
      m_burstRows(m_table, m_fields, m_single, m_batch, m_prompts, m_cvLog),
      m_burst(m_link, m_power, m_poll, m_prompts, m_cvLog, m_burstRows),
      m_progress(err, clock, errIsTerminal, false)
{
    logPowerLines(m_power, m_locoLog);
    connect(&m_operations, &CvOperations::answered, this, [this](const CvResult &result) {
        if (const std::optional<int> cv = m_fields.cvNumber())
            m_results.insert(*cv, result);
    });
    connect(&m_batch, &BatchControl::progress, this,
            [this](int position, int total, int cv) { m_progress.advance(position, total, cv); });
}

void CliRunner::say(const QString &text)
{
    if (!m_options.quiet)
        m_err << "zub: " << text << Qt::endl;
}

void CliRunner::fail(const QString &text)
{
    m_err << "zub: " << text << Qt::endl;
}

void CliRunner::interrupt()
{
    m_interrupted = true;
    m_link.setCancelRequested(true);
    m_batch.requestStop();
}

int CliRunner::run(const CliOptions &options, const QString &portName)
{
    m_options = options;
    m_progress.setQuiet(options.quiet);
    if (const int connected = connectProgrammer(portName); connected != Done)
        return connected;
    int exitCode = Failed;
    switch (options.command) {
    case CliOptions::Command::Info:
        exitCode = info();
        break;
    case CliOptions::Command::Power:
        exitCode = power();
        break;
    case CliOptions::Command::CvRead:
        exitCode = cvRead();
        break;
    case CliOptions::Command::CvWrite:
        exitCode = cvWrite();
        break;
    case CliOptions::Command::CvDiff:
        exitCode = cvDiff();
        break;
    case CliOptions::Command::Loco:
        exitCode = loco();
        break;
    case CliOptions::Command::Function:
        exitCode = functions();
        break;
    case CliOptions::Command::Accessory:
        exitCode = accessory();
        break;
    case CliOptions::Command::Ports:
        break;
    }
    return finish(exitCode);
}

int CliRunner::finish(int exitCode)
{
    m_progress.finish();
    if (m_interrupted) {
        m_link.setCancelRequested(false);
        m_power.powerOff();
        fail(QStringLiteral("cancelled; track power is off"));
        exitCode = std::max<int>(exitCode, Failed);
    }
    m_out.flush();
    m_link.closePort();
    return exitCode;
}

int CliRunner::connectProgrammer(const QString &portName)
{
    if (portName.isEmpty()) {
        fail(QStringLiteral("no port: give --port NAME (zub ports lists them)"));
        return NoProgrammer;
    }
    if (!m_link.openPort(portName)) {
        const SerialPort::OpenError error =
            m_link.lastOpenError().value_or(SerialPort::OpenError{});
        fail(QStringLiteral("cannot open %1: %2")
                 .arg(portName, PortDiagnosis().explain(portName, error).text()));
        return NoProgrammer;
    }
    m_version = m_link.requestVersion();
    if (!m_version.isOk()) {
        fail(QStringLiteral("Programmer not attached!!!"));
        m_link.closePort();
        return NoProgrammer;
    }
    return Done;
}

bool CliRunner::ensurePower()
{
    if (!m_status.trackPowerOn)
        m_power.powerOn();
    if (m_status.trackPowerOn)
        return true;
    fail(QStringLiteral("the Programmer did not switch track power on"));
    return false;
}

int CliRunner::info()
{
    m_poll.pollOnce();
    DataTable table{{QStringLiteral("version"), QStringLiteral("line"), QStringLiteral("voltage"),
                     QStringLiteral("current"), QStringLiteral("protection")},
                    {}};
    table.rows.append({m_version.version.trimmed(), m_status.lineText, m_status.voltageText,
                       m_status.currentText, m_status.protectionText});
    m_out << table.render(m_options.format);
    return Done;
}

int CliRunner::power()
{
    if (m_options.powerOn)
        m_power.powerOn();
    else
        m_power.powerOff();
    // Power Off is followed by the Programmer's reset; both must be taken.
    if (m_locoLog.lines.contains(QStringLiteral("NACK"))) {
        fail(QStringLiteral("the Programmer did not acknowledge the command"));
        return Failed;
    }
    say(m_options.powerOn ? QStringLiteral("track power on") : QStringLiteral("track power off"));
    return Done;
}

void CliRunner::prepareTable(const QList<int> &cvs)
{
    m_table.replaceRows(CvTable::defaultRows(std::max(CvTable::kDefaultRowCount, cvs.last())));
    for (const int cv : cvs)
        m_table.setChecked(cv, true);
    m_fields.setStartCvText(QString::number(cvs.first()));
    m_fields.setStopCvText(QString::number(cvs.last()));
    m_results.clear();
}

CliRunner::RangeOutcome CliRunner::readRange(const QList<int> &cvs)
{
    prepareTable(cvs);
    m_fields.setProgrammingTrackMode(true);
    RangeOutcome outcome;
    if (!ensurePower()) {
        outcome.refused = true;
        return outcome;
    }
    const qsizetype messages = m_prompts.messages().size();
    m_progress.begin(QStringLiteral("reading"));
    m_range.readCvRange();
    m_progress.finish();
    outcome.refused = m_prompts.messages().size() != messages;
    outcome.results = m_results;
    return outcome;
}

QMap<int, int> CliRunner::valuesRead(const RangeOutcome &outcome, const QList<int> &cvs,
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
        if (!outcome.refused && !m_interrupted)
            fail(QStringLiteral("CV %1 not read: %2")
                     .arg(cv)
                     .arg(failureText(found == outcome.results.cend()
                                          ? std::nullopt
                                          : std::optional<CvResult>(*found))));
    }
    return values;
}

int CliRunner::cvRead()
{
    const RangeOutcome outcome = readRange(m_options.cvs);
    bool complete = false;
    const QMap<int, int> values = valuesRead(outcome, m_options.cvs, complete);
    DataTable table{{QStringLiteral("cv"), QStringLiteral("value")}, {}};
    QList<CvEntry> entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        table.rows.append({QString::number(it.key()), QString::number(it.value())});
        entries.append({it.key(), {}, QString::number(it.value())});
    }
    if (!m_options.outFile.isEmpty()) {
        if (const auto error = CvSource::save(m_options.outFile, entries)) {
            fail(*error);
            return Failed;
        }
        say(QStringLiteral("%1 CVs written to %2").arg(entries.size()).arg(m_options.outFile));
    } else {
        m_out << table.render(m_options.format);
    }
    return complete ? Done : Failed;
}

std::optional<QList<CvEntry>> CliRunner::entriesToWrite(int &exitCode)
{
    QList<CvEntry> entries;
    if (m_options.fromFile.isEmpty()) {
        for (const CvList::Assignment &assignment : m_options.assignments)
            entries.append({assignment.cv, {}, QString::number(assignment.value)});
    } else {
        auto loaded = CvSource::load(m_options.fromFile);
        if (const QString *error = std::get_if<QString>(&loaded)) {
            fail(*error);
            exitCode = Failed;
            return std::nullopt;
        }
        auto checked =
            CvSource::checkedValues(std::get<QList<CvEntry>>(loaded), m_options.fromFile);
        if (const QString *error = std::get_if<QString>(&checked)) {
            fail(*error);
            exitCode = Usage;
            return std::nullopt;
        }
        entries = std::get<QList<CvEntry>>(checked);
        if (entries.isEmpty()) {
            fail(QStringLiteral("%1 holds no CVs to write").arg(m_options.fromFile));
            exitCode = Failed;
            return std::nullopt;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const CvEntry &a, const CvEntry &b) { return a.cv < b.cv; });
    for (CvEntry &entry : entries)
        entry.value = QString::number(entry.value.trimmed().toInt());
    return entries;
}

CliRunner::RangeOutcome CliRunner::writeRange(const QList<CvEntry> &entries)
{
    QList<int> cvs;
    for (const CvEntry &entry : entries)
        cvs.append(entry.cv);
    prepareTable(cvs);
    for (const CvEntry &entry : entries)
        m_table.setValue(entry.cv, entry.value);
    m_fields.setProgrammingTrackMode(!m_options.onMain);
    m_fields.setMultiFunctionDecoder(!m_options.accessoryDecoder);
    RangeOutcome outcome;
    if (!ensurePower()) {
        outcome.refused = true;
        return outcome;
    }
    const qsizetype messages = m_prompts.messages().size();
    m_progress.begin(QStringLiteral("writing"));
    m_range.writeCvRange();
    m_progress.finish();
    outcome.refused = m_prompts.messages().size() != messages;
    outcome.results = m_results;
    return outcome;
}

QList<int> CliRunner::burstWrite(const QList<CvEntry> &entries)
{
    QList<int> cvs;
    for (const CvEntry &entry : entries)
        cvs.append(entry.cv);
    prepareTable(cvs);
    for (const CvEntry &entry : entries)
        m_table.setValue(entry.cv, entry.value);
    m_fields.setProgrammingTrackMode(true);
    m_cvLog.lines.clear();
    m_progress.begin(QStringLiteral("burst writing"));
    m_burst.burstWriteRange();
    m_progress.finish();
    // The burst logs each CV the decoder took.
    static const QRegularExpression kWritten(QStringLiteral("^CV (\\d+) Val:\\d+$"));
    QList<int> written;
    for (const QString &line : std::as_const(m_cvLog.lines))
        if (const QRegularExpressionMatch match = kWritten.match(line); match.hasMatch())
            written.append(match.captured(1).toInt());
    return written;
}

int CliRunner::cvWrite()
{
    int exitCode = Done;
    std::optional<QList<CvEntry>> entries = entriesToWrite(exitCode);
    if (!entries)
        return exitCode;
    QList<int> cvs;
    for (const CvEntry &entry : *entries)
        cvs.append(entry.cv);

    if (m_options.onlyChanged) {
        bool complete = false;
        const QMap<int, int> before = valuesRead(readRange(cvs), cvs, complete);
        if (!complete || m_interrupted) {
            fail(QStringLiteral("nothing written: the decoder's CVs could not all be read"));
            return Failed;
        }
        entries->removeIf([&before](const CvEntry &entry) {
            return before.value(entry.cv) == entry.value.toInt();
        });
        if (entries->isEmpty()) {
            say(QStringLiteral("the decoder already holds these values; nothing written"));
            return Done;
        }
        cvs.clear();
        for (const CvEntry &entry : *entries)
            cvs.append(entry.cv);
    }

    QList<int> failed;
    if (m_options.burst) {
        const QList<int> written = burstWrite(*entries);
        for (const int cv : cvs)
            if (!written.contains(cv))
                failed.append(cv);
    } else {
        const RangeOutcome outcome = writeRange(*entries);
        if (outcome.refused)
            return Failed;
        for (const int cv : cvs)
            if (!outcome.results.value(cv).isOk())
                failed.append(cv);
    }
    if (m_interrupted)
        return Failed;
    if (!failed.isEmpty()) {
        fail(QStringLiteral("not written: CV %1").arg(cvNames(failed).join(QStringLiteral(", "))));
        return Failed;
    }
    say(QStringLiteral("%1 CVs written").arg(cvs.size()));
    if (!m_options.verify)
        return Done;

    bool complete = false;
    const QMap<int, int> after = valuesRead(readRange(cvs), cvs, complete);
    QList<int> mismatched;
    for (const CvEntry &entry : *entries)
        if (after.contains(entry.cv) && after.value(entry.cv) != entry.value.toInt())
            mismatched.append(entry.cv);
    if (!mismatched.isEmpty())
        fail(QStringLiteral("verify failed: CV %1 read back other values")
                 .arg(cvNames(mismatched).join(QStringLiteral(", "))));
    if (!complete || !mismatched.isEmpty())
        return Failed;
    say(QStringLiteral("verified"));
    return Done;
}

int CliRunner::cvDiff()
{
    auto first = CvSource::load(m_options.diffFirst);
    if (const QString *error = std::get_if<QString>(&first)) {
        fail(*error);
        return Failed;
    }
    QMap<int, QString> a;
    for (const CvEntry &entry : std::get<QList<CvEntry>>(first))
        a.insert(entry.cv, entry.value.trimmed());
    QMap<int, QString> b;
    bool complete = true;
    if (m_options.diffSecond == QLatin1String(kDecoderSource)) {
        if (!a.isEmpty()) {
            const QList<int> cvs = a.keys();
            const QMap<int, int> values = valuesRead(readRange(cvs), cvs, complete);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                b.insert(it.key(), QString::number(it.value()));
        }
    } else {
        auto second = CvSource::load(m_options.diffSecond);
        if (const QString *error = std::get_if<QString>(&second)) {
            fail(*error);
            return Failed;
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
    m_out << table.render(m_options.format);
    return table.rows.isEmpty() && complete ? Done : Failed;
}

int CliRunner::loco()
{
    LocomotiveControl control(m_link, m_status, m_power);
    control.setAddressText(QString::number(m_options.address));
    control.setSpeedSteps(m_options.speedSteps);
    if (m_options.reverse)
        control.toggleDirection();
    if (m_options.emergencyStop)
        return outcome(control.emergencyStop(), QStringLiteral("the command"));
    if (m_options.stop)
        return outcome(control.stopLoco(), QStringLiteral("the command"));
    control.setSpeed(*m_options.speed);
    return outcome(control.go(), QStringLiteral("the command"));
}

int CliRunner::functions()
{
    LocomotiveControl control(m_link, m_status, m_power);
    control.setAddressText(QString::number(m_options.address));
    for (const CliOptions::FunctionSwitch &function : m_options.functions) {
        const OperateResult result = control.sendFunction(function.function, function.on);
        if (outcome(result, QStringLiteral("F%1").arg(function.function)) != Done)
            return Failed;
    }
    return Done;
}

int CliRunner::accessory()
{
    if (!ensurePower())
        return Failed;
    AccessoryControl control(m_link, m_status);
    return outcome(control.switchAccessory(m_options.address, m_options.coil),
                   QStringLiteral("the command"));
}

int CliRunner::outcome(const OperateResult &result, const QString &what)
{
    for (const QString &line : result.lines)
        m_locoLog.addLine(line);
    if (result.isAcknowledged())
        return Done;
    fail(result.refusal.isEmpty()
             ? QStringLiteral("the Programmer did not acknowledge %1").arg(what)
             : result.refusal);
    return Failed;
}
