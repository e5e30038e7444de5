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
    const DeviceStatus &m_status;
};
