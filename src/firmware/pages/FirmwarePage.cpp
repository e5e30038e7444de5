/*
 * Lays out the Firmware page and connects its buttons to operations that run to the end within the
 * click on the shared link. Each operation calls setWriting(true) to disable the buttons collected
 * by addControl, runs, then re-enables them and shows a message or none. Decoder writes use the
 * text and coded origin left behind by loadFile or an update. Programmer updates use the embedded
 * firmware taken in the constructor or given by setProgrammerFirmware. Progress from decoder
 * writes and from updates feeds the same bar. Write Cancel only sets the link's cancel flag.
 * cancelToClose also sets a flag that makes finish close the window instead of showing a message.
 */
#include "FirmwarePage.h"

#include "CvOperations.h"
#include "DecoderWrite.h"
#include "EmbeddedFirmware.h"
#include "FirmwareFile.h"
#include "HexImage.h"
#include "LogPanel.h"
#include "NamedButton.h"
#include "PageLog.h"
#include "ProgrammerLink.h"
#include "ProgrammerMaintenance.h"
#include "ProgrammerUpdate.h"
#include "TabChain.h"
#include "UserPrompts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Members are initialised in declaration order, and m_cvs is declared before m_decoderWrite, so
// *m_cvs already exists when DecoderWrite receives it. Reordering the members would pass a null
// pointer.
FirmwarePage::FirmwarePage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                           UserPrompts &prompts, PageLog &log, QWidget *parent)
    : QWidget(parent), m_link(link), m_prompts(prompts), m_log(log),
      m_cvs(new CvOperations(link, status, power, this)),
      m_decoderWrite(new DecoderWrite(link, power, *m_cvs, log, this)),
      m_programmerUpdate(new ProgrammerUpdate(link, log, this)),
      m_maintenance(std::make_unique<ProgrammerMaintenance>(link, status, log)),
      m_programmerFirmware(EmbeddedFirmware::content()),
      m_standInFirmware(EmbeddedFirmware::isStandIn())
{
    log.setObjectName(QStringLiteral("Memo2"));
    connect(m_decoderWrite, &DecoderWrite::progress, this, &FirmwarePage::showProgress);
    connect(m_programmerUpdate, &ProgrammerUpdate::progress, this, &FirmwarePage::showProgress);

    auto *loadFile = addControl(tr("Load File"), QStringLiteral("BitBtn1"));
    auto *writeDevice = addControl(tr("Write Device"), QStringLiteral("BitBtn3"));
    auto *resetCvs = addControl(tr("Reset CVs"), QStringLiteral("BitBtn24"));
    auto *test = addControl(tr("Test"), QStringLiteral("BitBtn7"));
    auto *off = addControl(tr("Off"), QStringLiteral("BitBtn8"));
    auto *version = addControl(tr("Programmer Version"), QStringLiteral("BitBtn23"));
    auto *update = addControl(tr("Programmer Update"), QStringLiteral("BitBtn28"));
    auto *comSetup = addControl(tr("Com. Setup"), QStringLiteral("BitBtn2"));
    // Cancel, About and Close are made without addControl, so they stay out of m_controls and
    // remain enabled while an operation runs.
    auto *cancel = makeNamedButton(tr("Write Cancel"), QStringLiteral("BitBtn6"), this);
    auto *about = makeNamedButton(tr("&About"), QStringLiteral("aboutButton"), this);
    auto *close = makeNamedButton(tr("Close"), QStringLiteral("BitBtn12"), this);

    connect(loadFile, &QPushButton::clicked, this, &FirmwarePage::loadFile);
    connect(writeDevice, &QPushButton::clicked, this, &FirmwarePage::writeDevice);
    connect(cancel, &QPushButton::clicked, this, &FirmwarePage::cancelWrite);
    connect(resetCvs, &QPushButton::clicked, this, &FirmwarePage::resetCvs);
    connect(test, &QPushButton::clicked, this, &FirmwarePage::test);
    connect(off, &QPushButton::clicked, this, &FirmwarePage::off);
    connect(version, &QPushButton::clicked, this, &FirmwarePage::readProgrammerVersion);
    connect(update, &QPushButton::clicked, this, &FirmwarePage::updateProgrammer);
    connect(comSetup, &QPushButton::clicked, this, &FirmwarePage::comSetupRequested);
    connect(about, &QPushButton::clicked, this, &FirmwarePage::aboutRequested);
    connect(close, &QPushButton::clicked, this, &FirmwarePage::closeRequested);

    m_fileModel = new QLineEdit(this);
    m_fileModel->setObjectName(QStringLiteral("Edit5"));
    m_fileModel->setReadOnly(true);
    m_fileVersion = new QLineEdit(this);
    m_fileVersion->setObjectName(QStringLiteral("Edit7"));
    m_fileVersion->setReadOnly(true);
    m_attachedModel = new QLineEdit(this);
    m_attachedModel->setObjectName(QStringLiteral("Edit6"));
    // The attached-model field and the firmware text stay hidden. They only carry state between
    // loadFile, writeDevice and offerUpdate.
    m_attachedModel->hide();
    m_firmwareText = new QPlainTextEdit(this);
    m_firmwareText->setObjectName(QStringLiteral("Memo1"));
    m_firmwareText->hide();
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("writeProgress"));
    // %v and %m are the bar's current value and maximum, for example "Page 3 of 40".
    m_progress->setFormat(tr("Page %v of %m"));
    // No page count to show until a transfer begins.
    m_progress->setTextVisible(false);
    m_progress->setValue(0);

    auto *fields = new QFormLayout;
    fields->addRow(tr("Model"), m_fileModel);
    fields->addRow(tr("Version"), m_fileVersion);

    auto *decoder = new QGridLayout;
    decoder->addWidget(loadFile, 0, 0);
    decoder->addWidget(writeDevice, 0, 1);
    decoder->addWidget(cancel, 0, 2);
    decoder->addWidget(resetCvs, 1, 0);
    decoder->addWidget(test, 1, 1);
    decoder->addWidget(off, 1, 2);
    decoder->addWidget(version, 2, 0);
    decoder->addWidget(update, 2, 1);
    decoder->addWidget(comSetup, 2, 2);

    auto *top = new QHBoxLayout;
    top->addLayout(decoder);
    top->addLayout(fields, 1);
    auto *closing = new QHBoxLayout;
    closing->addWidget(about);
    closing->addStretch();
    closing->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    auto *logPanel = new LogPanel(log, this);
    layout->addWidget(logPanel, 1);
    layout->addLayout(closing);
    setTabChain({loadFile, writeDevice, cancel, resetCvs, test, off, version, update, comSetup,
                 m_fileModel, m_fileVersion, logPanel, about, close});
}

FirmwarePage::~FirmwarePage() = default;

QPushButton *FirmwarePage::addControl(const QString &caption, const QString &objectName)
{
    auto *button = makeNamedButton(caption, objectName, this);
    m_controls.append(button);
    return button;
}

void FirmwarePage::setProgrammerFirmware(const CodedFile::Content &firmware, bool standIn)
{
    m_programmerFirmware = firmware;
    m_standInFirmware = standIn;
}

void FirmwarePage::loadFile()
{
    const QString fileName = m_prompts.openFileName(FirmwareFile::kOpenFilter, {});
    if (fileName.isEmpty())
        return;
    const FirmwareFile::Loaded loaded = FirmwareFile::load(fileName);
    if (loaded.readable) {
        // A readable file replaces the text and drops the previous coded origin. The model and
        // version fields change only for a coded file, so an uncoded file leaves the last ones
        // showing.
        m_firmwareText->setPlainText(loaded.text.join(QLatin1Char('\n')));
        m_codedOrigin.reset();
        if (loaded.coded) {
            m_codedOrigin = ImageBuild::CodedOrigin{loaded.modelName, loaded.firmwareVersion};
            m_fileModel->setText(loaded.modelName);
            m_fileVersion->setText(loaded.firmwareVersion);
        }
    }
    // The loader's message is shown whether or not the file was readable; an empty message shows
    // nothing.
    showMessage(loaded.message);
}

void FirmwarePage::writeDevice()
{
    setWriting(true);
    m_attachedModel->clear();
    DecoderWrite::Job job;
    job.firmwareText = HexImage::splitLines(m_firmwareText->toPlainText().toLatin1());
    job.coded = m_codedOrigin;
    job.fileModel = m_fileModel->text();
    const DecoderWrite::Result result = m_decoderWrite->run(job);
    m_attachedModel->setText(result.attachedModelText);
    setWriting(false);
    finish(result.message);
}

void FirmwarePage::cancelWrite()
{
    // Only the flag is set here. The running operation ends by itself, and its caller then runs
    // setWriting(false) and finish.
    m_link.setCancelRequested(true);
}

void FirmwarePage::cancelToClose()
{
    // The flag is set before the cancel, so the finish of the interrupted operation already sees
    // it.
    m_closeAfterWrite = true;
    cancelWrite();
}

void FirmwarePage::resetCvs()
{
    setWriting(true);
    m_decoderWrite->resetCvs();
    setWriting(false);
    finish({});
}

void FirmwarePage::test()
{
    setWriting(true);
    const QString message = m_maintenance->test();
    setWriting(false);
    showMessage(message);
}

void FirmwarePage::off()
{
    setWriting(true);
    const QString message = m_maintenance->off();
    setWriting(false);
    showMessage(message);
}

void FirmwarePage::readProgrammerVersion()
{
    setWriting(true);
    logVersion(m_link.requestVersion(), m_log);
    setWriting(false);
}

void FirmwarePage::updateProgrammer()
{
    setWriting(true);
    logVersion(m_link.requestVersion(), m_log);
    m_fileModel->clear();
    m_fileVersion->clear();
    offerUpdate(false, false);
    setWriting(false);
    finish({});
}

void FirmwarePage::autoUpdateCheck(bool silentSameVersion)
{
    setWriting(true);
    offerUpdate(true, silentSameVersion);
    // Here the fields are cleared after the offer, while the button path clears them before it;
    // either way they end empty.
    m_fileModel->clear();
    m_fileVersion->clear();
    setWriting(false);
    finish({});
}

void FirmwarePage::offerUpdate(bool automatic, bool silentSameVersion)
{
    ProgrammerUpdate::Offer offer;
    offer.automatic = automatic;
    offer.silentSameVersion = silentSameVersion;
    offer.standIn = m_standInFirmware;
    // An empty optional means no update ran. Any outcome, even a failure, goes on to set the coded
    // origin and clear the text.
    if (!m_programmerUpdate->offer(m_programmerFirmware, offer, m_prompts))
        return;
    // The update leaves a coded origin and no text behind: a write now needs "Load File" first.
    m_codedOrigin = ImageBuild::CodedOrigin{m_programmerFirmware.modelName,
                                            m_programmerFirmware.firmwareVersion};
    m_firmwareText->clear();
}

void FirmwarePage::showProgress(int pagesWritten, int pageCount)
{
    m_progress->setTextVisible(true);
    // qMax keeps the maximum at 1 or more, because a 0..0 range turns the bar into a busy
    // indicator. For example, a page count of 0 gives the range 0..1.
    m_progress->setRange(0, qMax(1, pageCount));
    m_progress->setValue(pagesWritten);
}

void FirmwarePage::setWriting(bool writing)
{
    // isWriting reports this flag to the window.
    m_writing = writing;
    // The bar keeps showing how the last transfer ended; the next one starts it afresh.
    for (QPushButton *control : std::as_const(m_controls))
        control->setEnabled(!writing);
}

void FirmwarePage::finish(const QString &message)
{
    // std::exchange reads and clears the flag in one step, so one request closes the window once.
    // test and off end with showMessage rather than finish, so a pending close request stays set
    // through them.
    if (std::exchange(m_closeAfterWrite, false)) {
        emit closeRequested();
        return;
    }
    showMessage(message);
}

void FirmwarePage::showMessage(const QString &text)
{
    // Empty text means the operation ended with nothing to say, so no box appears.
    if (!text.isEmpty())
        m_prompts.message(text);
}
