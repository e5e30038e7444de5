#pragma once

#include "LineLog.h"

#include <QPlainTextEdit>

// A page's read-only log of operation lines.
class PageLog : public QPlainTextEdit, public LineLog
{
    Q_OBJECT

public:
    // Old lines are dropped beyond this, so a bench left running for days stays responsive.
    static constexpr int kMaximumLines = 20000;

    explicit PageLog(const QString &accessibleName, QWidget *parent = nullptr);

    void addLine(const QString &line) override;
    QStringList lines() const;
};
