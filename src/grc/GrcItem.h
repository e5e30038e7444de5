#pragma once

#include "GrcPathList.h"
#include "GrcRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class TGrcLibrary;

// One signal model of a library: its drawing and the CV settings its "CV" paths carry.
class TGrcItem
{
public:
    explicit TGrcItem(const TGrcLibrary *owner = nullptr) : Owner(owner) {}
    TGrcItem(const TGrcItem &) = delete;
    TGrcItem &operator=(const TGrcItem &) = delete;

    const TGrcLibrary *Owner; // none for a copy
    qint32 Version = 0;
    QDateTime Stamp1;
    QDateTime Stamp2;
    QString Name;
    QString Info;
    QString ExtraInfo;
    double OriginX = 0; // mm
    double OriginY = 0; // mm
    quint8 ItemFlag = 0;
    double MarkerSize = 0; // mm
    GrcColour ItemColour = 0;
    TGrcPathList Paths{this};
    QStringList CvList;

    // A copy without owner: ExtraInfo is left out and the CV list starts empty.
    std::unique_ptr<TGrcItem> Clone() const;

    // Rebuilds CvList: one "number=value" line per "CV" path, in path order.
    void BuildCvList();
};
