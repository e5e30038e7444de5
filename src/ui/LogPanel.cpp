#include "LogPanel.h"

#include "NamedButton.h"
#include "PageLog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

LogPanel::LogPanel(PageLog &log, QWidget *parent) : QWidget(parent)
{
    auto *clear = makeNamedButton(tr("Clear Log"), QStringLiteral("clearLogButton"), this);
    connect(clear, &QPushButton::clicked, &log, &PageLog::clear);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&log, 1);
    layout->addLayout(buttons);
    // The log was made before this panel; Tab still reads it before its button.
    QWidget::setTabOrder(&log, clear);
}
