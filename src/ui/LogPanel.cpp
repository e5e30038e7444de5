#include "LogPanel.h"

#include "PageLog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

LogPanel::LogPanel(PageLog &log, QWidget *parent) : QWidget(parent)
{
    const QString caption = tr("Clear Log");
    auto *clear = new QPushButton(caption, this);
    clear->setObjectName(QStringLiteral("clearLogButton"));
    clear->setAccessibleName(caption);
    connect(clear, &QPushButton::clicked, &log, &PageLog::clear);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&log, 1);
    layout->addLayout(buttons);
}
