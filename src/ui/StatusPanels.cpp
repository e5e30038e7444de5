/*
 * Paints the status bar's panels itself from StatusPanelLook, left to right, each at a width
 * scaled to the current font, and repaints whenever the DeviceStatus emits changed. sizeHint and
 * paintEvent both take their widths from scaledWidth, so the hinted size and the painted layout
 * agree. The DeviceStatus is held by reference and must outlive the widget.
 */
#include "StatusPanels.h"

#include "DeviceStatus.h"
#include "StatusPanelLook.h"

#include <QPainter>
#include <QStyleOptionFrame>

StatusPanels::StatusPanels(const DeviceStatus &status, QWidget *parent)
    : QWidget(parent), m_status(status)
{
    setAccessibleName(QStringLiteral("Status"));
    // qOverload picks the no-argument update() among QWidget's overloads.
    connect(&status, &DeviceStatus::changed, this, qOverload<>(&QWidget::update));
}

int StatusPanels::scaledWidth(int panel) const
{
    constexpr int kCaptionPanel = 6;
    // The widest caption sets one scale for all panels: with a caption 190 px wide, (190 + 10) /
    // 160 = 1.25, so every panel grows by a quarter; a caption narrower than 150 px leaves the
    // scale at 1.
    const QString widestCaption = StatusPanelLook::text(m_status, kCaptionPanel);
    const qreal scale = qMax(1.0, (fontMetrics().horizontalAdvance(widestCaption) + 10.0) /
                                      StatusPanelLook::width(kCaptionPanel));
    int width = qRound(StatusPanelLook::width(panel) * scale);
    // Caption panels also grow to fit their own caption plus a 10 px margin.
    if (!StatusPanelLook::isValuePanel(panel))
        width = qMax(width,
                     fontMetrics().horizontalAdvance(StatusPanelLook::text(m_status, panel)) + 10);
    // Room for the longest text up front, so the panels do not jump when it shows.
    QString longest;
    if (panel == StatusPanelLook::ProtectionPanel)
        longest = QStringLiteral("NO Hardware Detect");
    else if (panel == StatusPanelLook::LinePanel)
        longest = DeviceStatus::kNoProgrammerText;
    else if (panel == StatusPanelLook::VoltagePanel || panel == StatusPanelLook::CurrentPanel)
        longest = QStringLiteral("88.88");
    // Value text is drawn bold, so its reserve is measured with a bold copy of the font, plus 8
    // px.
    if (!longest.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        width = qMax(width, QFontMetrics(bold).horizontalAdvance(longest) + 8);
    }
    return width;
}

QSize StatusPanels::sizeHint() const
{
    int width = 0;
    for (int panel = 0; panel < StatusPanelLook::kPanelCount; ++panel)
        width += scaledWidth(panel);
    // Height is one line of the font plus 6 px.
    return {width, fontMetrics().height() + 6};
}

void StatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    int x = 0;
    for (int panel = 0; panel < StatusPanelLook::kPanelCount; ++panel) {
        // Each panel starts where the previous one ended and takes the full widget height.
        const QRect rect(x, 0, scaledWidth(panel), height());
        x += rect.width();
        const QString text = StatusPanelLook::text(m_status, panel);
        if (!StatusPanelLook::isValuePanel(panel)) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = rect;
            frame.state |= QStyle::State_Raised;
            frame.lineWidth = 1;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::WindowText));
            // Captions sit on a raised frame, right-aligned with 2 px inset on the left and 3 px
            // on the right, in the normal font and window-text colour.
            painter.drawText(rect.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
            continue;
        }
        const StatusPanelLook::Style style = StatusPanelLook::style(m_status, panel);
        painter.fillRect(rect, style.background);
        painter.setFont(bold);
        painter.setPen(style.text);
        // Value panels have no frame: a fill in the look's background and bold text, left-aligned
        // with a 2 px inset.
        painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
