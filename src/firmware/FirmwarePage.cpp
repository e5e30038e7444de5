#include "FirmwarePage.h"

#include "PageLog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FirmwarePage::FirmwarePage(PageLog &log, QWidget *parent) : QWidget(parent)
{
    log.setObjectName(QStringLiteral("Memo2"));
    auto *clearLog = new QPushButton(tr("Clear Log"), this);
    connect(clearLog, &QPushButton::clicked, &log, &PageLog::clear);
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("BitBtn12"));
    connect(close, &QPushButton::clicked, this, &FirmwarePage::closeRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clearLog);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(&log, 1);
    layout->addLayout(buttons);
}
