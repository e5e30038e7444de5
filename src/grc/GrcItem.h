#pragma once

#include "GrcPathList.h"
#include "GrcRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class GrcLibrary;

// One signal model of a library: its drawing and the CV settings its "CV" paths carry.
class GrcItem
{
public:
    explicit GrcItem(const GrcLibrary *owner = nullptr) : owner(owner) {}
    GrcItem(const GrcItem &) = delete;
    GrcItem &operator=(const GrcItem &) = delete;

    const GrcLibrary *owner; // none for a copy
    qint32 version = 0;
    QDateTime stamp1;
    QDateTime stamp2;
    QString name;
    QString info;
    QString extraInfo;
    double originX = 0; // mm
    double originY = 0; // mm
    quint8 itemFlag = 0;
    double markerSize = 0; // mm
    GrcColour itemColour = 0;
    GrcPathList paths{this};
    QStringList cvList;

    // A copy without owner: extraInfo is left out and the CV list starts empty.
    std::unique_ptr<GrcItem> clone() const;

    // Rebuilds cvList: one "number=value" line per "CV" path, in path order.
    void buildCvList();
};
