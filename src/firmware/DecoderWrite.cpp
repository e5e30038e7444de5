#include "DecoderWrite.h"

#include "AtmegaModel.h"
#include "CvOperations.h"
#include "FlashSession.h"
#include "LineLog.h"
#include "ModelCheck.h"
#include "ProgrammerLink.h"
#include "TrackPower.h"

DecoderWrite::DecoderWrite(ProgrammerLink &link, TrackPower &power, CvOperations &cvs, LineLog &log,
                           QObject *parent)
    : QObject(parent), m_link(link), m_power(power), m_cvs(cvs), m_log(log),
      m_session(new FlashSession(link, log, this))
{
    connect(m_session, &FlashSession::progress, this, &DecoderWrite::progress);
}

DecoderWrite::Result DecoderWrite::run(const Job &job)
{
    // The file is judged before a byte goes out: a bad or empty one must not cost the decoder
    // its CVs.
    const ImageBuild::Result build =
        ImageBuild::build(job.firmwareText, job.coded, AtmegaModels::current());
    if (build.loadError) {
        for (const QString &line : build.logLines)
            m_log.addLine(line);
        m_log.addLine(kCvsKeptLog);
        return Result::ended(Outcome::BadImage, build.message);
    }

    LinkHold hold(m_link);
    // A cancel that ended an earlier operation is not this write's.
    m_link.setCancelRequested(false);
    Result result;
    if (job.coded)
        result = checkModel(job);
    if (result.outcome == Outcome::Written) {
        for (const QString &line : build.logLines)
            m_log.addLine(line);
        m_link.clock().pump();
        const QString attached = result.attachedModelText;
        result = transfer(build.image);
        result.attachedModelText = attached;
    }
    if (result.outcome != Outcome::Written) {
        m_log.addLine(kCvsKeptLog);
        return result;
    }
    // The decoder holds its new firmware: its CVs go back to their factory values.
    m_log.addLine(QStringLiteral("Wait CV's Reset"));
    m_link.clock().pump();
    m_link.pauseMs(kStepMs);
    resetCvs();
    return result;
}

DecoderWrite::Result DecoderWrite::checkModel(const Job &job)
{
    m_log.addLine(ModelCheck::kReadingLog);
    // The power switching clears the link's cancel flag for its own exchanges; a cancel pressed
    // meanwhile still shows in the count.
    const quint64 cancelsBefore = m_link.cancelCount();
    m_power.powerOn();
    QList<std::optional<quint8>> reads;
    for (const int cv : ModelCheck::kModelCvs) {
        if (m_link.cancelCount() != cancelsBefore)
            break;
        const CvResult read = m_cvs.readCv(cv);
        reads.append(read.isOk() ? std::optional<quint8>(read.value) : std::nullopt);
        if (!read.isOk())
            break;
    }
    const bool cancelledWhileReading = m_link.cancelCount() != cancelsBefore;
    const ModelCheck::Result model = ModelCheck::evaluate(reads, job.fileModel);
    if (!cancelledWhileReading)
        m_log.addLine(model.logLine);
    m_power.powerOff();
    m_link.pauseMs(kModelSettleMs);
    m_link.clock().pump();

    Result result;
    // Nothing was written, and a read the cancel cut short is no other model.
    if (m_link.cancelCount() != cancelsBefore)
        result.outcome = Outcome::Cancelled;
    else if (!model.matches)
        result = Result::ended(Outcome::ModelMismatch, ModelCheck::kMismatchMessage);
    result.attachedModelText = model.attachedText;
    return result;
}

DecoderWrite::Result DecoderWrite::transfer(const FirmwareImage &image)
{
    emit transferStarted();
    m_link.clock().pump();
    m_link.pauseMs(kStepMs);
    if (m_link.isCancelRequested())
        return Result::ended(Outcome::Cancelled);

    m_link.write(QByteArray(1, kStartBootloader));
    // From here every way out closes the bootloader, so the Programmer takes commands again.
    if (!awaitLetter(kBootloaderStarted)) {
        closeBeforePrompt();
        return m_link.isCancelRequested()
                   ? Result::ended(Outcome::Cancelled)
                   : Result::ended(Outcome::NoBootloaderStart, kNoStartMessage);
    }
    m_log.addLine(QStringLiteral("Wait For Bootloader start"));
    if (!awaitLetter(kPrompt)) {
        closeBeforePrompt();
        return m_link.isCancelRequested() ? Result::ended(Outcome::Cancelled)
                                          : Result::ended(Outcome::NoPrompt, kNoPromptMessage);
    }
    FlashSession::Plan plan;
    plan.target = PageTransfer::Target::Decoder;
    plan.helloSettleMs = kHelloSettleMs;
    plan.frameSettleMs = kStepMs;
    return m_session->run(image, AtmegaModels::current(), plan);
}

bool DecoderWrite::awaitLetter(char letter)
{
    WaitFor request;
    request.letters = QByteArray(1, letter);
    request.timeLimitMs = kBootloaderAnswerMs;
    return m_link.wait(request).sawLetter();
}

void DecoderWrite::closeBeforePrompt()
{
    // A bootloader still starting would miss the end frame: its prompt is given a moment first.
    WaitFor prompt;
    prompt.letters = QByteArray(1, kPrompt);
    prompt.timeLimitMs = kClosingPromptMs;
    prompt.cancellable = false;
    m_link.wait(prompt);
    m_session->close(PageTransfer::Target::Decoder);
}

void DecoderWrite::resetCvs()
{
    LinkHold hold(m_link);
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
