#pragma once

#include <QWidget>

class DeviceStatus;

// The status bar's eight panels: captions on raised panels, values coloured from DeviceStatus.
class StatusPanels : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanels(const DeviceStatus &status, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The panel widths were laid out for a small 8-point font: scale them to the font in use,
    // and give the protection panel room for its longest text.
    int scaledWidth(int panel) const;

    const DeviceStatus &m_status;
};
