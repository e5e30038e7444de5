#pragma once

#include <QPushButton>

// A push button findable by its window-layout name and read out by its caption.
inline QPushButton *makeNamedButton(const QString &caption, const QString &objectName,
                                    QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    return button;
}
