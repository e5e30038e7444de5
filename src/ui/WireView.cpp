/*
 * Collects WireEvents from the TracingPort through the WireListener callback, decodes each at once
 * into m_pending, and moves the whole pending batch into the WireModel when the single-shot timer
 * fires. Pause stops that transfer but not the collecting; unpausing flushes at once. Listening
 * follows setCapturing, and the destructor turns it off so the port drops this view as a listener.
 */
#include "WireView.h"

#include "TraceFormat.h"
#include "TracingPort.h"
#include "UserPrompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

WireView::WireView(TracingPort &port, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_port(port), m_prompts(prompts), m_model(this)
{
    setObjectName(QStringLiteral("WireView"));
    // Single-shot: the first event of a burst starts the timer and later ones leave it running, so
    // the burst appears 100 ms after its first event.
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(kBatchIntervalMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &WireView::showPending);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("WireTable"));
    m_table->setAccessibleName(tr("Wire"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed row heights keep a hundred thousand rows cheap to scroll.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 4 px, used both as the fixed row size and as the unit of
    // the minimum height.
    const int rowHeight = fontMetrics().height() + 4;
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Enough rows to follow an exchange without scrolling back.
    m_table->setMinimumHeight(rowHeight * kMinVisibleRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Columns are sized in widths of the digit 0 in the current font: 12 for time, 10 for
    // direction, 6 for hex; the meaning column takes the rest.
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_table->setColumnWidth(WireModel::TimeColumn, digitWidth * 12);
    m_table->setColumnWidth(WireModel::DirectionColumn, digitWidth * 10);
    m_table->setColumnWidth(WireModel::HexColumn, digitWidth * 6);

    m_pause = new QPushButton(tr("Pause"), this);
    m_pause->setObjectName(QStringLiteral("WirePause"));
    m_pause->setCheckable(true);
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setObjectName(QStringLiteral("WireClear"));
    m_save = new QPushButton(tr("Save..."), this);
    m_save->setObjectName(QStringLiteral("WireSave"));
    m_save->setAccessibleName(tr("Save"));
    // The limit is shown with the locale's digit grouping.
    auto *limit = new QLabel(tr("Keeps the last %1 events; older ones are dropped.")
                                 .arg(QLocale().toString(WireModel::kMaxRows)),
                             this);
    limit->setObjectName(QStringLiteral("WireLimit"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(limit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table);

    // Only unpausing needs work here; pausing is honoured by showPending and wireEvent reading
    // isPaused themselves.
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        if (!paused)
            showPending();
    });
    connect(m_clear, &QPushButton::clicked, this, &WireView::clear);
    connect(m_save, &QPushButton::clicked, this, &WireView::save);
}

WireView::~WireView()
{
    setCapturing(false);
}

void WireView::setCapturing(bool capturing)
{
    // Repeating the current value does nothing, so the listener is never added twice nor removed
    // when absent.
    if (capturing == m_capturing)
        return;
    m_capturing = capturing;
    if (capturing)
        m_port.addListener(this);
    else
        m_port.removeListener(this);
}

bool WireView::isPaused() const
{
    return m_pause->isChecked();
}

void WireView::wireEvent(const WireEvent &event)
{
    // Decoded as it comes, so the meaning follows the conversation even for rows never shown.
    m_pending.append({event, m_meanings.shared(m_decoder.describe(event))});
    // Meanings go through the pool so rows with the same text share one string. While paused,
    // pending keeps only the newest kMaxRows, the most the model could hold anyway.
    if (m_pending.size() > WireModel::kMaxRows)
        m_pending.remove(0, m_pending.size() - WireModel::kMaxRows);
    // While paused the timer is not started; the unpause toggle flushes instead.
    if (!isPaused() && !m_batchTimer.isActive())
        m_batchTimer.start();
}

void WireView::showPending()
{
    if (isPaused() || m_pending.isEmpty())
        return;
    QScrollBar *scroll = m_table->verticalScrollBar();
    // Follows the tail only if the user was already at the bottom; scrolled up, the view stays
    // where it is.
    const bool following = scroll->value() == scroll->maximum();
    m_model.append(m_pending);
    m_pending.clear();
    if (following)
        m_table->scrollToBottom();
}

void WireView::clear()
{
    // Pending rows go too, so nothing cleared reappears with the next batch; the model clear also
    // resets the time origin.
    m_pending.clear();
    m_model.clear();
}

void WireView::save()
{
    const QString path =
        m_prompts.saveFileName(tr("Wire traces (*.trace);;All files (*)"), QStringLiteral("trace"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Saves the model's rows, oldest first, each with the model's time origin; rows still
        // pending are not included.
        for (int row = 0; row < m_model.rowCount(); ++row)
            file.write(TraceFormat::line(m_model.event(row), m_model.originMs()));
        if (file.commit())
            return;
    }
    // Reached when the file cannot be opened or the commit fails; errorString gives the reason.
    m_prompts.message(tr("Cannot save the wire trace %1: %2").arg(path, file.errorString()));
}
