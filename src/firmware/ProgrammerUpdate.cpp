/*
 * Builds a firmware image from coded file text, restarts the Programmer into its bootloader and
 * writes the pages through a FlashSession, whose page progress is passed on as this object's own
 * signal. run checks the image before it touches the port. It then holds the link, clears any old
 * cancel and transfers. Afterwards it reopens the port at the application speed, whatever the
 * transfer did. offer uses UpgradeQuestion to decide whether to ask and in which words, and runs
 * only on Yes.
 */
#include "ProgrammerUpdate.h"

#include "AtmegaModel.h"
#include "FlashSession.h"
#include "HexImage.h"
#include "ImageBuild.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "UpgradeQuestion.h"
#include "UserPrompts.h"

ProgrammerUpdate::ProgrammerUpdate(ProgrammerLink &link, LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_log(log), m_session(new FlashSession(link, log, this))
{
    connect(m_session, &FlashSession::progress, this, &ProgrammerUpdate::progress);
}

ProgrammerUpdate::Result ProgrammerUpdate::run(const CodedFile::Content &firmware)
{
    // A bad image never costs the port its speed nor the Programmer its firmware.
    const ImageBuild::Result build =
        ImageBuild::build(HexImage::splitLines(firmware.text),
                          ImageBuild::CodedOrigin{firmware.modelName, firmware.firmwareVersion},
                          AtmegaModels::current());
    // The build's log lines are written even when the build failed, so the reason also reaches the
    // log.
    for (const QString &line : build.logLines)
        m_log.addLine(line);
    if (build.loadError)
        return Result::ended(Outcome::BadImage, build.message);

    LinkHold hold(m_link);
    // A cancel that ended an earlier operation is not this update's.
    m_link.setCancelRequested(false);
    Result result = transfer(build.image);
    // Back to the speed every other operation talks at, whatever happened.
    if (!reopenAt(kApplicationBaud)) {
        const QString failure = reopenFailure(kApplicationBaud);
        // Both messages are kept, separated by a blank line. Only a Written outcome becomes
        // PortFailed, so a cancel or a missing prompt keeps its own outcome.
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
    // A missing question and a No answer both return nothing, so the caller cannot tell them
    // apart.
    if (!question || !prompts.askYesNo(*question))
        return std::nullopt;
    const Result result = run(firmware);
    if (!result.message.isEmpty())
        prompts.message(result.message);
    return result.outcome;
}

ProgrammerUpdate::Result ProgrammerUpdate::transfer(const FirmwareImage &image)
{
    if (!reopenAt(kApplicationBaud))
        return Result::ended(Outcome::PortFailed, reopenFailure(kApplicationBaud));
    m_link.purge(true, true);
    m_link.write(QByteArray(1, kRestart));
    // The 'R' goes out at the application speed. After 100 ms the port is reopened at the
    // bootloader speed, so the '>' prompt is read at 115200 baud.
    m_link.pauseMs(kRestartSettleMs);
    if (!reopenAt(kBootloaderBaud))
        return Result::ended(Outcome::PortFailed, reopenFailure(kBootloaderBaud));
    m_link.purge(true, true);

    WaitFor prompt;
    prompt.letters = QByteArray(1, kPrompt);
    prompt.timeLimitMs = kPromptMs;
    if (!m_link.wait(prompt).sawLetter()) {
        // Its flash is untouched: the end bytes start the old firmware again.
        m_session->close(PageTransfer::Target::Programmer);
        // The link's cancel flag tells a user's cancel apart from a bootloader that stayed silent
        // for kPromptMs.
        return m_link.isCancelRequested() ? Result::ended(Outcome::Cancelled)
                                          : Result::ended(Outcome::NoPrompt, kNoPromptMessage);
    }

    FlashSession::Plan plan;
    plan.target = PageTransfer::Target::Programmer;
    plan.helloSettleMs = kHelloSettleMs;
    plan.frameSettleMs = 0;
    const Result result = m_session->run(image, AtmegaModels::current(), plan);
    // A failed or cancelled session result is returned as it is, without the ready line or the
    // restart wait.
    if (result.outcome != Outcome::Written)
        return result;
    m_log.addLine(QStringLiteral("Programmer Ready to Use"));
    m_link.clock().pump();
    // The Programmer restarts by itself: a Ctrl-C or Cancel may cut this wait short.
    WaitFor restart;
    restart.readBytes = false;
    restart.timeLimitMs = kRestartAfterUpdateMs;
    // The wait's result is ignored because the pages are already written. readBytes false leaves
    // incoming bytes unread during it.
    m_link.wait(restart);
    return result;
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
    // With no open error the reason part is empty, so the text reads "...at 9600 baud. It stays
    // closed; " followed by the advice.
    return QStringLiteral("The port %1 could not be reopened at %2 baud%3. It stays closed; %4")
        .arg(m_link.portName())
        .arg(baud)
        .arg(reason, m_reopenAdvice);
}
