#include "DecoderWrite.h"

#include "AtmegaModel.h"
#include "BootloaderSession.h"
#include "CvOperations.h"
#include "LineLog.h"
#include "ModelCheck.h"
#include "PageTransfer.h"
#include "ProgrammerLink.h"
#include "TrackPower.h"

DecoderWrite::DecoderWrite(ProgrammerLink &link, TrackPower &power, CvOperations &cvs, LineLog &log,
                           QObject *parent)
    : QObject(parent), m_link(link), m_power(power), m_cvs(cvs), m_log(log),
      m_session(new BootloaderSession(link, log, this))
{
    connect(m_session, &BootloaderSession::progress, this, &DecoderWrite::progress);
}

DecoderWrite::Result DecoderWrite::ended(Outcome outcome, const QString &message)
{
    Result result;
    result.outcome = outcome;
    result.message = message;
    return result;
}

DecoderWrite::Result DecoderWrite::run(const Job &job)
{
    LinkHold hold(m_link);
    if (job.coded) {
        Result checked = checkModel(job);
        if (isCancelled()) {
            // Nothing was written, and a read the cancel cut short is no other model.
            checked.outcome = Outcome::Cancelled;
            checked.message.clear();
            return checked;
        }
        if (checked.outcome == Outcome::ModelMismatch)
            return checked;
    }
    emit transferStarted();
    m_link.clock().pump();
    m_link.pauseMs(kStepMs);

    Result result = transfer(job);
    // Whatever happened after the model check, the decoder may hold half a firmware: its CVs
    // go back to their factory values.
    m_log.addLine(QStringLiteral("Wait CV's Reset"));
    m_link.clock().pump();
    m_link.pauseMs(kStepMs);
    resetCvs();
    return result;
}

DecoderWrite::Result DecoderWrite::checkModel(const Job &job)
{
    m_log.addLine(ModelCheck::kReadingLog);
    m_power.powerOn();
    QList<std::optional<quint8>> reads;
    for (const int cv : ModelCheck::kModelCvs) {
        const CvResult read = m_cvs.readCv(cv);
        reads.append(read.isOk() ? std::optional<quint8>(read.value) : std::nullopt);
        if (!read.isOk())
            break;
    }
    const ModelCheck::Result model = ModelCheck::evaluate(reads, job.fileModel);
    m_log.addLine(model.logLine);
    m_power.powerOff();
    m_link.pauseMs(kModelSettleMs);
    m_link.clock().pump();

    Result result;
    result.attachedModelText = model.attachedText;
    if (!model.matches) {
        result.outcome = Outcome::ModelMismatch;
        result.message = ModelCheck::kMismatchMessage;
    }
    return result;
}

DecoderWrite::Result DecoderWrite::transfer(const Job &job)
{
    const ImageBuild::Result build = ImageBuild::build(job.firmwareText, job.coded);
    for (const QString &line : build.logLines)
        m_log.addLine(line);
    m_link.clock().pump();
    if (build.loadError)
        return ended(Outcome::BadFile, build.message);

    if (isCancelled())
        return ended(Outcome::Cancelled);
    m_link.send(ProgrammerCommands::kEnterBootloader);
    if (!awaitLetter(kBootloaderStarted)) {
        return isCancelled() ? ended(Outcome::Cancelled)
                             : ended(Outcome::NoBootloaderStart, kNoStartMessage);
    }
    m_log.addLine(QStringLiteral("Wait For Bootloader start"));
    if (!awaitLetter(kPrompt)) {
        return isCancelled() ? ended(Outcome::Cancelled)
                             : ended(Outcome::NoPrompt, kNoPromptMessage);
    }

    const AtmegaModel &model = AtmegaModels::current();
    PageTransfer pages(PageTransfer::Target::Decoder, build.image, model);
    const BootloaderSession::Identity identity = m_session->identify(model, kHelloSettleMs);
    // A cancel cuts the identification short: its missing bytes say nothing about the chip.
    if (isCancelled()) {
        sendEndFrame(pages);
        return ended(Outcome::Cancelled);
    }
    switch (identity) {
    case BootloaderSession::Identity::Matches:
        break;
    case BootloaderSession::Identity::WrongMicroprocessor:
        return ended(Outcome::WrongMicroprocessor, BootloaderSession::kWrongMicroprocessorMessage);
    case BootloaderSession::Identity::Mismatch:
        return ended(Outcome::NotIdentified);
    }

    const BootloaderSession::PagesEnd end = m_session->sendPages(pages, kStepMs);
    sendEndFrame(pages);
    if (end == BootloaderSession::PagesEnd::Written) {
        m_log.addLine(QStringLiteral("Write DONE !!!"));
        m_link.clock().pump();
        return ended(Outcome::Written);
    }
    return ended(end == BootloaderSession::PagesEnd::Cancelled ? Outcome::Cancelled
                                                               : Outcome::PagesFailed,
                 pages.failureMessage());
}

bool DecoderWrite::isCancelled() const
{
    return m_link.isCancelRequested();
}

void DecoderWrite::sendEndFrame(const PageTransfer &pages)
{
    m_link.purge(true, true);
    m_link.write(pages.closingBytes());
}

bool DecoderWrite::awaitLetter(char letter)
{
    WaitFor request;
    request.letters = QByteArray(1, letter);
    request.timeLimitMs = kBootloaderAnswerMs;
    return m_link.wait(request).sawLetter();
}

void DecoderWrite::resetCvs()
{
    LinkHold hold(m_link);
    const CancelShield shield(m_link);
    m_log.addLine(QStringLiteral("Reseting CV values ..."));
    m_power.powerOn();
    m_link.clock().pump();
    m_link.pauseMs(kStepMs);
    m_cvs.writeCv(kResetCv, kResetValue);
    m_link.clock().pump();
    m_link.pauseMs(kResetWriteSettleMs);
    m_link.clock().pump();
    m_power.powerOff();
    m_link.pauseMs(kStepMs);
    m_log.addLine(QStringLiteral("Reset Done"));
    m_link.clock().pump();
}
