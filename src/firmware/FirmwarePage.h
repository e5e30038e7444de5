#pragma once

#include <QWidget>

class PageLog;

// The "Firmware" page: its log (which also receives the Programmer's version at start-up) and
// the page's Close button.
class FirmwarePage : public QWidget
{
    Q_OBJECT

public:
    explicit FirmwarePage(PageLog &log, QWidget *parent = nullptr);

signals:
    void closeRequested();
};
