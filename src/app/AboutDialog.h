#pragma once

#include <QDialog>

// The About box (TfAbout): the logo, the product name and version, who makes it and
// under which licence.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kProductText = QStringLiteral("Zub Programmer v04.01");

    explicit AboutDialog(QWidget *parent = nullptr);
};
