#include "ProgrammerUpdate.h"

#include "AtmegaModel.h"
#include "BootloaderSession.h"
#include "HexImage.h"
#include "ImageBuild.h"
#include "LineLog.h"
#include "PageTransfer.h"
#include "ProgrammerLink.h"
#include "UpgradeQuestion.h"
#include "UserPrompts.h"

ProgrammerUpdate::ProgrammerUpdate(ProgrammerLink &link, LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_log(log), m_session(new BootloaderSession(link, log, this))
{
    connect(m_session, &BootloaderSession::progress, this, &ProgrammerUpdate::progress);
}

ProgrammerUpdate::Result ProgrammerUpdate::ended(Outcome outcome, const QString &message)
{
    Result result;
    result.outcome = outcome;
    result.message = message;
    return result;
}

ProgrammerUpdate::Result ProgrammerUpdate::run(const CodedFile::Content &firmware)
{
    LinkHold hold(m_link);
    // A cancel that ended an earlier operation is not this update's.
    Result result = transfer(firmware);
    // Back to the speed every other operation talks at, whatever happened.
    if (!reopenAt(kApplicationBaud)) {
        const QString failure = reopenFailure(kApplicationBaud);
        result.message = result.message.isEmpty() ? failure : result.message + "\n\n" + failure;
        if (result.outcome == Outcome::Written)
            result.outcome = Outcome::PortFailed;
    }
    return result;
}

std::optional<ProgrammerUpdate::Outcome> ProgrammerUpdate::offer(const CodedFile::Content &firmware,
                                                                 const Offer &offer,
                                                                 UserPrompts &prompts)
{
    UpgradeQuestion::Situation situation;
    situation.firmwareVersion = firmware.firmwareVersion;
    situation.programmerVersion = m_link.programmerVersion();
    situation.programmerConnected = m_link.isProgrammerConnected();
    situation.silentSameVersion = offer.silentSameVersion;
    situation.automatic = offer.automatic;
    situation.standIn = offer.standIn;
    const std::optional<QString> question = UpgradeQuestion::question(situation);
    if (!question || !prompts.askYesNo(*question))
        return std::nullopt;
    const Result result = run(firmware);
    if (!result.message.isEmpty())
        prompts.message(result.message);
    return result.outcome;
}

ProgrammerUpdate::Result ProgrammerUpdate::transfer(const CodedFile::Content &firmware)
{
    const ImageBuild::Result build =
        ImageBuild::build(HexImage::splitLines(firmware.text),
                          ImageBuild::CodedOrigin{firmware.modelName, firmware.firmwareVersion});
    for (const QString &line : build.logLines)
        m_log.addLine(line);
    if (build.loadError)
        return ended(Outcome::BadImage, build.message);

    if (!reopenAt(kApplicationBaud))
        return ended(Outcome::PortFailed, reopenFailure(kApplicationBaud));
    m_link.purge(true, true);
    m_link.send(ProgrammerCommands::kRestartIntoBootloader);
    m_link.pauseMs(kRestartSettleMs);
    if (!reopenAt(kBootloaderBaud))
        return ended(Outcome::PortFailed, reopenFailure(kBootloaderBaud));
    m_link.purge(true, true);

    WaitFor prompt;
    prompt.letters = QByteArray(1, kPrompt);
    prompt.timeLimitMs = kPromptMs;
    if (!m_link.wait(prompt).sawLetter()) {
        return m_link.isCancelRequested() ? ended(Outcome::Cancelled)
                                          : ended(Outcome::NoPrompt, kNoPromptMessage);
    }

    const AtmegaModel &model = AtmegaModels::current();
    const BootloaderSession::Identity identity = m_session->identify(model, kHelloSettleMs);
    // A cancel cuts the identification short: its missing bytes say nothing about the chip.
    if (m_link.isCancelRequested())
        return ended(Outcome::Cancelled);
    switch (identity) {
    case BootloaderSession::Identity::Matches:
        break;
    case BootloaderSession::Identity::WrongMicroprocessor:
        return ended(Outcome::WrongMicroprocessor, BootloaderSession::kWrongMicroprocessorMessage);
    case BootloaderSession::Identity::Mismatch:
        return ended(Outcome::NotIdentified);
    }

    PageTransfer pages(PageTransfer::Target::Programmer, build.image, model);
    const BootloaderSession::PagesEnd end = m_session->sendPages(pages, 0);
    if (end != BootloaderSession::PagesEnd::Written) {
        return ended(end == BootloaderSession::PagesEnd::Cancelled ? Outcome::Cancelled
                                                                   : Outcome::PagesFailed,
                     pages.failureMessage());
    }
    m_link.purge(true, true);
    m_link.write(pages.closingBytes());
    m_log.addLine(QStringLiteral("Write DONE !!!"));
    m_log.addLine(QStringLiteral("Programmer Ready to Use"));
    m_link.clock().pump();
    m_link.pauseMs(kRestartAfterUpdateMs);
    return ended(Outcome::Written);
}

bool ProgrammerUpdate::reopenAt(qint32 baud)
{
    const QString name = m_link.portName();
    m_link.closePort();
    if (!m_link.openPort(name))
        return false;
    if (m_link.port().setBaudRate(baud))
        return true;
    // A port left open at an unknown speed would garble every later command.
    if (baud == kApplicationBaud)
        m_link.closePort();
    return false;
}

QString ProgrammerUpdate::reopenFailure(qint32 baud) const
{
    QString reason;
    if (const auto error = m_link.lastOpenError())
        reason = QStringLiteral(": ") + error->text;
    return QStringLiteral("The port %1 could not be reopened at %2 baud%3. It stays closed; "
                          "choose it again with \"Com. Setup\".")
        .arg(m_link.portName())
        .arg(baud)
        .arg(reason);
}
