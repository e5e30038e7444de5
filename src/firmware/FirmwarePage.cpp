/*
 * Builds the Firmware page, with a right-aligned Close button that forwards its click as
 * closeRequested above a log panel that takes all remaining height.
 */
#include "FirmwarePage.h"

#include "LogPanel.h"
#include "NamedButton.h"
#include "PageLog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FirmwarePage::FirmwarePage(PageLog &log, QWidget *parent) : QWidget(parent)
{
    // The shared log is named here, before the panel wraps it.
    log.setObjectName(QStringLiteral("Memo2"));
    auto *close = makeNamedButton(tr("Close"), QStringLiteral("BitBtn12"), this);
    connect(close, &QPushButton::clicked, this, &FirmwarePage::closeRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(new LogPanel(log, this), 1);
}
