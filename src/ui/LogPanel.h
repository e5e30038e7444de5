#pragma once

#include <QWidget>

class PageLog;

// A page's log with its "Clear Log" button beside it.
class LogPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LogPanel(PageLog &log, QWidget *parent = nullptr);
};
