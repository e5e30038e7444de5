#pragma once

#include "CodedFile.h"
#include "CvOperations.h"
#include "DecoderWrite.h"
#include "ProgrammerUpdate.h"

#include <QObject>

class CliSession;

// `zub flash decoder FILE` and `zub flash programmer`: the Firmware page's "Write Device" and
// "Programmer Update", with the page count on the progress line.
class FlashCommands : public QObject
{
    Q_OBJECT

public:
    explicit FlashCommands(CliSession &session, QObject *parent = nullptr);

    int decoder();
    int programmer();

private:
    void showProgress(int pagesWritten, int pageCount);
    // Whether to go ahead with the update; exitCode says why not.
    bool confirmed(const QString &question, int &exitCode);

    CliSession &m_session;
    CvOperations m_cvs;
    DecoderWrite m_decoderWrite;
    ProgrammerUpdate m_programmerUpdate;
    CodedFile::Content m_programmerFirmware;
    bool m_standInFirmware;
};
