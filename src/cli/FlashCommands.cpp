/*
 * Runs the two firmware commands. decoder loads a firmware file and writes it through
 * DecoderWrite. programmer asks for confirmation and then writes the embedded Programmer firmware
 * through ProgrammerUpdate. Both writers emit progress signals, and showProgress turns them into
 * the session's progress line. Each run is followed by progress.finish before its outcome is
 * printed, and each outcome is mapped to a CliSession exit code.
 */
#include "FlashCommands.h"

#include "CliSession.h"
#include "EmbeddedFirmware.h"
#include "FirmwareFile.h"
#include "TerminalText.h"
#include "UpgradeQuestion.h"

namespace {

// Said when the bootloader answered '<' with other bytes than it should; the page only logs it.
const QString kNotIdentified =
    QStringLiteral("the bootloader did not identify itself as the expected microprocessor");

} // namespace

// Members are built in declaration order, so m_cvs already exists when m_decoderWrite is given it.
FlashCommands::FlashCommands(CliSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_cvs(session.link, session.status, session.power),
      m_decoderWrite(session.link, session.power, m_cvs, session.firmwareLog),
      m_programmerUpdate(session.link, session.firmwareLog),
      m_programmerFirmware(EmbeddedFirmware::content()),
      m_standInFirmware(EmbeddedFirmware::isStandIn())
{
    m_programmerUpdate.setReopenAdvice(
        QStringLiteral("check that the Programmer is plugged in, then run the update again, "
                       "with --port if its name has changed (zub ports lists them)."));
    connect(&m_decoderWrite, &DecoderWrite::progress, this, &FlashCommands::showProgress);
    connect(&m_programmerUpdate, &ProgrammerUpdate::progress, this, &FlashCommands::showProgress);
}

void FlashCommands::showProgress(int pagesWritten, int pageCount)
{
    // The report with zero pages written starts the line, and the last report, with every page
    // written, adds nothing: with 3 pages, reports 0, 1 and 2 show pages 1, 2 and 3.
    if (pagesWritten == 0)
        m_session.progress.begin(QStringLiteral("writing page"));
    if (pagesWritten < pageCount)
        m_session.progress.advance(pagesWritten + 1, pageCount);
}

int FlashCommands::decoder()
{
    const QString &fileName = m_session.options.firmwareFile;
    // An unreadable file stops the command before anything is sent; a readable file's message is
    // escaped before it is printed, since it may carry text from the file.
    const FirmwareFile::Loaded loaded = FirmwareFile::load(fileName);
    if (!loaded.readable) {
        m_session.fail(loaded.message);
        return CliSession::Failed;
    }
    m_session.say(TerminalText::escaped(loaded.message));

    DecoderWrite::Job job;
    job.firmwareText = loaded.text;
    // Only a coded file gives an origin made of its model and firmware version; fileModel is set
    // either way.
    if (loaded.coded)
        job.coded = ImageBuild::CodedOrigin{loaded.modelName, loaded.firmwareVersion};
    job.fileModel = loaded.modelName;
    const DecoderWrite::Result result = m_decoderWrite.run(job);
    m_session.progress.finish();

    switch (result.outcome) {
    case DecoderWrite::Outcome::Written:
        m_session.say(QStringLiteral("%1 written into the decoder").arg(fileName));
        return CliSession::Done;
    case DecoderWrite::Outcome::ModelMismatch:
        m_session.fail(result.message);
        m_session.fail(QStringLiteral("decoder model %1, file model %2")
                           .arg(result.attachedModelText, TerminalText::escaped(loaded.modelName)));
        break;
    case DecoderWrite::Outcome::NotIdentified:
        m_session.fail(kNotIdentified);
        break;
    // Any other outcome prints its message only if it has one, then ends in the same failure as
    // the cases above.
    default:
        if (!result.message.isEmpty())
            m_session.fail(result.message);
        break;
    }
    // The decoder's CVs are reset only after a whole image went in.
    m_session.fail(DecoderWrite::kCvsKeptLog);
    return CliSession::Failed;
}

// With --yes the question is echoed and taken as answered. Otherwise an answer of no gives Failed,
// and no answer at all (ask returning nullopt) gives Usage with a hint to pass --yes.
bool FlashCommands::confirmed(const QString &question, int &exitCode)
{
    if (m_session.options.yes) {
        m_session.say(question + QStringLiteral(" Yes (--yes)"));
        return true;
    }
    if (const std::optional<bool> answer = m_session.question.ask(question)) {
        if (*answer)
            return true;
        m_session.fail(QStringLiteral("nothing written: the update was not confirmed"));
        exitCode = CliSession::Failed;
        return false;
    }
    m_session.fail(question);
    m_session.fail(QStringLiteral("nobody can answer this here: give --yes to update anyway"));
    exitCode = CliSession::Usage;
    return false;
}

int FlashCommands::programmer()
{
    UpgradeQuestion::Situation situation;
    situation.firmwareVersion = m_programmerFirmware.firmwareVersion;
    situation.programmerVersion = m_session.link.programmerVersion();
    situation.programmerConnected = m_session.link.isProgrammerConnected();
    situation.standIn = m_standInFirmware;
    // Asked by hand, as "Programmer Update" asks: there is always a question.
    const QString question = UpgradeQuestion::question(situation).value_or(QString());
    int exitCode = CliSession::Done;
    if (!confirmed(question, exitCode))
        return exitCode;

    const ProgrammerUpdate::Result result = m_programmerUpdate.run(m_programmerFirmware);
    m_session.progress.finish();

    switch (result.outcome) {
    case ProgrammerUpdate::Outcome::Written:
        m_session.say(QStringLiteral("Programmer firmware %1 written")
                          .arg(m_programmerFirmware.firmwareVersion));
        return CliSession::Done;
    // A failed port gives NoProgrammer rather than Failed, so scripts can tell that failure apart
    // from a refused or broken write.
    case ProgrammerUpdate::Outcome::PortFailed:
        m_session.fail(result.message);
        return CliSession::NoProgrammer;
    case ProgrammerUpdate::Outcome::NotIdentified:
        m_session.fail(kNotIdentified);
        return CliSession::Failed;
    default:
        if (!result.message.isEmpty())
            m_session.fail(result.message);
        return CliSession::Failed;
    }
}
